import QtQuick
import QtQuick.Controls
import Tillora.Appearance
import Tillora.Shell

// The application's menus. There is no New command. Each title has its
// mnemonic (Alt and the underlined letter opens it). None opens while a
// modal dialog or notice waits for its answer.
MenuBar {
    id: bar
    enabled: !VQModal.up
    // A title lights up under the pointer only once the pointer has moved:
    // a window that appears under a resting pointer (at its top-left corner
    // under Xvfb and offscreen) would otherwise show its first menu chosen.
    property bool pointerMoved: false
    property point _restingAt: Qt.point(NaN, NaN)

    delegate: MenuBarItem {
        id: title
        // Pointing at another title while a menu is open opens that one,
        // whatever the platform says about hover effects.
        hoverEnabled: bar.pointerMoved
        HoverHandler {
            onPointChanged: {
                if (bar.pointerMoved || !hovered) return
                const at = point.scenePosition
                if (isNaN(bar._restingAt.x)) bar._restingAt = at
                else if (at.x !== bar._restingAt.x || at.y !== bar._restingAt.y) bar.pointerMoved = true
            }
        }
        // A menu closed by Escape (or by a choice made from the keyboard)
        // while the pointer rests on its title leaves the bar believing a
        // menu is still open: the next title would open as soon as the
        // pointer reached it and the click meant to open it would close it
        // again. Clicking the title once more is what settles the bar, so a
        // close that did not come from a click on the title does it.
        property bool closingByClick: false
        onTriggered: closingByClick = menu !== null && menu.visible
        Connections {
            target: title.menu
            function onClosed() {
                const byClick = title.closingByClick
                title.closingByClick = false
                if (!byClick && title.highlighted) title.triggered()
            }
        }
    }

    // Opens the first menu, as F10 does on the desktop; its titles open
    // with Alt and their underlined letter.
    function openFirstMenu() {
        const first = itemAt(0)
        if (bar.enabled && first && first.menu && !first.menu.visible) first.triggered()
    }

    // The key equivalents the entries show. The keys themselves are the
    // window's (Main.qml), since the entries exist only once their menu has
    // been opened.
    readonly property string quitKeys: "Ctrl+Q"
    readonly property string helpKeys: "Ctrl+?"

    VQMenu {
        title: "VLQ &Tillora"
        deferredEntries: VQMenuEntries {
            VQMenuItem {
                objectName: "aboutItem"
                text: "About VLQ Tillora"
                onTriggered: VLQAbout.show()
            }
            VQMenuSeparator {}
            VQMenuItem {
                objectName: "quitItem"
                text: "Quit VLQ Tillora"
                shortcutText: VQUI.shortcutText(bar.quitKeys)
                onTriggered: Qt.quit()
            }
        }
    }
    VQMenu {
        title: "&View"
        deferredEntries: VQMenuEntries {
            VQMenuItem {
                text: VQZoomCommands.zoomInTitle
                shortcutText: VQUI.shortcutText(VQZoomCommands.zoomInShortcuts[0])
                onTriggered: VQZoomCommands.zoomIn()
            }
            VQMenuItem {
                text: VQZoomCommands.zoomOutTitle
                shortcutText: VQUI.shortcutText(VQZoomCommands.zoomOutShortcuts[0])
                onTriggered: VQZoomCommands.zoomOut()
            }
            VQMenuItem {
                text: VQZoomCommands.actualSizeTitle
                shortcutText: VQUI.shortcutText(VQZoomCommands.actualSizeShortcuts[0])
                onTriggered: VQZoomCommands.actualSize()
            }
            VQZoomLevelMenu {}
            VQMenuSeparator {}
        }
    }
    VQMenu {
        id: themeMenu
        objectName: "themeMenu"
        title: "Th&eme"
        deferredEntries: VQMenuEntries {
            Instantiator {
                model: Looks.all
                delegate: VQMenuItem {
                    required property var modelData
                    objectName: "theme_" + modelData.id
                    text: modelData.name
                    // Marked, not checkable: choosing the chosen look again
                    // keeps its mark.
                    selected: Looks.currentId === modelData.id
                    onTriggered: Looks.currentId = modelData.id
                }
                onObjectAdded: (index, object) => themeMenu.insertItem(index, object)
                onObjectRemoved: (index, object) => themeMenu.removeItem(object)
            }
        }
    }
    VQMenu {
        title: "&Help"
        deferredEntries: VQMenuEntries {
            VQMenuItem {
                objectName: "helpItem"
                text: "VLQ Tillora Help"
                shortcutText: VQUI.shortcutText(bar.helpKeys)
                onTriggered: TLHelpWindow.show(0)
            }
            VQMenuSeparator {}
            VQMenuItem {
                text: "Velquist Website"
                onTriggered: Qt.openUrlExternally(VLQAbout.website)
            }
        }
    }
}
