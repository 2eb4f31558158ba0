import QtQuick
import Tillora.Appearance

// The engraved caption: upper-case body face, heavy, with a thin dark edge
// above the letters. Given less than its natural width, it elides.
Item {
    id: root
    property string text
    property look look
    property real size: 9.5

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Text {
        y: -0.6
        width: root.width
        elide: Text.ElideRight
        text: label.text
        font: label.font
        color: Qt.rgba(0, 0, 0, 0.6)
        Accessible.ignored: true
    }
    Text {
        id: label
        width: root.width
        elide: Text.ElideRight
        text: root.text.toUpperCase()
        font: EFonts.tracked(EFonts.body(root.size, EFonts.Heavy), 1.2)
        color: Qt.rgba(root.look.soft.r, root.look.soft.g, root.look.soft.b, 0.8)
        Accessible.ignored: true
    }
}
