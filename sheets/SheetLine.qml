import QtQuick
import Tillora.Appearance

// A read-only line of a sheet's form: a text on the left, a second one on
// the right (an amount in the read-out digits).
Item {
    id: line
    property string text
    property string value
    property color valueColor: look.text
    readonly property look look: Looks.current

    width: parent ? parent.width : implicitWidth
    implicitWidth: 480
    implicitHeight: Math.max(left.implicitHeight, right.implicitHeight) + 12

    Text {
        id: left
        x: 12
        width: line.width - right.width - 36
        anchors.verticalCenter: parent.verticalCenter
        text: line.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: EFonts.body(12)
        color: line.look.text
    }
    Text {
        id: right
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: line.value
        textFormat: Text.PlainText
        font: EFonts.lcd(12)
        color: line.valueColor
    }
}
