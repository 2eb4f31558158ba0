/*
 * Tests the book codec MoneyFile: exact bytes of a worked example against a stored file, round
 * trips of a book using every enum case and awkward text, how amounts, dates and UUIDs are written
 * and read, encode refusals that name record and field, lenient reading of nulls, unknown members,
 * whitespace, escapes and member order, and strict refusals. Reading tests start from a document
 * the writer produced and edit it with replaceOnce, which fails the test when the edited text is
 * absent or repeated. The closing sweep uses simdjson as an oracle: any document it rejects must
 * be rejected here too.
 */
#include "book/codec.h"
#include "tests/book/book_compare.h"
#include "tests/support/decimal.h"
#include "tests/support/times.h"

#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <simdjson.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

// 0000-01-01T00:00:00Z, the first instant the file holds (QDate has no
// year 0: its year -1 is the year 0 of the file's calendar).
QDateTime yearZero() {
    // The count is negative since year zero lies before the epoch; the range tests step one second
    // or one millisecond below it.
    return QDateTime::fromSecsSinceEpoch(-62167219200, Qt::UTC);
}

// The data directory comes from a compile-time macro; a file that fails to open records a failure
// and yields empty bytes, so content checks fail as well.
QByteArray readData(const char* name) {
    QFile file(QStringLiteral(TILLORA_BOOK_TEST_DATA "/") + QString::fromUtf8(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// On a refusal the test fails and an empty string comes back, so a byte comparison fails instead
// of value() throwing.
std::string encoded(const Book& book) {
    const std::optional<QByteArray> bytes = MoneyFile::encode(book);
    EXPECT_TRUE(bytes.has_value());
    return bytes ? bytes->toStdString() : std::string();
}

// On a refusal the test fails with the reader's error and an empty Book comes back, so later
// checks see no records rather than throwing.
Book decoded(const QByteArray& bytes) {
    QString error;
    std::optional<Book> book = MoneyFile::decode(bytes, &error);
    EXPECT_TRUE(book.has_value()) << error.toStdString();
    return book.value_or(Book{});
}

// Replaces the one place where `from` stands; fails the test when it stands
// nowhere or more than once, so a case cannot silently test nothing.
QByteArray replaceOnce(QByteArray doc, const QByteArray& from, const QByteArray& to) {
    const qsizetype at = doc.indexOf(from);
    EXPECT_GE(at, 0) << "not found: " << from.toStdString();
    EXPECT_EQ(doc.indexOf(from, at + 1), -1) << "found twice: " << from.toStdString();
    // Leaving the document unchanged lets the caller go on; a strictness case then also fails its
    // check that the edit changed something.
    if (at < 0) return doc;
    return doc.replace(at, from.size(), to);
}

// ---- The worked example -----------------------------------------------------

const QUuid kExampleAccount("{0f3c2a4e-8b1d-4c6e-9a7b-5d2e1f3a4b6c}");
const QUuid kExampleTx("{7a1e9c3b-2d4f-4b8a-8c6d-1e2f3a4b5c6d}");

// Fields not set here keep their defaults, so the stored file also pins how defaults are written.
Book workedExample() {
    Book book;
    book.accounts.append(Account{.id = kExampleAccount, .name = QStringLiteral("Test checking")});
    book.transactions.append(Transaction{.id = kExampleTx,
                                         .date = utcTime(2026, 1, 31, 9),
                                         .accountID = kExampleAccount,
                                         .amount = "-19.99"_dec,
                                         .payee = QStringLiteral("Test"),
                                         .category = QStringLiteral("Shopping")});
    return book;
}

// Byte equality pins member order, indentation, number form and UUID case, all of which come from
// the writer.
TEST(MoneyFileFormat, WorkedExampleIsWrittenByteForByte) {
    EXPECT_EQ(encoded(workedExample()), readData("worked_example.json").toStdString());
}

// Optional members absent from the stored file must stay absent, not become empty values.
TEST(MoneyFileFormat, WorkedExampleReadsBack) {
    const Book book = decoded(readData("worked_example.json"));
    expectSameBook(book, workedExample());
    ASSERT_EQ(book.transactions.size(), 1);
    EXPECT_FALSE(book.transactions[0].transferPairID.has_value());
    EXPECT_FALSE(book.transactions[0].importHash.has_value());
}

// ---- Round trip of every field ------------------------------------------------

// Texts that need escaping, a solidus, and characters outside ASCII (one of
// them outside the Basic Multilingual Plane).
const QString kAwkward =
    QString::fromUtf8("Caf\u00e9 \"Le Coin\" / back\\slash\n\ttab\x01\x1f\b\f\r"
                      " \u6f22\u5b57 \U0001F3B8 end");

// Takes every case of each enum once and gives each record its own shape: the awkward text lands
// in one name, payee, note, category, payer or work each, optional members are set on single
// indices, and amounts vary in scale and sign.
Book richBook() {
    Book book;
    book.version = 1;
    book.currency = QStringLiteral("EUR");
    // Transactions below pick accounts by position, which needs at least as many account kinds as
    // transaction kinds.
    const QList<AccountKind> kinds = allCases<AccountKind>();
    for (int i = 0; i < kinds.size(); ++i)
        book.accounts.append(Account{.name = i == 0 ? kAwkward : rawValue(kinds[i]),
                                     .kind = kinds[i],
                                     .opening = Decimal::fromParts(-12345 * (i + 1), i % 3),
                                     .archived = i % 2 == 1});
    const QList<TxKind> txKinds = allCases<TxKind>();
    for (int i = 0; i < txKinds.size(); ++i) {
        // The day of the month counts down by index, so each transaction has its own date.
        Transaction tx{.date = utcTime(2025, 12, 31 - i, 23, 59, 58),
                       .accountID = book.accounts[i].id,
                       .amount = Decimal::fromParts(i % 2 ? 150000 : -1999, 2),
                       .payee = i == 0 ? kAwkward : QStringLiteral("Payee %1").arg(i),
                       .category = QStringLiteral("Rent / mortgage"),
                       .note = i == 1 ? kAwkward : QString(),
                       .cleared = i % 2 == 0,
                       .kind = txKinds[i]};
        // A random pair id is enough, since the round trip compares against this same book.
        if (i == 2) tx.transferPairID = QUuid::createUuid();
        // The hash holds a solidus and equals signs, so it passes through the solidus escape.
        if (i == 3) tx.importHash = QStringLiteral("3f7a/9c==");
        book.transactions.append(tx);
    }
    const QList<Repeat> repeats = allCases<Repeat>();
    for (int i = 0; i < repeats.size(); ++i) {
        // remindDays is -2 at index 1, so a negative whole number must round-trip; the website's
        // slashes feed the escape check below, and only index 3 is inactive.
        Bill bill{.name = QStringLiteral("Bill %1").arg(i),
                  .amount = Decimal(1500 + i),
                  .due = utcTime(2026, 2, 28, 9),
                  .repeats = repeats[i],
                  .category = i == 0 ? kAwkward : QStringLiteral("Bills & Utilities"),
                  .autopay = i % 2 == 0,
                  .remindDays = i == 1 ? -2 : i * 5,
                  .website = QStringLiteral("https://example.com/pay?a=1&b=2"),
                  .note = i == 2 ? kAwkward : QString(),
                  .active = i != 3};
        if (i % 2) bill.accountID = book.accounts[0].id;
        // Bill 4 has two payments, one with a six-place fraction, so lists inside records
        // round-trip; this needs at least five repeat cases.
        if (i == 4) {
            bill.history.append(
                Bill::Payment{utcTime(2026, 1, 27, 8), "1500.01"_dec, utcTime(2026, 1, 28, 9)});
            bill.history.append(Bill::Payment{utcTime(1999, 12, 31, 23, 59, 59), "0.000001"_dec,
                                              utcTime(2000, 1, 1, 0)});
        }
        book.bills.append(bill);
    }
    const QList<RoyaltySource> sources = allCases<RoyaltySource>();
    const QList<RoyaltyStatus> statuses = allCases<RoyaltyStatus>();
    for (int i = 0; i < sources.size(); ++i) {
        // Index 2 takes a default Decimal as expected amount; status and repeats cycle by modulo,
        // so there may be more sources than either.
        Royalty royalty{.payer = i == 0 ? kAwkward : QStringLiteral("Payer %1").arg(i),
                        .source = sources[i],
                        .work = i == 1 ? kAwkward : QStringLiteral("Work"),
                        .period = QStringLiteral("Q%1 2025").arg(i % 4 + 1),
                        .expectedAmount = i == 2 ? Decimal() : Decimal::fromParts(4200 + i, 2),
                        .expectedDate = utcTime(2026, 3, 1 + i, 0),
                        .status = statuses[i % statuses.size()],
                        .note = i == 3 ? kAwkward : QString(),
                        .repeats = repeats[i % repeats.size()]};
        // Received amount, date and account are set only on received royalties: a negative amount
        // of fourteen digits with four places, and account 1, which needs two accounts.
        if (royalty.status == RoyaltyStatus::received) {
            royalty.receivedAmount = Decimal::fromParts(-99999999999999, 4);
            royalty.receivedDate = utcTime(2026, 3, 20, 12, 30);
            royalty.accountID = book.accounts[1].id;
        }
        book.royalties.append(royalty);
    }
    // A zero budget must be written rather than dropped as absent, and category 9 gets a 38-digit
    // budget that a double cannot hold exactly; at least ten default categories are needed.
    book.categories[0].budget = Decimal(0);
    book.categories[9].budget = "12345678901234567890123456789.012345678"_dec;
    // An income category with the awkward name and a negative fractional budget.
    book.categories.append(Category{.name = kAwkward, .income = true, .budget = "-0.5"_dec});
    return book;
}

// Value equality after reading, then byte equality after writing what was read, catches any field
// the reader and the writer treat differently.
TEST(MoneyFileFormat, RichBookRoundTripsExactly) {
    const Book book = richBook();
    const std::optional<QByteArray> first = MoneyFile::encode(book);
    ASSERT_TRUE(first.has_value());
    const Book back = decoded(*first);
    expectSameBook(back, book);
    // Writing what was read gives the same bytes again.
    EXPECT_EQ(encoded(back), first->toStdString());
}

// Every solidus is written as \/, so no "://" survives anywhere, including in strings the rich
// book does not set itself.
TEST(MoneyFileFormat, TextsAreEscapedAsJsonRequiresAndEverySolidusToo) {
    const std::string doc = encoded(richBook());
    EXPECT_NE(doc.find(R"("Rent \/ mortgage")"), std::string::npos);
    EXPECT_NE(doc.find(R"("PayPal \/ Cash App \/ Venmo")"), std::string::npos);
    EXPECT_NE(doc.find(R"("Streaming \/ distributor")"), std::string::npos);
    EXPECT_NE(doc.find(R"("https:\/\/example.com\/pay?a=1&b=2")"), std::string::npos);
    EXPECT_EQ(doc.find("://"), std::string::npos);
    // Quotation mark, reverse solidus and control characters escaped; every
    // other character as UTF-8, never as a \u escape.
    EXPECT_NE(
        doc.find("\"Caf\xC3\xA9 \\\"Le Coin\\\" \\/ back\\\\slash\\n\\ttab\\u0001\\u001f\\b\\f\\r "
                 "\xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x8E\xB8 end\""),
        std::string::npos);
    // Only line breaks may appear as raw control bytes; every control character inside a string is
    // escaped, so a raw tab or carriage return fails here.
    for (const char c : doc) {
        if (static_cast<unsigned char>(c) < 0x20) {
            EXPECT_EQ(c, '\n') << "raw control character";
        }
    }
}

// An empty book sets no budget and holds no null anywhere: absence is written by leaving the
// member out.
TEST(MoneyFileFormat, OptionalMembersAreLeftOutWhenAbsent) {
    const std::string doc = encoded(Book{});
    EXPECT_EQ(doc.find("budget"), std::string::npos);
    EXPECT_EQ(doc.find("null"), std::string::npos);
    const std::string example = encoded(workedExample());
    EXPECT_EQ(example.find("importHash"), std::string::npos);
    EXPECT_EQ(example.find("transferPairID"), std::string::npos);

    // With both optionals set they appear, the hash followed by a comma because more members come
    // after it, and the pair id in upper case.
    Book withOptionals = workedExample();
    withOptionals.transactions[0].importHash = QStringLiteral("abc");
    withOptionals.transactions[0].transferPairID = kExampleAccount;
    const std::string full = encoded(withOptionals);
    EXPECT_NE(full.find(R"("importHash": "abc",)"), std::string::npos);
    EXPECT_NE(full.find(R"("transferPairID": "0F3C2A4E-8B1D-4C6E-9A7B-5D2E1F3A4B6C")"),
              std::string::npos);
}

// ---- Values -------------------------------------------------------------------

TEST(MoneyFileFormat, AmountsArePlainDecimalsFromTheirOwnDigits) {
    // Each amount is written from its own digits in plain form: trailing fraction zeros go ("1.50"
    // as 1.5), an exponent is expanded ("1e3" as 1000), and 38 digits stay exact.
    const struct {
        Decimal value;
        const char* written;
    } cases[] = {
        {Decimal(1500), "1500"},
        {"-19.99"_dec, "-19.99"},
        {"1.50"_dec, "1.5"},
        {"0.000001"_dec, "0.000001"},
        {"1e3"_dec, "1000"},
        {"-99999999999999999999999999999999999999"_dec, "-99999999999999999999999999999999999999"},
    };
    // The amount goes into the opening balance; the match needs a line break right after the
    // number, so nothing may follow its digits on that line.
    for (const auto& c : cases) {
        Book book = workedExample();
        book.accounts[0].opening = c.value;
        const std::string doc = encoded(book);
        EXPECT_NE(doc.find(std::string("\"opening\": ") + c.written + "\n"), std::string::npos)
            << c.written;
        // Reading back must give an equal Decimal, with no digit rounded away.
        EXPECT_EQ(decoded(QByteArray::fromStdString(doc)).accounts[0].opening, c.value)
            << c.written;
    }
}

TEST(MoneyFileFormat, NumbersAreReadFromTheirTextNeverThroughADouble) {
    const QByteArray base = readData("worked_example.json");
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {"0.1", "0.1"},
        {"-1.999e1", "-19.99"},
        {"1.50", "1.5"},
        {"1E+2", "100"},
        {"12345678901234567890.123456789012345678", "12345678901234567890.123456789012345678"},
        {"100000000000000000000000", "100000000000000000000000"},
    };
    // Each case swaps the worked example's amount text; the value is compared as a Decimal and as
    // its printed text, so "-1.999e1" must read as exactly -19.99 and "0.1" with no binary error.
    for (const auto& c : cases) {
        const Book book =
            decoded(replaceOnce(base, "\"amount\": -19.99", QByteArray("\"amount\": ") + c.text));
        ASSERT_EQ(book.transactions.size(), 1) << c.text;
        EXPECT_EQ(book.transactions[0].amount, Decimal::parse(std::string_view(c.value))) << c.text;
        EXPECT_EQ(book.transactions[0].amount.toString(), c.value) << c.text;
    }
}

// Writing drops the fraction of a second toward the earlier second and converts to UTC: 750 ms
// goes, and a zone offset is undone (10:00 at one hour ahead is written 09:00Z).
TEST(MoneyFileFormat, DatesAreUtcWholeSeconds) {
    const struct {
        QDateTime date;
        const char* written;
        QDateTime readBack;
    } cases[] = {
        {utcTime(2026, 1, 31, 9, 0, 0, 750), "2026-01-31T09:00:00Z", utcTime(2026, 1, 31, 9)},
        // Any zone is written as UTC.
        {QDateTime(QDate(2026, 1, 31), QTime(10, 0), berlinZone()), "2026-01-31T09:00:00Z",
         utcTime(2026, 1, 31, 9)},
        {QDateTime(QDate(2026, 7, 1), QTime(0, 30), QTimeZone(-4 * 3600)), "2026-07-01T04:30:00Z",
         utcTime(2026, 7, 1, 4, 30)},
        // Before 1970 the fraction is cut towards the earlier second too.
        {utcTime(1969, 12, 31, 23, 59, 59, 500), "1969-12-31T23:59:59Z",
         utcTime(1969, 12, 31, 23, 59, 59)},
        {utcTime(2028, 2, 29, 23, 59, 59, 999), "2028-02-29T23:59:59Z",
         utcTime(2028, 2, 29, 23, 59, 59)},
    };
    for (const auto& c : cases) {
        Book book = workedExample();
        book.transactions[0].date = c.date;
        const std::string doc = encoded(book);
        EXPECT_NE(doc.find(std::string("\"date\": \"") + c.written + "\""), std::string::npos)
            << c.written;
        // value(0) gives a default transaction if reading failed, so the comparison fails instead
        // of crashing.
        const QDateTime back = decoded(QByteArray::fromStdString(doc)).transactions.value(0).date;
        EXPECT_EQ(back, c.readBack) << c.written;
        // Reading gives whole seconds: the dropped milliseconds do not come back as anything else.
        EXPECT_EQ(back.time().msec(), 0) << c.written;
    }
}

// The offset is applied to find the instant: 03:30 at -05:30 is 09:00 UTC, and an offset can carry
// the instant into the previous year.
TEST(MoneyFileFormat, DatesWithAnOffsetReadAsTheSameInstant) {
    const QByteArray base = readData("worked_example.json");
    const struct {
        const char* text;
        QDateTime instant;
    } cases[] = {
        {"2026-01-31T10:00:00+01:00", utcTime(2026, 1, 31, 9)},
        {"2026-01-31T03:30:00-05:30", utcTime(2026, 1, 31, 9)},
        {"2026-01-01T00:30:00+02:00", utcTime(2025, 12, 31, 22, 30)},
        {"2026-01-31T09:00:00+00:00", utcTime(2026, 1, 31, 9)},
    };
    for (const auto& c : cases) {
        const Book book = decoded(
            replaceOnce(base, "\"2026-01-31T09:00:00Z\"", QByteArray("\"") + c.text + "\""));
        EXPECT_EQ(book.transactions.value(0).date, c.instant) << c.text;
    }
}

// Each date from the lowest to the highest the file takes, across leap days and the epoch, reads
// and is written back with the same text; the last check pins the epoch to zero seconds.
TEST(MoneyFileFormat, DatesReadAndWriteBackAcrossTheWholeRange) {
    const QByteArray base = readData("worked_example.json");
    for (const char* text : {"0000-01-01T00:00:00Z", "0001-03-01T12:00:00Z", "1600-02-29T00:00:00Z",
                             "1969-12-31T23:59:59Z", "1970-01-01T00:00:00Z", "2000-02-29T23:59:59Z",
                             "2100-03-01T00:00:00Z", "9999-12-31T23:59:59Z"}) {
        const QByteArray quoted = QByteArray("\"") + text + "\"";
        const Book book = decoded(replaceOnce(base, "\"2026-01-31T09:00:00Z\"", quoted));
        EXPECT_NE(encoded(book).find(quoted.toStdString()), std::string::npos) << text;
    }
    EXPECT_EQ(decoded(replaceOnce(base, "\"2026-01-31T09:00:00Z\"", "\"1970-01-01T00:00:00Z\""))
                  .transactions.value(0)
                  .date.toSecsSinceEpoch(),
              0);
}

// The writer uses upper case, as in the worked example; the reader must take lower case and even
// mixed case within one UUID.
TEST(MoneyFileFormat, UuidsAreWrittenUpperCaseAndReadInEitherCase) {
    const QByteArray lower =
        replaceOnce(readData("worked_example.json"), "\"7A1E9C3B-2D4F-4B8A-8C6D-1E2F3A4B5C6D\"",
                    "\"7a1e9c3b-2d4f-4b8a-8C6D-1e2f3a4b5c6d\"");
    EXPECT_EQ(decoded(lower).transactions.value(0).id, kExampleTx);
}

// A value the file cannot hold would make the whole file unreadable on the
// next start, so the book is refused instead, and the refusal says which
// record and which field, so that the user, or a bug report, can find it.
TEST(MoneyFileFormat, EncodeRefusesValuesThatCannotBeWrittenAndSaysWhere) {
    struct Case {
        const char* name;
        std::function<void(Book&)> damage;
        const char* error;
    };
    // A transaction refusal starts with its list index, payee and upper-case id in parentheses,
    // then names the field and the reason.
    const QString tx = QStringLiteral("transactions[0] (\"Test\", id 7A1E9C3B-2D4F-4B8A-8C6D-"
                                      "1E2F3A4B5C6D): ");
    // Both year bounds are reported with the year found, and an enum value outside the enum with
    // its number.
    const Case cases[] = {
        {"amount", [](Book& b) { b.transactions[0].amount = Decimal::invalid(); },
         "amount is not a valid number"},
        {"invalid date", [](Book& b) { b.transactions[0].date = QDateTime(); },
         "date is not a valid date"},
        {"year 10000", [](Book& b) { b.transactions[0].date = utcTime(10000, 1, 1, 0); },
         "date lies in the year 10000, outside the years 0000 to 9999"},
        {"before year 0", [](Book& b) { b.transactions[0].date = yearZero().addSecs(-1); },
         "date lies in the year -1, outside the years 0000 to 9999"},
        {"kind", [](Book& b) { b.transactions[0].kind = static_cast<TxKind>(99); },
         "kind holds no known value (99)"},
    };
    // Each case damages a fresh copy of the example, so exactly one field is wrong at a time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Book book = workedExample();
        c.damage(book);
        QString error;
        EXPECT_FALSE(MoneyFile::encode(book, &error).has_value());
        EXPECT_EQ(error, tx + QString::fromUtf8(c.error));
    }

    // Account refusals take the same form, with the account's name.
    Book badKind = workedExample();
    badKind.accounts[0].kind = static_cast<AccountKind>(99);
    QString error;
    EXPECT_FALSE(MoneyFile::encode(badKind, &error).has_value());
    EXPECT_EQ(error, QStringLiteral("accounts[0] (\"Test checking\", id 0F3C2A4E-8B1D-4C6E-9A7B-"
                                    "5D2E1F3A4B6C): kind holds no known value (99)"));

    // Categories have no id, so their refusal names only the index and the name.
    Book badBudget;
    badBudget.categories[3].budget = Decimal::invalid();
    EXPECT_FALSE(MoneyFile::encode(badBudget, &error).has_value());
    EXPECT_EQ(error, QStringLiteral("categories[3] (\"Gigs & bookings\"): budget is not a "
                                    "valid number"));

    // A fault inside a nested list is named by its path: the first payment is valid and the third
    // field of the second is an invalid date.
    Book badPayment;
    badPayment.bills.append(Bill{
        .id = QUuid("{b0b0b0b0-0000-4000-8000-000000000001}"),
        .name = QStringLiteral("Rent"),
        .amount = Decimal(900),
        .due = utcTime(2026, 3, 1, 0),
        .history = {Bill::Payment{utcTime(2026, 1, 2, 0), Decimal(900), utcTime(2026, 1, 1, 0)},
                    Bill::Payment{utcTime(2026, 2, 2, 0), Decimal(900), QDateTime()}}});
    EXPECT_FALSE(MoneyFile::encode(badPayment, &error).has_value());
    EXPECT_EQ(error, QStringLiteral("bills[0] (\"Rent\", id B0B0B0B0-0000-4000-8000-"
                                    "000000000001): history[1].dueDate is not a valid date"));
}

// canHold takes the first instant of year zero up to the last millisecond of year 9999, never an
// invalid date, and any date it takes the writer must take too, fraction included.
TEST(MoneyFileFormat, CanHoldTheYearsZeroToNineThousandNineHundredNinetyNine) {
    EXPECT_TRUE(MoneyFile::canHold(yearZero()));
    EXPECT_TRUE(MoneyFile::canHold(utcTime(2026, 3, 8, 2, 30)));
    EXPECT_TRUE(MoneyFile::canHold(utcTime(9999, 12, 31, 23, 59, 59, 999)));
    EXPECT_FALSE(MoneyFile::canHold(utcTime(10000, 1, 1, 0)));
    EXPECT_FALSE(MoneyFile::canHold(yearZero().addMSecs(-1)));
    EXPECT_FALSE(MoneyFile::canHold(QDateTime()));
    // Whatever it holds, the writer takes.
    Book book = workedExample();
    for (const QDateTime& edge : {yearZero(), utcTime(9999, 12, 31, 23, 59, 59, 999)}) {
        book.transactions[0].date = edge;
        EXPECT_TRUE(MoneyFile::encode(book).has_value());
    }
}

// ---- Reading leniently where the format allows it ------------------------------

// A small book with one of every record, the base of the reading tests.
const QUuid kAccount("{11111111-2222-4333-8444-555555555555}");
const QUuid kTx("{aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee}");
const QUuid kBill("{b0b0b0b0-0000-4000-8000-000000000001}");
const QUuid kRoyalty("{c0c0c0c0-0000-4000-8000-000000000002}");

// One of each record with optional members filled (import hash, bill account, received royalty
// fields, a budget) so that reading tests can null or remove them; the categories are replaced by
// two, one without a budget.
Book smallBook() {
    Book book;
    book.accounts.append(
        Account{.id = kAccount, .name = QStringLiteral("Card"), .opening = "-250.5"_dec});
    book.transactions.append(Transaction{.id = kTx,
                                         .date = utcTime(2026, 1, 31, 9),
                                         .accountID = kAccount,
                                         .amount = "-19.99"_dec,
                                         .payee = QStringLiteral("Corner Market"),
                                         .category = QStringLiteral("Groceries"),
                                         .importHash = QStringLiteral("h1")});
    book.bills.append(Bill{.id = kBill,
                           .name = QStringLiteral("Rent"),
                           .amount = Decimal(1500),
                           .due = utcTime(2026, 2, 1, 9),
                           .accountID = kAccount,
                           .autopay = true,
                           .history = {Bill::Payment{utcTime(2026, 1, 2, 10), Decimal(1500),
                                                     utcTime(2026, 1, 1, 9)}}});
    book.royalties.append(Royalty{.id = kRoyalty,
                                  .payer = QStringLiteral("ASCAP"),
                                  .source = RoyaltySource::pro,
                                  .expectedAmount = "120.4"_dec,
                                  .expectedDate = utcTime(2026, 3, 1, 0),
                                  .status = RoyaltyStatus::received,
                                  .receivedAmount = "118.07"_dec,
                                  .receivedDate = utcTime(2026, 3, 4, 12),
                                  .repeats = Repeat::quarterly});
    book.categories = {Category{QStringLiteral("Groceries"), false, "400"_dec},
                       Category{QStringLiteral("Royalties"), true, {}}};
    return book;
}

// Made by the writer each time, so edits match its exact layout, such as the six blanks before a
// record member.
QByteArray smallDoc() {
    return MoneyFile::encode(smallBook()).value();
}

// A null optional member reads as absent, and an optional member added as null is absent too;
// receivedDate, left untouched, stays present.
TEST(MoneyFileReading, NullOptionalMembersReadAsAbsent) {
    QByteArray doc = replaceOnce(smallDoc(), "\"importHash\": \"h1\"", "\"importHash\": null");
    doc = replaceOnce(doc, "\"budget\": 400", "\"budget\": null");
    doc = replaceOnce(doc, "\"receivedAmount\": 118.07", "\"receivedAmount\": null");
    // The "active" member that follows picks the bill's accountID out of the several accountID
    // members in the document.
    doc = replaceOnce(doc,
                      "\"accountID\": \"11111111-2222-4333-8444-555555555555\",\n      \"active\"",
                      "\"accountID\": null,\n      \"active\"");
    doc = replaceOnce(doc, "\"payee\": \"Corner Market\"",
                      "\"payee\": \"Corner Market\",\n      \"transferPairID\": null");
    const Book book = decoded(doc);
    EXPECT_FALSE(book.transactions.value(0).importHash.has_value());
    EXPECT_FALSE(book.transactions.value(0).transferPairID.has_value());
    EXPECT_FALSE(book.categories.value(0).budget.has_value());
    EXPECT_FALSE(book.royalties.value(0).receivedAmount.has_value());
    EXPECT_TRUE(book.royalties.value(0).receivedDate.has_value());
    EXPECT_FALSE(book.bills.value(0).accountID.has_value());
}

// The same unknown member goes at top level, into an account, a transaction, a bill payment, a
// royalty, a category and after version; chopped(2) drops its trailing comma and blank where it
// comes last. Writing the read book must give the unedited document, so nothing unknown is kept.
TEST(MoneyFileReading, UnknownMembersAtEveryLevelAreSkippedAndGoneAfterTheNextWrite) {
    const QByteArray unknown =
        R"("zzz": {"nested": [1, -2.5e-3, "x\/y\u00e9", true, false, null, {}, []]}, )";
    QByteArray doc = smallDoc();
    doc = replaceOnce(doc, "\"accounts\": [", "\"aaa\": 1, " + unknown + "\"accounts\": [");
    doc = replaceOnce(doc, "\"archived\": false", unknown + "\"archived\": false");
    doc = replaceOnce(doc, "\"cleared\": true", "\"cleared\": true, " + unknown.chopped(2));
    doc = replaceOnce(doc, "\"dueDate\"", unknown + "\"dueDate\"");
    doc = replaceOnce(doc, "\"payer\"", unknown + "\"payer\"");
    doc = replaceOnce(doc, "\"income\": true", unknown + "\"income\": true");
    doc = replaceOnce(doc, "\"version\": 1", "\"version\": 1, " + unknown.chopped(2));
    const Book book = decoded(doc);
    expectSameBook(book, smallBook());
    EXPECT_EQ(encoded(book), smallDoc().toStdString());
}

// The version is not checked against known values: 2 and -7 both read, and 2 is written back as
// the last member.
TEST(MoneyFileReading, VersionIsKeptAsRead) {
    const Book book = decoded(replaceOnce(smallDoc(), "\"version\": 1", "\"version\": 2"));
    EXPECT_EQ(book.version, 2);
    EXPECT_NE(encoded(book).find("\"version\": 2\n}"), std::string::npos);
    EXPECT_EQ(decoded(replaceOnce(smallDoc(), "\"version\": 1", "\"version\": -7")).version, -7);
}

TEST(MoneyFileReading, WhitespaceAndEscapesCarryNoMeaning) {
    QByteArray doc = smallDoc();
    doc.replace('\n', ' ').replace("  ", "");
    doc = replaceOnce(doc, "\"payee\"", "\"p\\u0061yee\"");
    doc = replaceOnce(doc, "\"Corner Market\"", "\"Corner \\u004darket\"");
    doc = replaceOnce(doc, "\"2026-01-31T09:00:00Z\"", "\"2026-01-31T09:00:00\\u005a\"");
    doc = "\r\n\t " + doc + " \r\n";
    expectSameBook(decoded(doc), smallBook());
}

// currency appears twice at top level and the later value wins; archived is moved after opening
// and still reads.
TEST(MoneyFileReading, MembersInAnyOrderAndTheLastOfTwinsWins) {
    QByteArray doc = smallDoc();
    doc = replaceOnce(doc, "\"version\": 1", "\"version\": 1, \"currency\": \"SEK\"");
    doc = replaceOnce(doc, "\"archived\": false,", "");
    doc = replaceOnce(doc, "\"opening\": -250.5", "\"opening\": -250.5, \"archived\": true");
    const Book book = decoded(doc);
    EXPECT_EQ(book.currency, QStringLiteral("SEK"));
    EXPECT_TRUE(book.accounts.value(0).archived);
}

// ---- Reading strictly ---------------------------------------------------------

struct Broken {
    const char* name;
    std::function<QByteArray(const QByteArray&)> mutate;
    // The error only has to contain this text, so a case can pin just the path without the full
    // wording.
    const char* error; // a part of the error text that says what and where
};

// Edits one place of the base document and fails when the text is not found exactly once.
Broken edit(const char* name, const char* from, const char* to, const char* error) {
    return {name, [from, to](const QByteArray& doc) { return replaceOnce(doc, from, to); }, error};
}
// Ignores the base and uses the given text as the whole document.
Broken whole(const char* name, QByteArray text, const char* error) {
    return {name, [text](const QByteArray&) { return text; }, error};
}
// A member that nothing reads, holding the given text, at the top level.
Broken skipped(const char* name, const char* value, const char* error = "zzz") {
    // The member goes before version at top level, so the reader must check JSON syntax even
    // inside values it skips; by default the error must name that member.
    const QByteArray member = QByteArray("\"zzz\": ") + value + ",\n  \"version\"";
    return {name,
            [member](const QByteArray& doc) { return replaceOnce(doc, "\"version\"", member); },
            error};
}

void PrintTo(const Broken& broken, std::ostream* os) {
    *os << broken.name;
}

class MoneyFileStrictness : public ::testing::TestWithParam<Broken> {};

// The edit must change the document, else a case could pass on a valid book by accident.
TEST_P(MoneyFileStrictness, TheFirstFailureFailsTheWholeRead) {
    const QByteArray doc = GetParam().mutate(smallDoc());
    ASSERT_NE(doc, smallDoc());
    QString error;
    const std::optional<Book> book = MoneyFile::decode(doc, &error);
    EXPECT_FALSE(book.has_value());
    EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().error))) << error.toStdString();
}

