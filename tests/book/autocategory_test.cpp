/*
 * Checks the category guess of AutoCategory against its keyword rules, the book's history and the
 * sign of the amount, always through both the walk over the history and a prebuilt Index, which
 * guessBoth requires to agree. The table test pins the rule list's size, its ends and one middle
 * row, and checks that every keyword is non-empty lower case and names a default category other
 * than Transfer. The keyword cases run with a history that matches none of their payees. The
 * history tests show that a matching earlier transaction decides before keywords or sign, and a
 * seeded random sweep compares walk and index over many books.
 */
#include "book/autocategory.h"
#include "tests/support/decimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// Tests vary only payee, category and amount: the date is fixed at the epoch, each call draws a
// new random account id, and the default amount is negative.
Transaction tx(const QString& payee, const QString& category, Decimal amount = "-10"_dec) {
    return Transaction{.date = QDateTime::fromSecsSinceEpoch(0, Qt::UTC),
                       .accountID = QUuid::createUuid(),
                       .amount = amount,
                       .payee = payee,
                       .category = category};
}

// Both forms of the guess, which must agree on every input.
QString guessBoth(const QString& payee, const Decimal& amount, const QList<Transaction>& history) {
    // The walk takes the history on each call, while the index is built afresh from the same list
    // here; a mismatch is a non-fatal failure naming the payee, and the walked answer is what the
    // caller checks.
    const QString walked = AutoCategory::guess(payee, amount, history);
    const QString indexed = AutoCategory::Index(history).guess(payee, amount);
    EXPECT_EQ(walked, indexed) << payee.toStdString();
    return walked;
}

// The count and the three pinned rows fix the order of the table, which matters because earlier
// rows win when a payee holds two keywords.
TEST(AutoCategoryRules, TableShape) {
    const auto& rules = AutoCategory::rules();
    ASSERT_EQ(rules.size(), 59);
    EXPECT_EQ(rules.first(), std::make_pair(QString("royalt"), QString("Royalties")));
    EXPECT_EQ(rules[44], std::make_pair(QString("meta "), QString("Marketing & ads")));
    EXPECT_EQ(rules.last(), std::make_pair(QString("direct dep"), QString("Paycheck")));
    // Collects the default category names so that every rule can be checked to point at one of
    // them.
    QStringList defaults;
    for (const Category& c : Category::defaults())
        defaults << c.name;
    for (const auto& [keyword, category] : rules) {
        // A keyword must equal its own lower-case form; payees in any case still match in the
        // keyword cases below.
        EXPECT_EQ(keyword, keyword.toLower()) << keyword.toStdString();
        EXPECT_FALSE(keyword.isEmpty());
        EXPECT_TRUE(defaults.contains(category)) << category.toStdString();
        // No rule may file into Transfer, the category that the history lookup passes over.
        EXPECT_NE(category, "Transfer");
    }
}

// The payee is UTF-16 so that non-ASCII literals reach QString exactly; the expected category is a
// plain name.
struct KeywordCase {
    const char16_t* payee;
    Decimal amount;
    const char* category;
};

// Lets gtest print a case as its quoted payee and amount rather than as raw bytes.
void PrintTo(const KeywordCase& c, std::ostream* os) {
    *os << '"' << QString::fromUtf16(c.payee).toStdString() << "\" " << c.amount.toString();
}

class AutoCategoryKeywords : public ::testing::TestWithParam<KeywordCase> {};

TEST_P(AutoCategoryKeywords, WithoutHistory) {
    const auto& c = GetParam();
    // A history that matches nothing must behave as no history at all.
    const QList<Transaction> history{tx("Someone Else", "Gifts"), tx("Parent", "Transfer")};
    // History matches whole payees, not parts of them: "Parent" here does not match a payee that
    // merely begins with it, and the Transfer entry would be passed over anyway.
    EXPECT_EQ(guessBoth(QString::fromUtf16(c.payee), c.amount, history), c.category);
}

