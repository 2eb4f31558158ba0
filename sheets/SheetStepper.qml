import QtQuick
import Tillora.Appearance

// A stepper row: the caption the sheet's model writes (it holds the
// number) and two keys, one fewer and one more. The keys only ask the
// model to step; a value the user never steps is never written, even one
// outside the stepper's range.
SheetRow {
    id: row
    property bool canStepDown: true
    property bool canStepUp: true
    signal stepped(int delta)

    Row {
        spacing: 6
        Accessible.role: Accessible.SpinBox
        Accessible.name: row.label

        VQChromeButton {
            objectName: "stepDown"
            text: "\u2212"
            compact: true
            enabled: row.canStepDown
            Accessible.name: "Fewer"
            onClicked: row.stepped(-1)
        }
        VQChromeButton {
            objectName: "stepUp"
            text: "+"
            compact: true
            enabled: row.canStepUp
            Accessible.name: "More"
            onClicked: row.stepped(1)
        }
    }
}
