import QtQuick
import Tillora.Sheets
import Tillora.Shell

// What a sheet shows: the one view that its case builds, handed the store
// (all but help) and the closing action.
Loader {
    id: host
    required property Store store
    required property tlSheet sheet
    required property var done

    focus: true
    sourceComponent: {
        switch (Sheets.viewName(sheet)) {
        case "TLHelpView": return helpView
        case "TxEditor": return txEditor
        case "TransferEditor": return transferEditor
        case "AccountEditor": return accountEditor
        case "BillEditor": return billEditor
        case "PayBillView": return payBillView
        case "RoyaltyEditor": return royaltyEditor
        case "ReceiveRoyaltyView": return receiveRoyaltyView
        case "ImportView": return importView
        default: return placeholder
        }
    }

    Component {
        id: helpView
        TLHelpView {
            done: host.done
        }
    }
    Component {
        id: txEditor
        TxEditor {
            focus: true
            store: host.store
            sheet: host.sheet
            done: host.done
        }
    }
    Component {
        id: transferEditor
        TransferEditor {
            focus: true
            store: host.store
            done: host.done
        }
    }
    Component {
        id: accountEditor
        AccountEditor {
            focus: true
            store: host.store
            sheet: host.sheet
            done: host.done
        }
    }

    Component {
        id: billEditor
        BillEditor {
            focus: true
            store: host.store
            sheet: host.sheet
            done: host.done
        }
    }
    Component {
        id: payBillView
        PayBillView {
            focus: true
            store: host.store
            sheet: host.sheet
            done: host.done
        }
    }
    Component {
        id: royaltyEditor
        RoyaltyEditor {
            focus: true
            store: host.store
            sheet: host.sheet
            done: host.done
        }
    }
    Component {
        id: receiveRoyaltyView
        ReceiveRoyaltyView {
            focus: true
            store: host.store
            sheet: host.sheet
            done: host.done
        }
    }
    Component {
        id: importView
        ImportView {
            focus: true
            store: host.store
            sheet: host.sheet
            done: host.done
        }
    }

    // A case without a view of its own shows its name and a way out.
    Component {
        id: placeholder
        SheetPlaceholder {
            sheet: host.sheet
            done: host.done
        }
    }
}
