#include "tests/book/rules_fixture.h"

#include "book/codec.h"
#include "book/money.h"
#include "tests/support/times.h"

#include <limits>

namespace rules {
namespace {

QStringList names(const QList<Bill>& bills) {
    QStringList out;
    for (const auto& b : bills)
        out.append(b.name);
    return out;
}

// ---- Which bills are listed -------------------------------------------------

using BillList = RulesTest;

TEST_F(BillList, ActiveByDueDateTiesInBookOrder) {
    Book book;
    book.bills = {
        Bill{.name = "Late tie", .due = berlinTime(2026, 3, 20, 9)},
        Bill{.name = "Finished", .due = berlinTime(2020, 1, 1, 0), .active = false},
        Bill{.name = "Early", .due = berlinTime(2026, 3, 2, 9)},
        Bill{.name = "Later tie", .due = berlinTime(2026, 3, 20, 9)},
    };
    start(book);
    EXPECT_EQ(names(store->activeBills()), (QStringList{"Early", "Late tie", "Later tie"}));
    // The book keeps its own order.
    EXPECT_EQ(names(store->book().bills),
              (QStringList{"Late tie", "Finished", "Early", "Later tie"}));
}

struct UpcomingCase {
    const char* name;
    QDateTime now;
    int days;
    QStringList expected;
};

void PrintTo(const UpcomingCase& c, std::ostream* os) {
    *os << c.name;
}

class UpcomingBills : public RulesTest, public ::testing::WithParamInterface<UpcomingCase> {};

TEST_P(UpcomingBills, UpToTheMidnightThatBeginsTheLastDay) {
    const auto& c = GetParam();
    clock.setNow(c.now);
    Book book;
    book.bills = {
        Bill{.name = "Year ago", .due = berlinTime(2025, 3, 14, 9)},
        Bill{.name = "14 Mar 00:00", .due = berlinTime(2026, 3, 14, 0)},
        Bill{.name = "14 Mar 00:01", .due = berlinTime(2026, 3, 14, 0, 1)},
        Bill{.name = "28 Mar 00:00", .due = berlinTime(2026, 3, 28, 0)},
        Bill{.name = "28 Mar 09:00", .due = berlinTime(2026, 3, 28, 9)},
        // The cut-off of 14 days from 20 March lies after the clocks went
        // forward: 3 April 00:00 is 22:00 UTC, one hour less than 14 × 24 h.
        Bill{.name = "3 Apr 00:00", .due = berlinTime(2026, 4, 3, 0)},
        Bill{.name = "2 Apr 22:30 UTC", .due = utcTime(2026, 4, 2, 22, 30)},
        Bill{.name = "Finished", .due = berlinTime(2025, 1, 1, 0), .active = false},
    };
    start(book);
    EXPECT_EQ(names(store->upcomingBills(c.days)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bills, UpcomingBills,
    ::testing::Values(
        UpcomingCase{"FourteenDays",
                     berlinTime(2026, 3, 14, 10),
                     14,
                     {"Year ago", "14 Mar 00:00", "14 Mar 00:01", "28 Mar 00:00"}},
        UpcomingCase{"ZeroDays", berlinTime(2026, 3, 14, 10), 0, {"Year ago", "14 Mar 00:00"}},
        UpcomingCase{"AcrossTheClockChange",
                     berlinTime(2026, 3, 20, 23, 30),
                     14,
                     {"Year ago", "14 Mar 00:00", "14 Mar 00:01", "28 Mar 00:00", "28 Mar 09:00",
                      "3 Apr 00:00"}},
        // Beyond any calendar: everything, or nothing.
        UpcomingCase{"FarthestAhead",
                     berlinTime(2026, 3, 14, 10),
                     std::numeric_limits<int>::max(),
                     {"Year ago", "14 Mar 00:00", "14 Mar 00:01", "28 Mar 00:00", "28 Mar 09:00",
                      "3 Apr 00:00", "2 Apr 22:30 UTC"}},
        UpcomingCase{
            "FarthestBack", berlinTime(2026, 3, 14, 10), std::numeric_limits<int>::min(), {}},
        UpcomingCase{"JustAfterMidnight",
                     berlinTime(2026, 3, 15, 0, 0, 1),
                     0,
                     {"Year ago", "14 Mar 00:00", "14 Mar 00:01"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct OverdueCase {
    const char* name;
    QDateTime due;
    bool active;
    bool overdue;
};

void PrintTo(const OverdueCase& c, std::ostream* os) {
    *os << c.name;
}

class Overdue : public RulesTest, public ::testing::WithParamInterface<OverdueCase> {};

// Asked at 10:00 on 14 March.
TEST_P(Overdue, OnlyWhenDueBeforeTheStartOfToday) {
    const auto& c = GetParam();
    EXPECT_EQ(store->isOverdue(Bill{.name = "Bill", .due = c.due, .active = c.active}), c.overdue);
}

INSTANTIATE_TEST_SUITE_P(
    Bills, Overdue,
    ::testing::Values(OverdueCase{"EarlierToday", berlinTime(2026, 3, 14, 8), true, false},
                      OverdueCase{"AtTodaysMidnight", berlinTime(2026, 3, 14, 0), true, false},
                      OverdueCase{"LastSecondOfYesterday", berlinTime(2026, 3, 13, 23, 59, 59),
                                  true, true},
                      OverdueCase{"YesterdayEvening", berlinTime(2026, 3, 13, 23, 59), true, true},
                      OverdueCase{"FinishedLastYear", berlinTime(2025, 3, 1, 0), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Paying -----------------------------------------------------------------

class PayBill : public RulesTest {
protected:
    Account checking{.name = "Checking"};
    Bill rent{.name = "Rent",
              .amount = "1200"_dec,
              .due = berlinTime(2026, 3, 15, 9),
              .repeats = Repeat::monthly,
              .accountID = checking.id,
              .category = "Rent / mortgage"};
    Transaction older{
        .date = berlinTime(2026, 3, 1, 12), .accountID = checking.id, .amount = "-5"_dec};

    void SetUp() override {
        RulesTest::SetUp();
        Book book;
        book.accounts = {checking};
        book.bills = {Bill{.name = "Water", .due = berlinTime(2026, 4, 1, 0)}, rent};
        book.transactions = {older};
        start(book);
    }
    Bill storedRent() const { return store->book().bills.at(1); }
};

TEST_F(PayBill, WithAnAccountAssignsFourTimesInOrder) {
    const QDateTime paidOn = berlinTime(2026, 3, 14, 10);
    store->setStatus("before");
    store->pay(rent, "1200"_dec, paidOn, std::nullopt);

    ASSERT_EQ(assignments(), 4);
    EXPECT_EQ(fileWrites(), 4);
    const std::optional<Book> onDisk = MoneyFile::decode(moneyFile());
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(onDisk->bills, store->book().bills);
    EXPECT_EQ(onDisk->transactions, store->book().transactions);
    const Bill::Payment payment{paidOn, "1200"_dec, berlinTime(2026, 3, 15, 9)};
    // 1: the payment appended behind the older transaction.
    ASSERT_EQ(books[0].transactions.size(), 2);
    EXPECT_EQ(books[0].transactions[0], older);
    const Transaction t = books[0].transactions[1];
    EXPECT_EQ(t.date, paidOn);
    EXPECT_EQ(t.accountID, checking.id);
    EXPECT_EQ(t.amount, "-1200"_dec);
    EXPECT_EQ(t.payee, "Rent");
    EXPECT_EQ(t.category, "Rent / mortgage");
    EXPECT_EQ(t.note, "Bill payment");
    EXPECT_TRUE(t.cleared);
    EXPECT_EQ(t.kind, TxKind::bill);
    EXPECT_FALSE(t.transferPairID.has_value());
    EXPECT_FALSE(t.importHash.has_value());
    EXPECT_TRUE(books[0].bills[1].history.isEmpty());
    // 2: sorted newest first.
    EXPECT_EQ(books[1].transactions, (QList<Transaction>{t, older}));
    // 3: the history, the due date not yet moved.
    EXPECT_EQ(books[2].bills[1].history, QList<Bill::Payment>{payment});
    EXPECT_EQ(books[2].bills[1].due, berlinTime(2026, 3, 15, 9));
    // 4: the next due date, kept at 09:00 across the clock change.
    EXPECT_EQ(books[3].bills[1].due, berlinTime(2026, 4, 15, 9));
    EXPECT_TRUE(books[3].bills[1].active);

    EXPECT_EQ(storedRent().amount, "1200"_dec);
    EXPECT_EQ(store->book().bills[0], books[0].bills[0]);
    // The status comes only after the last write.
    EXPECT_EQ(statusAtChange, QList<QString>(4, "before"));
    EXPECT_EQ(store->status(), "Paid Rent: " + Money::s("1200"_dec) + ".");
}

struct AmountCase {
    const char* name;
    std::optional<Decimal> passed;
    Decimal transaction; // the amount of the transaction added
    Decimal recorded;    // the payment's amount and the status text's
};

void PrintTo(const AmountCase& c, std::ostream* os) {
    *os << c.name;
}

class PayAmount : public PayBill, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(PayAmount, TransactionIsMoneyOutPaymentAsPassed) {
    const auto& c = GetParam();
    store->pay(rent, c.passed, berlinTime(2026, 3, 14, 10), std::nullopt);
    ASSERT_EQ(assignments(), 4);
    EXPECT_EQ(store->book().transactions.first().amount, c.transaction);
    ASSERT_EQ(storedRent().history.size(), 1);
    EXPECT_EQ(storedRent().history.first().amount, c.recorded);
    EXPECT_EQ(storedRent().due, berlinTime(2026, 4, 15, 9));
    EXPECT_EQ(store->status(), "Paid Rent: " + Money::s(c.recorded) + ".");
}

INSTANTIATE_TEST_SUITE_P(
    Bills, PayAmount,
    ::testing::Values(AmountCase{"NoneTakesTheBillsAmount", std::nullopt, "-1200"_dec, "1200"_dec},
                      AmountCase{"Smaller", "980.5"_dec, "-980.5"_dec, "980.5"_dec},
                      AmountCase{"Negative", "-75.25"_dec, "-75.25"_dec, "-75.25"_dec},
                      AmountCase{"Zero", "0"_dec, "0"_dec, "0"_dec}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PayBill, AccountFallsBackToTheBillsThenTheFirstActiveOne) {
    const Account archived{.name = "Old", .archived = true}, cash{.name = "Cash"};
    const QUuid unknown = QUuid::createUuid();
    Bill noAccount = rent;
    noAccount.accountID.reset();
    Book book = store->book();
    book.accounts = {archived, checking, cash};
    book.bills = {noAccount, Bill{.name = "Other"}};
    start(book);

    // Each payment a minute after the one before, so it is the newest.
    int minute = 0;
    const auto paidFrom = [&](const Bill& bill, std::optional<QUuid> given) {
        store->pay(bill, {}, berlinTime(2026, 3, 14, 10, ++minute), given);
        return store->book().transactions.first().accountID;
    };
    // A given account is taken as it is, archived too.
    EXPECT_EQ(paidFrom(noAccount, cash.id), cash.id);
    EXPECT_EQ(paidFrom(noAccount, archived.id), archived.id);
    Bill fromCash = noAccount;
    fromCash.accountID = cash.id;
    EXPECT_EQ(paidFrom(fromCash, std::nullopt), cash.id);
    // Neither: the first account that is not archived.
    EXPECT_EQ(paidFrom(noAccount, std::nullopt), checking.id);
    // An id that names no account (one deleted while the bill named it) is
    // none, given or the bill's own: the money lands in a real balance.
    EXPECT_EQ(paidFrom(fromCash, unknown), cash.id);
    Bill stale = noAccount;
    stale.accountID = unknown;
    EXPECT_EQ(paidFrom(stale, unknown), checking.id);
    EXPECT_EQ(paidFrom(stale, std::nullopt), checking.id);
    for (const Transaction& t : store->book().transactions)
        EXPECT_TRUE(store->account(t.accountID).has_value()) << t.payee.toStdString();
}

TEST_F(PayBill, WithoutAnyAccountRecordsThePaymentOnly) {
    Bill noAccount = rent;
    noAccount.accountID.reset();
    Book book = store->book();
    book.accounts = {Account{.name = "Closed", .archived = true}};
    book.bills[1] = noAccount;
    start(book);

    store->pay(noAccount, "1200"_dec, berlinTime(2026, 3, 14, 10), std::nullopt);
    EXPECT_EQ(assignments(), 2);
    EXPECT_EQ(fileWrites(), 2);
    EXPECT_EQ(store->book().transactions, QList<Transaction>{older});
    EXPECT_EQ(storedRent().history.size(), 1);
    EXPECT_EQ(storedRent().due, berlinTime(2026, 4, 15, 9));
    EXPECT_EQ(store->status(), "Paid Rent: " + Money::s("1200"_dec) + ".");
}

TEST_F(PayBill, AOneTimeBillIsFinishedByItsPayment) {
    Bill once = rent;
    once.repeats = Repeat::once;
    once.due = berlinTime(2026, 3, 1, 9); // overdue
    Book book = store->book();
    book.bills[1] = once;
    start(book);
    ASSERT_TRUE(store->isOverdue(once));

    store->pay(once, {}, berlinTime(2026, 3, 14, 10), std::nullopt);
    EXPECT_EQ(assignments(), 4);
    EXPECT_FALSE(storedRent().active);
    EXPECT_EQ(storedRent().due, berlinTime(2026, 3, 1, 9));
    EXPECT_EQ(storedRent().history.size(), 1);
    EXPECT_FALSE(store->isOverdue(storedRent()));
    EXPECT_EQ(names(store->activeBills()), QStringList{"Water"});
}

TEST_F(PayBill, ABillDeletedMeanwhileChangesNothing) {
    store->setStatus("before");
    store->deleteBill(rent);
    books.clear();
    const Book before = store->book();

    store->pay(rent, "1200"_dec, berlinTime(2026, 3, 14, 10), checking.id);
    store->skip(rent);
    EXPECT_EQ(assignments(), 0);
    EXPECT_EQ(store->book().transactions, before.transactions);
    EXPECT_EQ(store->book().bills, before.bills);
    EXPECT_EQ(store->status(), "before");
}

// Values come from the bill handed over; the changes land on the stored one.
TEST_F(PayBill, ReadsThePassedBillWritesTheStoredOne) {
    Bill stale = rent;
    stale.name = "Rent (old name)";
    stale.due = berlinTime(2026, 2, 15, 9);
    store->pay(stale, {}, berlinTime(2026, 3, 14, 10), std::nullopt);
    EXPECT_EQ(storedRent().name, "Rent");
    EXPECT_EQ(storedRent().history.first().dueDate, berlinTime(2026, 2, 15, 9));
    EXPECT_EQ(storedRent().due, berlinTime(2026, 3, 15, 9));
    EXPECT_EQ(store->book().transactions.first().payee, "Rent (old name)");
}

// ---- Skipping ---------------------------------------------------------------

struct SkipCase {
    const char* name;
    Repeat repeats;
    QDateTime due;
    QDateTime nextDue;
    bool stillActive;
};

void PrintTo(const SkipCase& c, std::ostream* os) {
    *os << c.name;
}

class SkipBill : public RulesTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipBill, MovesOnWithoutAPayment) {
    const auto& c = GetParam();
    const Bill bill{.name = "Gym", .amount = "30"_dec, .due = c.due, .repeats = c.repeats};
    Book book;
    book.bills = {bill};
    start(book);
    store->setStatus("before");

    store->skip(bill);
    EXPECT_EQ(assignments(), 1);
    EXPECT_EQ(fileWrites(), 1);
    const Bill stored = store->book().bills.first();
    EXPECT_EQ(stored.due, c.nextDue);
    EXPECT_EQ(stored.active, c.stillActive);
    EXPECT_TRUE(stored.history.isEmpty());
    EXPECT_TRUE(store->book().transactions.isEmpty());
    EXPECT_EQ(store->status(), "before");
}

INSTANTIATE_TEST_SUITE_P(
    Bills, SkipBill,
    ::testing::Values(SkipCase{"Weekly", Repeat::weekly, berlinTime(2026, 3, 26, 9),
                               berlinTime(2026, 4, 2, 9), true},
                      SkipCase{"Quarterly", Repeat::quarterly, berlinTime(2025, 11, 30, 9),
                               berlinTime(2026, 2, 28, 9), true},
                      SkipCase{"OnceFinishes", Repeat::once, berlinTime(2026, 3, 10, 9),
                               berlinTime(2026, 3, 10, 9), false}),
    [](const auto& info) { return std::string(info.param.name); });

// A step past the years the money file holds would leave the book
// unwritable from then on: the due date stays, and the status says why.
using BillAtTheEndOfTime = RulesTest;

TEST_F(BillAtTheEndOfTime, PayingRecordsThePaymentAndKeepsTheDueDate) {
    const QDateTime due = berlinTime(9999, 12, 15, 9);
    Book book;
    book.bills = {Bill{.name = "Rent", .amount = "900"_dec, .due = due}};
    book.accounts = {Account{.name = "Checking"}};
    start(book);

    store->pay(store->book().bills[0], std::nullopt, berlinTime(2026, 3, 14, 10), std::nullopt);
    const Bill& bill = store->book().bills[0];
    EXPECT_EQ(bill.due, due);
    EXPECT_TRUE(bill.active);
    ASSERT_EQ(bill.history.size(), 1);
    EXPECT_EQ(bill.history[0].dueDate, due);
    EXPECT_EQ(store->book().transactions.size(), 1);
    EXPECT_EQ(store->status(), "Paid Rent: $900.00. Its next due date would lie past the year "
                               "9999, so the due date stays as it was.");
    EXPECT_EQ(store->saveError(), QString());
    EXPECT_EQ(MoneyFile::decode(moneyFile()).value().bills, store->book().bills);
}

TEST_F(BillAtTheEndOfTime, SkippingChangesNothingAndSaysSo) {
    Book book;
    book.bills = {Bill{.name = "Gym",
                       .amount = "30"_dec,
                       .due = berlinTime(9999, 12, 29, 9),
                       .repeats = Repeat::weekly},
                  Bill{.name = "Club",
                       .amount = "30"_dec,
                       .due = berlinTime(9999, 12, 20, 9),
                       .repeats = Repeat::weekly}};
    start(book);
    store->skip(store->book().bills[0]);
    EXPECT_EQ(assignments(), 0);
    EXPECT_EQ(store->book().bills[0].due, berlinTime(9999, 12, 29, 9));
    EXPECT_EQ(store->status(),
              "Not skipped: the next due date of Gym would lie past the year 9999.");

    // A step that stays inside the years is taken as ever.
    store->skip(store->book().bills[1]);
    EXPECT_EQ(store->book().bills[1].due, berlinTime(9999, 12, 27, 9));
    EXPECT_EQ(store->saveError(), QString());
}

// Nothing the store takes in can make the encoder refuse; when the book
// holds what it cannot write all the same, the reason names the record
// and the field.
TEST_F(BillAtTheEndOfTime, ABookTheFileCannotHoldIsNotWrittenAndTheReasonSaysWhere) {
    start(Book{});
    const QByteArray before = moneyFile();
    Book book = store->book();
    book.bills = {Bill{.id = QUuid("{b0b0b0b0-0000-4000-8000-000000000001}"),
                       .name = "Rent",
                       .amount = "900"_dec,
                       .due = utcTime(10000, 1, 1, 0, 0)}};
    store->setBook(book);
    EXPECT_EQ(store->saveError(),
              "Could not write tillora.json: bills[0] (\"Rent\", id B0B0B0B0-0000-4000-8000-"
              "000000000001): due lies in the year 10000, outside the years 0000 to 9999");
    EXPECT_EQ(moneyFile(), before);
}

} // namespace
} // namespace rules
