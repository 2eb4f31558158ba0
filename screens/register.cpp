#include "screens/register.h"

#include "screens/rows.h"
#include "ui/dates.h"

#include "book/money.h"
#include "platform/clock.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// The positions (in `from`) of the elements that are not in `sub`, when
// `sub` is `from` with some elements left out and the rest in order; none
// otherwise.
std::optional<std::vector<qsizetype>> leftOut(const std::vector<QUuid>& from,
                                              const std::vector<QUuid>& sub) {
    if (sub.size() > from.size()) return std::nullopt;
    std::vector<qsizetype> out;
    size_t j = 0;
    for (size_t i = 0; i < from.size(); ++i) {
        if (j < sub.size() && from[i] == sub[j])
            ++j;
        else
            out.push_back(qsizetype(i));
    }
    if (j != sub.size()) return std::nullopt;
    return out;
}

// Consecutive positions as [first, last] runs.
std::vector<std::pair<qsizetype, qsizetype>> runs(const std::vector<qsizetype>& positions) {
    std::vector<std::pair<qsizetype, qsizetype>> out;
    for (const qsizetype p : positions) {
        if (!out.empty() && out.back().second + 1 == p)
            out.back().second = p;
        else
            out.emplace_back(p, p);
    }
    return out;
}

// For rows whose relative order changed: which of the common ids keep
// their places. `oldPositions` holds, in new order, each common id's old
// position; the longest increasing run of them stays, the rest moves.
std::vector<bool> staying(const std::vector<qsizetype>& oldPositions) {
    const size_t n = oldPositions.size();
    std::vector<size_t> tails; // index into oldPositions of each tail
    std::vector<qsizetype> prev(n, -1);
    for (size_t i = 0; i < n; ++i) {
        const auto at =
            std::lower_bound(tails.begin(), tails.end(), oldPositions[i],
                             [&](size_t t, qsizetype v) { return oldPositions[t] < v; });
        if (at != tails.begin()) prev[i] = qsizetype(*(at - 1));
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<bool> keep(n, false);
    for (qsizetype i = tails.empty() ? -1 : qsizetype(tails.back()); i >= 0; i = prev[size_t(i)])
        keep[size_t(i)] = true;
    return keep;
}

// The account, flow and month filters (the search aside), made ready for
// a pass over many transactions.
struct Narrowing {
    Narrowing(const std::optional<QUuid>& chosen, RegisterModel::Flow flow, bool monthOnly,
              const DateRange& month, const RegisterIndex& index)
        : account(chosen ? index.accountKey(*chosen) : std::nullopt), noAccount(chosen && !account),
          flow(flow), monthOnly(monthOnly), month(month),
          inMsecs(month.start.isValid() && month.end.isValid()),
          monthStart(inMsecs ? month.start.toMSecsSinceEpoch() : 0),
          monthEnd(inMsecs ? month.end.toMSecsSinceEpoch() : 0) {}

    // The tests in their order: account, money in or out, month.
    bool passes(const RegisterIndex::Facts& f, const Transaction& t) const {
        using Flow = RegisterModel::Flow;
        if (account && f.account != *account) return false;
        if (flow == Flow::MoneyIn && f.sign <= 0) return false;
        if (flow == Flow::MoneyOut && f.sign >= 0) return false;
        if (monthOnly) {
            if (!inMsecs) return month.contains(t.date);
            if (!f.dated || f.msecs < monthStart || f.msecs > monthEnd) return false;
        }
        return true;
    }

    std::optional<qint32> account;
    // An account that neither the book nor a transaction names lets none
    // pass.
    bool noAccount;
    RegisterModel::Flow flow;
    bool monthOnly;
    DateRange month;
    // Months bounded by instants compare as milliseconds.
    bool inMsecs;
    qint64 monthStart;
    qint64 monthEnd;
};

} // namespace

void RegisterModel::Sums::add(const RegisterIndex::Facts& f) {
    exact = exact && f.exact;
    if (f.sign > 0)
        inCents += f.cents;
    else if (f.sign < 0)
        outCents += f.cents;
}

RegisterModel::RegisterModel(QObject* parent) : QAbstractListModel(parent) {}

void RegisterModel::setStore(Store* store) {
    if (store == m_store) return;
    if (m_store) disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    m_index = m_store ? &RegisterIndex::of(*m_store) : nullptr;
    if (m_store) {
        connect(m_store, &Store::transactionsChanged, this, &RegisterModel::transactionsChanged);
        connect(m_store, &Store::bookChanged, this, &RegisterModel::bookChanged);
    }
    Q_EMIT storeChanged();
    m_bookDirty = true;
    m_filtersDirty = true;
    m_onlyReplaced = false;
    refresh();
}

