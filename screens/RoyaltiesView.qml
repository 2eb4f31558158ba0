import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tillora.Appearance
import Tillora.Ui
import Tillora.Screens

// The Royalties screen: the statements still expected (late ones and those
// being followed up marked), the newest received ones with what they came
// to against what was expected, and beside them this year's total, what is
// still expected and who paid this year. Every action finds its royalty by
// id in the store when the user acts.
Item {
    id: view
    objectName: "royaltiesView"
    required property Store store
    required property RootState nav
    required property look look
    readonly property RoyaltiesModel model: royalties
    readonly property color green: Looks.c(0x4ADE80)

    RoyaltiesModel {
        id: royalties
        store: view.store
    }

    RowLayout {
        anchors.fill: parent
        spacing: 10

        Panel {
            Layout.fillWidth: true
            Layout.fillHeight: true
            look: view.look

            ColumnLayout {
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true
                    ScreenTitle {
                        look: view.look
                        title: "Royalties"
                        subtitle: "Log the statements you expect, then hit GOT IT when the money lands."
                    }
                    Item { Layout.fillWidth: true }
                    Key {
                        objectName: "addRoyaltyKey"
                        look: view.look
                        title: "Add royalty"
                        icon: "plus"
                        lit: true
                        onClicked: view.nav.open(SheetMaker.newRoyalty())
                    }
                }

                // The expected statements, then the received ones, in one
                // list that makes only the rows in sight: a book may hold
                // hundreds.
                ListView {
                    id: scroller
                    objectName: "royaltiesList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    // The bar's room is kept whether it shows or not:
                    // nothing in the list may depend on the bar.
                    readonly property real rowWidth: width - scrollBar.width - 2
                    clip: true
                    spacing: 5
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {
                        id: scrollBar
                    }
                    model: royalties.list
                    currentIndex: -1

                    // Tab reaches the statements, the heading between the
                    // groups passed over; Return edits one.
                    RowKeys {
                        objectName: "royaltyRowKeys"
                        listView: scroller
                        look: view.look
                        skips: index => index === royalties.expected.count
                        // A received one, like a double-click, opens nothing.
                        onOpen: row => {
                            if (row.kind === "expected") royalties.editRoyalty(view.nav, row.rowId)
                        }
                        onMenu: row => view.showMenu(row, row.kind === "expected",
                                                     Qt.point(24, row.height / 2))
                    }

                    header: ColumnLayout {
                        width: scroller.rowWidth
                        spacing: 5

                        RowLayout {
                            Layout.fillWidth: true
                            Label2 {
                                look: view.look
                                text: "Expected"
                            }
                            Item { Layout.fillWidth: true }
                        }
                        EmptyNote {
                            objectName: "expectedEmptyNote"
                            Layout.fillWidth: true
                            visible: royalties.expected.count === 0
                            look: view.look
                            text: "Nothing expected right now. Add DistroKid, BMI/ASCAP, SoundExchange, publishers or software sales."
                        }
                        // The rows' own spacing between this and the first row.
                        Item { Layout.preferredHeight: 0 }
                    }

                    // Each entry makes only what its kind shows.
                    delegate: Item {
                        id: entry
                        required property int index
                        required property string kind
                        required property string rowId
                        required property string title
                        required property string detail
                        required property bool flagged
                        required property string amountText
                        required property string dateText
                        required property string period
                        required property string note
                        required property bool noteAbove
                        width: scroller.rowWidth
                        height: shown.height

                        Loader {
                            id: shown
                            width: parent.width
                            sourceComponent: entry.kind === "expected"
                                             ? expectedComponent
                                             : entry.kind === "received" ? receivedComponent
                                                                         : headingComponent
                        }

                        Component {
                            id: expectedComponent
                            RowBG {
                                id: expectedRow
                                readonly property string rowId: entry.rowId
                                objectName: "expectedRow"
                                look: view.look
                                RowLayout {
                                    spacing: 8
                                    Icon {
                                        name: "music.note"
                                        size: 13
                                        color: view.look.accent2
                                    }
                                    // Placed by hand, so that the row has
                                    // its height once made (see Accounts).
                                    Item {
                                        Layout.fillWidth: true
                                        implicitHeight: royaltyTitle.implicitHeight + 1
                                                        + royaltyDetail.implicitHeight
                                        RowName {
                                            id: royaltyTitle
                                            objectName: "royaltyTitle"
                                            width: parent.width
                                            text: entry.title
                                            font: EFonts.body(13, EFonts.Bold)
                                            color: view.look.text
                                        }
                                        RowName {
                                            id: royaltyDetail
                                            objectName: "royaltyDetail"
                                            y: royaltyTitle.implicitHeight + 1
                                            width: parent.width
                                            text: entry.detail
                                            font: EFonts.body(11)
                                            color: entry.flagged ? view.look.accent
                                                                 : view.look.muted
                                        }
                                    }
                                    Text {
                                        text: entry.amountText
                                        textFormat: Text.PlainText
                                        font: EFonts.lcd(13)
                                        color: view.look.lcd
                                    }
                                    Key {
                                        objectName: "gotItKey"
                                        look: view.look
                                        title: "Got it"
                                        lit: true
                                        onClicked: royalties.receiveRoyalty(view.nav, entry.rowId)
                                    }
                                }
                                TapHandler {
                                    onDoubleTapped: royalties.editRoyalty(view.nav, entry.rowId)
                                }
                                // The menu key and Shift+F10 open the menu from the
                                // Got it key too.
                                Keys.onPressed: event => {
                                    if (event.key === Qt.Key_Menu
                                            || (event.key === Qt.Key_F10
                                                && (event.modifiers & Qt.ShiftModifier))) {
                                        view.showMenu(expectedRow, true,
                                                      Qt.point(24, expectedRow.height / 2))
                                        event.accepted = true
                                    }
                                }
                                TapHandler {
                                    acceptedButtons: Qt.RightButton
                                    onTapped: eventPoint => view.showMenu(expectedRow, true,
                                                                          eventPoint.position)
                                }
                            }
                        }

                        // "Received" 15 below what comes before it: the list's
                        // spacing and the rest here, or all of it here under
                        // the header's own spacing.
                        Component {
                            id: headingComponent
                            // Placed by hand, as the rows are.
                            Item {
                                readonly property real topPadding: entry.index === 0 ? 15 : 10
                                implicitHeight: topPadding + receivedLabel.implicitHeight
                                                + (receivedNote.visible
                                                   ? 5 + receivedNote.implicitHeight : 0)
                                Label2 {
                                    id: receivedLabel
                                    y: parent.topPadding
                                    look: view.look
                                    text: "Received"
                                }
                                EmptyNote {
                                    id: receivedNote
                                    objectName: "receivedEmptyNote"
                                    y: receivedLabel.y + receivedLabel.implicitHeight + 5
                                    width: parent.width
                                    visible: royalties.received.count === 0
                                    look: view.look
                                    text: "Received royalties are listed here and added to your income."
                                }
                            }
                        }

                        Component {
                            id: receivedComponent
                            RowBG {
                                id: receivedRow
                                readonly property string rowId: entry.rowId
                                objectName: "receivedRow"
                                look: view.look
                                RowLayout {
                                    spacing: 8
                                    Text {
                                        Layout.preferredWidth: 54
                                        text: entry.dateText
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font: EFonts.lcd(11)
                                        color: view.look.muted
                                    }
                                    RowName {
                                        objectName: "royaltyTitle"
                                        Layout.preferredWidth: implicitWidth
                                        text: entry.title
                                        font: EFonts.body(13)
                                        color: view.look.text
                                    }
                                    Text {
                                        Layout.preferredWidth: implicitWidth
                                        visible: entry.period !== ""
                                        text: entry.period
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font: EFonts.body(11)
                                        color: view.look.muted
                                    }
                                    Item { Layout.fillWidth: true }
                                    Text {
                                        objectName: "differenceNote"
                                        visible: entry.note !== ""
                                        text: entry.note
                                        textFormat: Text.PlainText
                                        font: EFonts.body(10.5)
                                        color: entry.noteAbove ? view.green : view.look.accent
                                    }
                                    Text {
                                        text: entry.amountText
                                        textFormat: Text.PlainText
                                        font: EFonts.lcd(13)
                                        color: view.green
                                    }
                                }
                                TapHandler {
                                    acceptedButtons: Qt.RightButton
                                    onTapped: eventPoint => view.showMenu(receivedRow, false,
                                                                          eventPoint.position)
                                }
                            }
                        }
                    }
                }
            }
        }

        ColumnLayout {
            Layout.preferredWidth: 330
            Layout.minimumWidth: 330
            Layout.maximumWidth: 330
            Layout.alignment: Qt.AlignTop
            spacing: 10

            StatTile {
                objectName: "receivedTile"
                Layout.fillWidth: true
                look: view.look
                label: royalties.receivedLabel
                value: royalties.receivedThisYear
                color: view.green
            }
            StatTile {
                objectName: "expectedTile"
                Layout.fillWidth: true
                look: view.look
                label: "Still expected"
                value: royalties.stillExpected
            }
            Panel {
                Layout.fillWidth: true
                look: view.look
                ColumnLayout {
                    spacing: 6
                    Label2 {
                        look: view.look
                        text: "Who paid you this year"
                    }
                    EmptyNote {
                        objectName: "payersEmptyNote"
                        Layout.fillWidth: true
                        visible: royalties.payers.count === 0
                        look: view.look
                        text: "\u2014"
                    }
                    Repeater {
                        model: royalties.payers
                        RowLayout {
                            id: payerRow
                            required property string name
                            required property string totalText
                            objectName: "payerRow"
                            Layout.fillWidth: true
                            RowName {
                                objectName: "payerName"
                                Layout.fillWidth: true
                                text: payerRow.name
                                font: EFonts.body(13)
                                color: view.look.text
                            }
                            Text {
                                text: payerRow.totalText
                                textFormat: Text.PlainText
                                font: EFonts.lcd(12)
                                color: view.look.lcd
                            }
                        }
                    }
                }
            }
        }
    }

    // One menu for every row, made on the first right-click: "Edit…" and,
    // on an expected statement, "Delete". It acts on the royalty it was
    // opened on, found by its id in the store when an entry is chosen.
    property var rowMenu: null
    function showMenu(row, expected, position) {
        if (!rowMenu) rowMenu = rowMenuComponent.createObject(view)
        rowMenu.rowId = row.rowId
        rowMenu.expected = expected
        rowMenu.popup(row, position.x, position.y)
    }

    Component {
        id: rowMenuComponent
        VQMenu {
            id: menu
            objectName: "royaltyMenu"
            property string rowId
            property bool expected: false
            look: view.look
            VQMenuItem {
                objectName: "editItem"
                text: "Edit\u2026"
                onTriggered: royalties.editRoyalty(view.nav, menu.rowId)
            }
            VQMenuItem {
                objectName: "deleteItem"
                text: "Delete"
                destructive: true
                visible: menu.expected
                enabled: visible
                height: visible ? implicitHeight : 0
                onTriggered: royalties.deleteRoyalty(menu.rowId)
            }
        }
    }
}
