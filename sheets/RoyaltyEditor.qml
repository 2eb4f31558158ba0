import QtQuick
import Tillora.Ui
import Tillora.Sheets

// A royalty statement the user expects, or one to change or delete.
// RoyaltyEditorModel holds the editing copy and every rule.
Item {
    id: view
    objectName: "royaltyEditor"
    required property Store store
    required property tlSheet sheet
    required property var done

    implicitWidth: frame.implicitWidth
    implicitHeight: frame.implicitHeight

    RoyaltyEditorModel {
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
        initialFocus: payerField.control

        SheetTextField {
            id: payerField
            objectName: "payerField"
            label: "Who pays (DistroKid, BMI, ASCAP, SoundExchange, publisher…)"
            text: editor.payer
            onEdited: text => editor.payer = text
        }
        SheetPicker {
            objectName: "sourceField"
            label: "Kind"
            model: editor.sourceChoices
            currentIndex: editor.sourceIndex
            onActivated: index => editor.pickSource(index)
        }
        SheetTextField {
            objectName: "workField"
            label: "Song, album, catalog or product"
            text: editor.work
            onEdited: text => editor.work = text
        }
        SheetTextField {
            objectName: "periodField"
            label: "Statement period (e.g. Q3 2026)"
            text: editor.period
            onEdited: text => editor.period = text
        }
        MoneyField {
            objectName: "amountField"
            label: "Expected amount (a guess is fine)"
            entry: editor.amountEntry
        }
        DayField {
            objectName: "expectedField"
            label: "Expected around"
            choice: editor.expected
        }
        SheetPicker {
            objectName: "repeatField"
            label: "Comes"
            model: editor.repeatChoices
            currentIndex: editor.repeatIndex
            onActivated: index => editor.pickRepeat(index)
        }
        AccountPicker {
            objectName: "accountField"
            label: "Paid into"
            choice: editor.account
        }
        MoneyField {
            objectName: "gotField"
            visible: editor.received
            label: "Amount received"
            entry: editor.gotEntry
        }
        SheetToggle {
            objectName: "followUpField"
            visible: !editor.received
            label: "Late or wrong — I'm following up on it"
            checked: editor.followingUp
            onToggled: checked => editor.followingUp = checked
        }
        SheetTextField {
            objectName: "noteField"
            label: "Note"
            text: editor.note
            onEdited: text => editor.note = text
        }
    }
}