void RegisterModel::setChooser(SaveFileChooser* chooser) {
    if (chooser == m_chooser) return;
    m_chooser = chooser;
    Q_EMIT chooserChanged();
}

void RegisterModel::transactionsChanged(const TransactionsChange& change) {
    if (change.kind == TransactionsChange::Kind::replaced)
        m_replaced.push_back(change.first);
    else
        m_onlyReplaced = false;
}

void RegisterModel::bookChanged() {
    m_bookDirty = true;
    m_turn.request();
}

void RegisterModel::filtersEdited() {
    m_filtersDirty = true;
    Q_EMIT filtersChanged();
    m_turn.request();
}

void RegisterModel::refresh() {
    m_turn.request();
    m_turn.runNow();
}

QStringList RegisterModel::accountChoices() const {
    QStringList out{QStringLiteral("All accounts")};
    for (const Account& a : m_accounts)
        out.append(a.name);
    return out;
}

int RegisterModel::accountIndex() const {
    if (!m_account) return 0;
    for (qsizetype i = 0; i < m_accounts.size(); ++i)
        if (m_accounts[i].id == *m_account) return int(i + 1);
    return -1;
}

void RegisterModel::setAccountIndex(int index) {
    if (index < 0 || index > m_accounts.size()) return;
    setAccountFilter(index == 0 ? std::nullopt : std::optional(m_accounts[index - 1].id));
}

void RegisterModel::setAccountFilter(const std::optional<QUuid>& account) {
    if (account == m_account) return;
    m_account = account;
    filtersEdited();
}

void RegisterModel::setFlow(Flow flow) {
    if (flow == m_flow) return;
    m_flow = flow;
    filtersEdited();
}

void RegisterModel::setMonthOnly(bool on) {
    if (on == m_monthOnly) return;
    m_monthOnly = on;
    filtersEdited();
}

void RegisterModel::setSearch(const QString& text) {
    if (text == m_search) return;
    m_search = text;
    filtersEdited();
}

QString RegisterModel::linesText() const {
    return QString::number(m_ids.size()) + QStringLiteral(" lines");
}

QString RegisterModel::summaryText() const {
    return QStringLiteral("In ") + Money::s(m_in) + QStringLiteral("   Out ") + Money::s(-m_out);
}

void RegisterModel::takeInAccounts() {
    const QList<Account>& accounts = m_store->book().accounts;
    if (m_accounts == accounts) return;
    m_accounts = accounts;
    m_accountNames.clear();
    for (const Account& a : m_accounts)
        if (!m_accountNames.contains(a.id)) m_accountNames.insert(a.id, a.name);
    Q_EMIT accountChoicesChanged();
    Q_EMIT filtersChanged(); // the picker's index may have moved
}

const std::vector<qsizetype>& RegisterModel::searchHits(const QString& query) {
    if (m_hitsValid && query == m_hitsQuery) return m_hits;
    // Whatever holds the new query holds the old one too, in the same
    // field: a keystroke that adds to the query looks only among the
    // previous hits.
    const bool narrow = m_hitsValid && !m_hitsQuery.isEmpty() && query.contains(m_hitsQuery);
    std::vector<qsizetype> hits;
    m_index->holding(query, narrow ? &m_hits : nullptr, hits);
    m_hits = std::move(hits);
    m_hitsQuery = query;
    m_hitsValid = true;
    return m_hits;
}

