import QtQuick
import QtQuick.Controls
import Tillora.Appearance
import Tillora.Shell

// The window's content: the lock screen while the store is locked, else the
// header, the sidebar and the current screen; and the one sheet over them.
// It owns the navigation state, which starts afresh with every root view.
Item {
    id: root
    objectName: "rootView"
    required property Store store
    required property LockModel lock
    required property NoticeModel notices
    readonly property look look: Looks.current
    readonly property RootState nav: navigation

    RootState {
        id: navigation
    }

    Rectangle {
        anchors.fill: parent
        color: root.look.bg
    }

    Loader {
        id: body
        anchors.fill: parent
        // Holds the keyboard while no control has it, so that the page keys
        // below work from the start.
        focus: true
        sourceComponent: root.store.locked ? lockScreen : mainLayout
    }

    Component {
        id: lockScreen
        LockScreen {
            store: root.store
            lock: root.lock
            look: root.look
        }
    }

    Component {
        id: mainLayout
        Item {
            objectName: "mainLayout"
            focus: true
            // Page Up, Page Down, Home and End that no control used scroll
            // the screen's page, wherever the keyboard is in the window.
            Keys.onPressed: event => {
                const screen = screens.screen
                event.accepted = VQUI.scrollByKey(screen ? screen.scrolledByKeys ?? null : null,
                                                  event.key, event.modifiers)
            }
            Column {
                id: column
                anchors.fill: parent
                anchors.margins: 10
                spacing: 10

                Header {
                    id: header
                    width: column.width
                    store: root.store
                    nav: root.nav
                    look: root.look
                }
                Row {
                    width: column.width
                    height: column.height - header.height - column.spacing
                    spacing: 10

                    Sidebar {
                        height: parent.height
                        store: root.store
                        nav: root.nav
                        look: root.look
                    }
                    ScreenSwitch {
                        id: screens
                        width: parent.width - 220 - parent.spacing
                        height: parent.height
                        store: root.store
                        nav: root.nav
                        notices: root.notices
                        look: root.look
                    }
                }
            }
            BookNotice {
                name: "setAside"
                heading: "THE MONEY FILE COULD NOT BE READ"
                message: root.notices.setAsideNotice
                look: root.look
                onAcknowledged: root.notices.acknowledgeSetAside()
            }
            BookNotice {
                name: "otherCopy"
                heading: "ANOTHER COPY HAS THE MONEY BOOK"
                message: root.notices.otherCopyNotice
                look: root.look
                onAcknowledged: root.notices.acknowledgeOtherCopy()
            }
            OwnerPrompt {
                lock: root.lock
                look: root.look
            }
        }
    }

    // While a sheet is up, nothing under it takes a click; the menu bar
    // above the page stays usable, as the Theme menu must be.
    MouseArea {
        objectName: "sheetShade"
        anchors.fill: parent
        visible: root.nav.sheetOpen
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.45)
        }
    }

    // The sheet: one at a time, over the window rather than on the zoomed
    // page, like a sheet of the desktop's own. However it closes (Escape,
    // Cancel, Done), the root view's sheet becomes empty.
    Popup {
        id: sheet
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: false
        focus: true
        padding: 0
        closePolicy: Popup.CloseOnEscape
        visible: root.nav.sheetOpen
        // No taller than the window: a sheet's form scrolls inside it, its
        // buttons stay in view.
        height: Math.min(implicitHeight, parent ? parent.height - 24 : implicitHeight)
        onAboutToShow: focusReturn.remember()
        onClosed: {
            root.nav.done()
            focusReturn.restore()
        }

        background: Rectangle {
            color: palette.window
            radius: 10
            border.color: root.look.line
        }
        contentItem: Loader {
            id: host
            objectName: "sheet"
            focus: true
            active: root.nav.sheetOpen
            sourceComponent: SheetHost {
                store: root.store
                sheet: root.nav.sheet
                done: () => root.nav.done()
            }
        }
        Connections {
            target: root.nav
            // A sheet with another identity is a new sheet: built afresh.
            // The loader stays bound to the sheet being open, so that a
            // closed sheet's view goes with it: left loaded, the help's
            // Return key would go on swallowing every Return in the window.
            function onSheetChanged() {
                if (root.nav.sheetOpen) {
                    host.active = false
                    host.active = Qt.binding(() => root.nav.sheetOpen)
                }
            }
        }
    }

    // However a sheet closes, the keyboard goes back to where it came from.
    FocusReturn {
        id: focusReturn
        window: root.Window.window
    }

    // What happens when the root view comes on screen: with its window, or
    // at once when the window already shows (a rebuild).
    OnScreen {
        item: root
        onAppeared: root.nav.appeared(UserDefaults)
    }
}
