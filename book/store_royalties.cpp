#include "book/store.h"

#include "book/codec.h"
#include "book/money.h"
#include "platform/clock.h"

#include <functional>

namespace {

qsizetype indexOfRoyalty(const QList<Royalty>& royalties, const QUuid& id) {
    for (qsizetype i = 0; i < royalties.size(); ++i)
        if (royalties[i].id == id) return i;
    return -1;
}

// The work and the period, each only when it holds text.
QString receiptNote(const Royalty& royalty) {
    QStringList parts;
    if (!royalty.work.isEmpty()) parts.append(royalty.work);
    if (!royalty.period.isEmpty()) parts.append(royalty.period);
    return parts.join(QStringLiteral(" \u00B7 "));
}

} // namespace

QList<Royalty> Store::pendingRoyalties() const {
    return SortOrder::pendingRoyalties(m_book.royalties);
}

void Store::receive(Royalty royalty, Decimal amount, QDateTime on, std::optional<QUuid> accountID) {
    if (indexOfRoyalty(m_book.royalties, royalty.id) < 0) return;

    // Every field is its own assignment; the royalty is looked up again each
    // time because an observer of the previous one may have changed the list.
    const auto change = [&](const std::function<void(Royalty&)>& edit) {
        const qsizetype i = indexOfRoyalty(m_book.royalties, royalty.id);
        if (i < 0) return false;
        Book next = m_book;
        edit(next.royalties[i]);
        setBook(std::move(next));
        return true;
    };

    if (!change([](Royalty& r) { r.status = RoyaltyStatus::received; })) return;
    if (!change([&](Royalty& r) { r.receivedAmount = amount; })) return;
    if (!change([&](Royalty& r) { r.receivedDate = on; })) return;

    // An id that names no account (deleted while the royalty still named
    // it) is none: money booked there would be in no balance.
    std::optional<QUuid> account = this->account(accountID) ? accountID : std::nullopt;
    if (!account && this->account(royalty.accountID)) account = royalty.accountID;
    if (!account) {
        const QList<Account> active = activeAccounts();
        if (!active.isEmpty()) account = active.first().id;
    }
    if (!change([&](Royalty& r) { r.accountID = account; })) return;

    if (account) {
        Transaction t;
        t.date = on;
        t.accountID = *account;
        // Money received is money in whatever sign it came with.
        t.amount = amount.magnitude();
        t.payee = royalty.payer;
        t.category = QStringLiteral("Royalties");
        t.note = receiptNote(royalty);
        t.cleared = true;
        t.kind = TxKind::royalty;
        add(std::move(t));
    }

    // The next statement steps on from the expected date, not the day the
    // money came, so a repeating royalty keeps its schedule. One expected
    // past the years the money file holds would make the book unwritable.
    const auto expected = ::next(royalty.repeats, royalty.expectedDate);
    const bool beyondTheFile = expected && !MoneyFile::canHold(*expected);
    if (expected && !beyondTheFile) {
        Royalty following = royalty;
        following.id = QUuid::createUuid();
        following.status = RoyaltyStatus::expected;
        following.receivedAmount.reset();
        following.receivedDate.reset();
        following.expectedDate = *expected;
        following.period.clear();
        Book next = m_book;
        next.royalties.append(following);
        setBook(std::move(next));
    }

    QString status = QStringLiteral("Logged ") + Money::s(amount) + QStringLiteral(" from ") +
                     royalty.payer + QStringLiteral(".");
    if (beyondTheFile)
        status += QStringLiteral(" The next statement would be expected past the year 9999, so "
                                 "none was lined up.");
    setStatus(status);
}

Decimal Store::royaltiesReceivedThisYear() const {
    const int year = Cal::day(Cal::now()).year();
    Decimal total;
    for (const auto& royalty : m_book.royalties) {
        // Without a received date a royalty is taken as received in the
        // distant past, so it never counts.
        if (royalty.status != RoyaltyStatus::received || !royalty.receivedDate) continue;
        if (Cal::day(*royalty.receivedDate).year() != year) continue;
        total += royalty.receivedAmount.value_or(Decimal());
    }
    return total;
}

Decimal Store::royaltiesExpected() const {
    Decimal total;
    for (const auto& royalty : pendingRoyalties())
        total += royalty.expectedAmount;
    return total;
}
