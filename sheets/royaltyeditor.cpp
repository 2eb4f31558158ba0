/*
 * Holds two view models for royalty sheets: one edits or creates an expected royalty, and one logs
 * that an expected royalty arrived. RoyaltyEditorModel's load() copies the sheet's royalty, or a
 * fresh one, into m_royalty and into the amount, day and account objects it owns. The setters edit
 * that copy and emit changed(). commit() first checks that the royalty is still in the book, then
 * merges the typed amounts, day and account into a copy and saves it. ReceiveRoyaltyModel seeds
 * MoneyMovedModel's fields through start() and hands what was typed to the store's receive().
 */
#include "sheets/royaltyeditor.h"

#include "sheets/billeditor.h" // existingAccount

#include "platform/clock.h"

#include <algorithm>

namespace {
// Linear scan of the book's royalties by id. Both commits use it to catch a royalty deleted while
// its sheet was open.
bool hasRoyalty(const Store& store, const QUuid& id) {
    return std::any_of(store.book().royalties.cbegin(), store.book().royalties.cend(),
                       [&](const Royalty& r) { return r.id == id; });
}

// Empty, or text that reads as an amount.
bool emptyOrReadable(const AmountEntry& entry) {
    // A blank field passes because commit turns it into 0 for the expected amount and into none
    // for the received one.
    return entry.isBlank() || entry.value().has_value();
}
} // namespace

// ---- RoyaltyEditorModel ----------------------------------------------------

RoyaltyEditorModel::RoyaltyEditorModel(QObject* parent)
    : SheetModel(parent), m_amount(this), m_expected(this), m_account(this), m_got(this) {
    // Every owned field forwards its change to changed(), so QML re-reads canSave and the other
    // derived properties as the user types or picks.
    for (AmountEntry* entry : {&m_amount, &m_got})
        connect(entry, &AmountEntry::textChanged, this, &SheetModel::changed);
    connect(&m_account, &AccountChoice::changed, this, &SheetModel::changed);
    connect(&m_expected, &DayChoice::changed, this, &SheetModel::changed);
}

void RoyaltyEditorModel::load() {
    const TLSheet& sheet = currentSheet();
    // Only an editRoyalty sheet carries a record to edit. Any other kind starts a new royalty,
    // which also makes canRemove() false.
    const std::optional<Royalty> given =
        sheet.kind() == TLSheet::Case::editRoyalty ? sheet.royalty() : std::nullopt;
    m_isNew = !given;
    // The store is handed over on each load so the account rows follow the store the sheet was
    // opened with.
    m_account.setStore(store());
    if (given) {
        m_royalty = *given;
        m_amount.show(m_royalty.expectedAmount);
        m_got.show(m_royalty.receivedAmount);
        // The id of an account deleted since is none: saving drops it.
        m_royalty.accountID = existingAccount(*store(), m_royalty.accountID);
    } else {
        m_royalty = Royalty{};
        // A new royalty is expected one month after the current instant, with no amounts filled
        // in.
        m_royalty.expectedDate = Cal::addMonths(Cal::now(), 1);
        m_amount.show(std::nullopt);
        m_got.show(std::nullopt);
    }
    // Both branches end here, so the day and account pickers show the copy's values, including an
    // account id cleared just above.
    m_expected.setInstant(m_royalty.expectedDate);
    m_account.setId(m_royalty.accountID);
}

QString RoyaltyEditorModel::title() const {
    return m_isNew ? QStringLiteral("Royalty you're expecting") : QStringLiteral("Change royalty");
}

bool RoyaltyEditorModel::canSave() const {
    if (m_royalty.payer.isEmpty() || !emptyOrReadable(m_amount)) return false;
    // The received amount is checked only while the royalty is received, since only then is that
    // field shown and written.
    return !received() || emptyOrReadable(m_got);
}

void RoyaltyEditorModel::setPayer(const QString& text) {
    if (text == m_royalty.payer) return;
    m_royalty.payer = text;
    Q_EMIT changed();
}

QStringList RoyaltyEditorModel::sourceChoices() const {
    QStringList titles;
    // sourceIndex() and pickSource() index the same allCases list, so row i of these titles is
    // cases[i].
    for (const RoyaltySource s : allCases<RoyaltySource>())
        titles.append(::title(s));
    return titles;
}

int RoyaltyEditorModel::sourceIndex() const {
    return int(allCases<RoyaltySource>().indexOf(m_royalty.source));
}

void RoyaltyEditorModel::pickSource(int index) {
    const QList<RoyaltySource> cases = allCases<RoyaltySource>();
    // An out-of-range index or the current source changes nothing and emits no changed().
    if (index < 0 || index >= cases.size() || cases[index] == m_royalty.source) return;
    m_royalty.source = cases[index];
    Q_EMIT changed();
}

