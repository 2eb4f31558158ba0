import QtQuick
import QtQuick.Controls
import Tillora.Appearance
import Tillora.Shell

// The application's menus. There is no New command.
MenuBar {
    Menu {
        title: "VLQ Tillora"
        MenuItem {
            objectName: "aboutItem"
            text: "About VLQ Tillora"
            onTriggered: VLQAbout.show()
        }
        MenuSeparator {}
        Action {
            text: "Quit VLQ Tillora"
            shortcut: StandardKey.Quit
            onTriggered: Qt.quit()
        }
    }
    Menu {
        title: "View"
        Action {
            text: VQZoomCommands.zoomInTitle
            shortcut: VQZoomCommands.zoomInShortcuts[0]
            onTriggered: VQZoomCommands.zoomIn()
        }
        Action {
            text: VQZoomCommands.zoomOutTitle
            shortcut: VQZoomCommands.zoomOutShortcuts[0]
            onTriggered: VQZoomCommands.zoomOut()
        }
        Action {
            text: VQZoomCommands.actualSizeTitle
            shortcut: VQZoomCommands.actualSizeShortcuts[0]
            onTriggered: VQZoomCommands.actualSize()
        }
        VQZoomLevelMenu {}
        MenuSeparator {}
    }
    Menu {
        id: themeMenu
        objectName: "themeMenu"
        title: "Theme"
        Instantiator {
            model: Looks.all
            delegate: MenuItem {
                required property var modelData
                objectName: "theme_" + modelData.id
                text: modelData.name
                checkable: true
                checked: Looks.currentId === modelData.id
                onTriggered: Looks.currentId = modelData.id
            }
            onObjectAdded: (index, object) => themeMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => themeMenu.removeItem(object)
        }
    }
    Menu {
        title: "Help"
        Action {
            objectName: "helpItem"
            text: "VLQ Tillora Help"
            shortcut: "Ctrl+?"
            onTriggered: TLHelpWindow.show(0)
        }
        MenuSeparator {}
        MenuItem {
            text: "Velquist Website"
            onTriggered: Qt.openUrlExternally(VLQAbout.website)
        }
    }

}
