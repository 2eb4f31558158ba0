#include "tests/book/rules_fixture.h"

#include "book/money.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

namespace rules {
namespace {

const QByteArray kHeader = "Date,Account,Payee,Category,Amount,Type,Cleared,Note\n";

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

class CsvExport : public RulesTest {
protected:
    QString out() const { return home.filePath(QStringLiteral("Tillora transactions.csv")); }
    QStringList folderEntries() const {
        return QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(CsvExport, WholeFileOldestFirstQuotedUtcDates) {
    const Account main{.name = "Main checking"};
    const Account savings{.name = "Savings", .kind = AccountKind::savings, .archived = true};
    const auto tx = [](QDateTime date, QUuid account, const char* amount, const char* payee,
                       const char* category, const char* note, TxKind kind, bool cleared = true) {
        return Transaction{.date = date,
                           .accountID = account,
                           .amount = Money::parse(amount).value(),
                           .payee = QString::fromUtf8(payee),
                           .category = category,
                           .note = note,
                           .cleared = cleared,
                           .kind = kind};
    };
    Book book;
    book.accounts = {main, savings};
    book.transactions = {
        tx(berlinTime(2026, 3, 5, 12), main.id, "-42.50", "Caf\xC3\xA9 \"Zo\xC3\xAB\"",
           "Dining out", "", TxKind::expense),
        tx(berlinTime(2026, 3, 4, 10), QUuid::createUuid(), "12.345", "", "Royalties", "Q1",
           TxKind::royalty),
        // Two legs at one instant keep their book order.
        tx(berlinTime(2026, 3, 3, 9), savings.id, "250", "Transfer from Main checking", "Transfer",
           "", TxKind::transfer),
        tx(berlinTime(2026, 3, 3, 9), main.id, "-250", "Transfer to Savings", "Transfer", "",
           TxKind::transfer),
        // 00:30 in Berlin is still the day before in UTC.
        tx(berlinTime(2026, 3, 1, 0, 30), main.id, "1,200.00", "Acme, Inc.", "Paycheck",
           "March\nsalary", TxKind::deposit, false),
        tx(berlinTime(2026, 3, 2, 9), main.id, "-900", "Rent", "Rent / mortgage", "Bill payment",
           TxKind::bill),
    };
    start(book);

    QString error = "untouched";
    ASSERT_TRUE(store->exportCSV(out(), &error));
    const QByteArray expected =
        kHeader + "2026-02-28,\"Main checking\",\"Acme, Inc.\",\"Paycheck\",1200,"
                  "deposit,no,\"March\nsalary\"\n"
                  "2026-03-02,\"Main checking\",\"Rent\",\"Rent / mortgage\",-900,"
                  "bill,yes,\"Bill payment\"\n"
                  "2026-03-03,\"Savings\",\"Transfer from Main checking\",\"Transfer\","
                  "250,transfer,yes,\"\"\n"
                  "2026-03-03,\"Main checking\",\"Transfer to Savings\",\"Transfer\","
                  "-250,transfer,yes,\"\"\n"
                  "2026-03-04,\"\",\"\",\"Royalties\",12.345,royalty,yes,\"Q1\"\n"
                  "2026-03-05,\"Main checking\",\"Caf\xC3\xA9 \"\"Zo\xC3\xAB\"\"\","
                  "\"Dining out\",-42.5,expense,yes,\"\"\n";
    EXPECT_EQ(readAll(out()), expected);
    // The export reads the book and leaves it alone.
    EXPECT_EQ(assignments(), 0);
    EXPECT_EQ(store->book().transactions, book.transactions);
}

TEST_F(CsvExport, AnEmptyBookIsTheHeaderAlone) {
    Book book;
    book.accounts = {Account{.name = "Main checking"}};
    start(book);
    ASSERT_TRUE(store->exportCSV(out()));
    const QByteArray bytes = readAll(out());
    EXPECT_EQ(bytes.size(), 53);
    EXPECT_EQ(bytes, kHeader);
}

// ---- Dates are UTC dates, whatever the user's zone ------------------------------

struct DateCase {
    const char* name;
    const char* zone;
    QDate localDay;
    QTime localTime;
    const char* written;
};

void PrintTo(const DateCase& c, std::ostream* os) {
    *os << c.name;
}

class CsvExportDate : public CsvExport, public ::testing::WithParamInterface<DateCase> {};

TEST_P(CsvExportDate, IsTheUtcCalendarDay) {
    const auto& c = GetParam();
    const QTimeZone zone(c.zone);
    clock = FixedClock(berlinTime(2026, 3, 14, 10), zone);
    Book book;
    book.transactions = {
        Transaction{.date = QDateTime(c.localDay, c.localTime, zone).toUTC(), .amount = "-1"_dec}};
    start(book);
    ASSERT_TRUE(store->exportCSV(out()));
    EXPECT_EQ(readAll(out()), kHeader + c.written + ",\"\",\"\",\"\",-1,expense,yes,\"\"\n");
}

INSTANTIATE_TEST_SUITE_P(
    CsvExport, CsvExportDate,
    ::testing::Values(
        DateCase{"AheadOfUtc", "Europe/Berlin", {2026, 3, 1}, {0, 30}, "2026-02-28"},
        DateCase{"BehindUtc", "America/New_York", {2026, 2, 28}, {20, 0}, "2026-03-01"},
        DateCase{
            "TokyoLastUtcSecondOfTheYear", "Asia/Tokyo", {2026, 1, 1}, {8, 59, 59}, "2025-12-31"},
        DateCase{"TokyoUtcMidnight", "Asia/Tokyo", {2026, 1, 1}, {9, 0}, "2026-01-01"},
        DateCase{"BeforeTheEpoch", "UTC", {1969, 12, 31}, {23, 59, 59}, "1969-12-31"},
        DateCase{"LeapDay", "UTC", {2028, 2, 29}, {12, 0}, "2028-02-29"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Cells a spreadsheet would run as formulas ------------------------------------

struct CellCase {
    const char* name;
    const char* text;
    const char* cell; // between the enclosing quotes
};

void PrintTo(const CellCase& c, std::ostream* os) {
    *os << c.name;
}

class CsvExportCell : public CsvExport, public ::testing::WithParamInterface<CellCase> {};

// The same text in all four text columns; the amount is left as it is.
TEST_P(CsvExportCell, FormulaStartsAreMadePlainText) {
    const auto& c = GetParam();
    const Account account{.name = c.text};
    Book book;
    book.accounts = {account};
    book.transactions = {Transaction{.date = berlinTime(2026, 3, 5, 12),
                                     .accountID = account.id,
                                     .amount = "-5"_dec,
                                     .payee = c.text,
                                     .category = c.text,
                                     .note = c.text}};
    start(book);
    ASSERT_TRUE(store->exportCSV(out()));
    const QByteArray cell = QByteArray("\"") + c.cell + "\"";
    EXPECT_EQ(readAll(out()), kHeader + "2026-03-05," + cell + "," + cell + "," + cell +
                                  ",-5,expense,yes," + cell + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    CsvExport, CsvExportCell,
    ::testing::Values(CellCase{"Equals", "=HYPERLINK(\"http://x.test\",\"y\")",
                               "'=HYPERLINK(\"\"http://x.test\"\",\"\"y\"\")"},
                      CellCase{"Plus", "+1", "'+1"}, CellCase{"Minus", "-5", "'-5"},
                      CellCase{"At", "@SUM(A1)", "'@SUM(A1)"}, CellCase{"Tab", "\tcmd", "'\tcmd"},
                      CellCase{"CarriageReturn", "\rcmd", "'\rcmd"},
                      // Only the first character counts.
                      CellCase{"EqualsInside", "a=b", "a=b"}, CellCase{"BlankFirst", " =1", " =1"},
                      CellCase{"QuoteFirst", "\"=1\"", "\"\"=1\"\""},
                      CellCase{"ApostropheFirst", "'x", "'x"},
                      CellCase{"LineFeedFirst", "\nx", "\nx"}, CellCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A lone surrogate (a hand-edited money file can hold one) is replaced where
// it stands and never runs into the next cell.
TEST_F(CsvExport, BrokenTextStaysInItsCell) {
    Book book;
    book.transactions = {Transaction{.date = berlinTime(2026, 3, 5, 12),
                                     .amount = "-5"_dec,
                                     .payee = QStringLiteral("ab") + QChar(0xD800),
                                     .category = QStringLiteral("\U0001F3B8 Gear"),
                                     .note = QString(QChar(0xDC00))}};
    start(book);
    ASSERT_TRUE(store->exportCSV(out()));
    EXPECT_EQ(readAll(out()), kHeader +
                                  "2026-03-05,\"\",\"ab\xEF\xBF\xBD\",\"\xF0\x9F\x8E\xB8 Gear\","
                                  "-5,expense,yes,\"\xEF\xBF\xBD\"\n");
}

// ---- Writing the file ---------------------------------------------------------

TEST_F(CsvExport, AMissingFolderFailsWithTheSystemsReasonAndCreatesNothing) {
    const QString path = home.filePath(QStringLiteral("missing/out.csv"));
    QString error;
    EXPECT_FALSE(store->exportCSV(path, &error));
    EXPECT_EQ(error, systemError(ENOENT));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("missing"))));
}

TEST_F(CsvExport, ReplacesAnExistingFileWholeAndKeepsItsPermissions) {
    Book book;
    book.transactions = {Transaction{.date = berlinTime(2026, 3, 5, 12), .amount = "-5"_dec}};
    start(book);
    {
        QFile old(out());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4096, 'x'));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(out()).constData(), 0640), 0);
    const QStringList before = folderEntries();

    ASSERT_TRUE(store->exportCSV(out()));
    EXPECT_EQ(readAll(out()), kHeader + "2026-03-05,\"\",\"\",\"\",-5,expense,yes,\"\"\n");
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(out()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(folderEntries(), before); // no temporary file left
}

// Stands in for a full disk: no file of this process may grow past the limit.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit tight = m_old;
        tight.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_old{};
    void (*m_handler)(int) = nullptr;
};

TEST_F(CsvExport, AFailedWriteLeavesTheOldFileAsItWas) {
    Book book;
    for (int i = 0; i < 20; ++i)
        book.transactions.append(Transaction{
            .date = berlinTime(2026, 3, 5, 12), .amount = "-5"_dec, .payee = "Corner shop"});
    start(book);
    const QByteArray old = "the export of last week\n";
    {
        QFile f(out());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    const QStringList before = folderEntries();

    QString error;
    bool written = true;
    {
        FileSizeLimit limit(256);
        written = store->exportCSV(out(), &error);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(error, systemError(EFBIG));
    EXPECT_EQ(readAll(out()), old);
    EXPECT_EQ(folderEntries(), before);
}

TEST_F(CsvExport, AFolderInTheWayIsNotReplaced) {
    ASSERT_TRUE(QDir(home.path()).mkpath(out() + "/inside"));
    const QStringList before = folderEntries();
    QString error;
    EXPECT_FALSE(store->exportCSV(out(), &error));
    EXPECT_EQ(error, systemError(EISDIR));
    EXPECT_TRUE(QFileInfo(out() + "/inside").isDir());
    EXPECT_EQ(folderEntries(), before);
}

} // namespace
} // namespace rules
