import QtQuick
import Tillora.Appearance

// A caption and a one-line text field. `text` shows the sheet's field;
// what the user types comes back through edited(text). With `takesReturn`,
// Return in the field emits submitted() and goes no further (the frame
// does not confirm); otherwise Return reaches the frame.
SheetRow {
    id: row
    property string text
    property alias placeholderText: field.placeholderText
    property alias font: field.font
    property bool takesReturn: false
    signal edited(string text)
    signal submitted()

    VQTextField {
        id: field
        width: 260
        text: row.text
        Accessible.name: row.label
        onTextEdited: row.edited(text)
        Keys.onReturnPressed: event => {
            if (row.takesReturn)
                row.submitted()
            else
                event.accepted = false
        }
        Keys.onEnterPressed: event => {
            if (row.takesReturn)
                row.submitted()
            else
                event.accepted = false
        }
    }
}
