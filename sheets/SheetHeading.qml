import QtQuick
import Tillora.Appearance

// The heading of a section of a sheet's form ("Payment history"), across
// the whole row.
Item {
    id: heading
    property string text
    readonly property look look: Looks.current

    width: parent ? parent.width : implicitWidth
    implicitWidth: 480
    implicitHeight: caption.implicitHeight + 18
    Accessible.role: Accessible.Heading
    Accessible.name: text

    Rectangle {
        width: heading.width
        height: 1
        visible: heading.y > 0
        color: Qt.rgba(1, 1, 1, 0.12)
    }
    Text {
        id: caption
        x: 12
        width: heading.width - 24
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 5
        text: heading.text.toUpperCase()
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: EFonts.body(10.5, EFonts.Bold)
        color: heading.look.soft
        Accessible.ignored: true
    }
}
