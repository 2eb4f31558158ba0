/*
 * Maps each screen to its title and icon through one fixed table, whose order is also the order
 * allCases() gives. View files are not in the table: registerView fills a process-wide map at
 * start-up, and viewFile reads from it.
 */
#include "ui/screen.h"

#include <QMap>
#include <QMetaEnum>
#include <QtDebug>

#include <array>
#include <utility>

namespace Screen {
namespace {
struct Row {
    Value screen;
    const char* title;
    const char* icon;
};
constexpr std::array<Row, 7> rows{{
    {Value::dashboard, "Dashboard", "gauge.with.dots.needle.67percent"},
    {Value::register_, "Transactions", "list.bullet.rectangle"},
    {Value::bills, "Bills", "doc.text"},
    {Value::royalties, "Royalties", "music.note.list"},
    {Value::calendar, "Calendar", "calendar"},
    {Value::reports, "Reports", "chart.bar.xaxis"},
    {Value::accounts, "Accounts", "building.columns"},
}};

const Row& row(Value screen) {
    for (const auto& r : rows)
        if (r.screen == screen) return r;
    // A value missing from the table falls back to the first row, the dashboard's.
    return rows.front();
}

// Filled at start-up by the layer that owns the views.
QMap<Value, QUrl>& views() {
    // A function-local static, made on first use and shared by registerView and viewFile.
    static QMap<Value, QUrl> registered;
    return registered;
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

void registerView(Value screen, const QUrl& file) {
    views().insert(screen, file);
}

QUrl viewFile(Value screen) {
    const QUrl file = views().value(screen);
    // The warning names the case by its enum key through QMetaEnum, for example "register_".
    if (file.isEmpty())
        qWarning("No view is registered for the screen %s",
                 QMetaEnum::fromType<Value>().valueToKey(int(screen)));
    return file;
}

std::optional<Value> fromRawValue(const QString& text) {
    // Only the exact title matches, so "Transactions" gives register_, while "register_" or
    // "transactions" gives none.
    for (const auto& r : rows)
        if (text == QLatin1String(r.title)) return r.screen;
    return std::nullopt;
}
} // namespace Screen
