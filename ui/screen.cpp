#include "ui/screen.h"

#include <array>
#include <utility>

namespace Screen {
namespace {
struct Row {
    Value screen;
    const char* title;
    const char* icon;
    const char* view;
};
constexpr std::array<Row, 7> rows{{
    {Value::dashboard, "Dashboard", "gauge.with.dots.needle.67percent", "DashboardView"},
    {Value::register_, "Transactions", "list.bullet.rectangle", "RegisterView"},
    {Value::bills, "Bills", "doc.text", "BillsView"},
    {Value::royalties, "Royalties", "music.note.list", "RoyaltiesView"},
    {Value::calendar, "Calendar", "calendar", "CalendarView"},
    {Value::reports, "Reports", "chart.bar.xaxis", "ReportsView"},
    {Value::accounts, "Accounts", "building.columns", "AccountsView"},
}};

const Row& row(Value screen) {
    for (const auto& r : rows)
        if (r.screen == screen) return r;
    return rows.front();
}
} // namespace

QList<Value> allCases() {
    QList<Value> out;
    for (const auto& r : rows)
        out.append(r.screen);
    return out;
}

QString title(Value screen) {
    return QString::fromLatin1(row(screen).title);
}

QString icon(Value screen) {
    return QString::fromLatin1(row(screen).icon);
}

QString viewName(Value screen) {
    return QString::fromLatin1(row(screen).view);
}

QUrl viewFile(Value screen) {
    return QUrl(QStringLiteral("qrc:/qt/qml/Tillora/Screens/") + viewName(screen) +
                QStringLiteral(".qml"));
}

std::optional<Value> fromRawValue(const QString& text) {
    for (const auto& r : rows)
        if (text == QLatin1String(r.title)) return r.screen;
    return std::nullopt;
}
} // namespace Screen
