/*
 * Builds sheets as a case plus a variant payload: a bool for newTx, the record for the edit, pay
 * and receive cases, and nothing else for the rest. id() derives a text identity from the case and
 * the payload, and RootState compares these ids to decide whether an opened sheet replaces the one
 * shown. The typed accessors return the payload only when it holds that type. View files are
 * registered per case at start-up and looked up with a warning when one is missing.
 */
#include "ui/sheet.h"

#include <QMap>
#include <QMetaEnum>
#include <QtDebug>

namespace {
// The same text form as in the money file.
QString uuidText(const QUuid& id) {
    // Uppercase and without braces, so the same record always gives the same id text.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Filled at start-up by the layers that own the views.
QMap<TLSheet::Case, QUrl>& sheetViews() {
    static QMap<TLSheet::Case, QUrl> registered;
    return registered;
}
} // namespace

TLSheet TLSheet::newTx(bool income) {
    // The bool payload records whether the new transaction is income.
    return {Case::newTx, income};
}
TLSheet TLSheet::editTx(const Transaction& tx) {
    return {Case::editTx, tx};
}
TLSheet TLSheet::editBill(const Bill& bill) {
    return {Case::editBill, bill};
}
TLSheet TLSheet::payBill(const Bill& bill) {
    return {Case::payBill, bill};
}
TLSheet TLSheet::editRoyalty(const Royalty& royalty) {
    return {Case::editRoyalty, royalty};
}
TLSheet TLSheet::receiveRoyalty(const Royalty& royalty) {
    return {Case::receiveRoyalty, royalty};
}
TLSheet TLSheet::editAccount(const Account& account) {
    return {Case::editAccount, account};
}
TLSheet TLSheet::transfer() {
    // The payload carries no record, so the id depends on the case alone.
    return {Case::transfer, {}};
}
TLSheet TLSheet::newBill() {
    return {Case::newBill, {}};
}
TLSheet TLSheet::newRoyalty() {
    return {Case::newRoyalty, {}};
}
TLSheet TLSheet::newAccount() {
    return {Case::newAccount, {}};
}
TLSheet TLSheet::importCSV() {
    return {Case::importCSV, {}};
}
TLSheet TLSheet::help() {
    return {Case::help, {}};
}

QString TLSheet::id() const {
    switch (m_case) {
    case Case::newTx:
        // Income and expense sheets have different ids, so opening one replaces the other.
        return std::get<bool>(m_payload) ? QStringLiteral("txtrue") : QStringLiteral("txfalse");
    case Case::editTx:
        // Each case has its own prefix before the uppercase UUID, so editing and paying the same
        // bill give different ids, and two different bills also differ.
        return QLatin1String("e") + uuidText(std::get<Transaction>(m_payload).id);
    case Case::editBill:
        return QLatin1String("eb") + uuidText(std::get<Bill>(m_payload).id);
    case Case::payBill:
        return QLatin1String("pb") + uuidText(std::get<Bill>(m_payload).id);
    case Case::editRoyalty:
        return QLatin1String("er") + uuidText(std::get<Royalty>(m_payload).id);
    case Case::receiveRoyalty:
        return QLatin1String("rr") + uuidText(std::get<Royalty>(m_payload).id);
    case Case::editAccount:
        return QLatin1String("ea") + uuidText(std::get<Account>(m_payload).id);
    case Case::transfer:
        return QStringLiteral("tr");
    case Case::newBill:
        return QStringLiteral("nb");
    case Case::newRoyalty:
        return QStringLiteral("nr");
    case Case::newAccount:
        return QStringLiteral("na");
    case Case::importCSV:
        return QStringLiteral("csv");
    case Case::help:
        return QStringLiteral("help");
    }
    // Reached only by a case value outside the enum's listed cases.
    return {};
}

bool TLSheet::income() const {
    if (m_case == Case::newTx) return std::get<bool>(m_payload);
    // Only a strictly positive amount counts as income: an amount of 0 gives false.
    if (m_case == Case::editTx) return std::get<Transaction>(m_payload).amount > Decimal();
    return false;
}

std::optional<Transaction> TLSheet::transaction() const {
    // get_if gives null when the payload holds another type, so a bill sheet's transaction() is
    // none.
    if (const auto* tx = std::get_if<Transaction>(&m_payload)) return *tx;
    return std::nullopt;
}

std::optional<Bill> TLSheet::bill() const {
    if (const auto* b = std::get_if<Bill>(&m_payload)) return *b;
    return std::nullopt;
}

std::optional<Royalty> TLSheet::royalty() const {
    if (const auto* r = std::get_if<Royalty>(&m_payload)) return *r;
    return std::nullopt;
}

std::optional<Account> TLSheet::account() const {
    if (const auto* a = std::get_if<Account>(&m_payload)) return *a;
    return std::nullopt;
}

void TLSheet::registerView(Case kind, const QUrl& file) {
    // A later registration for the same case replaces the earlier one.
    sheetViews().insert(kind, file);
}

QUrl TLSheet::viewFileOf(Case kind) {
    // An unregistered case gives an empty QUrl, which leads to the warning.
    const QUrl file = sheetViews().value(kind);
    if (file.isEmpty())
        qWarning("No view is registered for the sheet %s",
                 QMetaEnum::fromType<Case>().valueToKey(int(kind)));
    return file;
}
