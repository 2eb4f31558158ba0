/*
 * Turns the store's royalties into texts and KeyedListModel rows for the royalties screen.
 * recompute builds the expected rows from pendingRoyalties and the received rows from
 * receivedRoyalties, capped at 60. It joins both around one heading row into a combined list, adds
 * per-payer totals for the current calendar year, and then emits changed once. setStore rewires
 * through followStore and recomputes at once. Later recomputes come from the OncePerTurn member,
 * which calls recompute. The action methods forward to RecordActions and answer false without a
 * store.
 */
#include "screens/royalties.h"

#include "screens/rows.h"
#include "ui/dates.h"

#include "book/money.h"
#include "platform/clock.h"

#include <algorithm>

namespace {
// Only the received list and the combined list are capped; payer totals use every received
// royalty.
constexpr int kReceivedShown = 60;
const QString kDot = QStringLiteral(" \u00B7 ");

// "payer — work", or the payer alone.
QString titleOf(const Royalty& r) {
    return r.work.isEmpty() ? r.payer : r.payer + QStringLiteral(" \u2014 ") + r.work;
}
} // namespace

QList<Royalty> receivedRoyalties(const QList<Royalty>& royalties) {
    QList<Royalty> received;
    for (const Royalty& r : royalties)
        if (r.status == RoyaltyStatus::received) received.append(r);
    // Two undated royalties compare as equal, and stable_sort keeps them in book order. Dates Mar
    // 1, none, Mar 5 sort as Mar 5, Mar 1, none.
    std::stable_sort(received.begin(), received.end(), [](const Royalty& a, const Royalty& b) {
        if (!a.receivedDate) return false;
        if (!b.receivedDate) return true;
        return *a.receivedDate > *b.receivedDate;
    });
    return received;
}

QList<PayerTotal> payerTotals(const QList<Royalty>& received, int year) {
    QList<PayerTotal> totals;
    // Maps each payer to its index in totals, so each payer sums into one entry, kept in
    // first-appearance order until the sort.
    QHash<QString, qsizetype> at;
    for (const Royalty& r : received) {
        // The status is checked again, so any list of royalties may be passed.
        if (r.status != RoyaltyStatus::received || !r.receivedDate) continue;
        if (Cal::day(*r.receivedDate).year() != year) continue;
        auto it = at.constFind(r.payer);
        if (it == at.constEnd()) {
            it = at.insert(r.payer, totals.size());
            totals.append({r.payer, Decimal()});
        }
        totals[*it].total += r.receivedAmount.value_or(Decimal());
    }
    // A stable descending sort keeps ties in first-appearance order: A 100, B 250, C 100 gives B,
    // A, C.
    std::stable_sort(totals.begin(), totals.end(),
                     [](const PayerTotal& a, const PayerTotal& b) { return a.total > b.total; });
    return totals;
}

RoyaltiesModel::RoyaltiesModel(QObject* parent)
    : QObject(parent), m_expected({"rowId", "title", "detail", "flagged", "amountText"}),
      m_received({"rowId", "dateText", "title", "period", "note", "noteAbove", "amountText"}),
      m_payers({"rowId", "name", "totalText"}),
      m_list({"rowId", "kind", "title", "detail", "flagged", "amountText", "dateText", "period",
              "note", "noteAbove"}) {
    // Without a store this fills the empty state, so the label and zero amounts are ready before a
    // store is set.
    recompute();
}

void RoyaltiesModel::setStore(Store* store) {
    // When followStore answers false, neither storeChanged nor a recompute happens.
    if (!followStore(this, m_store, store, m_turn)) return;
    Q_EMIT storeChanged();
    recompute();
}

