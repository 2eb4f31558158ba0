import QtQuick
import Tillora.Ui
import Tillora.Sheets

// A new account, or one to rename, give another kind or starting balance,
// close, open again, or delete while no transaction uses it.
Item {
    id: view
    objectName: "accountEditor"
    required property Store store
    required property tlSheet sheet
    required property var done

    implicitWidth: frame.implicitWidth
    implicitHeight: frame.implicitHeight

    AccountEditorModel {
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
        extraTitle: editor.canRemove ? "Delete account" : ""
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
            label: "Name (e.g. Chase checking, Business savings)"
            text: editor.name
            onEdited: text => editor.name = text
        }
        SheetPicker {
            objectName: "kindField"
            label: "Kind"
            model: editor.kindChoices
            currentIndex: editor.kindIndex
            onActivated: index => editor.pickKind(index)
        }
        MoneyField {
            objectName: "openingField"
            label: "Starting balance"
            entry: editor.openingEntry
        }
        SheetNote {
            objectName: "openingNote"
            text: "Enter what the account had on the day you start using Tillora. For a credit card, enter what you owe as a minus number (e.g. -450)."
        }
        SheetToggle {
            objectName: "closedField"
            visible: !editor.isNew
            label: "Closed / hide this account"
            checked: editor.archived
            onToggled: checked => editor.archived = checked
        }
        SheetNote {
            objectName: "transactionsNote"
            visible: !editor.isNew && editor.hasTransactions
            text: "This account has transactions, so it can be closed but not deleted."
        }
    }
}
