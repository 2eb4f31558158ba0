import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tillora.Appearance
import Tillora.Shell

// The panel across the top: the product's title, the three totals on glass,
// the keys that enter money and the theme picker.
Panel {
    id: header
    objectName: "header"
    required property Store store
    required property RootState nav
    required look

    padding: 10

    HeaderModel {
        id: model
        store: header.store
    }

    RowLayout {
        width: header.availableWidth
        spacing: 14

        Column {
            Layout.leftMargin: 64
            spacing: 1
            Text {
                text: "VLQ TILLORA"
                font: EFonts.tracked(EFonts.display(17), -0.3)
                color: header.look.text
            }
            Label2 {
                look: header.look
                text: "Bills · income · royalties · private on this computer"
                size: 8.5
            }
            Text {
                objectName: "makerLink"
                text: "by Velquist · " + VLQAbout.websiteShort
                font: EFonts.body(9, EFonts.Bold)
                color: header.look.soft
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: Qt.openUrlExternally(VLQAbout.website)
                }
            }
        }

        Item {
            Layout.fillWidth: true
        }

        LCD {
            look: header.look
            spacing: 14
            Repeater {
                model: [
                    { caption: "TOTAL", name: "total", value: model.total },
                    { caption: "DUE 14 DAYS", name: "dueSoon", value: model.dueSoon },
                    { caption: "ROYALTIES DUE", name: "royaltiesDue", value: model.royaltiesDue }
                ]
                Column {
                    required property var modelData
                    spacing: 0
                    Text {
                        anchors.right: parent.right
                        text: modelData.caption
                        font: EFonts.lcd(9)
                        color: header.look.lcd
                        opacity: 0.7
                    }
                    Text {
                        objectName: modelData.name
                        anchors.right: parent.right
                        text: modelData.value
                        font: EFonts.lcd(18)
                        color: header.look.lcd
                    }
                }
            }
        }

        Key {
            objectName: "moneyInKey"
            look: header.look
            title: "Money in"
            icon: "plus.circle"
            onClicked: header.nav.open(Sheets.newTx(true))
        }
        Key {
            objectName: "moneyOutKey"
            look: header.look
            title: "Money out"
            icon: "minus.circle"
            onClicked: header.nav.open(Sheets.newTx(false))
        }
        Key {
            objectName: "transferKey"
            look: header.look
            title: "Transfer"
            icon: "arrow.left.arrow.right"
            onClicked: header.nav.open(Sheets.transfer())
        }

        ComboBox {
            id: picker
            objectName: "themePicker"
            Layout.preferredWidth: 150
            model: Looks.all.map(look => look.name)
            // No item is chosen for a stored id that names no look.
            currentIndex: Looks.all.findIndex(look => look.id === Looks.currentId)
            onActivated: index => Looks.currentId = Looks.all[index].id
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: "Theme: Studio, Ice Blue, Rose Gold, Lavender, Carbon (black) or "
                          + "Graphite (gray)"
        }
    }
}
