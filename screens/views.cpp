/*
 * Ties each of the seven screens to the QML file of its view by handing the navigation one
 * resource URL per screen value, so the navigation can load a screen's view from that value alone.
 */
#include "screens/views.h"

#include "ui/screen.h"

#include <QString>
#include <QUrl>

namespace Screens {
void registerViews() {
    // Builds a resource URL from a bare view name, so "DashboardView" becomes DashboardView.qml in
    // the Screens resource folder.
    const auto file = [](const char* view) {
        return QUrl(QStringLiteral("qrc:/qt/qml/Tillora/Screens/") + QLatin1String(view) +
                    QStringLiteral(".qml"));
    };
    using Screen::Value;
    Screen::registerView(Value::dashboard, file("DashboardView"));
    Screen::registerView(Value::register_, file("RegisterView"));
    Screen::registerView(Value::bills, file("BillsView"));
    Screen::registerView(Value::royalties, file("RoyaltiesView"));
    Screen::registerView(Value::calendar, file("CalendarView"));
    Screen::registerView(Value::reports, file("ReportsView"));
    Screen::registerView(Value::accounts, file("AccountsView"));
}
} // namespace Screens
