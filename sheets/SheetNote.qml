import QtQuick
import Tillora.Appearance

// A line of explanation in a sheet's form, across the whole row, in the
// callout size and the secondary colour.
Item {
    id: note
    property string text
    readonly property look look: Looks.current

    width: parent ? parent.width : implicitWidth
    implicitWidth: 480
    implicitHeight: line.implicitHeight + 16
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Rectangle {
        x: 12
        width: note.width - 12
        height: 1
        visible: note.y > 0
        color: Qt.rgba(1, 1, 1, 0.07)
    }
    Text {
        id: line
        x: 12
        width: note.width - 24
        anchors.verticalCenter: parent.verticalCenter
        text: note.text
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font: EFonts.body(11.5)
        color: note.look.soft
        Accessible.ignored: true
    }
}
