import QtQuick
import Tillora.Appearance
import Tillora.Screens
import Tillora.Shell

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

    readonly property bool onDashboard: Screens.viewName(nav.screen) === "DashboardView"

    // Every screen but the Dashboard is loaded by its file when it is first
    // asked for, so that its types are not read before the first frame.
    function showScreen(screen) {
        const name = Screens.viewName(screen)
        screenLoader.source = ""
        switch (name) {
        case "DashboardView":
            return
        case "RegisterView":
        case "BillsView":
        case "RoyaltiesView":
        case "AccountsView":
            screenLoader.setSource(content.screenFile(name), {
                store: content.store, nav: content.nav, look: content.look })
            return
        case "CalendarView":
        case "ReportsView":
            screenLoader.setSource(content.screenFile(name), {
                store: content.store, look: content.look })
            return
        default:
            // A screen with no view of its own shows its title.
            screenLoader.setSource("ScreenPlaceholder.qml", {
                screen: screen, statusLine: "", look: content.look })
        }
    }
    function screenFile(name) {
        return "qrc:/qt/qml/Tillora/Screens/" + name + ".qml"
    }

    // Every screen but the Dashboard, made afresh whenever the screen
    // changes (the look is fixed for the life of this view: a new look
    // builds the window's content anew).
    Loader {
        id: screenLoader
        anchors.fill: parent
        Component.onCompleted: content.showScreen(content.nav.screen)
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
            content.showScreen(content.nav.screen)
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
