import QtQuick
import Tillora.Ui
import Tillora.Sheets

// Money that came in or went out: a new transaction, or one to change or
// delete. TxEditorModel holds the editing copy and every rule.
Item {
    id: view
    objectName: "txEditor"
    required property Store store
    required property tlSheet sheet
    required property var done

    implicitWidth: frame.implicitWidth
    implicitHeight: frame.implicitHeight

    TxEditorModel {
        id: editor
        store: view.store
        sheet: view.sheet
    }

    SheetFrame {
        id: frame
        anchors.fill: parent
        focus: true
        title: editor.title
        canSave: editor.canSave
        extraTitle: editor.canRemove ? "Delete" : ""
        extra: () => {
            if (editor.remove())
                view.done()
        }
        cancel: view.done
        save: () => {
            if (editor.save())
                view.done()
        }
        initialFocus: amount.control

        SheetSegmented {
            objectName: "typeField"
            label: "Type"
            model: ["Money in", "Money out"]
            currentIndex: editor.income ? 0 : 1
            onActivated: index => editor.income = index === 0
        }
        MoneyField {
            id: amount
            objectName: "amountField"
            label: "Amount"
            entry: editor.amountEntry
        }
        // Return here proposes a category and saves nothing.
        SheetTextField {
            objectName: "payeeField"
            label: editor.payeeLabel
            text: editor.payee
            takesReturn: true
            onEdited: text => editor.payee = text
            onSubmitted: editor.guessCategory()
        }
        SheetPicker {
            objectName: "categoryField"
            label: "Category"
            model: editor.categoryChoices
            currentIndex: editor.categoryIndex
            onActivated: index => editor.pickCategory(index)
        }
        AccountPicker {
            objectName: "accountField"
            label: editor.accountLabel
            choice: editor.account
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
        SheetToggle {
            objectName: "clearedField"
            label: "Cleared (shows on the bank statement)"
            checked: editor.cleared
            onToggled: checked => editor.cleared = checked
        }
    }
}
