/*
 * Builds the rows of the accounts screen and edits one category's monthly budget. AccountsModel
 * rebuilds its account and budget lists from the store in recompute(), and keeps the texts typed
 * into budget rows keyed by category position. A BudgetRowModel finds its category by index and
 * loads the budget, or a kept draft, into its AmountEntry. It records each typed text as a draft
 * in the AccountsModel, and writes the parsed amount into a copy of the book on commit() and once
 * more when destroyed.
 */
#include "screens/accounts.h"

#include "screens/rows.h"

#include "book/money.h"
#include "platform/clock.h"

// Only the exact name "Transfer" is skipped; a differently cased one still gets a row. Positions
// index the full list, so adding or removing an earlier category shifts them, and a draft kept
// under a position then belongs to another category.
QList<int> budgetPositions(const QList<Category>& categories) {
    QList<int> positions;
    for (qsizetype i = 0; i < categories.size(); ++i)
        if (!categories[i].income && categories[i].name != QLatin1String("Transfer"))
            positions.append(int(i));
    return positions;
}

// After title(kind) and a middle dot, a count of 1 reads "… · 1 transaction this month"; 0 and 2
// take "transactions".
QString accountRowDetail(AccountKind kind, qint64 countThisMonth) {
    return title(kind) + QStringLiteral(" \u00B7 ") + QString::number(countThisMonth) +
           (countThisMonth == 1 ? QStringLiteral(" transaction")
                                : QStringLiteral(" transactions")) +
           QStringLiteral(" this month");
}

// ---- AccountsModel -------------------------------------------------------------

AccountsModel::AccountsModel(QObject* parent)
    : QObject(parent),
      m_accounts({"rowId", "icon", "title", "closed", "detail", "balanceText", "belowZero"}),
      m_budgets({"rowId", "position"}) {
    // No store is set yet, so this starts the model with a zero total and empty lists.
    recompute();
}

void AccountsModel::setStore(Store* store) {
    if (!followStore(this, m_store, store, m_turn)) return;
    // Relays the store's preference signal. The emit below makes bindings reread the value for the
    // new store, which reads as false when the store is null.
    if (m_store)
        connect(m_store, &Store::requireUnlockChanged, this, &AccountsModel::requireUnlockChanged);
    Q_EMIT storeChanged();
    Q_EMIT requireUnlockChanged();
    recompute();
}

void AccountsModel::setOpener(FolderOpener* opener) {
    if (opener == m_opener) return;
    m_opener = opener;
    Q_EMIT openerChanged();
}

bool AccountsModel::requireUnlock() const {
    return m_store && m_store->requireUnlock();
}

void AccountsModel::setRequireUnlock(bool on) {
    if (m_store) m_store->setRequireUnlock(on);
}

void AccountsModel::recompute() {
    // With no store, everything goes back to empty with a zero total, and changed still fires so
    // the view follows.
    if (!m_store) {
        m_total = Money::s(Decimal());
        m_accounts.setRows({});
        m_budgets.setRows({});
        Q_EMIT changed();
        return;
    }
    const Store& store = *m_store;
    const Book& book = store.book();

    // Balances and this month's counts of every account from one walk over
    // the book, in book order.
    const QList<AccountTotals> totals = store.accountTotals(store.monthRange(Cal::now()));
    Decimal total;
    QList<QVariantMap> rows;
    for (qsizetype i = 0; i < book.accounts.size(); ++i) {
        const Account& a = book.accounts[i];
        // Indexed in step with book.accounts, so accountTotals must return one entry per account,
        // in book order.
        const AccountTotals& t = totals[i];
        // Closed accounts keep their row and their balance, but are left out of the total.
        if (!a.archived) total += t.balance;
        rows.append({{"rowId", idText(a.id)},
                     {"icon", icon(a.kind)},
                     {"title", a.archived ? a.name + QStringLiteral(" (closed)") : a.name},
                     {"closed", a.archived},
                     {"detail", accountRowDetail(a.kind, t.count)},
                     {"balanceText", Money::s(t.balance)},
                     {"belowZero", t.balance.sign() < 0}});
    }
    m_accounts.setRows(rows);
    m_total = Money::s(total);

    QList<QVariantMap> budgets;
    // A budget row's rowId is its category position as text, so the row keeps its key only while
    // its category keeps its place.
    for (const int position : budgetPositions(book.categories))
        budgets.append({{"rowId", QString::number(position)}, {"position", position}});
    m_budgets.setRows(budgets);

    Q_EMIT changed();
}

