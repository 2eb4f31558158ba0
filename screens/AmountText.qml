import QtQuick
import Tillora.Appearance

// A signed amount (the model's text, "+" above zero) on the read-out face:
// the look's soft colour below zero, the fixed money-in green otherwise.
Text {
    id: root
    property look look
    property bool belowZero: false
    property real size: 13

    textFormat: Text.PlainText
    font: EFonts.lcd(size)
    color: belowZero ? look.soft : Looks.c(0x4ADE80)
}
