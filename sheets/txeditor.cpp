/*
 * Holds two view models: one adds or changes a single income or spending transaction, and one
 * moves money between two accounts. Each owns its amount entry, account choice or choices and day
 * choice, and forwards their changes to changed(). TxEditorModel's load() fills its fields from an
 * editTx sheet or from defaults, and keeps a category list that follows the income flag and the
 * book. Its commit() builds or updates a Transaction whose sign comes from the income flag and
 * whose kind comes from the category and the original kind. TransferEditorModel always starts
 * blank, and its commit() passes everything to the store's transfer().
 */
#include "sheets/txeditor.h"

#include "book/autocategory.h"
#include "book/money.h"
#include "platform/clock.h"

namespace {
// An income saved under this category is stored with the royalty kind instead of deposit.
const QString kRoyalties = QStringLiteral("Royalties");
} // namespace

// ---- TxEditorModel ---------------------------------------------------------

TxEditorModel::TxEditorModel(QObject* parent)
    : SheetModel(parent), m_amount(this), m_account(this), m_date(this) {
    connect(&m_amount, &AmountEntry::textChanged, this, &SheetModel::changed);
    connect(&m_account, &AccountChoice::changed, this, &SheetModel::changed);
    connect(&m_date, &DayChoice::changed, this, &SheetModel::changed);
}

void TxEditorModel::load() {
    const TLSheet& sheet = currentSheet();
    m_account.setStore(store());
    // m_income comes from the sheet in both cases. The form shows a magnitude, and the sign is
    // reapplied from m_income at commit.
    m_tx = sheet.kind() == TLSheet::Case::editTx ? sheet.transaction() : std::nullopt;
    m_income = sheet.income();
    if (m_tx) {
        m_date.setInstant(m_tx->date);
        m_amount.show(m_tx->amount.magnitude());
        m_payee = m_tx->payee;
        m_category = m_tx->category;
        m_account.setId(m_tx->accountID);
        m_note = m_tx->note;
        m_cleared = m_tx->cleared;
    } else {
        m_date.setInstant(Cal::now());
        m_amount.show(std::nullopt);
        m_payee.clear();
        // New entries default to the catch-all category of their type.
        m_category = m_income ? QStringLiteral("Other income") : QStringLiteral("Other spending");
        const QList<Account> active = store()->activeAccounts();
        // The first active account in book order is preselected. With no active account the id is
        // none, and canSave() stays false until one is picked.
        m_account.setId(active.isEmpty() ? std::nullopt : std::optional<QUuid>(active[0].id));
        m_note.clear();
        m_cleared = true;
    }
    // Cached so that bookChanged() can emit changed() only when the list really differs.
    m_categories = store()->categories(m_income);
}

void TxEditorModel::bookChanged() {
    const QStringList categories = store()->categories(m_income);
    if (categories == m_categories) return;
    m_categories = categories;
    Q_EMIT changed();
}

QString TxEditorModel::title() const {
    if (m_tx) return QStringLiteral("Change transaction");
    return m_income ? QStringLiteral("Money in") : QStringLiteral("Money out");
}

// Returns the unsigned size: "-45" and "45" both give 45, so the direction comes from the income
// flag alone.
std::optional<Decimal> TxEditorModel::parsed() const {
    const auto value = m_amount.value();
    if (!value) return std::nullopt;
    return value->magnitude();
}

bool TxEditorModel::canSave() const {
    const auto a = parsed();
    // While isTransferLeg() holds, neither save nor remove is offered.
    return !isTransferLeg() && a && *a > Decimal() && m_account.id() && !m_payee.isEmpty();
}

bool TxEditorModel::canRemove() const {
    return m_tx && !isTransferLeg();
}

void TxEditorModel::setIncome(bool income) {
    if (income == m_income) return;
    m_income = income;
    // The list follows the Type; the chosen category stays (as the extra
    // last row when it is not in the list).
    if (store()) m_categories = store()->categories(m_income);
    Q_EMIT changed();
}

void TxEditorModel::setPayee(const QString& text) {
    if (text == m_payee) return;
    m_payee = text;
    Q_EMIT changed();
}

QString TxEditorModel::payeeLabel() const {
    return m_income ? QStringLiteral("From (who paid you)") : QStringLiteral("To (who you paid)");
}

QString TxEditorModel::accountLabel() const {
    return m_income ? QStringLiteral("Into account") : QStringLiteral("From account");
}

QStringList TxEditorModel::categoryChoices() const {
    // A chosen category missing from the list becomes an extra last row. For example, with [A, B]
    // and C chosen, the rows are [A, B, C], and categoryIndex() returns 2, the list's size, which
    // points at that row.
    if (m_categories.contains(m_category)) return m_categories;
    return m_categories + QStringList{m_category};
}

int TxEditorModel::categoryIndex() const {
    const qsizetype i = m_categories.indexOf(m_category);
    return int(i >= 0 ? i : m_categories.size());
}

void TxEditorModel::pickCategory(int index) {
    const QStringList choices = categoryChoices();
    // The index is checked against categoryChoices(), so picking the extra row keeps the current
    // category and emits nothing.
    if (index < 0 || index >= choices.size() || choices[index] == m_category) return;
    m_category = choices[index];
    Q_EMIT changed();
}

