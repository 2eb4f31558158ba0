import QtQuick
import QtQuick.Window
import Tillora.Appearance
import Tillora.Shell

// The help window: a fixed 860 x 560 window that holds one help view, made
// afresh each time the window is shown. Done only hides the window.
Window {
    id: window
    objectName: "helpWindow"
    title: "VLQ Tillora Help"
    flags: Qt.Window | Qt.WindowTitleHint | Qt.WindowCloseButtonHint | Qt.CustomizeWindowHint
    width: 860
    height: 560
    minimumWidth: 860
    maximumWidth: 860
    minimumHeight: 560
    maximumHeight: 560
    color: palette.window

    // The standard controls here and in popups take a dark palette from
    // the look.
    LookPalette {
        target: window
        look: Looks.current
    }

    // Escape closes it, as it closes the About box.
    Shortcut {
        sequence: StandardKey.Cancel
        onActivated: window.hide()
    }

    function rebuild() {
        view.active = false
        view.active = true
    }

    // The chapter list has the keyboard when the window opens: the arrows
    // move through the chapters at once.
    Loader {
        id: view
        anchors.fill: parent
        focus: true
        sourceComponent: TLHelpView {
            done: () => window.hide()
        }
    }
}
