import QtQuick
import Tillora.Ui
import Tillora.Sheets

// A new bill, or one to change or delete. BillEditorModel holds the
// editing copy and every rule.
Item {
    id: view
    objectName: "billEditor"
    required property Store store
    required property tlSheet sheet
    required property var done

    implicitWidth: frame.implicitWidth
    implicitHeight: frame.implicitHeight

    BillEditorModel {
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
        extraTitle: editor.canRemove ? "Delete bill" : ""
        extra: () => {
            if (editor.remove())
                view.done()
        }
        cancel: view.done
        save: () => {
            if (editor.save())
                view.done()
        }
        initialFocus: name.control

        SheetTextField {
            id: name
            objectName: "nameField"
            label: "Name (e.g. Rent, Verizon, Web hosting)"
            text: editor.name
            onEdited: text => editor.name = text
        }
        MoneyField {
            objectName: "amountField"
            label: "Amount"
            entry: editor.amountEntry
        }
        DayField {
            objectName: "dueField"
            label: "Next due date"
            choice: editor.due
        }
        SheetPicker {
            objectName: "repeatField"
            label: "Repeats"
            model: editor.repeatChoices
            currentIndex: editor.repeatIndex
            onActivated: index => editor.pickRepeat(index)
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
            label: "Paid from"
            choice: editor.account
        }
        SheetStepper {
            objectName: "remindField"
            label: editor.remindText
            canStepDown: editor.canRemindFewer
            canStepUp: editor.canRemindMore
            onStepped: delta => editor.stepRemind(delta)
        }
        SheetToggle {
            objectName: "autopayField"
            label: "Autopay is set up with the company"
            checked: editor.autopay
            onToggled: checked => editor.autopay = checked
        }
        SheetTextField {
            objectName: "websiteField"
            label: "Website to pay it"
            text: editor.website
            onEdited: text => editor.website = text
        }
        SheetTextField {
            objectName: "noteField"
            label: "Note (account number, phone…)"
            text: editor.note
            onEdited: text => editor.note = text
        }
        SheetHeading {
            objectName: "historyHeading"
            visible: editor.history.length > 0
            text: "Payment history"
        }
        Repeater {
            model: editor.history
            SheetLine {
                required property var modelData
                objectName: "historyLine"
                text: modelData.date
                value: modelData.amount
            }
        }
    }
}