void RoyaltiesModel::recompute() {
    // Written without grouping: "2026", never "2,026".
    const int year = Cal::day(Cal::now()).year();
    m_receivedLabel = QStringLiteral("Received in ") + QString::number(year);
    // Every list is emptied, so views keep no rows from a store that is gone.
    if (!m_store) {
        m_receivedThisYear = m_stillExpected = Money::s(Decimal());
        m_expected.setRows({});
        m_received.setRows({});
        m_payers.setRows({});
        m_list.setRows({});
        Q_EMIT changed();
        return;
    }
    const Store& store = *m_store;

    const QDateTime today = Cal::startOfToday();
    QList<QVariantMap> expectedRows;
    for (const Royalty& r : store.pendingRoyalties()) {
        // Late means an expected date before the start of today, so a royalty expected today is
        // not late. Disputed takes the label over late, and either one sets flagged.
        const bool late = r.expectedDate < today;
        const bool disputed = r.status == RoyaltyStatus::disputed;
        QString detail =
            title(r.source) + QStringLiteral(" \u00B7 expected ") + tlDate(r.expectedDate);
        if (!r.period.isEmpty()) detail += kDot + r.period;
        if (disputed)
            detail += QStringLiteral(" \u00B7 FOLLOWING UP");
        else if (late)
            detail += QStringLiteral(" \u00B7 LATE");
        expectedRows.append({{"rowId", idText(r.id)},
                             {"title", titleOf(r)},
                             {"detail", detail},
                             {"flagged", late || disputed},
                             {"amountText", Money::s(r.expectedAmount)}});
    }
    m_expected.setRows(expectedRows);
    m_stillExpected = Money::s(store.royaltiesExpected());

    const QList<Royalty> received = receivedRoyalties(store.book().royalties);
    QList<QVariantMap> receivedRows;
    for (qsizetype i = 0; i < received.size() && i < kReceivedShown; ++i) {
        const Royalty& r = received[i];
        const Decimal amount = r.receivedAmount.value_or(Decimal());
        const Decimal difference = amount - r.expectedAmount;
        // A note appears only when a positive amount was expected and the amount received differs.
        // Expected 100 and received 120 gives difference 20, a "vs expected" note and noteAbove
        // true. Expected 0 and received 50 gives noteAbove true but no note.
        const bool noted = r.expectedAmount.sign() > 0 && !difference.isZero();
        receivedRows.append(
            {{"rowId", idText(r.id)},
             {"dateText", tlShort(r.receivedDate.value_or(r.expectedDate))},
             {"title", titleOf(r)},
             {"period", r.period},
             {"note",
              noted ? Money::signedText(difference) + QStringLiteral(" vs expected") : QString()},
             {"noteAbove", difference.sign() > 0},
             {"amountText", Money::s(amount)}});
    }
    m_received.setRows(receivedRows);

    // Every row holds every role, so that one delegate takes any of them.
    const auto entry = [](const QString& kind, const QVariantMap& row) {
        QVariantMap out{{"kind", kind},        {"title", QString()},      {"detail", QString()},
                        {"flagged", false},    {"amountText", QString()}, {"dateText", QString()},
                        {"period", QString()}, {"note", QString()},       {"noteAbove", false}};
        // insert overwrites the defaults with the row's own values; kind is never in a row, so it
        // stays.
        out.insert(row);
        return out;
    };
    QList<QVariantMap> listRows;
    listRows.reserve(expectedRows.size() + 1 + receivedRows.size());
    for (const QVariantMap& row : std::as_const(expectedRows))
        listRows.append(entry(QStringLiteral("expected"), row));
    // idText always gives uuid form, so this rowId cannot equal a record's id.
    listRows.append(entry(QStringLiteral("heading"), {{"rowId", QStringLiteral("heading")}}));
    for (const QVariantMap& row : std::as_const(receivedRows))
        listRows.append(entry(QStringLiteral("received"), row));
    m_list.setRows(listRows);

    QList<QVariantMap> payerRows;
    const QList<PayerTotal> payers = payerTotals(received, year);
    for (qsizetype i = 0; i < payers.size(); ++i) {
        // The row id is the rank, so it moves when the totals reorder.
        payerRows.append({{"rowId", QString::number(i)},
                          {"name", payers[i].payer},
                          {"totalText", Money::s(payers[i].total)}});
    }
    m_payers.setRows(payerRows);
    m_receivedThisYear = Money::s(store.royaltiesReceivedThisYear());

    // Emitted once, after all four models and texts are set.
    Q_EMIT changed();
}

bool RoyaltiesModel::editRoyalty(RootState* nav, const QString& id) const {
    // A null store answers false before it is dereferenced.
    return m_store && RecordActions::editRoyalty(*m_store, nav, id);
}

bool RoyaltiesModel::receiveRoyalty(RootState* nav, const QString& id) const {
    return m_store && RecordActions::receiveRoyalty(*m_store, nav, id);
}

bool RoyaltiesModel::deleteRoyalty(const QString& id) {
    return m_store && RecordActions::deleteRoyalty(*m_store, id);
}
