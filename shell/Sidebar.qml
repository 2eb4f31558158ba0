import QtQuick
import QtQuick.Layouts
import Tillora.Appearance
import Tillora.Shell

// The panel on the left: one row per screen, the current one marked, the
// overdue count on the Bills row, and the import and help keys at its foot.
Panel {
    id: sidebar
    objectName: "sidebar"
    required property Store store
    required property RootState nav
    required look

    width: 220
    padding: 10

    SidebarModel {
        id: model
        store: sidebar.store
    }

    ColumnLayout {
        width: sidebar.availableWidth
        height: sidebar.availableHeight
        spacing: 4

        Label2 {
            look: sidebar.look
            text: "Console"
            Layout.bottomMargin: 4
        }
        Repeater {
            id: rows
            model: model
            SidebarRow {
                required property int index
                required property var screen
                required property string title
                required property string icon
                required property int badge
                Layout.fillWidth: true
                objectName: "row_" + title
                look: sidebar.look
                text: title
                symbol: icon
                count: badge
                selected: sidebar.nav.screen === screen
                onClicked: sidebar.nav.screen = screen
                // The arrows move through the rows as through a list: the
                // screen follows the keyboard.
                onStepped: delta => {
                    const next = rows.itemAt(index + delta)
                    if (!next) return
                    next.forceActiveFocus(Qt.TabFocusReason)
                    sidebar.nav.screen = next.screen
                }
            }
        }
        Item {
            Layout.fillHeight: true
        }
        Key {
            objectName: "importKey"
            look: sidebar.look
            title: "Import bank CSV"
            icon: "square.and.arrow.down"
            onClicked: sidebar.nav.open(SheetMaker.importCSV())
        }
        Key {
            objectName: "helpKey"
            look: sidebar.look
            title: "Help"
            icon: "questionmark.circle"
            onClicked: sidebar.nav.open(SheetMaker.help())
        }
    }
}
