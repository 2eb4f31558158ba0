import QtQuick
import Tillora.Appearance
import Tillora.Screens
import Tillora.Shell
import Tillora.Ui

// The content area: the view of the current screen, built afresh whenever
// the screen changes, so its own state (filters, month, period) starts
// again. The Dashboard alone, which has no such state and is the screen
// most often come back to, is made once and kept (hidden, its figures
// brought up to date when it shows again). It draws nothing of its own.
Item {
    id: content
    objectName: "content"
    required property Store store
    required property RootState nav
    required property NoticeModel notices
    required property look look

    readonly property bool onDashboard: nav.screen === ScreenCase.Value.dashboard
    // The view of the current screen.
    readonly property Item screen: onDashboard ? dashboardLoader.item : screenLoader.item

    // Every screen but the Dashboard is loaded by its file when it is first
    // asked for, so that its types are not read before the first frame.
    function showScreen() {
        screenLoader.source = ""
        if (!content.onDashboard)
            screenLoader.setSource(content.nav.screenFile, {
                store: content.store, nav: content.nav, look: content.look })
    }

    // Every screen but the Dashboard, made afresh whenever the screen
    // changes (the look is fixed for the life of this view: a new look
    // builds the window's content anew).
    Loader {
        id: screenLoader
        anchors.fill: parent
        Component.onCompleted: content.showScreen()
    }

    // Made the first time the Dashboard shows, then only hidden.
    Loader {
        id: dashboardLoader
        objectName: "dashboardLoader"
        anchors.fill: parent
        active: false
        visible: content.onDashboard
        sourceComponent: dashboard
        Component.onCompleted: active = content.onDashboard
    }

    Connections {
        target: content.nav
        function onScreenChanged() {
            content.showScreen()
            if (content.onDashboard) {
                if (dashboardLoader.active)
                    dashboardLoader.item.contentY = 0
                else
                    dashboardLoader.active = true
            }
        }
    }

    Component {
        id: dashboard
        DashboardView {
            store: content.store
            nav: content.nav
            look: content.look
            statusLine: content.notices.statusLine
        }
    }
}
