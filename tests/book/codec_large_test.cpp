// Large books: the writer splits the transactions among worker threads, and
// the reader goes through the text a window at a time. Neither may change a
// byte of the document or a value of the book.
#include "book/codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

QDateTime utc(qint64 secs) {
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
                  .date = utc(1'600'000'000 - qint64(i) * 3'600),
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
        elements += (elements.empty() ? "" : ",") + elementText(one);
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
    book.transactions[7'000].date = utc(0);
    EXPECT_EQ(MoneyFile::decode(MoneyFile::encode(book).value()).value().transactions,
              book.transactions);
}

// A sink that says stop ends the writing at once, without an error of the
// writer's own.
TEST(LargeBookWriting, StopsWhenTheSinkSaysStop) {
    const Book book = bookOf(20'000);
    for (const int stopAt : {1, 2, 5}) {
        int calls = 0;
        QString error;
        EXPECT_FALSE(MoneyFile::encode(
            book, [&](std::span<const QByteArrayView>) { return ++calls < stopAt; }, &error));
        EXPECT_EQ(calls, stopAt);
        EXPECT_TRUE(error.isEmpty());
    }
    EXPECT_TRUE(MoneyFile::encode(book).has_value());
}

} // namespace
