import QtQuick
import Tillora.Appearance
import Tillora.Shell

// Stands in for a screen that is not built yet: its title, and the status
// line where the screen will show it.
Item {
    id: placeholder
    required property var screen
    required property string statusLine
    required property look look

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 24
        spacing: 10
        Text {
            objectName: "screenTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Screens.title(placeholder.screen).toUpperCase()
            font: EFonts.display(15)
            color: placeholder.look.text
        }
        Text {
            objectName: "statusLine"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: text !== ""
            text: placeholder.statusLine
            font: EFonts.body(12, EFonts.Bold)
            color: placeholder.look.soft
        }
    }
}
