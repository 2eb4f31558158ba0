import QtQuick
import Tillora.Appearance

// A caption and the kit's pop-up picker. It shows `currentIndex` (-1: no
// row) and never writes it: a pick emits activated(index).
SheetRow {
    id: row
    property var model: []
    property int currentIndex: -1
    signal activated(int index)

    VQPicker {
        width: 260
        model: row.model
        currentIndex: row.currentIndex
        Accessible.description: row.label
        onActivated: index => row.activated(index)
    }
}
