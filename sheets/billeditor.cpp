/*
 * Backs the bill sheet and the pay-bill sheet. BillEditorModel loads a bill, or a new one, into a
 * working copy whose amount, due day and account live in child pickers; commit() merges them back
 * and saves, unless the bill was deleted meanwhile. MoneyMovedModel holds the amount, day and
 * account shared by sheets that record a payment, and PayBillModel fills them from the bill and
 * hands the payment to the store. The free functions check website text and account ids before
 * they are shown or saved.
 */
#include "sheets/billeditor.h"

#include "ui/dates.h"

#include "book/money.h"
#include "platform/clock.h"

#include <QRegularExpression>

#include <algorithm>

QUrl billWebsite(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    // A scheme is letters, digits, "+", "-" or "." before the first colon;
    // "example.com:8080/pay" is a host and a port, not the scheme
    // "example.com".
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    // A colon followed only by digits, then a slash, ?, # or the end, is read as a port;
    // "mailto:x" fails this test, keeps its scheme and is refused below.
    static const QRegularExpression hostAndPort(QStringLiteral("^[^:/?#]+:[0-9]+(?:[/?#]|$)"));
    const bool hasScheme =
        scheme.match(trimmed).hasMatch() && !hostAndPort.match(trimmed).hasMatch();
    // StrictMode makes malformed text invalid rather than patched up, so such text gives the empty
    // URL.
    const QUrl url(hasScheme ? trimmed : QStringLiteral("https://") + trimmed, QUrl::StrictMode);
    if (!url.isValid()) return {};
    const QString s = url.scheme().toLower();
    if (s != QLatin1String("http") && s != QLatin1String("https")) return {};
    // A scheme with no authority, such as "https:foo", leaves the host empty and is refused.
    if (url.host().isEmpty()) return {};
    return url;
}

QString remindCaption(qint64 days) {
    // Only 1 takes the singular, so 0 reads "Remind me 0 days before".
    return QStringLiteral("Remind me ") + QString::number(days) +
           (days == 1 ? QStringLiteral(" day") : QStringLiteral(" days")) +
           QStringLiteral(" before (and on the day)");
}

std::optional<QUuid> existingAccount(const Store& store, const std::optional<QUuid>& id) {
    // An id the store no longer finds becomes none, so saving does not keep a link to a deleted
    // account.
    return store.account(id) ? id : std::nullopt;
}

std::optional<QUuid> accountOrFirst(const Store& store, const std::optional<QUuid>& id) {
    if (const auto own = existingAccount(store, id)) return own;
    const QList<Account> active = store.activeAccounts();
    // Falls back to the first active account, or to none when there are no active accounts.
    return active.isEmpty() ? std::nullopt : std::optional<QUuid>(active.first().id);
}

namespace {
// Looks the bill up by id in the stored book, not in the sheet's copy, so a deletion made while
// the sheet was open is seen.
bool hasBill(const Store& store, const QUuid& id) {
    return std::any_of(store.book().bills.cbegin(), store.book().bills.cend(),
                       [&](const Bill& b) { return b.id == id; });
}
} // namespace

// ---- BillEditorModel -------------------------------------------------------

BillEditorModel::BillEditorModel(QObject* parent)
    : SheetModel(parent), m_amount(this), m_due(this), m_account(this) {
    // Each child's change re-emits changed, so the sheet reads canSave and its fields again.
    connect(&m_amount, &AmountEntry::textChanged, this, &SheetModel::changed);
    connect(&m_account, &AccountChoice::changed, this, &SheetModel::changed);
    connect(&m_due, &DayChoice::changed, this, &SheetModel::changed);
}

void BillEditorModel::load() {
    const TLSheet& sheet = currentSheet();
    const std::optional<Bill> given =
        sheet.kind() == TLSheet::Case::editBill ? sheet.bill() : std::nullopt;
    m_isNew = !given;
    m_account.setStore(store());
    if (given) {
        m_bill = *given;
        m_amount.show(m_bill.amount);
        // The id of an account deleted since is none: saving drops it.
        m_bill.accountID = existingAccount(*store(), m_bill.accountID);
    } else {
        m_bill = Bill{};
        // A new bill starts due seven days from now, repeating monthly, on the first active
        // account, with an empty amount.
        m_bill.due = Cal::addDays(Cal::now(), 7);
        m_bill.repeats = Repeat::monthly;
        const QList<Account> active = store()->activeAccounts();
        if (!active.isEmpty()) m_bill.accountID = active.first().id;
        m_amount.show(std::nullopt);
    }
    m_due.setInstant(m_bill.due);
    m_account.setId(m_bill.accountID);
    // The categories are cached so that bookChanged can compare them and emit only when the list
    // really changed.
    m_categories = store()->categories(false);
}

void BillEditorModel::bookChanged() {
    const QStringList categories = store()->categories(false);
    if (categories == m_categories) return;
    m_categories = categories;
    Q_EMIT changed();
}

QString BillEditorModel::title() const {
    return m_isNew ? QStringLiteral("New bill") : QStringLiteral("Change bill");
}

bool BillEditorModel::canSave() const {
    return !m_bill.name.isEmpty() && m_amount.value().has_value();
}

void BillEditorModel::setName(const QString& name) {
    if (name == m_bill.name) return;
    m_bill.name = name;
    Q_EMIT changed();
}

QStringList BillEditorModel::repeatChoices() const {
    QStringList titles;
    for (const Repeat r : allCases<Repeat>())
        titles.append(::title(r));
    return titles;
}

