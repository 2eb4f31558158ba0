import QtQuick
import Tillora.Sheets
import Tillora.Shell

// What a sheet shows: the one view that its case builds, handed the store,
// the sheet and the closing action. Each view is loaded by its file
// when its sheet first opens, so that no sheet's types are read before the
// window's first frame.
Loader {
    id: host
    required property Store store
    required property tlSheet sheet
    required property var done

    focus: true

    Component.onCompleted: setSource(sheet.viewFile, {
        focus: true, store: host.store, sheet: host.sheet, done: host.done })
}
