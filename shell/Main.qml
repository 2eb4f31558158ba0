import QtQuick
import QtQuick.Controls
import Tillora.Appearance
import Tillora.Shell

// The one window: the menus, and the root view inside the page-zoom host on
// the look's background. The content is built anew whenever "look" changes,
// so it starts again on the dashboard with no sheet open.
ApplicationWindow {
    id: window
    objectName: "mainWindow"
    required property Store store
    required property LockModel lock
    required property NoticeModel notices

    title: "VLQ Tillora"
    width: 1380
    height: 900
    minimumWidth: 900
    minimumHeight: 600
    color: Looks.current.bg


    // The standard controls here and in popups take a dark palette from
    // the look.
    LookPalette {
        target: window
        look: Looks.current
    }

    menuBar: AppMenuBar {
        id: menus
    }

    // The menus' key equivalents, working from the first frame on, before
    // any menu has made its entries. Held by the window itself, as the
    // menus' actions were: they act while the window has the keyboard, a
    // sheet open or not; none but Quit while a modal dialog or notice waits
    // for its answer (VQModal).
    property list<QtObject> menuKeys: [
        // From every window of the program: the help window and the About
        // box too, and behind a modal dialog.
        Shortcut {
            sequence: menus.quitKeys
            context: Qt.ApplicationShortcut
            onActivated: Qt.quit()
        },
        // The desktop's key for the menu bar.
        Shortcut {
            sequence: "F10"
            enabled: !VQModal.up
            onActivated: menus.openFirstMenu()
        },
        Shortcut {
            sequence: VQZoomCommands.zoomInShortcuts[0]
            enabled: !VQModal.up
            onActivated: VQZoomCommands.zoomIn()
        },
        Shortcut {
            sequence: VQZoomCommands.zoomOutShortcuts[0]
            enabled: !VQModal.up
            onActivated: VQZoomCommands.zoomOut()
        },
        Shortcut {
            sequence: VQZoomCommands.actualSizeShortcuts[0]
            enabled: !VQModal.up
            onActivated: VQZoomCommands.actualSize()
        },
        Shortcut {
            sequence: menus.helpKeys
            enabled: !VQModal.up
            onActivated: TLHelpWindow.show(0)
        }
    ]

    // The content is built anew, with a new identity, whenever "look"
    // changes.
    Loader {
        id: content
        objectName: "windowContent"
        anchors.fill: parent
        // On to the root view's, which holds the keyboard while no control
        // has it.
        focus: true
        sourceComponent: page
    }
    Component {
        id: page
        VQZoomHost {
            minSize: Qt.size(1180, 760)
            RootView {
                anchors.fill: parent
                store: window.store
                lock: window.lock
                notices: window.notices
            }
        }
    }

    // Second key equivalents the menus cannot carry: Ctrl+= for Zoom In
    // (most layouts need Shift for "+"), and F1, the desktop's own help key.
    Shortcut {
        sequences: VQZoomCommands.zoomInShortcuts.slice(1)
        context: Qt.ApplicationShortcut
        enabled: !VQModal.up
        onActivated: VQZoomCommands.zoomIn()
    }
    Shortcut {
        sequence: StandardKey.HelpContents
        context: Qt.ApplicationShortcut
        enabled: !VQModal.up
        onActivated: TLHelpWindow.show(0)
    }

    Connections {
        target: Looks
        function onCurrentChanged() {
            content.sourceComponent = null
            content.sourceComponent = page
        }
    }
}
