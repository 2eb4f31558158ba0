/*
 * Fills the dashboard's texts, chart and four row lists from the store in a single recompute,
 * which reads this month's range, the account totals, the book's transactions in stored order, the
 * bills due soon and the pending royalties. Changes of the book arrive through m_turn as
 * bookChanged, which recomputes only while the model is active and otherwise marks it stale so
 * that setActive can catch up. The three open actions pass a row's id to RecordActions and give
 * false when no store is set.
 */
#include "screens/dashboard.h"

#include "screens/rows.h"
#include "ui/dates.h"

#include "book/money.h"
#include "platform/clock.h"

namespace {
// Caps and spans: rows in the latest list, pending royalties listed, days ahead looked at for
// bills, and months in the chart.
constexpr int kLatest = 8;
constexpr int kRoyalties = 5;
constexpr int kBillDays = 14;
constexpr int kChartMonths = 6;
} // namespace

// Each KeyedListModel gets its role names here; the recompute then stamps the computed day, and
// with no store yet it only empties the chart.
DashboardModel::DashboardModel(QObject* parent)
    : QObject(parent), m_latest({"rowId", "dateText", "icon", "moneyIn", "payee", "sub", "pending",
                                 "amountText", "belowZero", "isTransfer"}),
      m_accounts({"rowId", "icon", "name", "balanceText", "belowZero"}),
      m_bills({"rowId", "name", "status", "overdue", "dot", "amountText"}),
      m_royaltyRows({"rowId", "payer", "detail", "amountText"}) {
    recompute();
}

void DashboardModel::setStore(Store* store) {
    if (!followStore(this, m_store, store, m_turn)) return;
    Q_EMIT storeChanged();
    recompute();
}

void DashboardModel::setActive(bool active) {
    if (active == m_active) return;
    m_active = active;
    Q_EMIT activeChanged();
    // A missed book change or a new day since the last recompute both force one, so lists measured
    // from today, such as bills due in the next 14 days, don't stay on an earlier day.
    if (m_active && (m_stale || Cal::startOfToday() != m_computedDay)) recompute();
}

// Called by m_turn after the book changed; while the view is hidden it only records the change,
// which setActive picks up later.
void DashboardModel::bookChanged() {
    if (m_active)
        recompute();
    else
        m_stale = true;
}

void DashboardModel::recompute() {
    // Cleared and stamped before the store check, so setActive compares against this call even
    // when there is no store.
    m_stale = false;
    m_computedDay = Cal::startOfToday();
    // Without a store the texts and lists keep their previous values and changed is not emitted.
    if (!m_store) {
        m_chart.setData({});
        return;
    }
    const Store& store = *m_store;
    const Book& book = store.book();

    const DateRange month = store.monthRange(Cal::now());
    const Decimal in = store.income(month);
    const Decimal out = store.spending(month);
    m_in = Money::s(in);
    m_out = Money::s(out);
    m_net = Money::signedText(in - out);
    // Compares the Decimals, not the texts: in 100 and out 250 gives true, and equal sums give
    // false.
    m_netBelowZero = in < out;
    m_royalties = Money::s(store.royaltiesReceivedThisYear());
    m_noTransactions = book.transactions.isEmpty();
    m_chart.setData(store.monthly(kChartMonths));

    // Balances of every account from one walk over the book, in book order.
    const QList<AccountTotals> totals = store.accountTotals(month);
    Decimal total;
    QList<QVariantMap> accounts;
    // totals[i] must line up with book.accounts[i]; archived accounts are skipped here, so their
    // balances add nothing to the total.
    for (qsizetype i = 0; i < book.accounts.size(); ++i) {
        const Account& a = book.accounts[i];
        if (a.archived) continue;
        const Decimal balance = totals[i].balance;
        total += balance;
        accounts.append({{"rowId", idText(a.id)},
                         {"icon", icon(a.kind)},
                         {"name", a.name},
                         {"balanceText", Money::s(balance)},
                         {"belowZero", balance.sign() < 0}});
    }
    m_total = Money::s(total);
    m_accounts.setRows(accounts);

    QList<QVariantMap> latest;
    // The first eight in book order, not sorted here; a zero amount counts as money in.
    for (qsizetype i = 0; i < book.transactions.size() && i < kLatest; ++i) {
        const Transaction& t = book.transactions[i];
        // An unknown account gives nullopt, and txRowSub gets no account name.
        const std::optional<Account> account = store.account(t.accountID);
        latest.append({{"rowId", idText(t.id)},
                       {"dateText", tlShort(t.date)},
                       {"icon", txRowIcon(t.kind)},
                       {"moneyIn", t.amount.sign() >= 0},
                       {"payee", t.payee},
                       {"sub", txRowSub(t, account ? std::optional(account->name) : std::nullopt)},
                       {"pending", !t.cleared},
                       {"amountText", Money::signedText(t.amount)},
                       {"belowZero", t.amount.sign() < 0},
                       {"isTransfer", t.kind == TxKind::transfer}});
    }
    m_latest.setRows(latest);

    QList<QVariantMap> bills;
    for (const Bill& b : store.upcomingBills(kBillDays)) {
        const BillLineState state = billLineState(store, b);
        bills.append({{"rowId", idText(b.id)},
                      {"name", b.name},
                      {"status", state.status},
                      {"overdue", state.overdue},
                      {"dot", dotName(state.dot)},
                      {"amountText", Money::s(b.amount)}});
    }
    m_bills.setRows(bills);

    QList<QVariantMap> royalties;
    for (const Royalty& r : store.pendingRoyalties()) {
        // Checked before appending, so the list stops at five rows.
        if (royalties.size() == kRoyalties) break;
        royalties.append({{"rowId", idText(r.id)},
                          {"payer", r.payer},
                          {"detail", royaltyExpectedLine(r)},
                          {"amountText", Money::s(r.expectedAmount)}});
    }
    m_royaltyRows.setRows(royalties);

    // Emitted once, after every list and text is set.
    Q_EMIT changed();
}

bool DashboardModel::openTransaction(RootState* nav, const QString& id) const {
    // Without a store this is false, and RecordActions is not called.
    return m_store && RecordActions::editTransaction(*m_store, nav, id);
}

bool DashboardModel::openAccount(RootState* nav, const QString& id) const {
    return m_store && RecordActions::editAccount(*m_store, nav, id);
}

bool DashboardModel::receiveRoyalty(RootState* nav, const QString& id) const {
    return m_store && RecordActions::receiveRoyalty(*m_store, nav, id);
}
