/*
 * Computes what the bills screen shows: the monthly average over active bills, the count of
 * overdue ones, and lists of active bills, finished bills and the newest payments.
 * BillsModel::recompute takes the store's active bills for the average and the active rows. It
 * takes the book's whole bill list for the finished rows and the payments, and sets all three
 * lists before emitting changed. With no store, it falls back to empty lists and a zero average.
 */
#include "screens/bills.h"

#include "screens/rows.h"
#include "ui/dates.h"

#include "book/money.h"

#include <algorithm>

namespace {
// The length of the payments list, whose row ids therefore run from 0 to 11.
constexpr int kRecentPayments = 12;

// How many times a year the bill falls due.
long long timesAYear(Repeat repeats) {
    switch (repeats) {
    case Repeat::once:
        return 0;
    case Repeat::weekly:
        return 52;
    case Repeat::biweekly:
        return 26;
    case Repeat::monthly:
        return 12;
    case Repeat::quarterly:
        return 4;
    case Repeat::yearly:
        return 1;
    }
    // Reached only for a value outside the listed enumerators; such a bill counts as never due.
    return 0;
}
} // namespace

Decimal billsMonthlyAverage(const QList<Bill>& bills) {
    // Twelfths summed, then one division: the sum of the exact shares,
    // rounded once.
    Decimal yearly;
    for (const Bill& b : bills)
        yearly += b.amount * timesAYear(b.repeats);
    return yearly.dividedBy(12, 2);
}

QList<PaidBill> recentPayments(const QList<Bill>& bills, int count) {
    QList<PaidBill> all;
    for (const Bill& b : bills)
        for (const Bill::Payment& p : b.history)
            all.append({b.name, p});
    // Only the date is compared. The stable sort keeps equal dates in the order they were
    // gathered: bills in list order, then each history as stored.
    std::stable_sort(all.begin(), all.end(), [](const PaidBill& a, const PaidBill& b) {
        return a.payment.date > b.payment.date;
    });
    // When there are fewer payments than count, all of them are returned.
    if (all.size() > count) all.resize(count);
    return all;
}

BillsModel::BillsModel(QObject* parent)
    : QObject(parent), m_active({"rowId", "name", "status", "overdue", "dot", "amountText"}),
      m_finished({"rowId", "name", "amountText"}),
      m_payments({"rowId", "dateText", "name", "amountText"}) {
    recompute();
}

void BillsModel::setStore(Store* store) {
    if (!followStore(this, m_store, store, m_turn)) return;
    Q_EMIT storeChanged();
    recompute();
}

void BillsModel::recompute() {
    if (!m_store) {
        m_average = Money::s(Decimal());
        m_overdue = 0;
        m_active.setRows({});
        m_finished.setRows({});
        m_payments.setRows({});
        Q_EMIT changed();
        return;
    }
    const Store& store = *m_store;
    const QList<Bill>& bills = store.book().bills;

    // The active rows and the average follow activeBills and its order, while the finished rows
    // are filtered from the book's own list, so the two orders may differ.
    const QList<Bill> active = store.activeBills();
    m_average = Money::s(billsMonthlyAverage(active));
    m_overdue = 0;
    QList<QVariantMap> activeRows;
    for (const Bill& b : active) {
        const BillLineState state = billLineState(store, b);
        if (state.overdue) ++m_overdue;
        activeRows.append({{"rowId", idText(b.id)},
                           {"name", b.name},
                           {"status", state.status},
                           {"overdue", state.overdue},
                           {"dot", dotName(state.dot)},
                           {"amountText", Money::s(b.amount)}});
    }
    m_active.setRows(activeRows);

    QList<QVariantMap> finishedRows;
    for (const Bill& b : bills) {
        if (b.active) continue;
        finishedRows.append(
            {{"rowId", idText(b.id)}, {"name", b.name}, {"amountText", Money::s(b.amount)}});
    }
    m_finished.setRows(finishedRows);

    QList<QVariantMap> paymentRows;
    const QList<PaidBill> paid = recentPayments(bills, kRecentPayments);
    // Row ids are positions, so a key stays with its place in the newest-first list, not with a
    // payment. A new payment therefore shifts every key after it.
    for (qsizetype i = 0; i < paid.size(); ++i)
        paymentRows.append({{"rowId", QString::number(i)},
                            {"dateText", tlShort(paid[i].payment.date)},
                            {"name", paid[i].name},
                            {"amountText", Money::s(paid[i].payment.amount)}});
    m_payments.setRows(paymentRows);

    Q_EMIT changed();
}

bool BillsModel::editBill(RootState* nav, const QString& id) const {
    return m_store && RecordActions::editBill(*m_store, nav, id);
}

bool BillsModel::deleteBill(const QString& id) {
    // Deletes at once; false when there is no store or when RecordActions::deleteBill returns
    // false.
    return m_store && RecordActions::deleteBill(*m_store, id);
}
