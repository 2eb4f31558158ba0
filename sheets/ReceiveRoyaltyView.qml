import QtQuick
import Tillora.Ui
import Tillora.Sheets

// That an expected royalty came in: how much, when and into which
// account. ReceiveRoyaltyModel hands it to the store, which books it and
// lines up the next statement.
Item {
    id: view
    objectName: "receiveRoyaltyView"
    required property Store store
    required property tlSheet sheet
    required property var done

    implicitWidth: frame.implicitWidth
    implicitHeight: frame.implicitHeight

    ReceiveRoyaltyModel {
        id: receiver
        store: view.store
        sheet: view.sheet
    }

    SheetFrame {
        id: frame
        anchors.fill: parent
        focus: true
        title: receiver.title
        saveTitle: "Log it"
        canSave: receiver.canSave
        cancel: view.done
        save: () => {
            if (receiver.save())
                view.done()
        }
        initialFocus: amount.control

        MoneyField {
            id: amount
            objectName: "amountField"
            label: "Amount that came in"
            entry: receiver.amountEntry
        }
        DayField {
            objectName: "dateField"
            label: "Arrived on"
            choice: receiver.date
        }
        AccountPicker {
            objectName: "accountField"
            label: "Into account"
            choice: receiver.account
        }
        SheetNote {
            objectName: "incomeNote"
            text: receiver.note
        }
    }
}
