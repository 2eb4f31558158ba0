import QtQuick
import QtQuick.Layouts
import Tillora.Appearance
import Tillora.Shell

// Stands in for an editor that is not built yet: the sheet's name and a
// way out.
Item {
    id: placeholder
    required property tlSheet sheet
    required property var done

    implicitWidth: 520
    implicitHeight: column.implicitHeight + 36

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 18
        spacing: 18
        Text {
            objectName: "sheetName"
            text: Sheets.name(placeholder.sheet).toUpperCase()
            font: EFonts.display(14)
            color: palette.windowText
        }
        VQChromeButton {
            objectName: "cancelButton"
            Layout.alignment: Qt.AlignRight
            text: "Cancel"
            compact: true
            onClicked: placeholder.done()
        }
    }
}
