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

    function componentFor(screen) {
        switch (Screens.viewName(screen)) {
        case "DashboardView": return null
        case "RegisterView": return register
        case "BillsView": return bills
        case "RoyaltiesView": return royalties
        case "CalendarView": return calendar
        case "ReportsView": return reports
        case "AccountsView": return accounts
        default: return placeholder
        }
    }

    // Every screen but the Dashboard. Set here rather than bound, so that a
    // change of screen builds the new view once.
    Loader {
        id: screenLoader
        anchors.fill: parent
        Component.onCompleted: sourceComponent = content.componentFor(content.nav.screen)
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
            const next = content.componentFor(content.nav.screen)
            if (next !== null && next === screenLoader.sourceComponent) {
                screenLoader.active = false
                screenLoader.active = true
            } else {
                screenLoader.sourceComponent = next
            }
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

    Component {
        id: register
        RegisterView {
            store: content.store
            nav: content.nav
            look: content.look
        }
    }

    Component {
        id: bills
        BillsView {
            store: content.store
            nav: content.nav
            look: content.look
        }
    }

    Component {
        id: royalties
        RoyaltiesView {
            store: content.store
            nav: content.nav
            look: content.look
        }
    }

    Component {
        id: calendar
        CalendarView {
            store: content.store
            look: content.look
        }
    }

    Component {
        id: reports
        ReportsView {
            store: content.store
            look: content.look
        }
    }

    Component {
        id: accounts
        AccountsView {
            store: content.store
            nav: content.nav
            look: content.look
        }
    }

    // A screen with no view of its own shows its title.
    Component {
        id: placeholder
        ScreenPlaceholder {
            screen: content.nav.screen
            statusLine: ""
            look: content.look
        }
    }
}
