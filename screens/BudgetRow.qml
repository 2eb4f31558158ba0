import QtQuick
import Tillora.Appearance
import Tillora.Ui
import Tillora.Screens

// One category's monthly limit: its name and a field for the amount. The
// row is its own BudgetRowModel, made with it and gone with it; what is
// typed stays with this category (in `drafts` when the row scrolls away);
// Return stores it, and so does the row's end. A limit that does not read
// in the user's locale is not stored: the field says why under the row.
// Laid out by hand, so that the row knows its height as it is made: a list
// whose rows grow a polish later keeps dropping and making them at its end.
Item {
    id: row
    required property Store store
    required property int position
    property look look
    // Where the typed text outlives the row.
    property AccountsModel drafts: null
    readonly property BudgetRowModel model: budget

    implicitHeight: field.height + (note.visible ? note.implicitHeight + 3 : 0)

    BudgetRowModel {
        id: budget
        store: row.store
        index: row.position
        drafts: row.drafts
    }

    RowName {
        objectName: "budgetName"
        anchors.left: parent.left
        anchors.right: field.left
        anchors.rightMargin: 5
        anchors.verticalCenter: field.verticalCenter
        text: budget.name
        font: EFonts.body(12)
        color: row.look.text
    }
    VQTextField {
        id: field
        objectName: "budgetField"
        anchors.right: parent.right
        width: 100
        look: row.look
        placeholderText: "no limit"
        horizontalAlignment: TextInput.AlignRight
        text: budget.text
        Accessible.description: note.visible ? note.text : ""
        onTextEdited: budget.text = text
        onAccepted: budget.commit()
        onActiveFocusChanged: {
            if (!activeFocus)
                budget.entry.take()
        }
        // The rim of a text that does not read.
        Rectangle {
            anchors.fill: parent
            radius: 6
            visible: !budget.entry.reads
            color: "transparent"
            border.width: 1
            border.color: row.look.red
        }
    }
    Text {
        id: note
        objectName: "budgetNote"
        y: field.height + 3
        width: parent.width
        visible: !budget.entry.reads
        text: budget.entry.note
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignRight
        font: EFonts.body(10.5)
        color: row.look.red
    }
}
