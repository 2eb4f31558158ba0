import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tillora.Appearance
import Tillora.Ui
import Tillora.Platform
import Tillora.Screens

// The Transactions screen: every transaction of the book, newest first,
// narrowed by an account, money in or out, this month and a search; their
// count and sums; a double-click or "Edit…" opens the editor, the context
// menu marks and deletes at once; "Export CSV" writes the whole book.
Item {
    id: view
    objectName: "registerView"
    required property Store store
    required property RootState nav
    required property look look
    // Where the export asks for a file: the desktop's save dialog unless
    // something else is handed in.
    property SaveFileChooser chooser: saveChooser.chooser
    readonly property RegisterModel model: registerModel

    RegisterModel {
        id: registerModel
        store: view.store
        chooser: view.chooser
        // Only when it has moved: placing the view lays the list out anew.
        onListedAnew: if (!list.atYBeginning) list.positionViewAtBeginning()
    }

    SaveChooser {
        id: saveChooser
        look: view.look
    }

    Panel {
        anchors.fill: parent
        look: view.look

        ColumnLayout {
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                ScreenTitle {
                    look: view.look
                    title: "Transactions"
                    subtitle: "Every deposit, payment and transfer. Double-click a line to change it."
                }
                Item { Layout.fillWidth: true }
                // Why an export wrote nothing, beside the key that asked
                // for it; the Dashboard's status line says it too.
                Text {
                    objectName: "exportProblem"
                    visible: text !== ""
                    Layout.maximumWidth: 420
                    Layout.rightMargin: 6
                    text: registerModel.exportProblem
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignRight
                    font: EFonts.body(12)
                    color: view.look.red
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
                Key {
                    objectName: "exportKey"
                    look: view.look
                    title: "Export CSV"
                    icon: "square.and.arrow.up"
                    onClicked: registerModel.exportCSV()
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 10

                RowLayout {
                    Layout.preferredWidth: 240
                    Layout.maximumWidth: 240
                    spacing: 8
                    Text {
                        text: "Account"
                        textFormat: Text.PlainText
                        font: EFonts.body(12)
                        color: view.look.text
                    }
                    VQPicker {
                        objectName: "accountPicker"
                        Layout.fillWidth: true
                        look: view.look
                        model: registerModel.accountChoices
                        currentIndex: registerModel.accountIndex
                        onActivated: index => registerModel.accountIndex = index
                    }
                }
                VQSegmented {
                    objectName: "flowPicker"
                    Layout.preferredWidth: 260
                    look: view.look
                    // In the order of RegisterModel.Flow.
                    model: ["All", "Money in", "Money out"]
                    currentIndex: registerModel.flow
                    onActivated: index => registerModel.flow = index
                }
                VQToggle {
                    objectName: "monthToggle"
                    look: view.look
                    text: "This month only"
                    checked: registerModel.monthOnly
                    onToggled: {
                        registerModel.monthOnly = checked
                        checked = Qt.binding(() => registerModel.monthOnly)
                    }
                }
                VQTextField {
                    objectName: "searchField"
                    Layout.fillWidth: true
                    Layout.maximumWidth: 280
                    look: view.look
                    placeholderText: "Search payee, category, note"
                    onTextChanged: registerModel.search = text
                }
                Item { Layout.fillWidth: true }
            }

            RowLayout {
                Layout.fillWidth: true
                Label2 {
                    objectName: "linesLabel"
                    look: view.look
                    text: registerModel.linesText
                }
                Item { Layout.fillWidth: true }
                Text {
                    objectName: "summaryText"
                    text: registerModel.summaryText
                    textFormat: Text.PlainText
                    font: EFonts.lcd(12)
                    color: view.look.lcd
                }
            }

            ListView {
                id: list
                objectName: "registerList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 5
                reuseItems: true
                // Rows are made as they scroll into view (from the pool, so
                // cheaply); none are kept ready, so that a new filter or
                // search redraws only what shows.
                cacheBuffer: 0
                boundsBehavior: Flickable.StopAtBounds
                model: registerModel
                ScrollBar.vertical: ScrollBar {
                    id: scrollBar
                }
                currentIndex: -1

                // Tab reaches the rows; Return does what a double-click does.
                RowKeys {
                    objectName: "registerRowKeys"
                    listView: list
                    look: view.look
                    onOpen: row => registerModel.openTransaction(view.nav, row.rowId)
                    onMenu: row => view.showRowMenu(row, Qt.point(24, row.height / 2))
                }

                delegate: RowBG {
                    id: txRow
                    required property string rowId
                    required property string dateText
                    required property string icon
                    required property bool moneyIn
                    required property string payee
                    required property string sub
                    required property bool pending
                    required property string amountText
                    required property bool belowZero
                    required property bool isTransfer
                    required property string markTitle
                    objectName: "registerRow"
                    // The bar's room is kept whether it shows or not.
                    width: list.width - scrollBar.width - 2
                    look: view.look
                    // A row waiting in the pool for reuse shows nothing,
                    // not even to accessibility.
                    property bool pooled: false
                    visible: !pooled
                    ListView.onPooled: pooled = true
                    ListView.onReused: pooled = false

                    TxRow {
                        look: view.look
                        dateText: txRow.dateText
                        icon: txRow.icon
                        moneyIn: txRow.moneyIn
                        payee: txRow.payee
                        sub: txRow.sub
                        pending: txRow.pending
                        amountText: txRow.amountText
                        belowZero: txRow.belowZero
                    }
                    TapHandler {
                        onDoubleTapped: registerModel.openTransaction(view.nav, txRow.rowId)
                    }
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: eventPoint => view.showRowMenu(txRow, eventPoint.position)
                    }
                }

                EmptyNote {
                    objectName: "registerEmptyNote"
                    width: list.width
                    visible: list.count === 0
                    look: view.look
                    text: "No transactions match."
                }
            }
        }
    }

    // One menu for every row, made on the first right-click; it acts on the
    // row it was opened on, found by its id in the store when an entry is
    // chosen.
    property var rowMenu: null
    function showRowMenu(row, position) {
        if (!rowMenu) rowMenu = rowMenuComponent.createObject(view)
        rowMenu.rowId = row.rowId
        rowMenu.isTransfer = row.isTransfer
        rowMenu.markTitle = row.markTitle
        rowMenu.popup(row, position.x, position.y)
    }

    Component {
        id: rowMenuComponent
        VQMenu {
            id: menu
            objectName: "rowMenu"
            property string rowId
            property bool isTransfer: false
            property string markTitle

            look: view.look
            VQMenuItem {
                objectName: "editItem"
                text: "Edit\u2026"
                visible: !menu.isTransfer
                enabled: visible
                height: visible ? implicitHeight : 0
                onTriggered: registerModel.openTransaction(view.nav, menu.rowId)
            }
            VQMenuItem {
                objectName: "markItem"
                text: menu.markTitle
                onTriggered: registerModel.toggleCleared(menu.rowId)
            }
            VQMenuSeparator {}
            VQMenuItem {
                objectName: "deleteItem"
                text: "Delete"
                destructive: true
                onTriggered: registerModel.remove(menu.rowId)
            }
        }
    }
}
