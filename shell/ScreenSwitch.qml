import QtQuick
import Tillora.Appearance
import Tillora.Shell

// The content area: the view of the current screen, built afresh whenever
// the screen changes, so its own nav (filters, month, period) starts
// again. It draws nothing of its own.
Loader {
    id: content
    objectName: "content"
    required property Store store
    required property RootState nav
    required property NoticeModel notices
    required property look look

    sourceComponent: placeholder
    Connections {
        target: content.nav
        function onScreenChanged() {
            content.active = false
            content.active = true
        }
    }

    // Until the screens are built, each shows its title; the dashboard also
    // shows the status line.
    Component {
        id: placeholder
        ScreenPlaceholder {
            screen: content.nav.screen
            statusLine: Screens.viewName(content.nav.screen) === "DashboardView"
                        ? content.notices.statusLine : ""
            look: content.look
        }
    }
}
