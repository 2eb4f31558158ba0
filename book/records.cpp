/*
 * Maps account kinds to symbol names, steps a repeat rule forward one calendar unit through Cal,
 * and builds the built-in category list once for every book to share.
 */
#include "book/records.h"

#include "platform/clock.h"

QString icon(AccountKind kind) {
    switch (kind) {
    case AccountKind::checking: return QStringLiteral("building.columns");
    case AccountKind::savings: return QStringLiteral("banknote");
    case AccountKind::credit: return QStringLiteral("creditcard");
    case AccountKind::cash: return QStringLiteral("dollarsign.circle");
    case AccountKind::business: return QStringLiteral("briefcase");
    case AccountKind::payment: return QStringLiteral("iphone");
    case AccountKind::other: return QStringLiteral("wallet.pass");
    }
    // Reached only when the value matches none of the cases above; callers get an empty symbol
    // name.
    return {};
}

std::optional<QDateTime> next(Repeat repeat, const QDateTime& after) {
    switch (repeat) {
    case Repeat::once: return std::nullopt;
    // Weekly and biweekly count whole days (7 and 14); the longer rules step by calendar months or
    // years, so a monthly bill keeps its day of the month rather than drifting by 30 days.
    case Repeat::weekly: return Cal::addDays(after, 7);
    case Repeat::biweekly: return Cal::addDays(after, 14);
    case Repeat::monthly: return Cal::addMonths(after, 1);
    case Repeat::quarterly: return Cal::addMonths(after, 3);
    case Repeat::yearly: return Cal::addYears(after, 1);
    }
    return std::nullopt;
}

const QList<Category>& Category::defaults() {
    // A function-local static, so the list is built on first call only, and that first build is
    // thread-safe.
    static const QList<Category> list = [] {
        // The flag marks income: the first eight rows are income, the rest spending.
        const std::pair<const char*, bool> rows[] = {
            {"Royalties", true},          {"Software sales", true},
            {"Music sales", true},        {"Gigs & bookings", true},
            {"Web design clients", true}, {"Paycheck", true},
            {"Refunds", true},            {"Other income", true},
            {"Rent / mortgage", false},   {"Bills & Utilities", false},
            {"Phone & internet", false},  {"Insurance", false},
            {"Car & gas", false},         {"Groceries", false},
            {"Dining out", false},        {"Subscriptions", false},
            {"Software & hosting", false}, {"Studio gear", false},
            {"Marketing & ads", false},   {"Health", false},
            {"Taxes", false},             {"Debt payments", false},
            {"Shopping", false},          {"Fees & charges", false},
            {"Other spending", false},    {"Transfer", false},
        };
        QList<Category> out;
        // Every default starts with no budget.
        for (const auto& [name, income] : rows) out.append(Category{QString::fromUtf8(name), income, {}});
        return out;
    }();
    return list;
}
