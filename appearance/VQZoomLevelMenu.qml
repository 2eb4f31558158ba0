import QtQuick
import Tillora.Appearance

// The "Zoom Level" submenu: 85% ... 200%, no check marks.
VQMenu {
    id: menu
    title: VQZoomCommands.levelMenuTitle

    Instantiator {
        model: VQZoomCommands.levels
        delegate: VQMenuItem {
            text: VQZoomCommands.levelTitle(modelData)
            onTriggered: VQZoomCommands.chooseLevel(modelData)
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
