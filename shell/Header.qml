import QtQuick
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

    // The model shares the row's width out: the keys and the picker keep
    // their size and the title shows whole; the inset before the title
    // gives way first, then the lines under it, then the read-out's size.
    HeaderModel {
        id: model
        store: header.store
        rowWidth: header.availableWidth
        fixedWidth: keys.implicitWidth + picker.width
        titleWidth: name.implicitWidth
        blockWidth: title.implicitWidth
        lcdWidth: lcd.implicitWidth
    }

    RowLayout {
        width: header.availableWidth
        spacing: model.spacing

        Item {
            id: title
            objectName: "titleBlock"
            Layout.leftMargin: model.titleInset
            Layout.preferredWidth: model.titleBlockWidth
            Layout.minimumWidth: model.titleBlockWidth
            Layout.maximumWidth: model.titleBlockWidth
            implicitWidth: Math.max(name.implicitWidth, caption.implicitWidth,
                                    maker.implicitWidth)
            implicitHeight: lines.implicitHeight
            Column {
                id: lines
                width: parent.width
                spacing: 1
                Text {
                    id: name
                    objectName: "headerTitle"
                    width: parent.width
                    text: "VLQ TILLORA"
                    elide: Text.ElideRight
                    font: EFonts.tracked(EFonts.display(17), -0.3)
                    color: header.look.text
                }
                Label2 {
                    id: caption
                    width: parent.width
                    look: header.look
                    text: "Bills · income · royalties · private on this computer"
                    size: 8.5
                }
                Text {
                    id: maker
                    objectName: "makerLink"
                    width: Math.min(implicitWidth, parent.width)
                    text: "by Velquist · " + VLQAbout.websiteShort
                    elide: Text.ElideRight
                    font: EFonts.body(9, EFonts.Bold)
                    color: header.look.soft
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Link
                    Accessible.name: text
                    Accessible.onPressAction: Qt.openUrlExternally(VLQAbout.website)
                    Keys.onSpacePressed: Qt.openUrlExternally(VLQAbout.website)
                    Keys.onReturnPressed: Qt.openUrlExternally(VLQAbout.website)
                    Keys.onEnterPressed: Qt.openUrlExternally(VLQAbout.website)
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: Qt.openUrlExternally(VLQAbout.website)
                    }
                    VQFocusRing {
                        look: header.look
                        radius: 2
                        shown: maker.activeFocus
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
        }

        // The read-out at its natural size, scaled down from the right only
        // when the room is short.
        Item {
            objectName: "lcdBox"
            Layout.preferredWidth: model.readoutWidth
            Layout.minimumWidth: model.readoutWidth
            Layout.maximumWidth: model.readoutWidth
            implicitHeight: lcd.implicitHeight
            LCD {
                id: lcd
                objectName: "lcd"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                transformOrigin: Item.Right
                scale: lcd.implicitWidth > 0 ? model.readoutWidth / lcd.implicitWidth : 1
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
                            textFormat: Text.PlainText
                            font: EFonts.lcd(18)
                            color: header.look.lcd
                        }
                    }
                }
            }
        }

        Row {
            id: keys
            spacing: model.spacing
            Key {
                objectName: "moneyInKey"
                look: header.look
                title: "Money in"
                icon: "plus.circle"
                onClicked: header.nav.open(SheetMaker.newTx(true))
            }
            Key {
                objectName: "moneyOutKey"
                look: header.look
                title: "Money out"
                icon: "minus.circle"
                onClicked: header.nav.open(SheetMaker.newTx(false))
            }
            Key {
                objectName: "transferKey"
                look: header.look
                title: "Transfer"
                icon: "arrow.left.arrow.right"
                onClicked: header.nav.open(SheetMaker.transfer())
            }
        }

        VQPicker {
            id: picker
            objectName: "themePicker"
            Layout.preferredWidth: 150
            width: 150
            look: header.look
            model: Looks.all.map(look => look.name)
            // No item is chosen for a stored id that names no look.
            currentIndex: Looks.all.findIndex(look => look.id === Looks.currentId)
            onActivated: index => Looks.currentId = Looks.all[index].id

            VQToolTip {
                look: header.look
                visible: picker.hovered && !picker.popupVisible
                text: "Theme: Studio, Ice Blue, Rose Gold, Lavender, Carbon (black) or "
                      + "Graphite (gray)"
            }
        }
    }
}
