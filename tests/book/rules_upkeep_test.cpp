/*
 * Checks the store's upkeep rules: saving and deleting bills, royalties and accounts, refusing to
 * delete an account that transactions still name, the category names offered for income and
 * spending, and the due dates a bill gets inside a range. The record tests are written once and
 * run for each kind through small trait structs. These say where the kind lives in the book and
 * which store calls save and delete it. Each query test also checks that it assigned nothing.
 */
#include "tests/book/rules_fixture.h"

#include <QStringList>

namespace rules {
namespace {

// ---- Storing and deleting records ------------------------------------------
// The three kinds of record share one rule: replaced where they stand, or
// appended; deletes remove every record with the id and assign even when
// nothing matched.

struct Bills {
    using Record = Bill;
    // Maps the shared record tests onto bills; list returns the book's list by reference so a test
    // can fill it in place.
    static QList<Bill>& list(Book& b) { return b.bills; }
    static Bill make(const char* name) { return Bill{.name = name}; }
    static void rename(Bill& r, const char* name) { r.name = name; }
    static void save(Store& s, const Bill& r) { s.saveBill(r); }
    static void remove(Store& s, const Bill& r) { s.deleteBill(r); }
};
struct Royalties {
    using Record = Royalty;
    static QList<Royalty>& list(Book& b) { return b.royalties; }
    // For royalties the payer is the name the shared tests set and rename.
    static Royalty make(const char* name) { return Royalty{.payer = name}; }
    static void rename(Royalty& r, const char* name) { r.payer = name; }
    static void save(Store& s, const Royalty& r) { s.saveRoyalty(r); }
    static void remove(Store& s, const Royalty& r) { s.deleteRoyalty(r); }
};
struct Accounts {
    using Record = Account;
    static QList<Account>& list(Book& b) { return b.accounts; }
    static Account make(const char* name) { return Account{.name = name}; }
    static void rename(Account& r, const char* name) { r.name = name; }
    static void save(Store& s, const Account& r) { s.saveAccount(r); }
    // Without transactions an account goes like the other records.
    static void remove(Store& s, const Account& r) { s.deleteAccount(r); }
};

template <typename Kind> class RecordUpkeep : public RulesTest {
protected:
    using Record = typename Kind::Record;
    // Copies the book because Kind::list takes a non-const Book.
    QList<Record> stored() const {
        Book b = store->book();
        return Kind::list(b);
    }
};
using RecordKinds = ::testing::Types<Bills, Royalties, Accounts>;
// Each TYPED_TEST below runs once per kind in RecordKinds.
TYPED_TEST_SUITE(RecordUpkeep, RecordKinds);

// A record whose id is already stored is replaced where it stands, here at index 1. A new one goes
// to the end, and each save is one assignment.
TYPED_TEST(RecordUpkeep, SaveReplacesInPlaceOrAppends) {
    using K = TypeParam;
    const auto a = K::make("A"), b = K::make("B"), c = K::make("C");
    Book book;
    K::list(book) = {a, b, c};
    this->start(book);

    auto edited = b;
    // rename keeps the id, so the store matches the edit to b.
    K::rename(edited, "B edited");
    K::save(*this->store, edited);
    EXPECT_EQ(this->stored(), (QList<typename K::Record>{a, edited, c}));
    EXPECT_EQ(this->assignments(), 1);

    const auto added = K::make("D");
    K::save(*this->store, added);
    EXPECT_EQ(this->stored(), (QList<typename K::Record>{a, edited, c, added}));
    EXPECT_EQ(this->assignments(), 2);
    // Nothing else of the book moved.
    EXPECT_EQ(this->store->book().categories, Category::defaults());
}

// Every record with the id goes, so a duplicated id leaves no copy behind; a delete that matches
// nothing still assigns the book.
TYPED_TEST(RecordUpkeep, DeleteRemovesEveryCopyAndAssignsEvenWhenNoneMatched) {
    using K = TypeParam;
    const auto a = K::make("A"), b = K::make("B"), c = K::make("C");
    auto twin = b;
    K::rename(twin, "B twin"); // same id, as a hand-edited file may hold
    Book book;
    K::list(book) = {a, b, c, twin};
    this->start(book);

    K::remove(*this->store, b);
    EXPECT_EQ(this->stored(), (QList<typename K::Record>{a, c}));
    EXPECT_EQ(this->assignments(), 1);

    // One more assignment, although the list is unchanged.
    K::remove(*this->store, K::make("never stored"));
    EXPECT_EQ(this->stored(), (QList<typename K::Record>{a, c}));
    EXPECT_EQ(this->assignments(), 2);
}

// ---- Accounts in use --------------------------------------------------------

class AccountUpkeep : public RulesTest {};

// An account that a transaction names cannot be deleted, and the attempt assigns nothing. Once the
// last such transaction is gone, the delete goes through, and bills naming the account are left as
// they are.
TEST_F(AccountUpkeep, AnAccountWithATransferLegIsKeptUntilTheLegIsGone) {
    const Account main{.name = "Main"}, spare{.name = "Spare", .archived = true};
    const Bill rent{.name = "Rent", .accountID = spare.id};
    Book book;
    book.accounts = {main, spare};
    book.bills = {rent};
    start(book);
    // Moves 50 from Main into the archived Spare, which makes one leg in each account.
    store->transfer(main.id, spare.id, "50"_dec, berlinTime(2026, 3, 1, 9), {});
    books.clear();

    // Archived or not, the incoming leg ties the account to the book.
    EXPECT_TRUE(store->hasTransactions(spare));
    // Refused: no assignment, and both accounts remain.
    store->deleteAccount(spare);
    EXPECT_EQ(assignments(), 0);
    EXPECT_EQ(store->book().accounts, (QList<Account>{main, spare}));

    const auto incoming = store->book().transactions.first();
    store->deleteTransaction(incoming); // both legs go
    ASSERT_TRUE(store->book().transactions.isEmpty());
    books.clear();

    EXPECT_FALSE(store->hasTransactions(spare));
    store->deleteAccount(spare);
    EXPECT_EQ(assignments(), 1);
    EXPECT_EQ(store->book().accounts, QList<Account>{main});
    // The bill still names the account that is gone.
    EXPECT_EQ(store->book().bills.first().accountID, spare.id);
    // account() finds nothing for the removed id.
    EXPECT_FALSE(store->account(spare.id).has_value());
}

// ---- Category names ---------------------------------------------------------

using CategoryNames = RulesTest;

// categories(flag) lists, in stored order and with duplicates kept, the names whose second field
// matches the flag. Only a name equal to "Transfer" exactly is left out, so "transfer" and
// "Transfer " pass.
TEST_F(CategoryNames, LeaveOutOnlyTransferExactly) {
    const QStringList spending = store->categories(false);
    // The default categories split 17 to spending and 8 to income.
    ASSERT_EQ(spending.size(), 17);
    EXPECT_EQ(spending.first(), "Rent / mortgage");
    EXPECT_EQ(spending.last(), "Other spending");
    EXPECT_FALSE(spending.contains("Transfer"));
    const QStringList income = store->categories(true);
    ASSERT_EQ(income.size(), 8);
    EXPECT_EQ(income.first(), "Royalties");
    EXPECT_EQ(income.last(), "Other income");

    Book book;
    book.categories = {{"Gigs", true, {}},       {"transfer", false, {}},
                       {"Transfer", true, {}},   {"Gigs", true, "100"_dec},
                       {"Transfer ", false, {}}, {"Rent", false, "900"_dec}};
    start(book);
    // The income "Transfer" is dropped; both "Gigs" stay.
    EXPECT_EQ(store->categories(true), (QStringList{"Gigs", "Gigs"}));
    EXPECT_EQ(store->categories(false), (QStringList{"transfer", "Transfer ", "Rent"}));
    EXPECT_EQ(assignments(), 0);
}

// ---- Due dates inside a range ------------------------------------------------

struct DueCase {
    // One bill's repeat and due date, the range bounds, and the dates expected inside them.
    const char* name;
    Repeat repeats;
    QDateTime due;
    QDateTime lower, upper;
    QList<QDateTime> expected;
};

void PrintTo(const DueCase& c, std::ostream* os) {
    *os << c.name;
}

class DueDates : public RulesTest, public ::testing::WithParamInterface<DueCase> {};

// Candidates start at the due date and step by the repeat. Those inside the range, both ends
// included, are returned, and the walk stops after 400 candidates.
TEST_P(DueDates, WalkFromTheDueDate) {
    const auto& c = GetParam();
    const Bill bill{.name = "Bill", .due = c.due, .repeats = c.repeats};
    EXPECT_EQ(store->dueDates(bill, DateRange{c.lower, c.upper}), c.expected);
    EXPECT_EQ(assignments(), 0);
}

// Built lazily: the table needs the time zone database.
std::vector<DueCase> dueCases() {
    // 399 weeks on from 1 January 2018 09:00 is 25 August 2025 09:00, the 400th candidate. The
    // 401st, 1 September, lies inside the later range but is never reached.
    const QDateTime weeklyStart = berlinTime(2018, 1, 1, 9);
    // A monthly step that overshoots a month end clamps to the month's last day and then steps
    // from the clamped day: 31 January gives 28 February, 28 March and 28 April, and in 2028 gives
    // 29 February and 29 March. A range that ends one second before a due date, or starts one
    // second after it, leaves that date out.
    return {
        {"NextMonthOnly",
         Repeat::monthly,
         berlinTime(2026, 3, 15, 12),
         berlinTime(2026, 4, 1, 0),
         berlinTime(2026, 4, 30, 23, 59, 59),
         {berlinTime(2026, 4, 15, 12)}},
        {"BothEndsInclusive",
         Repeat::monthly,
         berlinTime(2026, 3, 15, 12),
         berlinTime(2026, 3, 15, 12),
         berlinTime(2026, 4, 15, 12),
         {berlinTime(2026, 3, 15, 12), berlinTime(2026, 4, 15, 12)}},
        {"UpperEndOneSecondShort",
         Repeat::monthly,
         berlinTime(2026, 3, 15, 12),
         berlinTime(2026, 3, 15, 12),
         berlinTime(2026, 4, 15, 11, 59, 59),
         {berlinTime(2026, 3, 15, 12)}},
        {"LowerEndOneSecondLate",
         Repeat::monthly,
         berlinTime(2026, 3, 15, 12),
         berlinTime(2026, 3, 15, 12, 0, 1),
         berlinTime(2026, 4, 15, 12),
         {berlinTime(2026, 4, 15, 12)}},
        {"EndOfMonthClampsAndStays",
         Repeat::monthly,
         berlinTime(2026, 1, 31, 9),
         berlinTime(2026, 1, 1, 0),
         berlinTime(2026, 4, 30, 0),
         {berlinTime(2026, 1, 31, 9), berlinTime(2026, 2, 28, 9), berlinTime(2026, 3, 28, 9),
          berlinTime(2026, 4, 28, 9)}},
        {"EndOfMonthInALeapYear",
         Repeat::monthly,
         berlinTime(2028, 1, 31, 9),
         berlinTime(2028, 2, 1, 0),
         berlinTime(2028, 3, 31, 0),
         {berlinTime(2028, 2, 29, 9), berlinTime(2028, 3, 29, 9)}},
        // 29 March 2026 clocks go forward: the time of day stays 09:00.
        {"WeeklyKeepsTheClockTime",
         Repeat::weekly,
         berlinTime(2026, 3, 20, 9),
         berlinTime(2026, 3, 21, 0),
         berlinTime(2026, 4, 4, 0),
         {berlinTime(2026, 3, 27, 9), berlinTime(2026, 4, 3, 9)}},
        {"OnceInside",
         Repeat::once,
         berlinTime(2026, 3, 15, 12),
         berlinTime(2026, 3, 1, 0),
         berlinTime(2026, 3, 31, 0),
         {berlinTime(2026, 3, 15, 12)}},
        {"OnceBefore",
         Repeat::once,
         berlinTime(2026, 3, 15, 12),
         berlinTime(2026, 4, 1, 0),
         berlinTime(2026, 4, 30, 0),
         {}},
        {"RangeEndsBeforeTheDueDate",
         Repeat::weekly,
         berlinTime(2026, 3, 15, 12),
         berlinTime(2026, 3, 1, 0),
         berlinTime(2026, 3, 15, 11, 59, 59),
         {}},
        // The due date is candidate 1, so candidate 400 lies 399 weeks on.
        {"FourHundredthCandidateStillCounts",
         Repeat::weekly,
         weeklyStart,
         berlinTime(2025, 8, 25, 9),
         berlinTime(2025, 9, 30, 0),
         {berlinTime(2025, 8, 25, 9)}},
        {"WalkStopsAfterFourHundred",
         Repeat::weekly,
         weeklyStart,
         berlinTime(2025, 8, 25, 9, 0, 1),
         berlinTime(2025, 9, 30, 0),
         {}},
    };
}

INSTANTIATE_TEST_SUITE_P(Bills, DueDates, ::testing::ValuesIn(dueCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rules
