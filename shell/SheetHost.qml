import QtQuick
import Tillora.Sheets
import Tillora.Shell

// What a sheet shows: the one view that its case builds, handed the store
// (all but help) and the closing action. Each view is loaded by its file
// when its sheet first opens, so that no sheet's types are read before the
// window's first frame.
Loader {
    id: host
    required property Store store
    required property tlSheet sheet
    required property var done

    focus: true

    function sheetFile(name) {
        return "qrc:/qt/qml/Tillora/Sheets/" + name + ".qml"
    }

    Component.onCompleted: {
        const name = Sheets.viewName(sheet)
        switch (name) {
        case "TLHelpView":
            setSource("TLHelpView.qml", { done: host.done })
            return
        case "TransferEditor":
            setSource(sheetFile(name), { focus: true, store: host.store, done: host.done })
            return
        case "TxEditor":
        case "AccountEditor":
        case "BillEditor":
        case "PayBillView":
        case "RoyaltyEditor":
        case "ReceiveRoyaltyView":
        case "ImportView":
            setSource(sheetFile(name), {
                focus: true, store: host.store, sheet: host.sheet, done: host.done })
            return
        default:
            // A case without a view of its own shows its name and a way out.
            setSource("SheetPlaceholder.qml", { sheet: host.sheet, done: host.done })
        }
    }
}