// Test names are case0, case1 and so on by position, so inserting a row renames every later case.
// Containment is of the lower-cased keyword with its blanks: the rule at index 44 has a trailing
// blank, so it matches a payee that goes on after that word but not one that ends with it, which
// then falls to the sign.
INSTANTIATE_TEST_SUITE_P(
    Table, AutoCategoryKeywords,
    ::testing::Values(
        // Plain containment: no word boundaries
        KeywordCase{u"Parent Teacher Association", "-20"_dec, "Rent / mortgage"},
        KeywordCase{u"First National Bank", "-20"_dec, "Taxes"},
        KeywordCase{u"Coffee House", "-4.5"_dec, "Fees & charges"},
        // Earlier rows win over later ones
        KeywordCase{u"PayPal Royalty Payout", "120"_dec, "Royalties"},
        KeywordCase{u"Shell Oil Royalties", "5"_dec, "Royalties"},
        // Case does not matter, blanks and punctuation do
        KeywordCase{u"SAFEWAY #1234", "-60"_dec, "Groceries"},
        KeywordCase{u"AT&T Wireless", "-80"_dec, "Phone & internet"},
        KeywordCase{u"T-Mobile", "-80"_dec, "Phone & internet"},
        KeywordCase{u"Meta Platforms", "-30"_dec, "Marketing & ads"},
        KeywordCase{u"Ads by Meta", "-30"_dec, "Other spending"},
        KeywordCase{u"City Gas Company", "-40"_dec, "Bills & Utilities"},
        KeywordCase{u"Gas Station", "-40"_dec, "Other spending"},
        KeywordCase{u"CD Baby", "9"_dec, "Royalties"},
        KeywordCase{u"CDBaby", "9"_dec, "Other income"},
        KeywordCase{u"PLATSTORE.EXAMPLE/BILL", "-0.99"_dec, "Subscriptions"},
        // The sign never overrides a keyword
        KeywordCase{u"Stripe", "-15"_dec, "Software sales"},
        KeywordCase{u"PayPal", "-15"_dec, "Other income"},
        KeywordCase{u"Direct Deposit ACME", "-1"_dec, "Paycheck"},
        // No keyword: the sign decides
        KeywordCase{u"Corner Bakery", "12.50"_dec, "Other income"},
        KeywordCase{u"Corner Bakery", "-12.50"_dec, "Other spending"},
        KeywordCase{u"Corner Bakery", "0"_dec, "Other spending"},
        KeywordCase{u"", "3"_dec, "Other income"},
        // Payees beyond ASCII go through the full Unicode lower-case mapping
        KeywordCase{u"\u212aROGER", "-5"_dec, "Groceries"}, // Kelvin sign lower-cases to k
        KeywordCase{u"Z\u00dcRICH WATER", "-5"_dec, "Bills & Utilities"},
        // An accent on the keyword's last letter makes it another letter
        KeywordCase{u"Paren\u0074\u0301", "-5"_dec, "Other spending"},
        KeywordCase{u"Coffe\u0301e", "-5"_dec, "Other spending"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// History lookup ignores case but compares the whole payee, so a trailing blank or a hyphen makes
// another payee, and the negative amount then gives Other spending.
TEST(AutoCategoryHistory, SamePayeeInAnyCaseDecides) {
    const QList<Transaction> history{tx("Corner Market", "Groceries")};
    for (const char* payee : {"Corner Market", "CORNER MARKET", "corner market", "cOrNeR mArKeT"})
        EXPECT_EQ(guessBoth(payee, "-5"_dec, history), "Groceries") << payee;
    // Blanks and punctuation are part of the payee.
    EXPECT_EQ(guessBoth("Corner Market ", "-5"_dec, history), "Other spending");
    EXPECT_EQ(guessBoth("Corner-Market", "-5"_dec, history), "Other spending");
}

// When two history entries match, the one earlier in the list wins; reversing the list reverses
// the answer.
TEST(AutoCategoryHistory, FirstInTheOrderGivenDecides) {
    QList<Transaction> history{tx("Corner Market", "Dining out"), tx("corner market", "Groceries")};
    EXPECT_EQ(guessBoth("Corner Market", "-5"_dec, history), "Dining out");
    std::reverse(history.begin(), history.end());
    EXPECT_EQ(guessBoth("Corner Market", "-5"_dec, history), "Groceries");
}

// Entries filed exactly as Transfer are skipped and the search goes on: a later match decides,
// else the keyword rules (as for the third history), else the sign. Lower-case "transfer" is an
// ordinary category and comes back as filed.
TEST(AutoCategoryHistory, TransferLegsArePassedOverExactlyByName) {
    QList<Transaction> history{tx("Savings", "Transfer"), tx("Savings", "Groceries")};
    EXPECT_EQ(guessBoth("savings", "-5"_dec, history), "Groceries");
    history = {tx("Savings", "Transfer")};
    EXPECT_EQ(guessBoth("savings", "5"_dec, history), "Other income");
    history = {tx("Shell", "Transfer")};
    EXPECT_EQ(guessBoth("Shell", "-5"_dec, history), "Car & gas");
    // Only the exact name is a transfer leg.
    history = {tx("Savings", "transfer"), tx("Savings", "Groceries")};
    EXPECT_EQ(guessBoth("Savings", "-5"_dec, history), "transfer");
}

// A matching history entry is returned as filed, whatever the keyword or sign say, even a name
// that is no category or the empty name, which counts as an answer and not as a miss.
TEST(AutoCategoryHistory, BeatsKeywordsAndSign) {
    const QList<Transaction> history{
        tx("Corner Market", "Groceries"),
        tx("Shell", "Dining out"),
        tx("Old Payee", "No Longer A Category"),
        tx("Blank Filed", ""),
    };
    EXPECT_EQ(guessBoth("Corner Market", "25"_dec, history), "Groceries"); // a refund
    EXPECT_EQ(guessBoth("SHELL", "-40"_dec, history), "Dining out");
    EXPECT_EQ(guessBoth("old payee", "-1"_dec, history), "No Longer A Category");
    EXPECT_EQ(guessBoth("Blank Filed", "-1"_dec, history), "");
}

// The empty payee is an ordinary key: it matches empty history payees, skipping the Transfer one,
// and with only that one left the negative amount decides.
TEST(AutoCategoryHistory, EmptyPayeeMatchesEmptyPayee) {
    QList<Transaction> history{tx("Somebody", "Health"), tx("", "Transfer"), tx("", "Gifts")};
    EXPECT_EQ(guessBoth("", "-5"_dec, history), "Gifts");
    history.removeLast();
    EXPECT_EQ(guessBoth("", "-5"_dec, history), "Other spending");
}

// Payees compare regardless of case and of composed or decomposed form, for Greek too; only a
// different accent makes a different letter.
TEST(AutoCategoryHistory, CanonicallyEquivalentPayeesAreEqual) {
    // Decomposed in the book, composed and upper case as typed.
    const QList<Transaction> history{tx(QString::fromUtf16(u"Cafe\u0301 Luna"), "Dining out"),
                                     tx(QString::fromUtf16(u"\u0394\u0395\u0397"), "Taxes")};
    EXPECT_EQ(guessBoth(QString::fromUtf16(u"CAF\u00c9 LUNA"), "-5"_dec, history), "Dining out");
    EXPECT_EQ(guessBoth(QString::fromUtf16(u"caf\u00e9 luna"), "-5"_dec, history), "Dining out");
    EXPECT_EQ(guessBoth(QString::fromUtf16(u"\u03b4\u03b5\u03b7"), "-5"_dec, history), "Taxes");
    // A different accent is a different payee.
    EXPECT_EQ(guessBoth(QString::fromUtf16(u"caf\u00e8 luna"), "-5"_dec, history),
              "Other spending");
}

// The index must give what the walk gives, whatever the payees: random
// histories over an alphabet full of case, composition and keyword traps.
TEST(AutoCategoryIndex, AgreesWithTheWalkOnRandomBooks) {
    // Plain letters, keyword fragments, blanks, a hyphen, precomposed and decomposed forms and a
    // lone combining mark, so joined pieces also form new compositions across their boundaries.
    const QStringList pieces{"a",      "B",      "rent",    "SHELL",        " ",      "-",
                             "meta ",  "\u00e9", "E\u0301", "\u0130",       "\u0131", "\u03a3",
                             "\u03c2", "\u03c3", "\u00df",  "SS",           "\u212a", "k",
                             "\u0301", "FEE",    "\u1e9e",  "\u0041\u030a", "\u00c5", "\u212b"};
    // Both spellings of transfer and the empty name are included, so the Transfer skip and empty
    // answers are exercised on both paths.
    const QStringList categories{"H1", "H2", "H3", "Transfer", "transfer", "", "H4"};
    const Decimal amounts[] = {"-5"_dec, "0"_dec, "5"_dec};
    // A fixed seed keeps every run on the same books, so a failure names a book that can be
    // replayed.
    std::mt19937 rng(20260514);
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    auto randomPayee = [&] {
        QString p;
        // A payee has 0 to 4 pieces, so the empty payee comes up too.
        for (int i = pick(5); i > 0; --i)
            p += pieces[pick(int(pieces.size()))];
        return p;
    };

    int guesses = 0, fromHistory = 0, viaVariant = 0;
    for (int book = 0; book < 300; ++book) {
        QStringList pool;
        // 1 to 12 payees per book and 0 to 39 transactions drawn from them, so payees repeat and
        // some histories are empty.
        for (int i = pick(12) + 1; i > 0; --i)
            pool << randomPayee();
        QList<Transaction> history;
        for (int i = pick(40); i > 0; --i)
            history << tx(pool[pick(int(pool.size()))], categories[pick(int(categories.size()))]);
        // Built once per book and queried for every query, while the walk takes the history again
        // on each call.
        const AutoCategory::Index index(history);

        QStringList queries;
        // Each payee is queried as is, upper-cased, lower-cased, decomposed, and upper-cased then
        // composed, plus one fresh random payee that may match nothing.
        for (const QString& p : pool)
            queries << p << p.toUpper() << p.toLower() << p.normalized(QString::NormalizationForm_D)
                    << p.toUpper().normalized(QString::NormalizationForm_C) << randomPayee();
        for (const QString& q : queries) {
            const Decimal amount = amounts[pick(3)];
            const QString walked = AutoCategory::guess(q, amount, history);
            ASSERT_EQ(index.guess(q, amount), walked) << "book " << book;
            ++guesses;
            // Results that can only come from the random categories are counted as answers from
            // the history.
            if (walked.startsWith('H') || walked.isEmpty() || walked == "transfer") {
                ++fromHistory;
                // Such an answer for a query not spelled as any payee of the book shows that a
                // variant spelling matched.
                if (!pool.contains(q)) ++viaVariant;
            }
        }
    }
    // The comparison is only worth something if the history often decides,
    // also for payees spelled differently from the book.
    EXPECT_GT(fromHistory, guesses / 4);
    // Both floors fail a sweep where nearly every answer came from keywords or sign, which would
    // leave the history path of the index untested.
    EXPECT_GT(viaVariant, guesses / 20);
}

} // namespace
