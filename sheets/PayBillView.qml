import QtQuick
import Tillora.Appearance
import Tillora.Ui
import Tillora.Sheets

// That a bill was paid: how much, when and from which account.
// PayBillModel hands it to the store, which books it and moves the bill on.
Item {
    id: view
    objectName: "payBillView"
    required property Store store
    required property tlSheet sheet
    required property var done

    implicitWidth: frame.implicitWidth
    implicitHeight: frame.implicitHeight

    PayBillModel {
        id: payer
        store: view.store
        sheet: view.sheet
    }

    SheetFrame {
        id: frame
        anchors.fill: parent
        focus: true
        title: payer.title
        saveTitle: "Mark paid"
        canSave: payer.canSave
        cancel: view.done
        save: () => {
            if (payer.save())
                view.done()
        }
        initialFocus: amount.control

        MoneyField {
            id: amount
            objectName: "amountField"
            label: "Amount paid"
            entry: payer.amountEntry
        }
        DayField {
            objectName: "dateField"
            label: "Paid on"
            choice: payer.date
        }
        AccountPicker {
            objectName: "accountField"
            label: "Paid from"
            choice: payer.account
        }
        Item {
            objectName: "websiteRow"
            visible: payer.websiteTitle !== ""
            width: parent ? parent.width : implicitWidth
            implicitWidth: 480
            implicitHeight: visible ? websiteKey.implicitHeight + 16 : 0

            VQChromeButton {
                id: websiteKey
                objectName: "websiteKey"
                x: 12
                width: Math.min(implicitWidth, parent.width - 24)
                anchors.verticalCenter: parent.verticalCenter
                text: payer.websiteTitle
                compact: true
                // The sheet stays open; what the browser does is its own.
                onClicked: Qt.openUrlExternally(payer.websiteUrl)
            }
        }
        SheetNote {
            objectName: "dueNote"
            text: payer.note
        }
    }
}
