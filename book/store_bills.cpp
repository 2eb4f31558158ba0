#include "book/store.h"

#include "book/codec.h"
#include "book/money.h"
#include "platform/clock.h"

namespace {

// Position of the first bill with the id, or -1.
qsizetype indexOfBill(const QList<Bill>& bills, const QUuid& id) {
    for (qsizetype i = 0; i < bills.size(); ++i)
        if (bills[i].id == id) return i;
    return -1;
}

enum class Step { moved, finished, beyondTheFile, gone };

// Moves the stored bill with the bill's id on to the due date after the
// bill's own, or ends it when it does not repeat (one assignment). A step
// past the years the money file holds would make the book unwritable, so
// the due date then stays as it is and nothing is assigned.
Step stepDue(Store& store, const Bill& bill) {
    const qsizetype i = indexOfBill(store.book().bills, bill.id);
    if (i < 0) return Step::gone;
    const std::optional<QDateTime> due = ::next(bill.repeats, bill.due);
    if (due && !MoneyFile::canHold(*due)) return Step::beyondTheFile;
    Book changed = store.book();
    if (due)
        changed.bills[i].due = *due;
    else
        changed.bills[i].active = false;
    store.setBook(std::move(changed));
    return due ? Step::moved : Step::finished;
}

} // namespace

QList<Bill> Store::activeBills() const {
    return SortOrder::activeBills(m_book.bills);
}

QList<Bill> Store::upcomingBills(int days) const {
    // Stepping whole days keeps the cut-off on a local midnight across a
    // daylight-saving change; snapping to the day's start covers the zones
    // whose midnight itself falls into the gap.
    const QDateTime cutOff = Cal::startOfDay(Cal::addDays(Cal::startOfToday(), days));
    if (!cutOff.isValid()) {
        // A day count beyond the calendar's range: every bill lies before a
        // cut-off that far ahead, and none after one that far back.
        return days > 0 ? activeBills() : QList<Bill>{};
    }
    // Leaving out the later bills before sorting gives the same list as
    // filtering activeBills(), since a stable sort keeps ties in book order;
    // only the bills that are shown get copied and sorted.
    QList<Bill> due;
    for (const auto& bill : m_book.bills)
        if (bill.active && bill.due <= cutOff) due.append(bill);
    return SortOrder::activeBills(due);
}

bool Store::isOverdue(const Bill& bill) const {
    return bill.active && bill.due < Cal::startOfToday();
}

void Store::pay(Bill bill, std::optional<Decimal> amount, QDateTime on,
                std::optional<QUuid> accountID) {
    if (indexOfBill(m_book.bills, bill.id) < 0) return;

    const Decimal paid = amount.value_or(bill.amount);
    // An id that names no account (the account was deleted while the bill
    // still named it) is none: money booked there would be in no balance.
    std::optional<QUuid> account = this->account(accountID) ? accountID : std::nullopt;
    if (!account && this->account(bill.accountID)) account = bill.accountID;
    if (!account) {
        const QList<Account> active = activeAccounts();
        if (!active.isEmpty()) account = active.first().id;
    }

    if (account) {
        Transaction t;
        t.date = on;
        t.accountID = *account;
        // A payment is money out whatever sign the amount came with.
        t.amount = -paid.magnitude();
        t.payee = bill.name;
        t.category = bill.category;
        t.note = QStringLiteral("Bill payment");
        t.cleared = true;
        t.kind = TxKind::bill;
        add(std::move(t));
    }

    // Looked up again at each step: an observer of the previous assignment
    // may have changed the bills.
    {
        const qsizetype i = indexOfBill(m_book.bills, bill.id);
        if (i < 0) return;
        Book next = m_book;
        next.bills[i].history.append(Bill::Payment{on, paid, bill.due});
        setBook(std::move(next));
    }
    // The next due date, or the end of a one-time bill: what skipping does.
    const Step step = stepDue(*this, bill);
    if (step == Step::gone) return;

    QString status = QStringLiteral("Paid ") + bill.name + QStringLiteral(": ") + Money::s(paid) +
                     QStringLiteral(".");
    if (step == Step::beyondTheFile)
        status += QStringLiteral(" Its next due date would lie past the year 9999, so the due "
                                 "date stays as it was.");
    setStatus(status);
}

void Store::skip(Bill bill) {
    if (stepDue(*this, bill) == Step::beyondTheFile)
        setStatus(QStringLiteral("Not skipped: the next due date of ") + bill.name +
                  QStringLiteral(" would lie past the year 9999."));
}
