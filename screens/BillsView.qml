import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tillora.Appearance
import Tillora.Ui
import Tillora.Screens

// The Bills screen: every active bill by due date with its status and Pay
// key, the finished one-time bills apart, and beside them the monthly
// average, the overdue count and the latest payments. Every action finds
// its bill by id in the store when the user acts.
Item {
    id: view
    objectName: "billsView"
    required property Store store
    required property RootState nav
    required property look look
    readonly property BillsModel model: bills
    readonly property color green: Looks.c(0x4ADE80)

    BillsModel {
        id: bills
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
                        title: "Bills"
                        subtitle: "Tillora reminds you before each one is due. Right-click a bill for more."
                    }
                    Item { Layout.fillWidth: true }
                    Key {
                        objectName: "addBillKey"
                        look: view.look
                        title: "Add bill"
                        icon: "plus"
                        lit: true
                        onClicked: view.nav.open(SheetMaker.newBill())
                    }
                }

                // Only the bills in sight are made: a book may hold hundreds.
                ListView {
                    id: scroller
                    objectName: "billsList"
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
                    model: bills.active
                    currentIndex: -1

                    // Tab reaches the bills; Return edits one.
                    RowKeys {
                        objectName: "billRowKeys"
                        listView: scroller
                        look: view.look
                        onOpen: row => bills.editBill(view.nav, row.rowId)
                        onMenu: row => row.showMenu(24, row.height / 2)
                    }

                    header: Item {
                        width: scroller.rowWidth
                        height: emptyNote.visible ? emptyNote.height + 5 : 0
                        EmptyNote {
                            id: emptyNote
                            objectName: "billsEmptyNote"
                            width: parent.width
                            visible: bills.active.count === 0
                            look: view.look
                            text: "No bills yet. Add rent, phone, internet, insurance, hosting\u2026 anything that comes around."
                        }
                    }

                    delegate: BillLine {
                        id: billLine
                        required property string rowId
                        required name
                        required status
                        required overdue
                        required dot
                        required amountText
                        objectName: "billLine"
                        width: scroller.rowWidth
                        store: view.store
                        nav: view.nav
                        look: view.look
                        billId: rowId
                        TapHandler {
                            onDoubleTapped: bills.editBill(view.nav, billLine.rowId)
                        }
                    }

                    footer: ColumnLayout {
                        width: scroller.rowWidth
                        spacing: 5

                        RowLayout {
                            Layout.fillWidth: true
                            Layout.topMargin: 15
                            visible: bills.finished.count > 0
                            Label2 {
                                objectName: "finishedLabel"
                                look: view.look
                                text: "Finished one-time bills"
                            }
                            Item { Layout.fillWidth: true }
                        }
                        Repeater {
                            model: bills.finished
                            RowBG {
                                id: finishedRow
                                required property string rowId
                                required property string name
                                required property string amountText
                                objectName: "finishedRow"
                                Layout.fillWidth: true
                                look: view.look
                                RowLayout {
                                    RowName {
                                        objectName: "finishedName"
                                        Layout.fillWidth: true
                                        text: finishedRow.name
                                        font: EFonts.body(13)
                                        color: view.look.muted
                                    }
                                    Text {
                                        text: finishedRow.amountText
                                        textFormat: Text.PlainText
                                        font: EFonts.lcd(12)
                                        color: view.look.muted
                                    }
                                }
                                // After the content, which the plate takes as its first child.
                                RowKeys {
                                    objectName: "finishedRowKeys"
                                    look: view.look
                                    onOpen: row => bills.editBill(view.nav, row.rowId)
                                    onMenu: row => view.showFinishedMenu(row, Qt.point(24, row.height / 2))
                                }
                                TapHandler {
                                    acceptedButtons: Qt.RightButton
                                    onTapped: eventPoint => view.showFinishedMenu(finishedRow,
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
                objectName: "averageTile"
                Layout.fillWidth: true
                look: view.look
                label: "Bills per month (average)"
                value: bills.average
            }
            StatTile {
                objectName: "overdueTile"
                Layout.fillWidth: true
                look: view.look
                label: "Overdue"
                value: bills.overdueText
                color: bills.anyOverdue ? view.look.red : view.green
            }
            Panel {
                Layout.fillWidth: true
                look: view.look
                ColumnLayout {
                    spacing: 6
                    Label2 {
                        look: view.look
                        text: "Recently paid"
                    }
                    EmptyNote {
                        objectName: "paymentsEmptyNote"
                        Layout.fillWidth: true
                        visible: bills.payments.count === 0
                        look: view.look
                        text: "Payments show up here."
                    }
                    Repeater {
                        model: bills.payments
                        RowLayout {
                            id: paymentRow
                            required property string dateText
                            required property string name
                            required property string amountText
                            objectName: "paymentRow"
                            Layout.fillWidth: true
                            Text {
                                text: paymentRow.dateText
                                textFormat: Text.PlainText
                                font: EFonts.lcd(11)
                                color: view.look.muted
                            }
                            RowName {
                                objectName: "paymentName"
                                Layout.fillWidth: true
                                text: paymentRow.name
                                font: EFonts.body(13)
                                color: view.look.text
                            }
                            Text {
                                text: paymentRow.amountText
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

    // One menu for every finished bill, made on the first right-click; it
    // acts on the bill it was opened on, found by its id in the store when
    // an entry is chosen.
    property var finishedMenu: null
    function showFinishedMenu(row, position) {
        if (!finishedMenu) finishedMenu = finishedMenuComponent.createObject(view)
        finishedMenu.rowId = row.rowId
        finishedMenu.popup(row, position.x, position.y)
    }

    Component {
        id: finishedMenuComponent
        VQMenu {
            id: menu
            objectName: "finishedMenu"
            property string rowId
            look: view.look
            VQMenuItem {
                objectName: "editItem"
                text: "Edit\u2026"
                onTriggered: bills.editBill(view.nav, menu.rowId)
            }
            VQMenuItem {
                objectName: "deleteItem"
                text: "Delete"
                destructive: true
                onTriggered: bills.deleteBill(menu.rowId)
            }
        }
    }
}
