import QtQuick
import Tillora.Appearance
import Tillora.Ui

// The text field of an amount: the prompt (zero in the locale's form,
// "0.00"), the read-out font, and any text at all; what it reads as is the
// entry's (AmountEntry), in the user's locale. The text is judged when the
// field is left, Return is pressed or the sheet saves; one that does not
// read stays in the field with a note under it, and Return then stays in
// the field.
SheetRow {
    id: row
    required property AmountEntry entry

    FocusScope {
        id: face
        // What the field shows (the tests read it from the row's control).
        readonly property string text: field.text
        width: 260
        implicitWidth: 260
        implicitHeight: field.height + (note.visible ? note.implicitHeight + 3 : 0)
        height: implicitHeight

        VQTextField {
            id: field
            objectName: "amountEntry"
            width: parent.width
            focus: true
            look: row.look
            placeholderText: row.entry.prompt
            font: EFonts.lcd(14)
            text: row.entry.text
            Accessible.name: row.label
            Accessible.description: note.visible ? note.text : ""
            onTextEdited: row.entry.type(text)
            onActiveFocusChanged: {
                if (!activeFocus)
                    row.entry.take()
            }
            // A text that reads goes on to the sheet with Return; one that
            // does not stays to be put right.
            Keys.onReturnPressed: event => event.accepted = !row.entry.take()
            Keys.onEnterPressed: event => event.accepted = !row.entry.take()

            Connections {
                target: row.entry
                function onWanted() {
                    field.forceActiveFocus()
                }
            }
        }
        // The rim of a text that does not read.
        Rectangle {
            anchors.fill: field
            radius: 6
            visible: !row.entry.reads
            color: "transparent"
            border.width: 1
            border.color: row.look.red
        }
        Text {
            id: note
            objectName: "amountNote"
            y: field.height + 3
            width: parent.width
            visible: !row.entry.reads
            text: row.entry.note
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: EFonts.body(10.5)
            color: row.look.red
        }
    }
}
