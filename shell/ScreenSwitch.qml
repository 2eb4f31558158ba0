import QtQuick
import Tillora.Appearance
import Tillora.Screens
import Tillora.Shell

// The content area: the view of the current screen, built afresh whenever
// the screen changes, so its own state (filters, month, period) starts
// again. It draws nothing of its own.
Loader {
    id: content
    objectName: "content"
    required property Store store
    required property RootState nav
    required property NoticeModel notices
    required property look look

    function componentFor(screen) {
        switch (Screens.viewName(screen)) {
        case "DashboardView": return dashboard
        case "RegisterView": return register
        case "BillsView": return bills
        case "RoyaltiesView": return royalties
        case "CalendarView": return calendar
        case "ReportsView": return reports
        case "AccountsView": return accounts
        default: return placeholder
        }
    }

    // Set here rather than bound, so that a change of screen builds the new
    // view once.
    Component.onCompleted: sourceComponent = componentFor(nav.screen)
    Connections {
        target: content.nav
        function onScreenChanged() {
            const next = content.componentFor(content.nav.screen)
            if (next === content.sourceComponent) {
                content.active = false
                content.active = true
            } else {
                content.sourceComponent = next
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
