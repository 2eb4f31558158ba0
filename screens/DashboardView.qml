import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tillora.Appearance
import Tillora.Ui
import Tillora.Screens

// The first screen: the month's figures, six months of money in and out,
// the latest transactions, the open accounts, the bills due within two
// weeks, the royalties on the way and the outcome of the last action, on
// one scrolling page. Every block is a way in to a sheet or a screen.
Flickable {
    id: view
    objectName: "dashboardView"
    required property Store store
    required property RootState nav
    required property look look
    // The shell's status line (a failed save first).
    property string statusLine
    // What Page Up, Page Down, Home and End scroll: the whole page.
    readonly property Flickable scrolledByKeys: view

    readonly property color green: Looks.c(0x4ADE80)
    // The lists are filled once the page is complete. While the window is
    // built in steps at start-up, a list filled as its rows arrive would
    // lay the page out (and redraw every plate) once per row.
    property bool ready: false
    Component.onCompleted: ready = true

    contentWidth: width
    contentHeight: page.implicitHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    // Kept while another screen shows: figures only while in sight.
    DashboardModel {
        id: dashboard
        store: view.store
        active: view.visible
    }

    ColumnLayout {
        id: page
        width: view.width
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Repeater {
                model: [
                    { name: "totalTile", label: "Total balance", value: dashboard.totalBalance,
                      color: "transparent" },
                    { name: "inTile", label: "In this month", value: dashboard.inThisMonth,
                      color: view.green },
                    { name: "outTile", label: "Out this month", value: dashboard.outThisMonth,
                      color: "transparent" },
                    { name: "netTile", label: "Net this month", value: dashboard.netThisMonth,
                      color: dashboard.netBelowZero ? view.look.accent : view.green },
                    { name: "royaltiesTile", label: "Royalties this year",
                      value: dashboard.royaltiesThisYear, color: "transparent" }
                ]
                StatTile {
                    required property var modelData
                    objectName: modelData.name
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    look: view.look
                    label: modelData.label
                    value: modelData.value
                    color: modelData.color
                }
            }
        }

        RowLayout {
            id: mainRow
            Layout.fillWidth: true
            spacing: 10

            ColumnLayout {
                id: mainColumn
                Layout.fillWidth: true
                // Whatever is left beside the side column: a long payee
                // (its row's natural width) must not take the side column's
                // fixed width from it.
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: 10

                Panel {
                    Layout.fillWidth: true
                    look: view.look
                    ColumnLayout {
                        spacing: 8
                        Label2 {
                            look: view.look
                            text: "Money in vs money out \u00B7 6 months"
                        }
                        MonthlyChart {
                            objectName: "monthlyChart"
                            Layout.fillWidth: true
                            Layout.preferredHeight: 220
                            chart: dashboard.chart
                            look: view.look
                        }
                    }
                }

                Panel {
                    id: latestPanel
                    Layout.fillWidth: true
                    look: view.look
                    ColumnLayout {
                        id: latestBox
                        spacing: 6
                        RowLayout {
                            Layout.fillWidth: true
                            Label2 {
                                look: view.look
                                text: "Latest activity"
                            }
                            Item { Layout.fillWidth: true }
                            Key {
                                objectName: "allKey"
                                look: view.look
                                title: "All"
                                onClicked: view.nav.go(ScreenCase.Value.register_)
                            }
                        }
                        EmptyNote {
                            objectName: "latestEmptyNote"
                            Layout.fillWidth: true
                            visible: dashboard.noTransactions
                            look: view.look
                            text: "Nothing logged yet. Use MONEY IN or MONEY OUT at the top, or import your bank's CSV."
                        }
                        PageList {
                            id: latestList
                            objectName: "latestList"
                            page: view
                            pageTop: page.y + mainRow.y + mainColumn.y + latestPanel.y
                                     + latestBox.parent.y + latestBox.y + y
                            spacing: 6
                            model: view.ready ? dashboard.latest : null
                            // Tab reaches the rows; Return edits one.
                            RowKeys {
                                objectName: "latestRowKeys"
                                listView: latestList
                                look: view.look
                                onOpen: row => dashboard.openTransaction(view.nav, row.rowId)
                            }
                            delegate: RowBG {
                                id: latestRow
                                required property string rowId
                                required property string dateText
                                required property string icon
                                required property bool moneyIn
                                required property string payee
                                required property string sub
                                required property bool pending
                                required property string amountText
                                required property bool belowZero
                                objectName: "latestRow"
                                width: latestList.width
                                look: view.look
                                TxRow {
                                    look: view.look
                                    dateText: latestRow.dateText
                                    icon: latestRow.icon
                                    moneyIn: latestRow.moneyIn
                                    payee: latestRow.payee
                                    sub: latestRow.sub
                                    pending: latestRow.pending
                                    amountText: latestRow.amountText
                                    belowZero: latestRow.belowZero
                                }
                                TapHandler {
                                    onDoubleTapped: dashboard.openTransaction(view.nav, latestRow.rowId)
                                }
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                id: sideColumn
                objectName: "sideColumn"
                Layout.minimumWidth: 400
                Layout.preferredWidth: 400
                Layout.maximumWidth: 400
                Layout.alignment: Qt.AlignTop
                spacing: 10

                Panel {
                    id: accountsPanel
                    Layout.fillWidth: true
                    look: view.look
                    ColumnLayout {
                        id: accountsBox
                        spacing: 6
                        RowLayout {
                            Layout.fillWidth: true
                            Label2 {
                                look: view.look
                                text: "Accounts"
                            }
                            Item { Layout.fillWidth: true }
                            Key {
                                objectName: "newAccountKey"
                                look: view.look
                                icon: "plus"
                                onClicked: view.nav.open(SheetMaker.newAccount())
                            }
                        }
                        PageList {
                            id: accountList
                            objectName: "accountList"
                            page: view
                            pageTop: page.y + mainRow.y + sideColumn.y + accountsPanel.y
                                     + accountsBox.parent.y + accountsBox.y + y
                            spacing: 6
                            model: view.ready ? dashboard.accounts : null
                            // Tab reaches the accounts; Return edits one.
                            RowKeys {
                                objectName: "accountRowKeys"
                                listView: accountList
                                look: view.look
                                onOpen: row => dashboard.openAccount(view.nav, row.rowId)
                            }
                            delegate: RowBG {
                                id: accountRow
                                required property string rowId
                                required property string icon
                                required property string name
                                required property string balanceText
                                required property bool belowZero
                                objectName: "accountRow"
                                width: ListView.view.width
                                look: view.look
                                // Laid out by hand: one of these per open account.
                                Item {
                                    implicitHeight: Math.max(accountIcon.height, accountName.implicitHeight,
                                                             accountBalance.implicitHeight)
                                    Icon {
                                        id: accountIcon
                                        x: (18 - width) / 2
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: accountRow.icon
                                        size: 13
                                        color: view.look.accent2
                                    }
                                    RowName {
                                        id: accountName
                                        x: 18 + 5
                                        width: Math.max(0, accountBalance.x - 5 - x)
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: accountRow.name
                                        font: EFonts.body(13, EFonts.Bold)
                                        color: view.look.text
                                    }
                                    Text {
                                        id: accountBalance
                                        objectName: "accountBalance"
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: accountRow.balanceText
                                        textFormat: Text.PlainText
                                        font: EFonts.lcd(13)
                                        color: accountRow.belowZero ? view.look.accent
                                                                    : view.look.lcd
                                    }
                                }
                                TapHandler {
                                    onDoubleTapped: dashboard.openAccount(view.nav, accountRow.rowId)
                                }
                            }
                        }
                    }
                }

                Panel {
                    id: billsPanel
                    Layout.fillWidth: true
                    look: view.look
                    ColumnLayout {
                        id: billsBox
                        spacing: 6
                        RowLayout {
                            Layout.fillWidth: true
                            Label2 {
                                look: view.look
                                text: "Bills due \u00B7 next 14 days"
                            }
                            Item { Layout.fillWidth: true }
                            Key {
                                objectName: "billsKey"
                                look: view.look
                                title: "Bills"
                                onClicked: view.nav.go(ScreenCase.Value.bills)
                            }
                        }
                        EmptyNote {
                            Layout.fillWidth: true
                            visible: dashboard.bills.count === 0
                            look: view.look
                            text: "No bills due in the next two weeks."
                        }
                        // A long list of overdue bills would be hundreds of
                        // lines: only those in the page's sight are made, the
                        // list keeping the height of all of them.
                        PageList {
                            id: billList
                            objectName: "billList"
                            page: view
                            pageTop: page.y + mainRow.y + sideColumn.y + billsPanel.y
                                     + billsBox.parent.y + billsBox.y + y
                            spacing: 6
                            model: view.ready ? dashboard.bills : null
                            // Tab reaches the bills; Return edits one.
                            RowKeys {
                                objectName: "billRowKeys"
                                listView: billList
                                look: view.look
                                onOpen: row => Records.editBill(view.store, view.nav, row.billId)
                                onMenu: row => row.showMenu(24, row.height / 2)
                            }
                            delegate: BillLine {
                                required property int index
                                required property string rowId
                                required name
                                required status
                                required overdue
                                required dot
                                required amountText
                                objectName: "billLine"
                                width: billList.width
                                store: view.store
                                nav: view.nav
                                look: view.look
                                billId: rowId
                                tabTo: step => billList.tabTo(index + step)
                            }
                        }
                    }
                }

                Panel {
                    Layout.fillWidth: true
                    look: view.look
                    ColumnLayout {
                        spacing: 6
                        RowLayout {
                            Layout.fillWidth: true
                            Label2 {
                                look: view.look
                                text: "Royalties on the way"
                            }
                            Item { Layout.fillWidth: true }
                            Key {
                                objectName: "royaltiesKey"
                                look: view.look
                                title: "Royalties"
                                onClicked: view.nav.go(ScreenCase.Value.royalties)
                            }
                        }
                        EmptyNote {
                            Layout.fillWidth: true
                            visible: dashboard.royalties.count === 0
                            look: view.look
                            text: "Add the royalty statements you expect so nothing slips by."
                        }
                        Repeater {
                            model: view.ready ? dashboard.royalties : null
                            RowBG {
                                id: royaltyRow
                                required property string rowId
                                required property string payer
                                required property string detail
                                required property string amountText
                                objectName: "royaltyRow"
                                Layout.fillWidth: true
                                look: view.look
                                RowLayout {
                                    Column {
                                        Layout.fillWidth: true
                                        spacing: 1
                                        RowName {
                                            width: parent.width
                                            text: royaltyRow.payer
                                            font: EFonts.body(13, EFonts.Bold)
                                            color: view.look.text
                                        }
                                        RowName {
                                            width: parent.width
                                            text: royaltyRow.detail
                                            font: EFonts.body(11)
                                            color: view.look.muted
                                        }
                                    }
                                    Text {
                                        text: royaltyRow.amountText
                                        textFormat: Text.PlainText
                                        font: EFonts.lcd(13)
                                        color: view.look.lcd
                                    }
                                    Key {
                                        objectName: "gotItKey"
                                        look: view.look
                                        title: "Got it"
                                        lit: true
                                        onClicked: dashboard.receiveRoyalty(view.nav, royaltyRow.rowId)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        Text {
            objectName: "statusLine"
            Layout.fillWidth: true
            visible: view.statusLine !== ""
            text: view.statusLine
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: EFonts.body(12)
            color: view.look.muted
        }
    }
}
