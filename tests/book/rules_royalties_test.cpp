/*
 * Checks the store's royalty rules: which royalties are pending and what they total, what was
 * received in the user's calendar year, and what receive() does to the book. The fixture records
 * the book, the status line and the money file at every bookChanged signal. Tests therefore read
 * how many assignments a call made and the state after each one. start() empties those records so
 * only the call under test counts, and the parameterized suites name each case through PrintTo and
 * the name generator.
 */
#include "tests/book/rules_fixture.h"

#include "book/money.h"

namespace rules {
namespace {

// Keeps list order, so comparing the result also checks how pendingRoyalties sorts.
QStringList payers(const QList<Royalty>& royalties) {
    QStringList out;
    for (const auto& r : royalties)
        out.append(r.payer);
    return out;
}

// ---- Pending and the totals -------------------------------------------------

using RoyaltyList = RulesTest;

// Expected and disputed royalties are pending, sorted by expected date with ties in stored order.
// Received ones are left out of both the list and the total, and neither query assigns the book.
TEST_F(RoyaltyList, PendingIsExpectedOrFollowedUpByExpectedDate) {
    // Before any book is set, both totals are the zero Decimal.
    EXPECT_EQ(store->royaltiesExpected(), Decimal());
    EXPECT_EQ(store->royaltiesReceivedThisYear(), Decimal());

    Book book;
    book.royalties = {
        Royalty{.payer = "Tie A",
                .expectedAmount = "10"_dec,
                .expectedDate = berlinTime(2026, 5, 1, 0)},
        Royalty{.payer = "Paid",
                .expectedAmount = "1000"_dec,
                .expectedDate = berlinTime(2026, 1, 1, 0),
                .status = RoyaltyStatus::received,
                .receivedAmount = "900"_dec,
                .receivedDate = berlinTime(2026, 1, 3, 0)},
        Royalty{.payer = "Chasing",
                .expectedAmount = "0.5"_dec,
                .expectedDate = berlinTime(2026, 2, 1, 0),
                .status = RoyaltyStatus::disputed},
        Royalty{.payer = "Tie B",
                .expectedAmount = "20.25"_dec,
                .expectedDate = berlinTime(2026, 5, 1, 0)},
    };
    start(book);
    // Chasing, due 1 February, comes first; Tie A and Tie B share 1 May and keep their stored
    // order.
    EXPECT_EQ(payers(store->pendingRoyalties()), (QStringList{"Chasing", "Tie A", "Tie B"}));
    // 10 + 0.5 + 20.25 = 30.75: the disputed half counts, the received 1000 does not.
    EXPECT_EQ(store->royaltiesExpected(), "30.75"_dec);
    EXPECT_EQ(assignments(), 0);
}

// One clock reading and the total royaltiesReceivedThisYear should give at that time; the name
// labels the case.
struct YearCase {
    const char* name;
    QDateTime now;
    Decimal expected;
};

// Prints only the name, so failure output shows the case label instead of its QDateTime and
// Decimal.
void PrintTo(const YearCase& c, std::ostream* os) {
    *os << c.name;
}

class ReceivedThisYear : public RulesTest, public ::testing::WithParamInterface<YearCase> {};

// The year is the user's: a royalty received at 00:30 on New Year's Day in
// Berlin is still the old year in UTC.
TEST_P(ReceivedThisYear, CountsTheLocalCalendarYear) {
    const auto& c = GetParam();
    // The pinned clock decides which year counts as this one.
    clock.setNow(c.now);
    // Every received row shares the same expected fields, so only the received amount and date
    // vary between them.
    const auto received = [](const char* payer, std::optional<Decimal> amount,
                             std::optional<QDateTime> on) {
        return Royalty{.payer = payer,
                       .expectedAmount = "999"_dec,
                       .expectedDate = berlinTime(2026, 6, 1, 0),
                       .status = RoyaltyStatus::received,
                       .receivedAmount = amount,
                       .receivedDate = on};
    };
    Book book;
    // In every case below, the 5000 without a date, the row without an amount and the 3000 on a
    // royalty still expected add nothing.
    book.royalties = {
        received("New Year's Eve", "100"_dec, berlinTime(2026, 12, 31, 23, 30)),
        received("New Year's Day", "7"_dec, berlinTime(2027, 1, 1, 0, 30)),
        received("No date", "5000"_dec, std::nullopt),
        received("No amount", std::nullopt, berlinTime(2026, 6, 2, 0)),
        Royalty{.payer = "Expected with a date",
                .expectedAmount = "1"_dec,
                .expectedDate = berlinTime(2026, 6, 1, 0),
                .receivedAmount = "3000"_dec,
                .receivedDate = berlinTime(2026, 6, 2, 0)},
    };
    start(book);
    EXPECT_EQ(store->royaltiesReceivedThisYear(), c.expected);
}

// At 23:59 on 31 December 2026 only the 100 counts. A minute later, in 2027, only the 7 counts,
// received at 00:30 Berlin time, which is 23:30 UTC on 31 December. In 2025 nothing counts.
INSTANTIATE_TEST_SUITE_P(
    Royalties, ReceivedThisYear,
    ::testing::Values(YearCase{"LastMinuteOfTheYear", berlinTime(2026, 12, 31, 23, 59), "100"_dec},
                      YearCase{"FirstMinuteOfTheNext", berlinTime(2027, 1, 1, 0, 0), "7"_dec},
                      YearCase{"YearBefore", berlinTime(2025, 12, 31, 12), "0"_dec}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Receiving ----------------------------------------------------------------

class ReceiveRoyalty : public RulesTest {
protected:
    // Two accounts: the royalty pays into B unless receive() is given another.
    Account a{.name = "A"}, b{.name = "B"};
    Royalty quarterly{.payer = "StreamCo",
                      .source = RoyaltySource::distributor,
                      .work = "Night Drive",
                      .period = "Q4 2025",
                      .expectedAmount = "310.40"_dec,
                      .expectedDate = berlinTime(2026, 2, 15, 9),
                      .accountID = b.id,
                      .note = "via aggregator",
                      .repeats = Repeat::quarterly};
    // A second royalty that must stay untouched at index 1.
    Royalty other{.payer = "Other", .expectedDate = berlinTime(2026, 6, 1, 0)};
    // Dated 1 March, before the 3 March receipt, so sorting newest first moves it behind the new
    // transaction.
    Transaction older{.date = berlinTime(2026, 3, 1, 12), .accountID = a.id, .amount = "-5"_dec};

    void SetUp() override {
        RulesTest::SetUp();
        Book book;
        book.accounts = {a, b};
        book.royalties = {quarterly, other};
        book.transactions = {older};
        // Clears the setup assignment, so each test counts only the assignments its own calls
        // cause.
        start(book);
    }
};

// Seven file writes show that each of the seven assignments changed the book.
TEST_F(ReceiveRoyalty, QuarterlyWithWorkAndPeriodAssignsSevenTimesInOrder) {
    const QDateTime on = berlinTime(2026, 3, 3, 11);
    // Set before the call so statusAtChange shows the status line stays unchanged through all
    // seven assignments and is replaced only after them.
    store->setStatus("before");
    store->receive(quarterly, "298.10"_dec, on, a.id);

    ASSERT_EQ(assignments(), 7);
    EXPECT_EQ(fileWrites(), 7);
    // 1 to 4: one field at a time.
    EXPECT_EQ(books[0].royalties[0].status, RoyaltyStatus::received);
    EXPECT_FALSE(books[0].royalties[0].receivedAmount.has_value());
    EXPECT_EQ(books[1].royalties[0].receivedAmount, "298.10"_dec);
    EXPECT_FALSE(books[1].royalties[0].receivedDate.has_value());
    EXPECT_EQ(books[2].royalties[0].receivedDate, on);
    // At step 3 the royalty still names B; step 4 switches it to the given A.
    EXPECT_EQ(books[2].royalties[0].accountID, b.id);
    EXPECT_EQ(books[3].royalties[0].accountID, a.id);
    EXPECT_EQ(books[3].transactions, QList<Transaction>{older});
    // 5 and 6: the transaction appended, then sorted newest first.
    ASSERT_EQ(books[4].transactions.size(), 2);
    // Before sorting, the new transaction sits at the end, behind older.
    const Transaction t = books[4].transactions[1];
    EXPECT_EQ(t.date, on);
    EXPECT_EQ(t.accountID, a.id);
    EXPECT_EQ(t.amount, "298.1"_dec);
    EXPECT_EQ(t.payee, "StreamCo");
    EXPECT_EQ(t.category, "Royalties");
    EXPECT_EQ(t.note, QStringLiteral("Night Drive \u00B7 Q4 2025"));
    EXPECT_TRUE(t.cleared);
    EXPECT_EQ(t.kind, TxKind::royalty);
    EXPECT_FALSE(t.transferPairID.has_value());
    EXPECT_FALSE(t.importHash.has_value());
    // Sorted newest first, 3 March comes before 1 March; the royalties list still has its two
    // entries.
    EXPECT_EQ(books[5].transactions, (QList<Transaction>{t, older}));
    EXPECT_EQ(books[5].royalties.size(), 2);
    // 7: the next statement, stepped from the expected date.
    ASSERT_EQ(books[6].royalties.size(), 3);

    // The received royalty keeps its id and its place at index 0, with four fields changed.
    Royalty received = quarterly;
    received.status = RoyaltyStatus::received;
    received.receivedAmount = "298.10"_dec;
    received.receivedDate = on;
    received.accountID = a.id;
    EXPECT_EQ(store->book().royalties[0], received);
    EXPECT_EQ(store->book().royalties[1], other);

    // The next statement gets a new id, an empty period and an expected date one quarter on: 15
    // February 09:00 becomes 15 May 09:00. It keeps B, the royalty's account before the receipt,
    // not the A paid into.
    const Royalty next = store->book().royalties[2];
    EXPECT_NE(next.id, quarterly.id);
    Royalty expectedNext = quarterly;
    expectedNext.id = next.id;
    expectedNext.period = "";
    expectedNext.expectedDate = berlinTime(2026, 5, 15, 9);
    EXPECT_EQ(next, expectedNext); // still expected, nothing received, account B

    EXPECT_EQ(statusAtChange, QList<QString>(7, "before"));
    // Money::s formats the amount, so the text follows the locale the fixture sets.
    EXPECT_EQ(store->status(), "Logged " + Money::s("298.10"_dec) + " from StreamCo.");
}

// A royalty's work and period, and the note expected on the receipt transaction.
struct NoteCase {
    const char* name;
    const char16_t* work;
    const char16_t* period;
    const char16_t* note;
};

void PrintTo(const NoteCase& c, std::ostream* os) {
    *os << c.name;
}

class ReceiptNote : public ReceiveRoyalty, public ::testing::WithParamInterface<NoteCase> {};

// No account is passed, so the royalty's own B receives the payment. Dated 3 March, the new
// transaction sorts ahead of older and is first().
TEST_P(ReceiptNote, JoinsWhatIsFilledIn) {
    const auto& c = GetParam();
    Royalty r = quarterly;
    r.work = QString::fromUtf16(c.work);
    r.period = QString::fromUtf16(c.period);
    store->receive(r, "1"_dec, berlinTime(2026, 3, 3, 11), std::nullopt);
    EXPECT_EQ(store->book().transactions.first().note, QString::fromUtf16(c.note));
}

// An empty part is left out together with the separator. Blanks are not trimmed, so "  " counts as
// filled in: two spaces, then " · Q1".
INSTANTIATE_TEST_SUITE_P(Royalties, ReceiptNote,
                         ::testing::Values(NoteCase{"Both", u"Song", u"Q1", u"Song \u00B7 Q1"},
                                           NoteCase{"PeriodOnly", u"", u"Q1", u"Q1"},
                                           NoteCase{"WorkOnly", u"Song", u"", u"Song"},
                                           NoteCase{"Neither", u"", u"", u""},
                                           NoteCase{"BlanksAreText", u"  ", u"Q1",
                                                    u"   \u00B7 Q1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// given passes the archived account's id, onRoyalty keeps B on the royalty, and activeLeft adds A
// and B to the book. assignments is the count receive() should make, and paidInto names the
// account the royalty should end up naming.
struct AccountCase {
    const char* name;
    bool given, onRoyalty, activeLeft;
    Repeat repeats;
    int assignments;
    const char* paidInto; // "given", "royalty", "first active" or nullptr for none
    // The given id, or the royalty's own, names an account deleted since.
    bool staleGiven = false, staleOnRoyalty = false;
};

void PrintTo(const AccountCase& c, std::ostream* os) {
    *os << c.name;
}

class ReceiveInto : public ReceiveRoyalty, public ::testing::WithParamInterface<AccountCase> {};

// The account comes from the given id if it names an account, else from the royalty's own, else
// from the first account that is not archived. With none, no transaction is logged.
TEST_P(ReceiveInto, GivenThenTheRoyaltysThenTheFirstActiveAccount) {
    const auto& c = GetParam();
    // Archived: taken when given, passed over by the fallback.
    const Account given{.name = "Given", .archived = true};
    Royalty r = quarterly;
    r.repeats = c.repeats;
    if (!c.onRoyalty) r.accountID.reset();
    Book book = store->book();
    book.royalties[0] = r;
    // The first account is archived: the fallback must pass over it.
    book.accounts = {Account{.name = "Closed", .archived = true}, given};
    // Appended after the archived accounts, so the first active account is A.
    if (c.activeLeft) book.accounts << a << b;
    // An id that names no account (deleted while the royalty named it) is
    // none, given or the royalty's own.
    const QUuid gone = QUuid::createUuid();
    // Set after r's account was kept or cleared, so the stale id replaces either.
    if (c.staleOnRoyalty) r.accountID = gone;
    book.royalties[0] = r;
    start(book);

    // The given id is the archived account's, a random id that names no account, or none.
    store->receive(r, "0"_dec, berlinTime(2026, 3, 3, 11),
                   c.given        ? std::optional(given.id)
                   : c.staleGiven ? std::optional(gone)
                                  : std::nullopt);
    // Of the seven assignments, two go when there is no account, since nothing is appended or
    // sorted, and one goes when nothing repeats, since no next statement is made: 7, 6, 5 or 4.
    EXPECT_EQ(assignments(), c.assignments);
    const std::optional<QUuid> expected =
        !c.paidInto                            ? std::nullopt
        : std::string(c.paidInto) == "given"   ? std::optional(given.id)
        : std::string(c.paidInto) == "royalty" ? std::optional(b.id)
                                               : std::optional(a.id);
    EXPECT_EQ(store->book().royalties[0].accountID, expected);
    EXPECT_EQ(store->book().royalties[0].status, RoyaltyStatus::received);
    EXPECT_EQ(store->book().royalties[0].receivedAmount, "0"_dec);
    // A zero amount is still logged as a transaction, and newest first it sits ahead of older.
    if (expected) {
        ASSERT_EQ(store->book().transactions.size(), 2);
        EXPECT_EQ(store->book().transactions.first().accountID, *expected);
        EXPECT_EQ(store->book().transactions.first().amount, "0"_dec);
    } else {
        EXPECT_EQ(store->book().transactions, QList<Transaction>{older});
    }
    // A next statement keeps the royalty's own account from before.
    EXPECT_EQ(store->book().royalties.size(), c.repeats == Repeat::once ? 2 : 3);
    if (c.repeats != Repeat::once) {
        // The next statement copies r's account as it was (B, none or the stale id), not the
        // account paid into.
        EXPECT_EQ(store->book().royalties[2].accountID, r.accountID);
    }
    EXPECT_EQ(store->status(), "Logged " + Money::s("0"_dec) + " from StreamCo.");
}

// The stale cases show that an id naming no account is passed over like a missing one. A stale
// given id falls back to B; with both stale, the first active account is chosen, or nothing.
INSTANTIATE_TEST_SUITE_P(
    Royalties, ReceiveInto,
    ::testing::Values(
        AccountCase{"Given", true, true, true, Repeat::once, 6, "given"},
        AccountCase{"RoyaltysOwn", false, true, true, Repeat::once, 6, "royalty"},
        AccountCase{"FirstActive", false, false, true, Repeat::monthly, 7, "first active"},
        AccountCase{"NoneOnce", false, false, false, Repeat::once, 4, nullptr},
        AccountCase{"NoneRepeating", false, false, false, Repeat::yearly, 5, nullptr},
        AccountCase{"StaleGivenTheRoyaltys", false, true, true, Repeat::once, 6, "royalty", true},
        AccountCase{"StaleBothFirstActive", false, false, true, Repeat::once, 6, "first active",
                    true, true},
        AccountCase{"StaleBothNoneActive", false, false, false, Repeat::once, 4, nullptr, true,
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// A royalty no longer in the book is not received: no assignment, no transaction, and the status
// line stays as it was.
TEST_F(ReceiveRoyalty, ARoyaltyDeletedMeanwhileChangesNothing) {
    store->setStatus("before");
    store->deleteRoyalty(quarterly);
    // Drops the deletion's own assignment so only receive() is counted.
    books.clear();
    const Book before = store->book();

    store->receive(quarterly, "298.10"_dec, berlinTime(2026, 3, 3, 11), a.id);
    EXPECT_EQ(assignments(), 0);
    EXPECT_EQ(store->book().royalties, before.royalties);
    EXPECT_EQ(store->book().transactions, before.transactions);
    EXPECT_EQ(store->status(), "before");
}

// The next statement of a repeating royalty would be expected past the
// years the money file holds: it is not lined up, and the status says so.
TEST_F(ReceiveRoyalty, NoNextStatementPastTheYear9999) {
    // Expected 15 November 9999; a quarter on lands in the year 10000.
    Book book;
    book.royalties = {Royalty{.payer = "ASCAP",
                              .expectedAmount = "50"_dec,
                              .expectedDate = berlinTime(9999, 11, 15, 0),
                              .repeats = Repeat::quarterly}};
    book.accounts = {a};
    start(book);
    store->receive(store->book().royalties[0], "50"_dec, berlinTime(2026, 3, 14, 10), a.id);
    ASSERT_EQ(store->book().royalties.size(), 1);
    EXPECT_EQ(store->book().royalties[0].status, RoyaltyStatus::received);
    EXPECT_EQ(store->book().transactions.size(), 1);
    // "$50.00" follows the en_US locale the fixture sets.
    EXPECT_EQ(store->status(), "Logged $50.00 from ASCAP. The next statement would be expected "
                               "past the year 9999, so none was lined up.");
    // An empty save error shows the book was written without a next statement.
    EXPECT_EQ(store->saveError(), QString());
}

} // namespace
} // namespace rules
