// Large books: the writer splits the transactions among worker threads, and
// the reader goes through the text a window at a time. Neither may change a
// byte of the document or a value of the book.
#include "book/codec.h"
#include "book/codec_window.h"
#include "tests/book/book_compare.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

QDateTime secondsSinceEpoch(qint64 secs) {
    return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC);
}

QUuid uuidFrom(uint64_t n) {
    return QUuid(uint(n * 2654435761u), ushort(n >> 3), ushort(0x4000 | (n & 0xFFF)),
                 0x80 | (n % 61), uchar(n), uchar(n >> 8), uchar(n >> 16), uchar(n >> 24), 1, 2, 3);
}

// Transactions of every shape: optional members present or not, escapes,
// text outside ASCII, amounts of many sizes.
Transaction transaction(int i, const QUuid& account) {
    Transaction t{.id = uuidFrom(uint64_t(i) + 1000),
                  .date = secondsSinceEpoch(1'600'000'000 - qint64(i) * 3'600),
                  .accountID = account,
                  .amount = Decimal::fromParts(-(qint64(i) * 7919 % 1'000'003), i % 4),
                  .payee = QStringLiteral("Payee %1").arg(i % 97),
                  .category = i % 3 ? QStringLiteral("Groceries") : QStringLiteral("Dining out"),
                  .cleared = i % 5 != 0,
                  .kind = i % 11 == 0 ? TxKind::deposit : TxKind::expense};
    if (i % 7 == 0) t.note = QStringLiteral("line one\nline \"two\" / caf\u00e9 %1").arg(i);
    if (i % 13 == 0) t.importHash = QStringLiteral("%1").arg(i, 64, 16, QLatin1Char('0'));
    if (i % 17 == 0) t.transferPairID = uuidFrom(uint64_t(i) + 9'000'000);
    return t;
}

Book bookOf(int transactions) {
    Book book;
    book.accounts = {Account{.id = uuidFrom(1), .name = QStringLiteral("Everyday")}};
    for (int i = 0; i < transactions; ++i)
        book.transactions.append(transaction(i, book.accounts[0].id));
    return book;
}

// The text of the one transaction of `book`, as the writer puts it down
// inside its list (without the comma and line break before it).
std::string elementText(Book book) {
    const std::string doc = MoneyFile::encode(book).value().toStdString();
    const size_t from = doc.find("\"transactions\": [") + 17;
    const size_t to = doc.rfind("\n  ],\n  \"version\"");
    return doc.substr(from, to - from);
}

// Around the points where the writer splits its work, and well past them.
class LargeBookWriting : public ::testing::TestWithParam<int> {};

