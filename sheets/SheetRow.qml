import QtQuick
import Tillora.Appearance

// One row of a sheet's grouped form: the caption on the left (wrapped when
// long), the one control on the right, a hairline above every row but the
// first. A row that is not visible takes no room.
Item {
    id: row
    property string label
    default property alias content: slot.data
    // The control (the row's one child).
    readonly property Item control: slot.children.length > 0 ? slot.children[0] : null
    readonly property look look: Looks.current

    width: parent ? parent.width : implicitWidth
    implicitWidth: 480
    implicitHeight: Math.max(caption.implicitHeight, slot.height) + 16

    Rectangle {
        x: 12
        width: row.width - 12
        height: 1
        visible: row.y > 0
        color: Qt.rgba(1, 1, 1, 0.07)
    }
    Text {
        id: caption
        objectName: "caption"
        x: 12
        width: row.width - 24 - (slot.width > 0 ? slot.width + 12 : 0)
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font: EFonts.body(12, EFonts.Medium)
        color: row.look.text
    }
    Item {
        id: slot
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
