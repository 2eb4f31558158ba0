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

    // The kit's palette, for the standard controls here and in popups.
    palette.window: AppPalette.window
    palette.windowText: AppPalette.windowText
    palette.base: AppPalette.base
    palette.alternateBase: AppPalette.alternateBase
    palette.text: AppPalette.text
    palette.placeholderText: AppPalette.placeholderText
    palette.button: AppPalette.button
    palette.buttonText: AppPalette.buttonText
    palette.brightText: AppPalette.brightText
    palette.highlight: AppPalette.highlight
    palette.highlightedText: AppPalette.highlightedText
    palette.link: AppPalette.link
    palette.linkVisited: AppPalette.linkVisited
    palette.toolTipBase: AppPalette.toolTipBase
    palette.toolTipText: AppPalette.toolTipText
    palette.light: AppPalette.light
    palette.midlight: AppPalette.midlight
    palette.mid: AppPalette.mid
    palette.dark: AppPalette.dark
    palette.shadow: AppPalette.shadow
    palette.disabled.windowText: AppPalette.disabledWindowText
    palette.disabled.text: AppPalette.disabledText
    palette.disabled.buttonText: AppPalette.disabledButtonText
    palette.disabled.highlight: AppPalette.disabledHighlight

    function rebuild() {
        view.active = false
        view.active = true
    }

    Loader {
        id: view
        anchors.fill: parent
        sourceComponent: TLHelpView {
            done: () => window.hide()
        }
    }
}
