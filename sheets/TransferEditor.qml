import QtQuick
import Tillora.Ui
import Tillora.Sheets

// Money moved between two of the user's own accounts.
Item {
    id: view
    objectName: "transferEditor"
    required property Store store
    required property tlSheet sheet
    required property var done

    implicitWidth: frame.implicitWidth
    implicitHeight: frame.implicitHeight

    TransferEditorModel {
        id: editor
        store: view.store
        sheet: view.sheet
    }

    SheetFrame {
        id: frame
        anchors.fill: parent
        focus: true
        title: editor.title
        saveTitle: "Transfer"
        canSave: editor.canSave
        cancel: view.done
        save: () => {
            if (editor.save())
                view.done()
        }
        initialFocus: amount.control

        AccountPicker {
            objectName: "fromField"
            label: "From"
            choice: editor.from
        }
        AccountPicker {
            objectName: "toField"
            label: "To"
            choice: editor.to
        }
        MoneyField {
            id: amount
            objectName: "amountField"
            label: "Amount"
            entry: editor.amountEntry
        }
        DayField {
            objectName: "dateField"
            label: "Date"
            choice: editor.date
        }
        SheetTextField {
            objectName: "noteField"
            label: "Note"
            text: editor.note
            onEdited: text => editor.note = text
        }
        SheetNote {
            objectName: "transferNote"
            text: "Transfers don't count as income or spending \u2014 they just move money from one account to the other."
        }
    }
}