std::optional<QString> AccountsModel::budgetDraft(int position) const {
    const auto it = m_budgetDrafts.constFind(position);
    // None means nothing was typed, which is distinct from an empty text that was typed.
    return it == m_budgetDrafts.constEnd() ? std::nullopt : std::optional(*it);
}

void AccountsModel::setBudgetDraft(int position, const QString& text) {
    // Replaces any earlier draft for the position; nothing in this model removes one.
    m_budgetDrafts.insert(position, text);
}

bool AccountsModel::editAccount(RootState* nav, const QString& id) const {
    return m_store && RecordActions::editAccount(*m_store, nav, id);
}

bool AccountsModel::showBackupsFolder() {
    return m_store && m_opener && m_opener->show(m_store->backupsFolder());
}

// ---- BudgetRowModel ------------------------------------------------------------

BudgetRowModel::BudgetRowModel(QObject* parent) : QObject(parent), m_entry(this) {
    connect(&m_entry, &AmountEntry::textChanged, this, &BudgetRowModel::textChanged);
}

BudgetRowModel::~BudgetRowModel() {
    // Writes whatever the field holds, without take(), so text typed without Return still reaches
    // the book. Once the store is gone, category() is null and nothing is written.
    write();
}

void BudgetRowModel::setStore(Store* store) {
    if (store == m_store) return;
    // Drops every connection from the old store to this row, including the bookChanged relay.
    if (m_store) disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store) connect(m_store, &Store::bookChanged, this, &BudgetRowModel::nameChanged);
    Q_EMIT storeChanged();
    Q_EMIT nameChanged();
}

void BudgetRowModel::setIndex(int index) {
    if (index == m_index) return;
    m_index = index;
    Q_EMIT indexChanged();
    Q_EMIT nameChanged();
}

const Category* BudgetRowModel::category() const {
    // The index is checked against the book as it is now, since the book may hold fewer categories
    // than when the row was made.
    if (!m_store || m_index < 0 || m_index >= m_store->book().categories.size()) return nullptr;
    return &m_store->book().categories[m_index];
}

void BudgetRowModel::setDrafts(AccountsModel* drafts) {
    if (drafts == m_drafts) return;
    m_drafts = drafts;
    Q_EMIT draftsChanged();
}

QString BudgetRowModel::name() const {
    const Category* c = category();
    return c ? c->name : QString();
}

void BudgetRowModel::setText(const QString& text) {
    if (text == m_entry.text()) return;
    m_entry.type(text);
    // The draft is kept under the index as it is now, even when that index lies outside the
    // categories.
    if (m_drafts) m_drafts->setBudgetDraft(m_index, text);
}

void BudgetRowModel::load() {
    const Category* c = category();
    if (!c) return;
    m_entry.show(c->budget);
    const std::optional<QString> draft = m_drafts ? m_drafts->budgetDraft(m_index) : std::nullopt;
    // A draft equal to the text just shown adds nothing, so the entry stays as load() set it.
    if (!draft || *draft == m_entry.text()) return;
    // Typed before and kept: a text that was refused says so again.
    m_entry.type(*draft);
    m_entry.take();
}

bool BudgetRowModel::commit() {
    m_entry.take();
    return write();
}

bool BudgetRowModel::write() {
    const Category* c = category();
    if (!c) return false;
    const std::optional<Decimal> typed = m_entry.value();
    // A text that does not read stops here. A blank field reads as no value and goes on, clearing
    // the budget.
    if (!typed && !m_entry.isBlank()) return false;
    // Compares the optionals: both empty, or equal amounts, mean no change. For example, a budget
    // of 250 with 250 typed returns false and leaves the book alone.
    if (typed == c->budget) return false;
    Book book = m_store->book();
    // Zero or negative amounts are stored as no budget. For example, typing "-5" over a budget of
    // 250 clears it.
    book.categories[m_index].budget = typed && typed->sign() > 0 ? typed : std::optional<Decimal>();
    m_store->setBook(std::move(book));
    return true;
}