void RoyaltyEditorModel::setWork(const QString& text) {
    if (text == m_royalty.work) return;
    m_royalty.work = text;
    Q_EMIT changed();
}

void RoyaltyEditorModel::setPeriod(const QString& text) {
    if (text == m_royalty.period) return;
    m_royalty.period = text;
    Q_EMIT changed();
}

QStringList RoyaltyEditorModel::repeatChoices() const {
    QStringList titles;
    for (const Repeat r : allCases<Repeat>())
        titles.append(::title(r));
    return titles;
}

int RoyaltyEditorModel::repeatIndex() const {
    return int(allCases<Repeat>().indexOf(m_royalty.repeats));
}

void RoyaltyEditorModel::pickRepeat(int index) {
    const QList<Repeat> cases = allCases<Repeat>();
    if (index < 0 || index >= cases.size() || cases[index] == m_royalty.repeats) return;
    m_royalty.repeats = cases[index];
    Q_EMIT changed();
}

void RoyaltyEditorModel::setFollowingUp(bool on) {
    // A received royalty has no toggle; only receiving makes one received.
    if (received() || on == followingUp()) return;
    // The toggle only moves between disputed and expected; received is never set here.
    m_royalty.status = on ? RoyaltyStatus::disputed : RoyaltyStatus::expected;
    Q_EMIT changed();
}

void RoyaltyEditorModel::setNote(const QString& text) {
    if (text == m_royalty.note) return;
    m_royalty.note = text;
    Q_EMIT changed();
}

void RoyaltyEditorModel::commit() {
    // Deleted while the sheet was open: saving would bring it back.
    if (!m_isNew && !hasRoyalty(*store(), m_royalty.id)) {
        store()->setStatus(QStringLiteral("Not saved: that royalty is no longer in the book."));
        return;
    }
    // The merge goes into a copy, leaving m_royalty as edited. A blank expected amount saves as 0,
    // and magnitude() drops any sign, so "-45" saves as 45.
    Royalty royalty = m_royalty;
    royalty.expectedAmount = m_amount.value().value_or(Decimal()).magnitude();
    if (received()) {
        const auto got = m_got.value();
        // Outside the received status, receivedAmount keeps the value the record was loaded with.
        royalty.receivedAmount = got ? std::optional<Decimal>(got->magnitude()) : std::nullopt;
    }
    royalty.expectedDate = m_expected.instant();
    royalty.accountID = m_account.id();
    store()->saveRoyalty(royalty);
}

void RoyaltyEditorModel::erase() {
    // Deletes the royalty as loaded and edited; save() and remove() run this only when
    // canRemove(), that is, for an existing record.
    store()->deleteRoyalty(m_royalty);
}

// ---- ReceiveRoyaltyModel ---------------------------------------------------

void ReceiveRoyaltyModel::load() {
    const TLSheet& sheet = currentSheet();
    // Any other sheet kind, or a sheet without a royalty, leaves a default Royalty.
    m_royalty = sheet.kind() == TLSheet::Case::receiveRoyalty ? sheet.royalty().value_or(Royalty{})
                                                              : Royalty{};
    // A zero or negative expected amount leaves the amount field empty rather than prefilled.
    start(m_royalty.expectedAmount > Decimal() ? std::optional(m_royalty.expectedAmount)
                                               : std::nullopt,
          m_royalty.accountID);
}

QString ReceiveRoyaltyModel::title() const {
    return QStringLiteral("Royalty from ") + m_royalty.payer;
}

bool ReceiveRoyaltyModel::canSave() const {
    // A blank or unreadable amount reads as 0 and fails, like any amount at or below zero.
    return typed().value_or(Decimal()) > Decimal();
}

QString ReceiveRoyaltyModel::note() const {
    QString text = QStringLiteral("It's added to your income under Royalties.");
    // A royalty that repeats gets a second sentence naming its repeat title in lower case.
    if (m_royalty.repeats != Repeat::once)
        text += QStringLiteral(" The next ") + ::title(m_royalty.repeats).toLower() +
                QStringLiteral(" statement is lined up automatically.");
    return text;
}

void ReceiveRoyaltyModel::commit() {
    if (!hasRoyalty(*store(), m_royalty.id)) {
        store()->setStatus(QStringLiteral("Not logged: that royalty is no longer in the book."));
        return;
    }
    // canSave() has already required a positive amount, so magnitude() leaves the typed value as
    // it is.
    const Decimal got = typed().value_or(Decimal()).magnitude();
    store()->receive(m_royalty, got, date()->instant(), accountId());
}