void RegisterModel::recompute() {
    const bool onlyReplaced = std::exchange(m_onlyReplaced, true);
    const std::vector<qsizetype> replaced = std::exchange(m_replaced, {});
    if (!m_store || !m_index) {
        applyRows({}, {}, true);
        return;
    }
    const bool bookChanged = m_bookDirty;
    const bool reset = m_filtersDirty;
    if (bookChanged && !reset && onlyReplaced && takeInReplacements(replaced)) {
        m_bookDirty = false;
        return;
    }
    m_bookDirtyForRows = bookChanged;
    if (bookChanged) {
        takeInAccounts();
        m_hitsValid = false;
    }
    m_bookDirty = false;
    m_filtersDirty = false;

    RegisterIndex& index = *m_index;
    index.make();
    const QList<Transaction>& all = m_store->book().transactions;
    const qsizetype known = std::min(index.size(), all.size());
    const QString query = m_search.toLower();
    // With a search, only its hits are looked at.
    const std::vector<qsizetype>* hits = query.isEmpty() ? nullptr : &searchHits(query);
    m_listedMonth = m_store->monthRange(Cal::now());
    const Narrowing narrowing(m_account, m_flow, m_monthOnly, m_listedMonth, index);
    const qsizetype candidates = narrowing.noAccount ? 0 : hits ? qsizetype(hits->size()) : known;
    std::vector<qsizetype> rows;
    std::vector<QUuid> ids;
    rows.reserve(size_t(candidates));
    ids.reserve(size_t(candidates));
    Sums sums;
    for (qsizetype k = 0; k < candidates; ++k) {
        const qsizetype i = hits ? (*hits)[size_t(k)] : k;
        if (i >= known) break;
        const auto [f, id] = index.at(i);
        if (!narrowing.passes(f, all[i])) continue;
        rows.push_back(i);
        ids.push_back(id);
        sums.add(f);
    }
    takeSums(sums, rows);
    applyRows(std::move(rows), std::move(ids), reset);
    Q_EMIT summaryChanged();
}

bool RegisterModel::takeInReplacements(const std::vector<qsizetype>& replaced) {
    RegisterIndex& index = *m_index;
    index.make();
    const Book& book = m_store->book();
    if (index.size() != book.transactions.size() || book.accounts != m_accounts) return false;
    const DateRange month = m_store->monthRange(Cal::now());
    if (m_monthOnly && month != m_listedMonth) return false;
    const Narrowing narrowing(m_account, m_flow, m_monthOnly, month, index);
    const QString query = m_search.toLower();
    std::vector<int> redraw;
    std::vector<qsizetype> one(1), held;
    for (const qsizetype p : replaced) {
        if (p < 0 || p >= index.size()) return false;
        const auto [f, id] = index.at(p);
        bool passes = !narrowing.noAccount && narrowing.passes(f, book.transactions[p]);
        if (passes && !query.isEmpty()) {
            one[0] = p;
            index.holding(query, &one, held);
            passes = !held.empty();
        }
        const auto at = std::lower_bound(m_rows.cbegin(), m_rows.cend(), p);
        const bool listed = at != m_rows.cend() && *at == p;
        if (passes != listed) return false;
        if (!listed) continue;
        const size_t row = size_t(at - m_rows.cbegin());
        if (m_ids[row] != id) return false;
        redraw.push_back(int(row));
    }
    // The texts searched may have changed.
    m_hitsValid = false;
    if (redraw.empty()) return true;
    Sums sums;
    for (const qsizetype i : m_rows)
        sums.add(index.at(i).facts);
    takeSums(sums, m_rows);
    for (const int row : redraw)
        Q_EMIT dataChanged(this->index(row), this->index(row));
    Q_EMIT summaryChanged();
    return true;
}

void RegisterModel::takeSums(const Sums& sums, const std::vector<qsizetype>& rows) {
    if (sums.exact) {
        m_in = Decimal::fromParts(sums.inCents, 2);
        m_out = Decimal::fromParts(sums.outCents, 2);
        return;
    }
    // Some amount has finer parts than hundredths: add them as they are.
    const QList<Transaction>& all = m_store->book().transactions;
    Decimal in, out;
    for (const qsizetype i : rows) {
        const Decimal& amount = all[i].amount;
        if (amount.sign() > 0)
            in += amount;
        else if (amount.sign() < 0)
            out += amount;
    }
    m_in = in;
    m_out = out;
}