TEST_P(LargeBookWriting, IsTheSameDocumentByteForByte) {
    const Book book = bookOf(GetParam());
    // Each transaction written on its own, in a book too small to split,
    // and put together in order: what one thread would have written.
    Book one = book;
    one.transactions.clear();
    std::string expected = MoneyFile::encode(one).value().toStdString();
    const size_t listAt = expected.find("\"transactions\": [") + 17;
    std::string elements;
    for (const Transaction& t : book.transactions) {
        one.transactions = {t};
        if (!elements.empty()) elements += ',';
        elements += elementText(one);
    }
    // An empty list is written "[]"; a full one closes on a line of its own.
    expected.replace(listAt, 1, elements + "\n  ]");

    std::string pieces;
    int calls = 0;
    ASSERT_TRUE(MoneyFile::encode(book, [&](std::span<const QByteArrayView> views) {
        ++calls;
        for (const QByteArrayView v : views)
            pieces.append(v.data(), size_t(v.size()));
        return true;
    }));
    EXPECT_EQ(pieces, expected);
    EXPECT_EQ(MoneyFile::encode(book).value().toStdString(), expected);
    EXPECT_GE(calls, 1);
    EXPECT_EQ(MoneyFile::decode(QByteArray::fromStdString(pieces)).value().transactions,
              book.transactions);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargeBookWriting,
                         ::testing::Values(4095, 4096, 4097, 6143, 6144, 6145, 40'000));

// The first value that cannot be written, in the order of the document, is
// the one named, whichever thread came across it first; nothing is written
// after it.
TEST(LargeBookWriting, TheFirstRefusalInDocumentOrderIsNamed) {
    Book book = bookOf(30'000);
    book.transactions[29'000].amount = Decimal::invalid();
    book.transactions[7'000].date = QDateTime();
    QString error;
    std::string written;
    EXPECT_FALSE(MoneyFile::encode(
        book,
        [&](std::span<const QByteArrayView> views) {
            for (const QByteArrayView v : views)
                written.append(v.data(), size_t(v.size()));
            return true;
        },
        &error));
    EXPECT_TRUE(error.startsWith("transactions[7000] (\"Payee 16\", id ")) << error.toStdString();
    EXPECT_TRUE(error.endsWith("): date is not a valid date")) << error.toStdString();
    // Nothing of the transaction refused, or of any after it, went out.
    EXPECT_EQ(written.find(uuidFrom(8000).toString(QUuid::WithoutBraces).toUpper().toStdString()),
              std::string::npos);

    // A refusal before the list wins over one inside it.
    book.accounts[0].opening = Decimal::invalid();
    EXPECT_FALSE(MoneyFile::encode(book, &error).has_value());
    EXPECT_TRUE(error.startsWith("accounts[0] (\"Everyday\"")) << error.toStdString();

    // And the writers are fit for the next book.
    book.accounts[0].opening = Decimal(5);
    book.transactions[29'000].amount = Decimal(1);
    book.transactions[7'000].date = secondsSinceEpoch(0);
    EXPECT_EQ(MoneyFile::decode(MoneyFile::encode(book).value()).value().transactions,
              book.transactions);
}

// A sink that says stop ends the writing at once, without an error of the
// writer's own.
TEST(LargeBookWriting, StopsWhenTheSinkSaysStop) {
    const Book book = bookOf(20'000);
    // The head, at least one batch of slices and the tail: three calls at least.
    for (const int stopAt : {1, 2, 3}) {
        int calls = 0;
        QString error;
        EXPECT_FALSE(MoneyFile::encode(
            book, [&](std::span<const QByteArrayView>) { return ++calls < stopAt; }, &error));
        EXPECT_EQ(calls, stopAt);
        EXPECT_TRUE(error.isEmpty());
    }
    EXPECT_TRUE(MoneyFile::encode(book).has_value());
}

// A book with every kind of record, lists inside records among them.
Book mixedBook(int transactions) {
    Book book = bookOf(transactions);
    book.accounts.append(Account{.id = uuidFrom(2),
                                 .name = QStringLiteral("Savings \\ \"B\""),
                                 .kind = AccountKind::savings,
                                 .archived = true});
    for (int i = 0; i < 12; ++i) {
        Bill bill{.id = uuidFrom(uint64_t(i) + 500),
                  .name = QStringLiteral("Bill %1").arg(i),
                  .amount = Decimal::fromParts(i * 1234, 2),
                  .due = secondsSinceEpoch(1'700'000'000 + qint64(i) * 86'400),
                  .accountID = i % 2 ? std::optional<QUuid>(uuidFrom(1)) : std::nullopt};
        for (int j = 0; j < i; ++j)
            bill.history.append(Bill::Payment{secondsSinceEpoch(1'600'000'000 + qint64(j) * 86'400),
                                              Decimal(j), secondsSinceEpoch(1'600'000'000)});
        book.bills.append(bill);
    }
    for (int i = 0; i < 6; ++i)
        book.royalties.append(Royalty{.id = uuidFrom(uint64_t(i) + 700),
                                      .payer = QStringLiteral("Label %1").arg(i),
                                      .expectedAmount = Decimal(100 + i),
                                      .expectedDate = secondsSinceEpoch(1'650'000'000),
                                      .status = RoyaltyStatus::received,
                                      .receivedAmount = Decimal(99),
                                      .receivedDate = secondsSinceEpoch(1'650'086'400)});
    book.categories[2].budget = Decimal::fromParts(25'000, 2);
    book.currency = QStringLiteral("EUR");
    return book;
}

// The same document in other forms a reader must take: members in another
// order with unknown ones between them (one of several lines, one a bare
// number), and all on one line (no line break to cut a window at).
QByteArray reordered(const QByteArray& doc) {
    const qsizetype list = doc.indexOf("\"transactions\": [");
    const qsizetype end = doc.lastIndexOf("\n  ],\n  \"version\"") + 5;
    QByteArray out =
        "{\n  \"zz\": {\"a\": [1, {\"b\": null}],\n    \"c\": 2\n  },\n  \"xx\": 1.5,\n  " +
        doc.mid(list, end - list - 1) + ",\n  \"yy\": [\n    true\n  ],\n  " + doc.mid(2, list - 2);
    out += doc.mid(end + 1);
    return out;
}

QByteArray oneLine(QByteArray doc) {
    return doc.replace('\n', ' ');
}

TEST(WindowedReading, EveryWindowSizeReadsTheSameBook) {
    const Book book = mixedBook(3'000);
    const QByteArray doc = MoneyFile::encode(book).value();
    for (const QByteArray& form : {doc, reordered(doc), oneLine(doc)}) {
        for (const qsizetype window : {1, 48, 64, 200, 1'000, 5'000, 100'000, 0}) {
            SCOPED_TRACE(window);
            QString error;
            MoneyFile::Reading::Stats stats;
            const std::optional<Book> read =
                MoneyFile::Reading::decode(form, {.window = window}, &error, &stats);
            ASSERT_TRUE(read.has_value()) << error.toStdString();
            expectSameBook(*read, book);
            // A book is read window by window, never again whole.
            EXPECT_FALSE(stats.wholeRead);
        }
    }
}

// Every place a window can end at, including right after an element's
// closing brace, reads the same book.
TEST(WindowedReading, EveryCutOfASmallBookReadsTheSame) {
    const Book book = mixedBook(30);
    const QByteArray doc = MoneyFile::encode(book).value();
    for (const QByteArray& form : {doc, reordered(doc), oneLine(doc)}) {
        for (qsizetype window = 1; window <= 1'200; ++window) {
            QString error;
            const std::optional<Book> read = MoneyFile::decode(form, &error, window);
            ASSERT_TRUE(read.has_value()) << window << ": " << error.toStdString();
            expectSameBook(*read, book);
        }
    }
}

// Whatever the window, a damaged document fails as a read of the whole
// would, with the same words, and one that reads, reads the same.
TEST(WindowedReading, DamageFailsAlikeInEveryWindow) {
    const QByteArray base = reordered(MoneyFile::encode(mixedBook(40)).value());
    const char alphabet[] = "{}[]:,\"\\ \n0123456789.eE+-tfnulrasx\x01\xc3\xff";
    uint64_t state = 0xface;
    auto random = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state >> 33;
    };
    int refused = 0;
    for (int i = 0; i < 1500; ++i) {
        QByteArray doc = base;
        for (int n = int(random() % 2); n >= 0; --n)
            doc[qsizetype(random() % uint64_t(doc.size()))] =
                alphabet[random() % (sizeof(alphabet) - 1)];
        QString whole;
        const std::optional<Book> expected = MoneyFile::decode(doc, &whole, 1 << 30);
        refused += !expected;
        for (const qsizetype window : {64, 333, 2'000}) {
            QString error;
            const std::optional<Book> read = MoneyFile::decode(doc, &error, window);
            ASSERT_EQ(read.has_value(), expected.has_value()) << window << "\n"
                                                              << doc.toStdString();
            EXPECT_EQ(error, whole);
            if (read) expectSameBook(*read, *expected);
            // The windows' own verdict, as in a document too large to be
            // read whole, is the same.
            const std::optional<Book> alone = MoneyFile::Reading::decode(
                doc, {.window = window, .nameFailuresWhole = false}, nullptr, nullptr);
            ASSERT_EQ(alone.has_value(), expected.has_value()) << window << "\n"
                                                               << doc.toStdString();
            if (alone) expectSameBook(*alone, *expected);
        }
    }
    EXPECT_GT(refused, 500); // the sweep did reach broken documents
}

// ---- Whatever a file holds, reading it costs a bounded window ------------

// Bytes of the reader's own window, and a document several windows long.
constexpr qsizetype kWindow = qsizetype(1) << 20;
constexpr qsizetype kLong = 3 * kWindow;

QByteArray blanks(qsizetype n) {
    return QByteArray(n, ' ');
}

// The document of `book` with `text` put just before the first amount of a
// transaction, where JSON allows blanks.
QByteArray withBeforeFirstAmount(const Book& book, const QByteArray& text) {
    QByteArray doc = MoneyFile::encode(book).value();
    const qsizetype amount = doc.indexOf("\"amount\": ", doc.indexOf("\"transactions\"")) + 10;
    return doc.insert(amount, text);
}

struct BoundCase {
    const char* label;
    std::function<QByteArray()> document;
    std::function<std::optional<Book>()> book; // none: the document is refused
    qsizetype mostText;                        // the parser holds at most this much at once
    const char* error = "";                    // the refusal begins so
    qsizetype lookedOver = 0; // bytes of a record larger than a window, looked over twice
};

void PrintTo(const BoundCase& c, std::ostream* os) {
    *os << c.label;
}

class BoundedReading : public ::testing::TestWithParam<BoundCase> {};

TEST_P(BoundedReading, TheWindowStaysBoundedAndTheDocumentIsReadOnce) {
    const BoundCase& c = GetParam();
    const QByteArray doc = c.document();
    const std::optional<Book> expected = c.book();
    QString error;
    MoneyFile::Reading::Stats stats;
    const std::optional<Book> read = MoneyFile::Reading::decode(doc, {}, &error, &stats);
    ASSERT_EQ(read.has_value(), expected.has_value()) << error.toStdString();
    if (read) expectSameBook(*read, *expected);
    EXPECT_EQ(error.left(qsizetype(std::strlen(c.error))), QString::fromUtf8(c.error));
    EXPECT_LE(stats.largestText, c.mostText);
    // Each byte is read about once: the few bytes at each cut are read
    // again, and a record larger than a window is looked over, then read.
    EXPECT_LE(stats.bytesRead, doc.size() + 2 * c.lookedOver + 2 * kWindow);
    EXPECT_FALSE(stats.wholeRead);
}

Book generated(int transactions) {
    return mixedBook(transactions);
}

Book withALongNote() {
    Book book = generated(10'000);
    book.transactions[5'000].note = QString(2 * kWindow, QLatin1Char('n'));
    return book;
}

std::optional<Book> refused() {
    return std::nullopt;
}

INSTANTIATE_TEST_SUITE_P(
    Documents, BoundedReading,
    ::testing::Values(
        BoundCase{"Blanks", [] { return blanks(kLong); }, refused, kWindow, "not valid JSON"},
        BoundCase{"NulBytes", [] { return QByteArray(kLong, '\0'); }, refused, kWindow + 64,
                  "not valid JSON"},
        BoundCase{"BookThenBlanks",
                  [] { return MoneyFile::encode(generated(500)).value() + blanks(kLong); },
                  [] { return std::optional<Book>(generated(500)); }, kWindow + 64},
        BoundCase{"BookThenText",
                  [] { return MoneyFile::encode(generated(500)).value() + blanks(kLong) + "x"; },
                  refused, kWindow + 64, "not valid JSON (more text after the book)"},
        BoundCase{"BlanksInsideARecord",
                  [] { return withBeforeFirstAmount(generated(500), blanks(kLong)); },
                  [] { return std::optional<Book>(generated(500)); }, kWindow + 64, "", kLong},
        BoundCase{"ABookOnOneLine",
                  [] { return oneLine(MoneyFile::encode(generated(10'000)).value()); },
                  [] { return std::optional<Book>(generated(10'000)); }, kWindow + 64},
        BoundCase{"ARecordLargerThanAWindow",
                  [] { return MoneyFile::encode(withALongNote()).value(); },
                  [] { return std::optional<Book>(withALongNote()); }, 2 * kWindow + kWindow / 2,
                  "", 2 * kWindow},
        BoundCase{"AStringThatNeverEnds",
                  [] {
                      const QByteArray doc = MoneyFile::encode(generated(500)).value();
                      const qsizetype amount = doc.indexOf("\"amount\": ", doc.size() / 2) + 10;
                      return doc.left(amount) + '"' + QByteArray(kLong, 'a');
                  },
                  refused, kWindow + 64, "not valid JSON (A string is opened, but never closed.)",
                  kLong},
        BoundCase{"DamageFarIntoALargeBook",
                  [] {
                      QByteArray doc = MoneyFile::encode(generated(10'000)).value();
                      const qsizetype at = doc.indexOf("\"amount\": ", doc.size() / 2);
                      return doc.replace(at + 10, 1, "x");
                  },
                  refused, kWindow + 64, "transactions["}),
    [](const auto& info) { return std::string(info.param.label); });

// The place a failure names in a large book is its place in the whole list,
// whichever window it was found in.
TEST(BoundedReading, AFailureFarIntoALargeBookNamesItsPlaceInTheWholeList) {
    Book book = generated(10'000);
    QByteArray doc = MoneyFile::encode(book).value();
    const std::string id =
        book.transactions[7'777].id.toString(QUuid::WithoutBraces).toUpper().toStdString();
    const qsizetype at = doc.indexOf(QByteArray::fromStdString(id));
    ASSERT_GT(at, kLong / 2);
    doc[at] = 'Z';
    QString error;
    EXPECT_FALSE(MoneyFile::decode(doc, &error).has_value());
    EXPECT_TRUE(error.startsWith("transactions[7777].id: not a UUID")) << error.toStdString();
}

} // namespace
