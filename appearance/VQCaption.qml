import QtQuick
import Tillora.Appearance

// The kit's caption: `text` upper-cased, heavy, in the kit's dim colour.
Item {
    id: root
    property string text
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Text {
        id: label
        text: root.text.toUpperCase()
        font: EFonts.tracked(VQUI.vqFont(10, EFonts.Heavy), 1.1)
        color: VQUI.theme.dim
        Accessible.ignored: true
    }
}