// Cases run from non-JSON through missing members, nulls where none are allowed, wrong types,
// numbers that do not fit, and bad enum, UUID and date texts, to values followed by a colon and
// faults inside skipped members. Offsets that push the instant out of years 0000 to 9999 fail even
// though the written year lies inside them.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoneyFileStrictness,
    ::testing::Values(
        // Not JSON, or not a book.
        Broken{"Truncated", [](const QByteArray& d) { return d.left(d.size() / 2); },
               "not valid JSON"},
        whole("Empty", "", "not valid JSON"), whole("Blank", "  \n", "not valid JSON"),
        whole("Array", "[]", "not a JSON object"), whole("Number", "42", "not a JSON object"),
        whole("String", "\"book\"", "not a JSON object"),
        Broken{"TextAfterTheBook", [](const QByteArray& d) { return d + "x"; }, "not valid JSON"},
        Broken{"SecondObject", [](const QByteArray& d) { return d + "{}"; }, "not valid JSON"},
        Broken{"ExtraBrace", [](const QByteArray& d) { return d + "}"; }, "not valid JSON"},
        edit("InvalidUtf8", "Corner Market", "Corner \xff Market", "not valid JSON"),
        edit("RawControlCharacter", "Corner Market", "Corner\tMarket", "not valid JSON"),
        edit("BadEscape", "Corner Market", "Corner \\x Market", "transactions[0].payee"),
        edit("MissingComma", "\"archived\": false,", "\"archived\": false", "accounts[0]"),
        edit("TrailingComma", "\"version\": 1", "\"version\": 1,", "not valid JSON"),
        // Required members.
        edit("MissingHistory", "\"history\"", "\"histories\"",
             "bills[0]: missing member \"history\""),
        edit("MissingCurrency", "\"currency\"", "\"kurrency\"", "missing member \"currency\""),
        edit("MissingNote", "\"note\": \"\",\n      \"payee\"", "\"payee\"",
             "transactions[0]: missing member \"note\""),
        edit("NullPayee", "\"Corner Market\"", "null", "transactions[0].payee: must not be null"),
        edit("NullTransactions", "\"transactions\": [", "\"transactions\": null, \"x\": [",
             "transactions: must not be null"),
        // Wrong JSON types.
        edit("AmountInQuotes", "\"amount\": -19.99", "\"amount\": \"-19.99\"",
             "transactions[0].amount: expected a number"),
        edit("BoolAsNumber", "\"cleared\": true", "\"cleared\": 1",
             "transactions[0].cleared: expected true or false"),
        edit("BoolAsText", "\"autopay\": true", "\"autopay\": \"true\"", "bills[0].autopay"),
        edit("RecordNotAnObject", "\"accounts\": [\n    {", "\"accounts\": [\n    7, {",
             "accounts[0]: expected an object"),
        edit("ListNotAnArray", "\"history\": [", "\"history\": 5, \"h\": [",
             "bills[0].history: expected an array"),
        edit("OptionalOfWrongType", "\"importHash\": \"h1\"", "\"importHash\": 5",
             "transactions[0].importHash: expected a string"),
        edit("OptionalAmountInQuotes", "\"receivedAmount\": 118.07",
             "\"receivedAmount\": \"118.07\"", "royalties[0].receivedAmount"),
        edit("VersionAsText", "\"version\": 1", "\"version\": \"1\"", "version: expected"),
        // Numbers that do not fit.
        edit("FractionInRemindDays", "\"remindDays\": 3", "\"remindDays\": 3.5",
             "bills[0].remindDays: expected a whole number"),
        edit("FractionInVersion", "\"version\": 1", "\"version\": 1.5",
             "version: expected a whole number"),
        edit("VersionTooLarge", "\"version\": 1", "\"version\": 99999999999999999999", "version"),
        edit("AmountOutOfRange", "\"amount\": -19.99", "\"amount\": 1e999",
             "transactions[0].amount: number out of range"),
        edit("NotAJsonNumber", "\"amount\": -19.99", "\"amount\": -.5", "transactions[0].amount"),
        edit("LeadingZero", "\"amount\": -19.99", "\"amount\": 019.99", "transactions[0].amount"),
        // Enums, UUIDs and dates.
        edit("LowerCaseKind", "\"Checking\"", "\"checking\"", "accounts[0].kind: unknown value"),
        edit("CaseNameAsStatus", "\"Received\"", "\"received\"", "royalties[0].status"),
        edit("UnknownRepeat", "\"Every 3 months\"", "\"Quarterly\"", "royalties[0].repeats"),
        edit("UuidWithoutHyphens", "\"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE\"",
             "\"AAAAAAAABBBB4CCC8DDDEEEEEEEEEEEE\"", "transactions[0].id: not a UUID"),
        edit("UuidInBraces", "\"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE\"",
             "\"{AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE}\"", "transactions[0].id"),
        edit("UuidNotHex", "\"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE\"",
             "\"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEG\"", "transactions[0].id"),
        edit("UuidHyphenMoved", "\"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE\"",
             "\"AAAAAAA-ABBBB-4CCC-8DDD-EEEEEEEEEEEE\"", "transactions[0].id"),
        edit("FractionOfASecond", "\"2026-01-31T09:00:00Z\"", "\"2026-01-31T09:00:00.500Z\"",
             "transactions[0].date: not a date"),
        edit("MissingZone", "\"2026-01-31T09:00:00Z\"", "\"2026-01-31T09:00:00\"",
             "transactions[0].date"),
        edit("DateOnly", "\"2026-01-31T09:00:00Z\"", "\"2026-01-31\"", "transactions[0].date"),
        edit("SpaceForT", "\"2026-01-31T09:00:00Z\"", "\"2026-01-31 09:00:00Z\"",
             "transactions[0].date"),
        edit("NoSuchDay", "\"2026-01-31T09:00:00Z\"", "\"2026-02-30T09:00:00Z\"",
             "transactions[0].date"),
        edit("HourOutOfRange", "\"2026-01-31T09:00:00Z\"", "\"2026-01-31T24:00:00Z\"",
             "transactions[0].date"),
        edit("OffsetWithoutColon", "\"2026-01-31T09:00:00Z\"", "\"2026-01-31T10:00:00+0100\"",
             "transactions[0].date"),
        edit("OffsetBeforeYearZero", "\"2026-01-31T09:00:00Z\"", "\"0000-01-01T00:30:00+01:00\"",
             "transactions[0].date"),
        edit("OffsetPastYear9999", "\"2026-01-31T09:00:00Z\"", "\"9999-12-31T23:30:00-01:00\"",
             "transactions[0].date"),
        edit("BadDateInHistory", "\"dueDate\": \"2026-01-01T09:00:00Z\"",
             "\"dueDate\": \"2026-01-01T09:00:00.1Z\"", "bills[0].history[0].dueDate"),
        // A string value followed by a colon, anything with balanced
        // brackets and one closing bracket more: a reader that leaves the
        // value unconsumed takes it for a key, skips to that bracket and
        // reads on as if nothing had been there.
        edit("ColonAfterCategory", "\"category\": \"Groceries\"",
             "\"category\": \"Groceries\": {\"x\": [1]} }", "not valid JSON"),
        edit("ColonAfterAccountID",
             "\"accountID\": \"11111111-2222-4333-8444-555555555555\",\n      \"amount\"",
             "\"accountID\": \"11111111-2222-4333-8444-555555555555\": [\"a\"] },\n      "
             "\"amount\"",
             "not valid JSON"),
        edit("ColonAfterDate", "\"date\": \"2026-01-31T09:00:00Z\"",
             "\"date\": \"2026-01-31T09:00:00Z\": \"2027-01-01T00:00:00Z\" }", "not valid JSON"),
        edit("ColonAfterKind", "\"kind\": \"expense\"", "\"kind\": \"expense\": \"income\" }",
             "not valid JSON"),
        edit("ColonAfterNote", "\"note\": \"\",\n      \"payee\"",
             "\"note\": \"\": {\"a\": 1} },\n      \"payee\"", "not valid JSON"),
        edit("ColonAfterAccountName", "\"name\": \"Card\"", "\"name\": \"Card\": [\"b\"] }",
             "not valid JSON"),
        edit("ColonAfterAccountKind", "\"kind\": \"Checking\"",
             "\"kind\": \"Checking\": \"Savings\" }", "not valid JSON"),
        edit("ColonAfterBillName", "\"name\": \"Rent\"", "\"name\": \"Rent\": {} }",
             "not valid JSON"),
        edit("ColonAfterCurrency", "\"currency\": \"USD\"",
             "\"currency\": \"USD\": {\"transactions\": []} }", "not valid JSON"),
        skipped("ColonAfterSkippedString", "\"a\": [1] }", "not valid JSON"),
        edit("TextAfterString", "\"Corner Market\"", "\"Corner\"x\" Market\"", "not valid JSON"),
        edit("TextAfterKey", "\"payee\":", "\"payee\"x\"\":", "not valid JSON"),
        edit("TextAfterEscapedString", "\"Corner Market\"", "\"Corner\\n\"x\" Market\"",
             "not valid JSON"),
        // Text that is not JSON inside members nothing reads.
        skipped("GarbageInSkippedArray", "{\"a\": [1, 2,, 3]}", "zzz.a"),
        skipped("BadLiteral", "tru"), skipped("BadNull", "nul"), skipped("BadFalse", "falsy"),
        skipped("LeadingZeroSkipped", "[01]"), skipped("BareMinus", "-"),
        skipped("PointWithoutDigits", "1."), skipped("BadExponent", "1e"),
        skipped("BadEscapeSkipped", "\"a\\qb\""), skipped("BadUnicodeEscape", "\"\\u12G4\""),
        skipped("MismatchedBrackets", "[1, 2}"), skipped("MissingColon", "{\"a\" 1}"),
        skipped("UnquotedKey", "{a: 1}"), skipped("SingleQuotes", "'x'"),
        skipped("DeepGarbage", "[[[[{\"a\": {\"b\": [1, 2, {\"c\": nope}]}}]]]]",
                "zzz[0][0][0][0].a.b[2].c"),
        skipped("BadKeyEscape", "{\"\\x\": 1}"), skipped("Nan", "NaN"), skipped("PlusSign", "+1"),
        Broken{"NestedTooDeeply",
               [](const QByteArray& d) {
                   // 100000 opening brackets and as many closing ones are balanced JSON, so only a
                   // depth limit refuses them.
                   return replaceOnce(d, "\"version\"",
                                      "\"zzz\": " + QByteArray(100000, '[') +
                                          QByteArray(100000, ']') + ", \"version\"");
               },
               "nested too deeply"}),
    [](const ::testing::TestParamInfo<Broken>& info) { return std::string(info.param.name); });