int BillEditorModel::repeatIndex() const {
    return int(allCases<Repeat>().indexOf(m_bill.repeats));
}

void BillEditorModel::pickRepeat(int index) {
    const QList<Repeat> cases = allCases<Repeat>();
    if (index < 0 || index >= cases.size() || cases[index] == m_bill.repeats) return;
    m_bill.repeats = cases[index];
    Q_EMIT changed();
}

void BillEditorModel::pickCategory(int index) {
    // An index outside the list, or the category already set, is ignored and emits nothing.
    if (index < 0 || index >= m_categories.size() || m_categories[index] == m_bill.category) return;
    m_bill.category = m_categories[index];
    Q_EMIT changed();
}

void BillEditorModel::stepRemind(int delta) {
    // The sum is clamped: from 29, a step of +5 lands on 30, and a stored 45 stepped by -1 becomes
    // 30, not 44.
    const qint64 next = std::clamp<qint64>(m_bill.remindDays + delta, 0, remindMax);
    if (next == m_bill.remindDays) return;
    m_bill.remindDays = next;
    Q_EMIT changed();
}

void BillEditorModel::setAutopay(bool on) {
    if (on == m_bill.autopay) return;
    m_bill.autopay = on;
    Q_EMIT changed();
}

void BillEditorModel::setWebsite(const QString& text) {
    if (text == m_bill.website) return;
    m_bill.website = text;
    Q_EMIT changed();
}

void BillEditorModel::setNote(const QString& text) {
    if (text == m_bill.note) return;
    m_bill.note = text;
    Q_EMIT changed();
}

QVariantList BillEditorModel::history() const {
    QVariantList rows;
    const QList<Bill::Payment>& all = m_bill.history;
    // Walks the history from its last entry backwards and stops after historyShown rows.
    for (qsizetype i = all.size() - 1; i >= 0 && rows.size() < historyShown; --i)
        rows.append(QVariantMap{{QStringLiteral("date"), tlDate(all[i].date)},
                                {QStringLiteral("amount"), Money::s(all[i].amount)}});
    return rows;
}

void BillEditorModel::commit() {
    // Deleted while the sheet was open: saving would bring it back.
    if (!m_isNew && !hasBill(*store(), m_bill.id)) {
        store()->setStatus(QStringLiteral("Not saved: that bill is no longer in the book."));
        return;
    }
    Bill bill = m_bill;
    // magnitude() saves the amount without a sign, so a typed -45 is saved as 45; canSave already
    // requires a readable amount, so value_or only guards.
    bill.amount = m_amount.value().value_or(Decimal()).magnitude();
    bill.due = m_due.instant();
    // The account comes from the picker, so an account found deleted at load is saved as none.
    bill.accountID = m_account.id();
    store()->saveBill(bill);
    store()->setStatus(QStringLiteral("Saved bill ") + bill.name + QStringLiteral("."));
}

void BillEditorModel::erase() {
    store()->deleteBill(m_bill);
}

// ---- MoneyMovedModel -------------------------------------------------------

MoneyMovedModel::MoneyMovedModel(QObject* parent)
    : SheetModel(parent), m_amount(this), m_date(this), m_account(this) {
    connect(&m_amount, &AmountEntry::textChanged, this, &SheetModel::changed);
    connect(&m_account, &AccountChoice::changed, this, &SheetModel::changed);
    connect(&m_date, &DayChoice::changed, this, &SheetModel::changed);
}

void MoneyMovedModel::start(const std::optional<Decimal>& amount,
                            const std::optional<QUuid>& accountID) {
    m_amount.show(amount);
    m_date.setInstant(Cal::now());
    m_account.setStore(store());
    // A deleted or missing account is replaced by the first active one, so the picker never starts
    // on an account that is gone.
    m_account.setId(accountOrFirst(*store(), accountID));
}

// ---- PayBillModel ----------------------------------------------------------

void PayBillModel::load() {
    const TLSheet& sheet = currentSheet();
    // A sheet of another kind, or one without a bill, gives a blank bill.
    m_bill = sheet.kind() == TLSheet::Case::payBill ? sheet.bill().value_or(Bill{}) : Bill{};
    start(m_bill.amount, m_bill.accountID);
    m_url = billWebsite(m_bill.website);
}

QString PayBillModel::title() const {
    return QStringLiteral("Pay ") + m_bill.name;
}

bool PayBillModel::canSave() const {
    // store() is tested before use, and the chosen account must still exist in the store, not just
    // be picked.
    return typed().has_value() && store() && store()->account(accountId());
}

QString PayBillModel::websiteTitle() const {
    if (m_url.isEmpty()) return {};
    return QStringLiteral("Open ") + m_bill.website + QStringLiteral(" to pay");
}

QString PayBillModel::note() const {
    if (m_bill.repeats == Repeat::once)
        return QStringLiteral("This is a one-time bill, so it will be marked finished.");
    // When next() gives no date, the current due date itself is shown.
    const QDateTime next = ::next(m_bill.repeats, m_bill.due).value_or(m_bill.due);
    return QStringLiteral("Next one will be due ") + tlDate(next) + QStringLiteral(".");
}

void PayBillModel::commit() {
    if (!hasBill(*store(), m_bill.id)) {
        store()->setStatus(QStringLiteral("Not paid: that bill is no longer in the book."));
        return;
    }
    // value_or falls back to the bill's amount when the field does not read, and magnitude() turns
    // a typed -50 into a payment of 50.
    const Decimal paid = typed().value_or(m_bill.amount).magnitude();
    store()->pay(m_bill, paid, date()->instant(), accountId());
}
