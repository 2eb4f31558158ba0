import QtQuick
import Tillora.Appearance

// A caption and the kit's segmented picker; the same rule as SheetPicker.
SheetRow {
    id: row
    property var model: []
    property int currentIndex: -1
    signal activated(int index)

    VQSegmented {
        width: 260
        model: row.model
        currentIndex: row.currentIndex
        Accessible.name: row.label
        onActivated: index => row.activated(index)
    }
}
