/*
 * Builds the texts and states that the shared row widgets show, and carries out their actions on
 * records by id. Each action parses the id text back into a QUuid and scans the matching list of
 * the store's book for it. A malformed or unknown id finds nothing, and the action then answers
 * false without opening a sheet or changing the store. Actions that open a sheet also answer false
 * when nav is null. The Records singleton puts a null-store check in front of three of these
 * actions.
 */
#include "screens/rows.h"

#include "ui/dates.h"

#include "book/money.h"
#include "platform/clock.h"

namespace {

const QString kDot = QStringLiteral(" \u00B7 ");

// Text that QUuid cannot parse gives the null uuid, which is treated as no id, so no lookup is
// made for it.
std::optional<QUuid> uuidOf(const QString& text) {
    const QUuid id(text);
    if (id.isNull()) return std::nullopt;
    return id;
}

template <typename Record>
std::optional<Record> find(const QList<Record>& records, const QString& id) {
    const auto uuid = uuidOf(id);
    if (!uuid) return std::nullopt;
    for (const Record& r : records)
        if (r.id == *uuid) return r;
    return std::nullopt;
}

} // namespace

QString txRowIcon(TxKind kind) {
    switch (kind) {
    case TxKind::deposit:
        return QStringLiteral("arrow.down.circle");
    case TxKind::expense:
        return QStringLiteral("arrow.up.circle");
    case TxKind::transfer:
        return QStringLiteral("arrow.left.arrow.right");
    case TxKind::royalty:
        return QStringLiteral("music.note");
    case TxKind::bill:
        return QStringLiteral("doc.text");
    }
    // Reached only for a value outside the enumerators, which gets an empty icon name.
    return {};
}

QString txRowSub(const Transaction& t, const std::optional<QString>& accountName) {
    // The category is kept even when empty. A transaction with no category, no account and note
    // "rent" gives " · rent"; category "Food" with account "Checking" and no note gives "Food ·
    // Checking".
    QString sub = t.category;
    if (accountName) sub += kDot + *accountName;
    if (!t.note.isEmpty()) sub += kDot + t.note;
    return sub;
}

BillLineState billLineState(const Store& store, const Bill& bill) {
    BillLineState state;
    state.overdue = store.isOverdue(bill);
    const QDate today = Cal::day(Cal::startOfToday());
    const QDate due = Cal::day(bill.due);
    // Both days are whole calendar days from Cal::day. If either date is invalid, days becomes 0,
    // and the bill then reads "Due today" unless it is overdue.
    state.days = today.isValid() && due.isValid() ? today.daysTo(due) : 0;
    // Overdue takes precedence over the day count. Otherwise three days or fewer, 0 included,
    // gives accent: 3 days is accent, 4 is green.
    state.dot = state.overdue     ? BillLineState::Dot::red
                : state.days <= 3 ? BillLineState::Dot::accent
                                  : BillLineState::Dot::green;
    // One day reads "… · in 1 day", five read "… · in 5 days", and zero reads "Due today".
    if (state.overdue)
        state.status = QStringLiteral("OVERDUE \u00B7 was due ") + tlShort(bill.due);
    else if (state.days == 0)
        state.status = QStringLiteral("Due today");
    else
        state.status = QStringLiteral("Due ") + tlShort(bill.due) + QStringLiteral(" \u00B7 in ") +
                       QString::number(state.days) +
                       (state.days == 1 ? QStringLiteral(" day") : QStringLiteral(" days"));
    // An overdue bill never shows the autopay note.
    if (!state.overdue && bill.autopay) state.status += QStringLiteral(" \u00B7 autopay");
    return state;
}

QString dotName(BillLineState::Dot dot) {
    switch (dot) {
    case BillLineState::Dot::red:
        return QStringLiteral("red");
    case BillLineState::Dot::accent:
        return QStringLiteral("accent");
    case BillLineState::Dot::green:
        return QStringLiteral("green");
    }
    return {};
}

QString royaltyExpectedLine(const Royalty& royalty) {
    QString line = QStringLiteral("Expected ") + tlShort(royalty.expectedDate);
    if (!royalty.period.isEmpty()) line += kDot + royalty.period;
    return line;
}

// find parses this form back with QUuid's string constructor, so ids round-trip through QML.
QString idText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces);
}

namespace RecordActions {

std::optional<Transaction> transaction(const Store& store, const QString& id) {
    return find(store.book().transactions, id);
}

bool editTransaction(const Store& store, RootState* nav, const QString& id) {
    const auto t = transaction(store, id);
    // A transfer leg is refused like a missing record, and nothing opens.
    if (!t || !nav || t->kind == TxKind::transfer) return false;
    nav->open(TLSheet::editTx(*t));
    return true;
}

bool editAccount(const Store& store, RootState* nav, const QString& id) {
    const auto a = find(store.book().accounts, id);
    if (!a || !nav) return false;
    nav->open(TLSheet::editAccount(*a));
    return true;
}

bool receiveRoyalty(const Store& store, RootState* nav, const QString& id) {
    const auto r = find(store.book().royalties, id);
    if (!r || !nav) return false;
    nav->open(TLSheet::receiveRoyalty(*r));
    return true;
}

bool editRoyalty(const Store& store, RootState* nav, const QString& id) {
    const auto r = find(store.book().royalties, id);
    if (!r || !nav) return false;
    nav->open(TLSheet::editRoyalty(*r));
    return true;
}

bool deleteRoyalty(Store& store, const QString& id) {
    const auto r = find(store.book().royalties, id);
    if (!r) return false;
    store.deleteRoyalty(*r);
    return true;
}

bool payBill(const Store& store, RootState* nav, const QString& id) {
    const auto b = find(store.book().bills, id);
    if (!b || !nav) return false;
    nav->open(TLSheet::payBill(*b));
    return true;
}

bool editBill(const Store& store, RootState* nav, const QString& id) {
    const auto b = find(store.book().bills, id);
    if (!b || !nav) return false;
    nav->open(TLSheet::editBill(*b));
    return true;
}

bool skipBill(Store& store, const QString& id) {
    const auto b = find(store.book().bills, id);
    if (!b) return false;
    store.skip(*b);
    return true;
}

bool deleteBill(Store& store, const QString& id) {
    const auto b = find(store.book().bills, id);
    if (!b) return false;
    store.deleteBill(*b);
    return true;
}

bool toggleCleared(Store& store, const QString& id) {
    auto t = transaction(store, id);
    if (!t) return false;
    // The flag is flipped on the copy find returned, so the book changes only through
    // Store::update.
    t->cleared = !t->cleared;
    store.update(*t);
    return true;
}

bool deleteTransaction(Store& store, const QString& id) {
    const auto t = transaction(store, id);
    if (!t) return false;
    store.deleteTransaction(*t);
    return true;
}

} // namespace RecordActions

bool Records::payBill(Store* store, RootState* nav, const QString& id) {
    // && short-circuits, so a null store answers false before *store is dereferenced.
    return store && RecordActions::payBill(*store, nav, id);
}

bool Records::editBill(Store* store, RootState* nav, const QString& id) {
    return store && RecordActions::editBill(*store, nav, id);
}

bool Records::skipBill(Store* store, const QString& id) {
    return store && RecordActions::skipBill(*store, id);
}
