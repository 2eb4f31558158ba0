import QtQuick
import Tillora.Appearance

// The text field of an amount: the prompt "0.00", the read-out font, and
// any text at all; the sheet reads it.
SheetTextField {
    placeholderText: "0.00"
    font: EFonts.lcd(14)
}
