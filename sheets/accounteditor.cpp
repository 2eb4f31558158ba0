/*
 * Edits one account on a sheet: load() copies the sheet's account, or a blank one when adding,
 * into a working copy that the setters change, each emitting changed() only on a real change.
 * commit() saves that copy with the opening balance read from its entry field, and erase() deletes
 * it. Whether the stored account has transactions is asked at load and again, one event-loop turn
 * later, after the book changes.
 */
#include "sheets/accounteditor.h"

#include <QMetaObject>

AccountEditorModel::AccountEditorModel(QObject* parent) : SheetModel(parent), m_opening(this) {
    // Typing in the opening field re-emits changed, so canSave and the opening text are read
    // again.
    connect(&m_opening, &AmountEntry::textChanged, this, &SheetModel::changed);
}

void AccountEditorModel::load() {
    const std::optional<Account> given = currentSheet().kind() == TLSheet::Case::editAccount
                                             ? currentSheet().account()
                                             : std::nullopt;
    m_isNew = !given;
    m_account = given.value_or(Account{});
    // A new account's field shows its prompt, not 0.
    m_opening.show(given ? std::optional(given->opening) : std::nullopt);
    // A new account is never asked about: it has no stored transactions, and bookChanged skips it
    // as well.
    m_hasTransactions = !m_isNew && store()->hasTransactions(m_account);
}

void AccountEditorModel::bookChanged() {
    // An add or an import assigns the book twice in a row, and the answer
    // walks every transaction: it is asked once, a turn later.
    if (m_isNew || m_asking) return;
    // m_asking stays set until the queued call runs, so a burst of book changes queues only one
    // askTransactions.
    m_asking = true;
    QMetaObject::invokeMethod(this, &AccountEditorModel::askTransactions, Qt::QueuedConnection);
}

void AccountEditorModel::askTransactions() {
    m_asking = false;
    // The store may be gone by the time the queued call runs, so the question is dropped then.
    if (!store()) return;
    const bool has = store()->hasTransactions(m_account);
    // No emit when the answer is unchanged, so a book change that leaves it alone causes no
    // redraw.
    if (has == m_hasTransactions) return;
    m_hasTransactions = has;
    Q_EMIT changed();
}

QString AccountEditorModel::title() const {
    return m_isNew ? QStringLiteral("New account") : QStringLiteral("Change account");
}

bool AccountEditorModel::canSave() const {
    if (m_account.name.isEmpty()) return false;
    return m_opening.isBlank() || m_opening.value().has_value();
}

bool AccountEditorModel::canRemove() const {
    return !m_isNew && !m_hasTransactions;
}

void AccountEditorModel::setName(const QString& name) {
    if (name == m_account.name) return;
    m_account.name = name;
    Q_EMIT changed();
}

QStringList AccountEditorModel::kindChoices() const {
    QStringList titles;
    for (const AccountKind kind : allCases<AccountKind>())
        titles.append(::title(kind));
    return titles;
}

int AccountEditorModel::kindIndex() const {
    return int(allCases<AccountKind>().indexOf(m_account.kind));
}

void AccountEditorModel::pickKind(int index) {
    const QList<AccountKind> kinds = allCases<AccountKind>();
    // An index outside the kinds, or the kind already set, is ignored and emits nothing.
    if (index < 0 || index >= kinds.size() || kinds[index] == m_account.kind) return;
    m_account.kind = kinds[index];
    Q_EMIT changed();
}

void AccountEditorModel::setArchived(bool archived) {
    if (archived == m_account.archived) return;
    m_account.archived = archived;
    Q_EMIT changed();
}

void AccountEditorModel::commit() {
    // An empty field means no starting balance; the sign stays (what is
    // owed on a card).
    m_account.opening = m_opening.value().value_or(Decimal());
    store()->saveAccount(m_account);
}

void AccountEditorModel::erase() {
    store()->deleteAccount(m_account);
}
