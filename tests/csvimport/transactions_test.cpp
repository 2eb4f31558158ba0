/*
 * Checks the transactions CSVImporter builds from a file: the import hash text and its SHA-256,
 * how a re-import and same-day duplicates are skipped, how the amount comes from an amount column
 * or from debit and credit columns, the defaults for a missing payee or category, and rows the
 * book could not hold. Each fixture sets a fixed clock. Most use UTC, so the day numbers in the
 * expected hash texts are plain days since 1970-01-01, where 01/05/2026 is day 20458. The open
 * helper reads bytes into an importer, and the hashes helper lists each new transaction's hash in
 * order, with "-" for none.
 */
#include "csvimport/importer.h"
#include "platform/clock.h"
#include "tests/support/decimal.h"
#include "tests/support/times.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

// kAccountText is kAccount upper-cased and without braces, the form the hash texts use.
const QUuid kAccount("{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}");
const QString kAccountText = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";

// Hex SHA-256 of the text's UTF-8 bytes, used to build the expected hashes.
QString sha256(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Chooses the category from the amount's sign alone, so a test can see that the callback received
// the amount.
QString byAmount(const QString&, const Decimal& amount) {
    return amount.sign() > 0 ? "Paycheck" : "Other spending";
}

// Days are counted in UTC, so a UTC user sees the plain day numbers.
class Import : public ::testing::Test {
protected:
    FixedClock clock{utcTime(2026, 2, 1, 12, 0), QTimeZone::utc()};
    ScopedClock scoped{clock};

    // A failed open records a failure but returns an importer read from "Date", so the test body
    // can go on without an empty optional.
    static CSVImporter open(const char* text) {
        auto imp = CSVImporter::fromBytes(QByteArray(text));
        EXPECT_TRUE(imp.has_value());
        return imp ? *imp : *CSVImporter::fromText("Date");
    }
    static QStringList hashes(const CSVImporter::Result& r) {
        QStringList out;
        for (const Transaction& t : r.newTransactions)
            out.append(t.importHash.value_or("-"));
        return out;
    }
};

// Has one preamble line before the header, a quoted payee holding a comma, and a row whose date
// cannot be read, which counts as bad.
const char* kSelfTestFile = "Bank export,,\n"
                            "Posting Date,Description,Amount\n"
                            "01/05/2026,\"COFFEE, DOWNTOWN\",-4.50\n"
                            "01/06/2026,PAYROLL,1500.00\n"
                            "not a date,BAD,1\n";

// A line whose date or amount the book could not hold is unreadable: it
// would make the money file unwritable, or a total overflow.
TEST_F(Import, LinesTheBookCouldNotHoldAreUnreadable) {
    // The first date is 04:00 UTC on 1 January 10000. An amount of 1e28 is rejected in either
    // sign, while 28 nines with two decimals is kept. So only "Largest" survives and three rows
    // are bad.
    const auto signedAmounts = open("Date,Description,Amount\n"
                                    "9999-12-31T23:00:00-05:00,Past the year 9999,-1\n"
                                    "01/05/2026,Huge,10000000000000000000000000000\n"
                                    "01/05/2026,Huge too,-1e28\n"
                                    "01/05/2026,Largest,9999999999999999999999999999.99\n")
                                   .transactions(kAccount, {}, byAmount);
    EXPECT_EQ(signedAmounts.bad, 3);
    ASSERT_EQ(signedAmounts.newTransactions.size(), 1);
    EXPECT_EQ(signedAmounts.newTransactions[0].payee, QStringLiteral("Largest"));

    // The same bound holds when the amount comes from a debit or credit column.
    const auto split = open("Date,Description,Debit,Credit\n"
                            "01/05/2026,Huge debit,1e28,\n"
                            "01/05/2026,Huge credit,,1e28\n")
                           .transactions(kAccount, {}, byAmount);
    EXPECT_EQ(split.bad, 2);
    EXPECT_TRUE(split.newTransactions.isEmpty());
}

TEST_F(Import, HashOfTheDocumentedExample) {
    // Day 20458 is 01/05/2026 counted from 1970-01-01. The amount -4.50 is written -4.5, and the
    // payee keeps its comma because the fields are separated by "|".
    const QString text = kAccountText + "|20458|-4.5|coffee, downtown";
    const QString expected = "ce2a70fdeafcff396a9aa0e67d8b8a1a6ce02da5785bca7b176986453381a415";
    ASSERT_EQ(sha256(text), expected);

    const auto r = open(kSelfTestFile).transactions(kAccount, {}, byAmount);
    ASSERT_EQ(r.newTransactions.size(), 2);
    EXPECT_EQ(r.newTransactions.at(0).importHash, expected);
    // 1500.00 is written 1500, and the payee is lower-cased.
    EXPECT_EQ(r.newTransactions.at(1).importHash, sha256(kAccountText + "|20459|1500|payroll"));
}

TEST_F(Import, SelfTestFileThenReimport) {
    const CSVImporter imp = open(kSelfTestFile);
    const auto first = imp.transactions(kAccount, {}, byAmount);
    ASSERT_EQ(first.newTransactions.size(), 2);
    EXPECT_EQ(first.skipped, 0);
    EXPECT_EQ(first.bad, 1);

    const Transaction& coffee = first.newTransactions.at(0);
    EXPECT_EQ(coffee.date, utcTime(2026, 1, 5, 0, 0));
    EXPECT_EQ(coffee.accountID, kAccount);
    EXPECT_EQ(coffee.amount, "-4.5"_dec);
    EXPECT_EQ(coffee.payee, "COFFEE, DOWNTOWN");
    EXPECT_EQ(coffee.category, "Other spending");
    EXPECT_EQ(coffee.note, "Imported");
    EXPECT_TRUE(coffee.cleared);
    EXPECT_EQ(coffee.kind, TxKind::expense);
    EXPECT_FALSE(coffee.transferPairID);
    const Transaction& pay = first.newTransactions.at(1);
    EXPECT_EQ(pay.amount, "1500"_dec);
    EXPECT_EQ(pay.category, "Paycheck");
    EXPECT_EQ(pay.kind, TxKind::deposit);
    EXPECT_NE(coffee.id, pay.id);

    // The category is not part of the hash, so a different categorize callback still skips both
    // lines.
    const auto second =
        imp.transactions(kAccount, first.newTransactions,
                         [](const QString&, const Decimal&) { return QString("Other spending"); });
    EXPECT_TRUE(second.newTransactions.isEmpty());
    EXPECT_EQ(second.skipped, 2);
    EXPECT_EQ(second.bad, 1);

    // The account is part of the hash: another account takes the lines again.
    const auto other = imp.transactions(QUuid::createUuid(), first.newTransactions, byAmount);
    EXPECT_EQ(other.newTransactions.size(), 2);
}

TEST_F(Import, SameDayDuplicatesAreKeptAndStillSkippedOnReimport) {
    const CSVImporter imp = open("Date,Description,Amount\n"
                                 "01/05/2026,Coffee,-4.50\n"
                                 "01/05/2026,COFFEE,-4.5\n"
                                 "01/05/2026,Bagel,-3\n"
                                 "01/05/2026, coffee ,-4.50\n");
    const auto first = imp.transactions(kAccount, {}, byAmount);
    ASSERT_EQ(first.newTransactions.size(), 4);
    EXPECT_EQ(first.skipped, 0);
    // "Coffee", "COFFEE" and " coffee ", at -4.50 or -4.5, all give one hash text. The Bagel row
    // between them does not reset the count, so the copies get no suffix, "|2" and "|3".
    const QString plain = kAccountText + "|20458|-4.5|coffee";
    EXPECT_EQ(hashes(first),
              (QStringList{sha256(plain), sha256(plain + "|2"),
                           sha256(kAccountText + "|20458|-3|bagel"), sha256(plain + "|3")}));

    const auto again = imp.transactions(kAccount, first.newTransactions, byAmount);
    EXPECT_TRUE(again.newTransactions.isEmpty());
    EXPECT_EQ(again.skipped, 4);

    // A later download overlapping the same day holds the same lines plus one.
    const CSVImporter later = open("Date,Description,Amount\n"
                                   "01/05/2026,Coffee,-4.50\n"
                                   "01/05/2026,Coffee,-4.50\n"
                                   "01/05/2026,Bagel,-3\n"
                                   "01/05/2026,Coffee,-4.50\n"
                                   "01/06/2026,Coffee,-4.50\n");
    // The later file's first three coffees and its bagel give the same four hashes and are
    // skipped. The coffee on 01/06 is day 20459 and is new.
    const auto overlap = later.transactions(kAccount, first.newTransactions, byAmount);
    ASSERT_EQ(overlap.newTransactions.size(), 1);
    EXPECT_EQ(overlap.skipped, 4);
    EXPECT_EQ(overlap.newTransactions.at(0).importHash,
              sha256(kAccountText + "|20459|-4.5|coffee"));

    // A book that took only the first coffee gets the other two now.
    const auto mended = imp.transactions(kAccount, {first.newTransactions.at(0)}, byAmount);
    // Only the first coffee's hash is known. The second and third copies still get "|2" and "|3",
    // because the count includes the skipped copy.
    EXPECT_EQ(mended.newTransactions.size(), 3);
    EXPECT_EQ(mended.skipped, 1);
}

// An empty amount means the row must be counted as bad.
struct AmountCase {
    const char* name;
    const char* row; // Date,Description,Debit,Credit[,Amount]
    std::optional<Decimal> amount;
};

// Lets gtest print each case by its name.
void PrintTo(const AmountCase& c, std::ostream* os) {
    *os << c.name;
}

class Amounts : public ::testing::TestWithParam<AmountCase> {
protected:
    FixedClock clock{utcTime(2026, 2, 1, 12, 0), QTimeZone::utc()};
    ScopedClock scoped{clock};
};

TEST_P(Amounts, DebitAndCreditColumns) {
    const AmountCase& c = GetParam();
    // With this header the guess maps date to 0, description to 1, debit to 2, credit to 3 and
    // amount to 4, with no category. A four-cell row leaves the amount empty, so debit and credit
    // decide.
    const QByteArray text = QByteArray("Date,Description,Debit,Credit,Amount\n") + c.row + "\n";
    const auto imp = CSVImporter::fromBytes(text);
    ASSERT_TRUE(imp);
    ASSERT_EQ(imp->mapping, (CSVImporter::Mapping{0, 1, 4, 2, 3, std::nullopt}));
    const auto r = imp->transactions(kAccount, {}, byAmount);
    if (!c.amount) {
        EXPECT_TRUE(r.newTransactions.isEmpty());
        EXPECT_EQ(r.bad, 1);
        return;
    }
    ASSERT_EQ(r.newTransactions.size(), 1);
    EXPECT_EQ(r.newTransactions.at(0).amount, *c.amount);
}

// For bothSides, 10 minus 1.25 gives 8.75. For amountWins, (12.00) reads as -12 and the debit is
// never consulted. A readable zero amount likewise blocks the debit, and zero counts as bad.
INSTANTIATE_TEST_SUITE_P(
    Cases, Amounts,
    ::testing::Values(AmountCase{"debitOnly", "01/05/2026,x,4.50,", "-4.5"_dec},
                      AmountCase{"negativeDebitSignIgnored", "01/05/2026,x,-4.50,", "-4.5"_dec},
                      AmountCase{"creditOnly", "01/05/2026,x,,100", "100"_dec},
                      AmountCase{"creditSignCounts", "01/05/2026,x,,-100", "-100"_dec},
                      AmountCase{"bothSides", "01/05/2026,x,$1.25,10", "8.75"_dec},
                      AmountCase{"bothEqualIsZero", "01/05/2026,x,5,5", std::nullopt},
                      AmountCase{"neitherSide", "01/05/2026,x,,", std::nullopt},
                      AmountCase{"unreadableSides", "01/05/2026,x,abc,n/a", std::nullopt},
                      AmountCase{"amountWins", "01/05/2026,x,4.50,,(12.00)", "-12"_dec},
                      AmountCase{"zeroAmountIsBadEvenWithDebit", "01/05/2026,x,4.50,,0.00",
                                 std::nullopt},
                      AmountCase{"noDate", ",x,4.50,,", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Import, ShortRowsEmptyPayeeAndCategoryColumn) {
    // The first row holds only a date and an amount, and the third has a payee of spaces and an
    // empty category. Both become "Imported" and ask the callback, which answers with the payee
    // and the amount. The hash uses the lower-cased default payee.
    const CSVImporter imp = open("Date,Amount,Description,Category\n"
                                 "01/05/2026,-3\n"
                                 "01/05/2026,-7,Cinema,Fun\n"
                                 "01/05/2026,9,  ,\n");
    int asked = 0;
    const auto r = imp.transactions(kAccount, {}, [&](const QString& payee, const Decimal& a) {
        ++asked;
        return payee + " " + a.toQString();
    });
    ASSERT_EQ(r.newTransactions.size(), 3);
    EXPECT_EQ(r.bad, 0);
    EXPECT_EQ(asked, 2); // the row with its own category is not asked about
    EXPECT_EQ(r.newTransactions.at(0).payee, "Imported");
    EXPECT_EQ(r.newTransactions.at(0).category, "Imported -3");
    EXPECT_EQ(r.newTransactions.at(0).importHash, sha256(kAccountText + "|20458|-3|imported"));
    EXPECT_EQ(r.newTransactions.at(1).category, "Fun");
    EXPECT_EQ(r.newTransactions.at(2).payee, "Imported");
    EXPECT_EQ(r.newTransactions.at(2).category, "Imported 9");
}

TEST_F(Import, OnlyHeaderGivesNothing) {
    // A header with no rows gives no transactions and counts nothing as bad or skipped.
    const auto r = open("Date,Description,Amount\n").transactions(kAccount, {}, byAmount);
    EXPECT_TRUE(r.newTransactions.isEmpty());
    EXPECT_EQ(r.skipped, 0);
    EXPECT_EQ(r.bad, 0);
}

TEST_F(Import, DayNumberTruncatesTowardZero) {
    // Midnight of 31 December 1969 in New York is 05:00 UTC: -0.79 days, so 0.
    FixedClock ny{utcTime(2026, 2, 1, 12, 0), newYorkZone()};
    ScopedClock pinned{ny};
    const auto r = open("Date,Description,Amount\n"
                        "12/31/1969,x,1\n"
                        "12/30/1969,x,1\n"
                        "01/05/2026,x,1\n")
                       .transactions(kAccount, {}, byAmount);
    // 12/30/1969 comes to -1.79 days and truncates to -1. Flooring would have given -1 and -2 for
    // the first two rows.
    EXPECT_EQ(hashes(r),
              (QStringList{sha256(kAccountText + "|0|1|x"), sha256(kAccountText + "|-1|1|x"),
                           sha256(kAccountText + "|20458|1|x")}));
}

// A hash counts as known whatever account holds it. elsewhere carries this account's coffee hash
// under a new account id, so coffee is skipped. manual has no hash and matches nothing.
TEST_F(Import, ExistingHashesFromAnyAccountAreKnown) {
    const CSVImporter imp = open(kSelfTestFile);
    Transaction elsewhere;
    elsewhere.accountID = QUuid::createUuid();
    elsewhere.importHash = sha256(kAccountText + "|20458|-4.5|coffee, downtown");
    Transaction manual; // no import hash at all
    const auto r = imp.transactions(kAccount, {manual, elsewhere}, byAmount);
    EXPECT_EQ(r.newTransactions.size(), 1);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(r.bad, 1);
}

} // namespace
