import QtQuick
import Tillora.Appearance

// A caption and the kit's switch. It shows `checked`; a flip emits
// toggled(checked) and shows `checked` again, so the sheet's field decides.
SheetRow {
    id: row
    property bool checked
    signal toggled(bool checked)

    VQToggle {
        id: toggle
        checked: row.checked
        Accessible.name: row.label
        onToggled: {
            row.toggled(checked)
            checked = Qt.binding(() => row.checked)
        }
    }
}
