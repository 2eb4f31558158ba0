import QtQuick
import Tillora.Sheets

// A caption and a pop-up of the open accounts, in book order. It shows no
// row while the chosen id is none, closed or gone, and changes the id only
// when the user picks.
SheetPicker {
    required property AccountChoice choice
    model: choice.names
    currentIndex: choice.index
    onActivated: index => choice.pick(index)
}