void RegisterModel::applyRows(std::vector<qsizetype> rows, std::vector<QUuid> ids, bool reset) {
    auto updateAll = [this] {
        if (!m_ids.empty()) Q_EMIT dataChanged(index(0), index(int(m_ids.size()) - 1));
    };
    if (!reset && ids == m_ids) {
        m_rows = std::move(rows);
        updateAll();
        return;
    }
    // A new filter that lets the same lines pass (the next key of a search
    // often does) with the book as it was: the rows stay, and are redrawn
    // only when they now show their account's name or no longer do.
    if (reset && !m_bookDirtyForRows && ids == m_ids) {
        m_rows = std::move(rows);
        if (m_rowsShowAccount != showAccount()) updateAll();
        m_rowsShowAccount = showAccount();
        return;
    }
    m_rowsShowAccount = showAccount();

    // Rows only left out: remove them, the last run first, so the earlier
    // positions stay true.
    if (!reset) {
        if (const auto removed = leftOut(m_ids, ids)) {
            const auto spans = runs(*removed);
            for (auto it = spans.crbegin(); it != spans.crend(); ++it) {
                beginRemoveRows({}, int(it->first), int(it->second));
                m_rows.erase(m_rows.begin() + it->first, m_rows.begin() + it->second + 1);
                m_ids.erase(m_ids.begin() + it->first, m_ids.begin() + it->second + 1);
                endRemoveRows();
            }
            m_rows = std::move(rows);
            updateAll();
            return;
        }
        // Rows only added: insert them in order, the first run first.
        if (const auto added = leftOut(ids, m_ids)) {
            for (const auto& [first, last] : runs(*added)) {
                beginInsertRows({}, int(first), int(last));
                m_rows.insert(m_rows.begin() + first, rows.begin() + first,
                              rows.begin() + last + 1);
                m_ids.insert(m_ids.begin() + first, ids.begin() + first, ids.begin() + last + 1);
                endInsertRows();
            }
            m_rows = std::move(rows);
            updateAll();
            return;
        }
    }

    // Anything else: rows gone, rows new and rows whose order changed. The
    // common rows that keep their relative order stay where they are; the
    // others are removed and inserted at their new places.
    // Ids held twice (a damaged book) cannot be matched up: list anew.
    if (reset) {
        // Listed anew: the rows there were take the new lines in place, the
        // surplus goes or the shortfall comes at the end, so that a list
        // keeps the row items it shows and only refills them (a key typed in
        // the search then redraws texts, not rows).
        const size_t kept = std::min(m_ids.size(), ids.size());
        if (ids.size() > m_ids.size()) {
            beginInsertRows({}, int(kept), int(ids.size()) - 1);
            m_rows = std::move(rows);
            m_ids = std::move(ids);
            endInsertRows();
        } else {
            if (m_ids.size() > ids.size()) {
                beginRemoveRows({}, int(kept), int(m_ids.size()) - 1);
                m_rows.resize(kept);
                m_ids.resize(kept);
                endRemoveRows();
            }
            m_rows = std::move(rows);
            m_ids = std::move(ids);
        }
        if (kept > 0) Q_EMIT dataChanged(index(0), index(int(kept) - 1));
        Q_EMIT listedAnew();
        return;
    }
    QHash<QUuid, qsizetype> oldAt;
    QSet<QUuid> newIds;
    {
        oldAt.reserve(qsizetype(m_ids.size()));
        for (size_t i = 0; i < m_ids.size(); ++i)
            oldAt.insert(m_ids[i], qsizetype(i));
        newIds = QSet<QUuid>(ids.cbegin(), ids.cend());
    }
    if (oldAt.size() != qsizetype(m_ids.size()) || newIds.size() != qsizetype(ids.size())) {
        beginResetModel();
        m_rows = std::move(rows);
        m_ids = std::move(ids);
        endResetModel();
        return;
    }
    std::vector<qsizetype> commonOld;
    std::vector<size_t> commonNew;
    for (size_t j = 0; j < ids.size(); ++j) {
        const auto it = oldAt.constFind(ids[j]);
        if (it == oldAt.constEnd()) continue;
        commonOld.push_back(*it);
        commonNew.push_back(j);
    }
    const std::vector<bool> keep = staying(commonOld);
    QSet<QUuid> kept;
    for (size_t k = 0; k < keep.size(); ++k)
        if (keep[k]) kept.insert(ids[commonNew[k]]);

    std::vector<qsizetype> gone;
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (!kept.contains(m_ids[i])) gone.push_back(qsizetype(i));
    const auto goneSpans = runs(gone);
    for (auto it = goneSpans.crbegin(); it != goneSpans.crend(); ++it) {
        beginRemoveRows({}, int(it->first), int(it->second));
        m_rows.erase(m_rows.begin() + it->first, m_rows.begin() + it->second + 1);
        m_ids.erase(m_ids.begin() + it->first, m_ids.begin() + it->second + 1);
        endRemoveRows();
    }
    // What is left is the kept rows in new order; insert the others.
    std::vector<qsizetype> arriving;
    for (size_t j = 0; j < ids.size(); ++j)
        if (!kept.contains(ids[j])) arriving.push_back(qsizetype(j));
    for (const auto& [first, last] : runs(arriving)) {
        beginInsertRows({}, int(first), int(last));
        m_rows.insert(m_rows.begin() + first, rows.begin() + first, rows.begin() + last + 1);
        m_ids.insert(m_ids.begin() + first, ids.begin() + first, ids.begin() + last + 1);
        endInsertRows();
    }
    m_rows = std::move(rows);
    updateAll();
}