// Whatever a stock JSON parser refuses, the reader refuses too, wherever in
// the document the fault lies: single-byte damage to a book with unknown
// members at every level.
TEST(MoneyFileStrictnessSweep, RefusesEveryDocumentThatIsNotJson) {
    // Unknown members holding numbers, escapes and literals are added at two levels, so damage
    // also lands in skipped values; the base itself must still read.
    QByteArray base = smallDoc();
    base = replaceOnce(base, "\"archived\"",
                       "\"zz\": {\"a\": [1.5e3, -0, \"s\\/t\", true, null]}, \"archived\"");
    base = replaceOnce(base, "\"version\"",
                       "\"zz\": [{\"b\": false}, [], {}, \"\\u00e9\"], \"version\"");
    ASSERT_TRUE(MoneyFile::decode(base).has_value());

    // Replacement bytes are mostly JSON punctuation, digits and letters of the literals, plus a
    // few non-printing and non-ASCII bytes.
    const char alphabet[] = "{}[]:,\"\\ 0123456789.eE+-tfnulrasx\x01\x7f\xc3\xff";
    uint64_t state = 0x5eed;
    // A linear congruential step with a fixed seed, keeping the high bits, so every run damages
    // the same places.
    auto random = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state >> 33;
    };
    simdjson::dom::parser oracle;
    int refused = 0;
    for (int i = 0; i < 4000; ++i) {
        QByteArray doc = base;
        doc[qsizetype(random() % uint64_t(doc.size()))] =
            alphabet[random() % (sizeof(alphabet) - 1)];
        // simdjson needs padded input, so the bytes are copied into a padded_string before
        // parsing.
        const simdjson::padded_string padded(doc.constData(), size_t(doc.size()));
        const bool json = oracle.parse(padded).error() == simdjson::SUCCESS;
        const std::optional<Book> book = MoneyFile::decode(doc);
        // Only one direction is checked: the reader may refuse more than the oracle, such as a
        // wrong type, but never less.
        if (!json) {
            ++refused;
            EXPECT_FALSE(book.has_value()) << doc.toStdString();
        }
        // Any document that does read must write and read back to an equal book.
        if (book) {
            // Whatever was read writes and reads back unchanged.
            expectSameBook(decoded(MoneyFile::encode(*book).value()), *book);
        }
    }
    // Fails a sweep where most damage happened to leave valid JSON.
    EXPECT_GT(refused, 1000); // the sweep did reach broken documents
}

} // namespace
