import QtQuick
import Tillora.Appearance

// The key equivalents of the zoom commands, for windows whose menus do not
// carry them: Ctrl++ and Ctrl+= zoom in, Ctrl+- out, Ctrl+0 back to 100 %;
// none of them while a modal dialog or notice waits for its answer.
Item {
    Shortcut {
        sequences: VQZoomCommands.zoomInShortcuts
        context: Qt.ApplicationShortcut
        enabled: !VQModal.up
        onActivated: VQZoomCommands.zoomIn()
    }
    Shortcut {
        sequences: VQZoomCommands.zoomOutShortcuts
        context: Qt.ApplicationShortcut
        enabled: !VQModal.up
        onActivated: VQZoomCommands.zoomOut()
    }
    Shortcut {
        sequences: VQZoomCommands.actualSizeShortcuts
        context: Qt.ApplicationShortcut
        enabled: !VQModal.up
        onActivated: VQZoomCommands.actualSize()
    }
}