void TxEditorModel::setNote(const QString& text) {
    if (text == m_note) return;
    m_note = text;
    Q_EMIT changed();
}

void TxEditorModel::setCleared(bool cleared) {
    if (cleared == m_cleared) return;
    m_cleared = cleared;
    Q_EMIT changed();
}

bool TxEditorModel::guessCategory() {
    // Guessing applies only to new transactions with a readable amount. The amount passed is
    // signed, so spending 45 is passed as -45. The result is true even when the guess matches the
    // current category.
    if (m_tx || !store()) return false;
    const auto a = parsed();
    if (!a) return false;
    const QString guess =
        AutoCategory::guess(m_payee, m_income ? *a : -*a, store()->book().transactions);
    if (guess != m_category) {
        m_category = guess;
        Q_EMIT changed();
    }
    return true;
}

void TxEditorModel::commit() {
    // Dereferencing is sound because save() calls commit() only after canSave(), which requires a
    // positive amount and an account.
    const Decimal a = *parsed();
    const Decimal amount = m_income ? a : -a;
    TxKind kind;
    // Income under "Royalties" becomes a royalty and any other income a deposit. Spending stays a
    // bill only when the edited transaction was one; everything else, including all new spending,
    // is an expense.
    if (m_income)
        kind = m_category == kRoyalties ? TxKind::royalty : TxKind::deposit;
    else
        kind = m_tx && m_tx->kind == TxKind::bill ? TxKind::bill : TxKind::expense;

    // Built before saving and shown only on success, as "Logged" or "Spent", then the amount, a
    // middle dot and the payee.
    const QString status = (m_income ? QStringLiteral("Logged ") : QStringLiteral("Spent ")) +
                           Money::s(a) + QStringLiteral(" \u00B7 ") + m_payee + QStringLiteral(".");
    if (!m_tx) {
        store()->add(Transaction{.date = m_date.instant(),
                                 .accountID = *m_account.id(),
                                 .amount = amount,
                                 .payee = m_payee,
                                 .category = m_category,
                                 .note = m_note,
                                 .cleared = m_cleared,
                                 .kind = kind});
        store()->setStatus(status);
        return;
    }
    // Starts from the stored transaction, so fields the form does not edit, such as its id, carry
    // over unchanged.
    Transaction t = *m_tx;
    t.date = m_date.instant();
    t.amount = amount;
    t.payee = m_payee;
    t.category = m_category;
    t.accountID = *m_account.id();
    t.note = m_note;
    t.cleared = m_cleared;
    t.kind = kind;
    // Deleted while the sheet was open: saving it would be reported as done
    // while nothing was kept.
    if (!store()->update(std::move(t)))
        store()->setStatus(QStringLiteral("Not saved: that transaction is no longer in the book."));
    else
        store()->setStatus(status);
}

void TxEditorModel::erase() {
    // As opened: a transfer goes with its other leg.
    store()->deleteTransaction(*m_tx);
}

// ---- TransferEditorModel ---------------------------------------------------

TransferEditorModel::TransferEditorModel(QObject* parent)
    : SheetModel(parent), m_from(this), m_to(this), m_amount(this), m_date(this) {
    connect(&m_amount, &AmountEntry::textChanged, this, &SheetModel::changed);
    for (AccountChoice* choice : {&m_from, &m_to})
        connect(choice, &AccountChoice::changed, this, &SheetModel::changed);
    connect(&m_date, &DayChoice::changed, this, &SheetModel::changed);
}

void TransferEditorModel::load() {
    m_from.setStore(store());
    m_to.setStore(store());
    // The first two active accounts are preselected as from and to. With a single active account,
    // to is none, and canSave() stays false until another one is picked.
    const QList<Account> active = store()->activeAccounts();
    m_from.setId(active.size() > 0 ? std::optional<QUuid>(active[0].id) : std::nullopt);
    m_to.setId(active.size() > 1 ? std::optional<QUuid>(active[1].id) : std::nullopt);
    m_amount.show(std::nullopt);
    m_date.setInstant(Cal::now());
    m_note.clear();
}

QString TransferEditorModel::title() const {
    return QStringLiteral("Move money between accounts");
}

bool TransferEditorModel::canSave() const {
    // The sign is not dropped here: -45 or (45) is no amount to move.
    const auto amount = m_amount.value();
    // The two accounts must differ, so a transfer from an account to itself is refused.
    return amount && *amount > Decimal() && m_from.id() && m_to.id() && *m_from.id() != *m_to.id();
}

void TransferEditorModel::setNote(const QString& text) {
    if (text == m_note) return;
    m_note = text;
    Q_EMIT changed();
}

void TransferEditorModel::commit() {
    // canSave() has ensured the amount is positive, so the stored amount and the magnitude in the
    // status are the same value.
    const Decimal amount = *m_amount.value();
    store()->transfer(*m_from.id(), *m_to.id(), amount, m_date.instant(), m_note);
    store()->setStatus(QStringLiteral("Moved ") + Money::s(amount.magnitude()) +
                       QStringLiteral("."));
}
