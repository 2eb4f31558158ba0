import QtQuick
import Tillora.Appearance

// A caption and the kit's pop-up picker. It shows `currentIndex` (-1: no
// row) and never writes it: a pick emits activated(index).
SheetRow {
    id: row
    property var model: []
    property int currentIndex: -1
    signal activated(int index)

    // A view model's list is read anew on every change of the sheet (each
    // key typed in another field); the menu is rebuilt only when its
    // titles really change.
    property var titles: []
    function takeModel() {
        const list = []
        if (row.model)
            for (let i = 0; i < row.model.length; ++i)
                list.push(String(row.model[i]))
        if (list.length !== row.titles.length || list.some((t, i) => t !== row.titles[i]))
            row.titles = list
    }
    onModelChanged: takeModel()
    Component.onCompleted: takeModel()

    VQPicker {
        width: 260
        model: row.titles
        currentIndex: row.currentIndex
        Accessible.description: row.label
        // After the menu has finished with the entry: a pick may change the
        // titles, and so rebuild the entries of the menu.
        onActivated: index => Qt.callLater(row.activated, index)
    }
}
