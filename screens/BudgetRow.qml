import QtQuick
import QtQuick.Layouts
import Tillora.Appearance
import Tillora.Ui
import Tillora.Screens

// One category's monthly limit: its name and a field for the amount. The
// row is its own BudgetRowModel, made with it and gone with it; what is
// typed stays with this category (in `drafts` when the row scrolls away);
// Return stores it, and so does the row's end.
RowLayout {
    id: row
    required property Store store
    required property int position
    property look look
    // Where the typed text outlives the row.
    property AccountsModel drafts: null
    readonly property BudgetRowModel model: budget

    BudgetRowModel {
        id: budget
        store: row.store
        index: row.position
        drafts: row.drafts
    }

    RowName {
        objectName: "budgetName"
        Layout.fillWidth: true
        text: budget.name
        font: EFonts.body(12)
        color: row.look.text
    }
    VQTextField {
        objectName: "budgetField"
        Layout.preferredWidth: 100
        look: row.look
        placeholderText: "no limit"
        horizontalAlignment: TextInput.AlignRight
        text: budget.text
        onTextEdited: budget.text = text
        onAccepted: budget.commit()
    }
}