QList<Transaction> RegisterModel::rows() const {
    QList<Transaction> out;
    for (int r = 0; r < int(m_ids.size()); ++r)
        if (const Transaction* t = transactionAt(r)) out.append(*t);
    return out;
}

const Transaction* RegisterModel::transactionAt(int row) const {
    if (!m_store || row < 0 || size_t(row) >= m_ids.size()) return nullptr;
    const QList<Transaction>& all = m_store->book().transactions;
    const qsizetype i = m_rows[size_t(row)];
    // Between a change of the book and the turn that takes it in, a
    // position may point elsewhere; such a row shows nothing until then.
    if (i < 0 || i >= all.size() || all[i].id != m_ids[size_t(row)]) return nullptr;
    return &all[i];
}

int RegisterModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_ids.size());
}

QVariant RegisterModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == IdRole) return idText(m_ids[size_t(index.row())]);
    const Transaction* t = transactionAt(index.row());
    if (!t) return {};
    switch (role) {
    case DateTextRole:
        return tlShort(t->date);
    case IconRole:
        return txRowIcon(t->kind);
    case MoneyInRole:
        return t->amount.sign() >= 0;
    case PayeeRole:
        return t->payee;
    case SubRole: {
        std::optional<QString> name;
        if (showAccount()) {
            const auto it = m_accountNames.constFind(t->accountID);
            if (it != m_accountNames.constEnd()) name = *it;
        }
        return txRowSub(*t, name);
    }
    case PendingRole:
        return !t->cleared;
    case AmountTextRole:
        return Money::signedText(t->amount);
    case BelowZeroRole:
        return t->amount.sign() < 0;
    case IsTransferRole:
        return t->kind == TxKind::transfer;
    case MarkTitleRole:
        return t->cleared ? QStringLiteral("Mark as pending") : QStringLiteral("Mark as cleared");
    default:
        return {};
    }
}

QHash<int, QByteArray> RegisterModel::roleNames() const {
    return {
        {IdRole, "rowId"},
        {DateTextRole, "dateText"},
        {IconRole, "icon"},
        {MoneyInRole, "moneyIn"},
        {PayeeRole, "payee"},
        {SubRole, "sub"},
        {PendingRole, "pending"},
        {AmountTextRole, "amountText"},
        {BelowZeroRole, "belowZero"},
        {IsTransferRole, "isTransfer"},
        {MarkTitleRole, "markTitle"},
    };
}

bool RegisterModel::openTransaction(RootState* nav, const QString& id) const {
    return m_store && RecordActions::editTransaction(*m_store, nav, id);
}

bool RegisterModel::toggleCleared(const QString& id) {
    return m_store && RecordActions::toggleCleared(*m_store, id);
}

bool RegisterModel::remove(const QString& id) {
    return m_store && RecordActions::deleteTransaction(*m_store, id);
}

void RegisterModel::exportCSV() {
    if (!m_store || !m_chooser) return;
    const SaveFileChooser::Request request{
        QStringLiteral("Export CSV"),
        QStringLiteral("Tillora transactions.csv"),
        QStringLiteral("Comma-separated text"),
        QStringLiteral("csv"),
    };
    setExportProblem({});
    QPointer<Store> store = m_store;
    QPointer<RegisterModel> self = this;
    SaveTarget::choose(*m_chooser, request, {m_store->dir()}, [store, self](SaveTarget::Outcome o) {
        if (!store) return;
        QString problem;
        switch (o.kind) {
        case SaveTarget::Outcome::Kind::cancelled:
            return;
        case SaveTarget::Outcome::Kind::refused:
        case SaveTarget::Outcome::Kind::interrupted:
            problem = QStringLiteral("Could not save: ") + o.reason;
            break;
        case SaveTarget::Outcome::Kind::chosen: {
            QString error;
            if (store->exportCSV(o.path, &error)) {
                store->setStatus(QStringLiteral("Saved ") + QFileInfo(o.path).fileName() +
                                 QStringLiteral("."));
                return;
            }
            problem = QStringLiteral("Could not save: ") + error;
            break;
        }
        }
        store->setStatus(problem);
        // The status line shows on the Dashboard; the user is here.
        if (self) self->setExportProblem(problem);
    });
}

void RegisterModel::setExportProblem(const QString& problem) {
    if (problem == m_exportProblem) return;
    m_exportProblem = problem;
    Q_EMIT exportProblemChanged();
}
