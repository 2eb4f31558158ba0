import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tillora.Appearance
import Tillora.Ui
import Tillora.Platform
import Tillora.Screens

// The Accounts screen: every account, closed ones too, with its kind, this
// month's count and its balance, and beside them the total of the open
// ones, the privacy lock and the backups, and a monthly limit for each
// spending category.
Item {
    id: view
    objectName: "accountsView"
    required property Store store
    required property RootState nav
    required property look look
    // Where "Show backups folder" shows it: the desktop's file manager
    // unless something else is handed in.
    property FolderOpener opener: desktopOpener
    readonly property AccountsModel model: accounts
    // What Page Up, Page Down, Home and End scroll: the accounts.
    readonly property Flickable scrolledByKeys: scroller

    AccountsModel {
        id: accounts
        store: view.store
        opener: view.opener
    }

    DesktopFolderOpener {
        id: desktopOpener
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
                        title: "Accounts"
                        subtitle: "Checking, savings, cards, PayPal, Cash App, cash in the drawer."
                    }
                    Item { Layout.fillWidth: true }
                    Key {
                        objectName: "addAccountKey"
                        look: view.look
                        title: "Add account"
                        icon: "plus"
                        lit: true
                        onClicked: view.nav.open(SheetMaker.newAccount())
                    }
                }

                // The rows scroll: the window holds about a dozen, and a
                // closed account is listed nowhere else. Only the rows in
                // sight are made.
                ListView {
                    id: scroller
                    objectName: "accountsList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    spacing: 8
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {
                        id: scrollBar
                    }
                    model: accounts.accounts

                    delegate: RowBG {
                        id: accountRow
                        required property string rowId
                        required property string icon
                        required property string title
                        required property bool closed
                        required property string detail
                        required property string balanceText
                        required property bool belowZero
                        objectName: "accountRow"
                        // The bar's room is kept whether it shows or not:
                        // nothing in the list may depend on the bar.
                        width: scroller.width - scrollBar.width - 2
                        look: view.look
                        RowLayout {
                            spacing: 10
                            Item {
                                Layout.preferredWidth: 28
                                Layout.preferredHeight: kindIcon.implicitHeight
                                Icon {
                                    id: kindIcon
                                    anchors.centerIn: parent
                                    name: accountRow.icon
                                    size: 18
                                    color: view.look.accent2
                                }
                            }
                            // Placed by hand: a Column would learn its
                            // height only in a later frame, and a row that
                            // grows after it was made can be dropped and
                            // made again for ever at the list's end.
                            Item {
                                Layout.fillWidth: true
                                implicitHeight: accountTitle.implicitHeight + 1
                                                + accountDetail.implicitHeight
                                RowName {
                                    id: accountTitle
                                    objectName: "accountTitle"
                                    width: parent.width
                                    text: accountRow.title
                                    font: EFonts.body(14, EFonts.Bold)
                                    color: accountRow.closed ? view.look.muted
                                                             : view.look.text
                                }
                                RowName {
                                    id: accountDetail
                                    objectName: "accountDetail"
                                    y: accountTitle.implicitHeight + 1
                                    width: parent.width
                                    text: accountRow.detail
                                    font: EFonts.body(11)
                                    color: view.look.muted
                                }
                            }
                            Text {
                                objectName: "accountBalance"
                                text: accountRow.balanceText
                                textFormat: Text.PlainText
                                font: EFonts.lcd(16)
                                color: accountRow.belowZero ? view.look.accent
                                                            : view.look.lcd
                            }
                            Key {
                                objectName: "editAccountKey"
                                look: view.look
                                title: "Edit"
                                onClicked: accounts.editAccount(view.nav, accountRow.rowId)
                            }
                        }
                    }
                }
            }
        }

        ColumnLayout {
            Layout.preferredWidth: 360
            Layout.minimumWidth: 360
            Layout.maximumWidth: 360
            Layout.alignment: Qt.AlignTop
            spacing: 10

            StatTile {
                objectName: "totalTile"
                Layout.fillWidth: true
                look: view.look
                label: "Total across open accounts"
                value: accounts.total
            }

            Panel {
                Layout.fillWidth: true
                look: view.look
                ColumnLayout {
                    spacing: 10
                    Label2 {
                        look: view.look
                        text: "Privacy & backups"
                    }
                    // Shows the stored value: the store may refuse to switch
                    // the lock on, and then the switch goes back off.
                    VQToggle {
                        objectName: "unlockToggle"
                        Layout.fillWidth: true
                        look: view.look
                        text: "Ask for your password when Tillora opens"
                        checked: accounts.requireUnlock
                        onToggled: {
                            accounts.requireUnlock = checked
                            checked = Qt.binding(() => accounts.requireUnlock)
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Your money file stays on this computer. A backup copy is made each day and the last 30 are kept."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: EFonts.body(11.5)
                        color: view.look.muted
                    }
                    Key {
                        objectName: "backupsKey"
                        look: view.look
                        title: "Show backups folder"
                        icon: "folder"
                        onClicked: accounts.showBackupsFolder()
                    }
                }
            }

            Panel {
                Layout.fillWidth: true
                look: view.look
                ColumnLayout {
                    spacing: 8
                    Label2 {
                        look: view.look
                        text: "Monthly budgets"
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Set a limit on any spending category. Reports flag it in red when you go over."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: EFonts.body(11.5)
                        color: view.look.muted
                    }
                    // Only the rows in sight are made; what is typed into
                    // one is kept by the screen's model when it scrolls away.
                    ListView {
                        id: budgetScroller
                        objectName: "budgetsList"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.min(340, contentHeight)
                        clip: true
                        spacing: 4
                        // A row out of sight is gone at once (its text kept).
                        cacheBuffer: 0
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollBar.vertical: ScrollBar {
                            id: budgetScrollBar
                        }
                        model: accounts.budgets
                        delegate: BudgetRow {
                            objectName: "budgetRow"
                            width: budgetScroller.width - budgetScrollBar.width - 2
                            store: view.store
                            drafts: accounts
                            look: view.look
                        }
                    }
                }
            }
        }
    }
}
