/*
 * Tests the importer that turns a bank's CSV export into transactions: the tokenizer that splits
 * text into rows and cells, the guess of which header column holds each field, loading bytes or
 * files (finding the header line, decoding, refusing what is no regular file of bounded size,
 * progress and stopping), and reading date cells. The case tables feed parameterized suites; each
 * case's name becomes the gtest test name and is what PrintTo shows on failure. Date tests hold a
 * FixedClock inside a ScopedClock, so the zone that a date without a time is read in is the pinned
 * clock's zone, not the machine's.
 */
#include "csvimport/importer.h"
#include "platform/clock.h"
#include "tests/support/times.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

using Rows = QList<QStringList>;

// Renders rows as one string so a mismatch prints whole. Each row is bracketed and each cell
// angled: {{"a", ""}} gives "[<a><>]", {{}} gives "[]" and {} gives "". An empty cell, an empty
// row and no row at all therefore stay distinct.
QString show(const Rows& rows) {
    QString out;
    for (const QStringList& row : rows) {
        out += u'[';
        for (const QString& cell : row)
            out += u'<' + cell + u'>';
        out += u']';
    }
    return out;
}

// ---- Tokenizer -------------------------------------------------------------

struct TokenCase {
    // Doubles as the gtest test name, so it must stay a valid identifier and unique within the
    // table.
    const char* name;
    const char* text;
    // The rows parse must give, compared through show.
    Rows rows;
};

void PrintTo(const TokenCase& c, std::ostream* os) {
    *os << c.name;
}

class Tokenizer : public ::testing::TestWithParam<TokenCase> {};

TEST_P(Tokenizer, SplitsRowsAndCells) {
    const TokenCase& c = GetParam();
    // Both sides go through show, so a difference in row or cell boundaries shows up even when the
    // joined text would be equal.
    EXPECT_EQ(show(CSVImporter::parse(QString::fromUtf8(c.text))), show(c.rows));
}

// A final line feed adds no row, yet an empty line between rows is one empty cell. A lone CR ends
// a row, so CR followed by CRLF makes an empty row. A quote may open mid-cell and is dropped, and
// an unclosed quote takes the rest of the text. A cell that is only "" yields no row when alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, Tokenizer,
    ::testing::Values(
        TokenCase{"empty", "", {}},
        TokenCase{"lastLineWithoutLineFeed", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        TokenCase{"finalLineFeedGivesNoRow", "a,b\n", {{"a", "b"}}},
        TokenCase{"crlf", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        TokenCase{"crOnly", "a\rb\r", {{"a"}, {"b"}}},
        TokenCase{"crBeforeCrlf", "a\r\r\nb", {{"a"}, {""}, {"b"}}},
        TokenCase{"trailingComma", "a,b,\n", {{"a", "b", ""}}},
        TokenCase{"commaOnly", ",\n", {{"", ""}}},
        TokenCase{"emptyLineIsOneEmptyCell", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
        TokenCase{"quotedComma",
                  "01/05/2026,\"COFFEE, DOWNTOWN\",-4.50\n",
                  {{"01/05/2026", "COFFEE, DOWNTOWN", "-4.50"}}},
        TokenCase{"doubledQuote", "\"say \"\"hi\"\"\",x", {{"say \"hi\"", "x"}}},
        TokenCase{"quoteMidCellStartsQuoting", "ab\"c,d\"e,f", {{"abc,de", "f"}}},
        TokenCase{"quotedLineFeedStaysInCell", "\"one\ntwo\",x\ny", {{"one\ntwo", "x"}, {"y"}}},
        TokenCase{"quotedCrlfIsNormalised", "\"a\r\nb\"\r\n", {{"a\nb"}}},
        TokenCase{"nothingTrimmed", " a ,\tb \n", {{" a ", "\tb "}}},
        TokenCase{"unclosedQuoteRunsToEnd", "x,\"abc\ndef", {{"x", "abc\ndef"}}},
        TokenCase{"emptyQuotesAloneGiveNoRow", "\"\"", {}},
        TokenCase{"emptyQuotedCell", "\"\",b", {{"", "b"}}},
        TokenCase{"nonAscii", "Café,Ünïcode €\n", {{"Café", "Ünïcode €"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Column guess ----------------------------------------------------------

struct GuessCase {
    // Field order matches the Mapping initialisers below: date, description, amount, debit,
    // credit, category, each a column index or absent.
    const char* name;
    QStringList headers;
    CSVImporter::Mapping mapping;
};

void PrintTo(const GuessCase& c, std::ostream* os) {
    *os << c.name;
}

class ColumnGuess : public ::testing::TestWithParam<GuessCase> {};

TEST_P(ColumnGuess, PicksLeftmostMatch) {
    const GuessCase& c = GetParam();
    // Each field is compared on its own, so a failure names the field that was guessed wrong.
    const auto m = CSVImporter::guess(c.headers);
    EXPECT_EQ(m.date, c.mapping.date);
    EXPECT_EQ(m.description, c.mapping.description);
    EXPECT_EQ(m.amount, c.mapping.amount);
    EXPECT_EQ(m.debit, c.mapping.debit);
    EXPECT_EQ(m.credit, c.mapping.credit);
    EXPECT_EQ(m.category, c.mapping.category);
}

// Short name for an absent column, keeping the expected mappings on one line each.
constexpr std::nullopt_t no = std::nullopt;

// In exactAmountWinsOverLeftmost, "Amount (USD)" at 2 loses to the exact "Amount" at 3. In
// oneColumnForAmountAndDebit, "Debit Amount" at 3 serves as both amount and debit, and "Posted On"
// at 1 is not the date because column 0 already is. In positionNotNameOrderDecides, Memo at 0
// beats Payee at 4 for the description.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnGuess,
    ::testing::Values(
        GuessCase{"plain", {"Posting Date", "Description", "Amount"}, {0, 1, 2, no, no, no}},
        GuessCase{"exactAmountWinsOverLeftmost",
                  {"Date", "Payee", "Amount (USD)", "Amount"},
                  {0, 1, 3, no, no, no}},
        GuessCase{"amountComparedInLowerCase", {"AMOUNT", "DATE"}, {1, no, 0, no, no, no}},
        GuessCase{"oneColumnForAmountAndDebit",
                  {"Transaction Date", "Posted On", "Merchant Name", "Debit Amount",
                   "Credit Amount", "Category"},
                  {0, 2, 3, 3, 4, 5}},
        GuessCase{"postedAsSubstring",
                  {"Posted On", "Details", "Money Out", "Money In"},
                  {0, 1, no, 2, 3, no}},
        GuessCase{"positionNotNameOrderDecides",
                  {"Memo", "Withdrawal", "Deposit", "Date", "Payee"},
                  {3, 0, no, 1, 2, no}},
        GuessCase{"oneColumnTwoFields", {"Name and date"}, {0, 0, no, no, no, no}},
        GuessCase{"nothingMatches", {"Foo", "Bar"}, {no, no, no, no, no, no}},
        GuessCase{"noHeaders", {}, {no, no, no, no, no, no}}),
    [](const auto& info) { return std::string(info.param.name); });

// A header counts as a date header if it contains "date" in any case, or if the whole cell is
// "posted" in any case. A leading space or a trailing " On" fails the second rule.
TEST(DateHeader, ContainsDateOrIsPosted) {
    EXPECT_TRUE(CSVImporter::isDateHeader("Posting DATE"));
    EXPECT_TRUE(CSVImporter::isDateHeader("Statement date: 2026-01-31"));
    EXPECT_TRUE(CSVImporter::isDateHeader("posted"));
    EXPECT_TRUE(CSVImporter::isDateHeader("Posted"));
    EXPECT_FALSE(CSVImporter::isDateHeader("Posted On"));
    EXPECT_FALSE(CSVImporter::isDateHeader(" posted"));
    EXPECT_FALSE(CSVImporter::isDateHeader("Amount"));
}

// ---- Loading ---------------------------------------------------------------

std::optional<CSVImporter> load(const QByteArray& bytes) {
    return CSVImporter::fromBytes(bytes);
}

// The info line has no date header, so the search moves to the next line. The "not a date" row is
// still kept among the three rows: loading does not check dates.
TEST(Load, SelfTestFileFindsHeaderBelowInfoLine) {
    const auto imp = load("Bank export,,\n"
                          "Posting Date,Description,Amount\n"
                          "01/05/2026,\"COFFEE, DOWNTOWN\",-4.50\n"
                          "01/06/2026,PAYROLL,1500.00\n"
                          "not a date,BAD,1\n");
    ASSERT_TRUE(imp);
    EXPECT_EQ(imp->headers(), (QStringList{"Posting Date", "Description", "Amount"}));
    ASSERT_EQ(imp->rows().size(), 3);
    EXPECT_EQ(imp->rows().at(0), (QStringList{"01/05/2026", "COFFEE, DOWNTOWN", "-4.50"}));
    EXPECT_EQ(imp->mapping, (CSVImporter::Mapping{0, 1, 2, no, no, no}));
}

// Header cells lose surrounding whitespace, including the no-break space, but data cells keep
// theirs. A row whose cells are all blank, whether spaces, empty or bare commas, is dropped; here
// three of the five lines after the header are.
TEST(Load, HeadersTrimmedRowsUntouchedBlankRowsDropped) {
    const auto imp = load("\t Date ,Payee\u00a0,Amount\n"
                          " , \n"
                          "\n"
                          "01/05/2026 , x ,1\n"
                          ",,\n"
                          "01/06/2026,y,2");
    ASSERT_TRUE(imp);
    EXPECT_EQ(imp->headers(), (QStringList{"Date", "Payee", "Amount"}));
    ASSERT_EQ(imp->rows().size(), 2);
    EXPECT_EQ(imp->rows().at(0), (QStringList{"01/05/2026 ", " x ", "1"}));
    EXPECT_EQ(imp->rows().at(1), (QStringList{"01/06/2026", "y", "2"}));
}

// The info line names a date, so it becomes the header and the real header line becomes one of the
// two rows.
TEST(Load, InfoLineNamingADateIsTakenAsHeader) {
    const auto imp = load("Statement date,2026-01-31\n"
                          "Date,Description,Amount\n"
                          "01/05/2026,x,1\n");
    ASSERT_TRUE(imp);
    EXPECT_EQ(imp->headers(), (QStringList{"Statement date", "2026-01-31"}));
    EXPECT_EQ(imp->rows().size(), 2);
}

// "Posted On" is not a date header, so no line qualifies: the first line is taken as header and
// the other two lines become rows. "Posted" alone does qualify, which leaves one row.
TEST(Load, PostedOnDoesNotMakeAHeaderButPostedDoes) {
    const auto noHeader = load("Account,12345\nPosted On,Payee,Amount\n01/05/2026,x,1\n");
    ASSERT_TRUE(noHeader);
    EXPECT_EQ(noHeader->headers(), (QStringList{"Account", "12345"}));
    EXPECT_EQ(noHeader->rows().size(), 2);

    const auto header = load("Account,12345\nPosted,Payee,Amount\n01/05/2026,x,1\n");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->headers(), (QStringList{"Posted", "Payee", "Amount"}));
    EXPECT_EQ(header->rows().size(), 1);
}

// Text without a final line feed still yields its one line as the header.
TEST(Load, OnlyHeaderGivesNoRows) {
    const auto imp = load("Date,Description,Amount");
    ASSERT_TRUE(imp);
    EXPECT_EQ(imp->headers().size(), 3);
    EXPECT_TRUE(imp->rows().isEmpty());
}

// A file with no non-blank row gives nothing. Quoted empty and quoted space cells count as blank
// too.
TEST(Load, EmptyOrBlankFilesGiveNothing) {
    EXPECT_FALSE(load(""));
    EXPECT_FALSE(load("\n\r\n"));
    EXPECT_FALSE(load(" , ,\n,,\n\t\n\"\",\" \"\n"));
}

// These bytes are not valid UTF-8, so the whole file is read as ISO 8859-1.
TEST(Load, Latin1FallbackKeepsAccentedPayees) {
    // "Café Müller" and "Crème brûlée" in ISO 8859-1: not valid UTF-8.
    const auto imp = load("Date,Description,Amount\n"
                          "01/05/2026,Caf\xe9 M\xfcller,-3.20\n"
                          "01/06/2026,Cr\xe8me br\xfbl\xe9"
                          "e,-7\n");
    ASSERT_TRUE(imp);
    ASSERT_EQ(imp->rows().size(), 2);
    EXPECT_EQ(imp->rows().at(0).at(1), QString::fromUtf8("Café Müller"));
    EXPECT_EQ(imp->rows().at(1).at(1), QString::fromUtf8("Crème brûlée"));
}

TEST(Load, ValidUtf8IsNotReadAsLatin1) {
    // The file opens with a UTF-8 byte order mark; the check on the first header shows the mark is
    // not kept in front of "Date".
    const auto imp = load("\xef\xbb\xbf"
                          "Date,Description,Amount\n"
                          "01/05/2026,Caf\xc3\xa9,-3.20\n");
    ASSERT_TRUE(imp);
    EXPECT_EQ(imp->headers().first(), "Date");
    EXPECT_EQ(imp->rows().at(0).at(1), QString::fromUtf8("Café"));
}

TEST(Load, FromFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("bank.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Date,Description,Amount\n01/05/2026,x,1\n");
    f.close();
    // A missing path and a directory are both refused; a symbolic link is followed to the file it
    // names.
    const auto imp = CSVImporter::load(path);
    ASSERT_TRUE(imp);
    EXPECT_EQ(imp->rows().size(), 1);
    EXPECT_FALSE(CSVImporter::load(dir.filePath("missing.csv")));
    EXPECT_FALSE(CSVImporter::load(dir.path())); // a folder is not a file
    // A link to a bank file is the bank file.
    ASSERT_TRUE(QFile::link(path, dir.filePath("link.csv")));
    EXPECT_TRUE(CSVImporter::load(dir.filePath("link.csv")));
}

// Only a regular file of a bank export's size is read: a named pipe would
// wait for a writer for ever, a device would be read until memory ran out.
// Each is refused before a byte is read.
TEST(Load, RefusesWhatIsNoBankFile) {
    // A hang fails the test instead of holding the run.
    ::alarm(60);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray pipe = QFile::encodeName(dir.filePath("pipe.csv"));
    // A named pipe with no writer: opening it for reading would block, so it must be refused
    // before it is opened.
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    EXPECT_FALSE(CSVImporter::load(dir.filePath("pipe.csv")));
    EXPECT_FALSE(CSVImporter::load(QStringLiteral("/dev/zero")));
    // The link is refused like the device it points to, so the check is made on what the link
    // resolves to.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.filePath("zero.csv")));
    EXPECT_FALSE(CSVImporter::load(dir.filePath("zero.csv")));

    // Sparse files: their size costs nothing on the disk.
    const auto sized = [&](const char* name, qint64 size) {
        // The sized helper writes a valid export and then resizes the file, so everything past the
        // written text reads back as zero bytes.
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Date,Description,Amount\n01/05/2026,x,1\n");
        EXPECT_TRUE(f.resize(size));
        return f.fileName();
    };
    // One byte over maxFileSize is refused, while the 4 MiB file below is read. Its header comes
    // through even though the padding that follows is all zero bytes.
    EXPECT_FALSE(CSVImporter::load(sized("huge.csv", CSVImporter::maxFileSize + 1)));
    const auto large = CSVImporter::load(sized("large.csv", 4 * 1024 * 1024));
    ASSERT_TRUE(large);
    EXPECT_EQ(large->headers().first(), QStringLiteral("Date"));
    ::alarm(0);
}

// Reading and sorting tell how far they have come, rising from 0 to 1, and
// stop with nothing when told to.
TEST(Load, ProgressRisesAndAStopGivesNothing) {
    FixedClock clock{QDateTime(QDate(2026, 2, 1), QTime(12, 0), Qt::UTC), QTimeZone::utc()};
    ScopedClock pinned{clock};
    // The input is grown past 3 MiB so the work is long enough to report progress at least three
    // times.
    QByteArray bytes = "Date,Description,Amount\n";
    for (int i = 0; bytes.size() < 3 * 1024 * 1024; ++i)
        bytes += "01/05/2026,Shop " + QByteArray::number(i) + ",-1.25\n";

    // With load true the progress of fromBytes is watched. With load false fromBytes gets no
    // callback, and only preview reports into seen.
    for (const bool load : {true, false}) {
        QList<double> seen;
        // Returning true lets the work go on.
        const auto rising = [&](double done) {
            seen.append(done);
            return true;
        };
        const auto importer =
            CSVImporter::fromBytes(bytes, load ? CSVImporter::Progress(rising) : nullptr);
        ASSERT_TRUE(importer);
        if (!load) {
            ASSERT_TRUE(importer->preview(QUuid::createUuid(), {}, {}, 8, rising));
        }
        // At least three reports that never fall, start at 0 or above and end at exactly 1.0.
        ASSERT_GE(seen.size(), 3);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        EXPECT_GE(seen.first(), 0.0);
        EXPECT_EQ(seen.last(), 1.0);

        // Told to stop halfway: nothing, and no more calls.
        int calls = 0;
        // Returns false at the first report of 0.5 or more, asking the work to stop.
        const auto stop = [&](double done) {
            ++calls;
            return done < 0.5;
        };
        if (load) {
            EXPECT_FALSE(CSVImporter::fromBytes(bytes, stop));
        } else {
            EXPECT_FALSE(importer->preview(QUuid::createUuid(), {}, {}, 8, stop));
        }
        // Fewer calls than the full run made shows the work ended soon after the stop was asked
        // for.
        EXPECT_LT(calls, seen.size());
    }
}

// ---- Dates -----------------------------------------------------------------

struct DateCase {
    const char* text;
    // nullopt means the cell is refused.
    std::optional<QDateTime> when;
};

void PrintTo(const DateCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class DateCell : public ::testing::TestWithParam<DateCase> {
protected:
    // Pinned to noon UTC on 1 February 2026 in New York, so dates without a time land on New York
    // midnight. Two-digit years fall in the window around that "now".
    FixedClock clock{utcTime(2026, 2, 1, 12, 0), newYorkZone()};
    ScopedClock scoped{clock};
};

TEST_P(DateCell, ReadsPatternsInOrder) {
    const DateCase& c = GetParam();
    EXPECT_EQ(CSVImporter::date(QString::fromUtf8(c.text)), c.when);
}

// Patterns are tried in order, so "05/01/2026" is 1 May by month first. "13/01/2026" fails every
// month-first pattern and falls through to dd/MM/yyyy. Two-digit years stay within 20 years ahead
// of 2026: 45 gives 2045, while 47 would be 2047, 21 ahead, so it gives 1947. "T23:00:00-05:00" on
// 9999-12-31 is 04:00 UTC in the year 10000 and is refused; "T18:59:59-05:00" is the last second
// of 9999 UTC.
INSTANTIATE_TEST_SUITE_P(
    Patterns, DateCell,
    ::testing::Values(
        DateCase{"01/05/2026", newYorkTime(2026, 1, 5, 0)},  // MM/dd/yyyy
        DateCase{"1/5/2026", newYorkTime(2026, 1, 5, 0)},    // M/d/yyyy
        DateCase{"01/05/26", newYorkTime(2026, 1, 5, 0)},    // MM/dd/yy, never the year 26
        DateCase{"1/5/26", newYorkTime(2026, 1, 5, 0)},      // M/d/yy
        DateCase{"2026-01-05", newYorkTime(2026, 1, 5, 0)},  // yyyy-MM-dd
        DateCase{"13/01/2026", newYorkTime(2026, 1, 13, 0)}, // dd/MM/yyyy
        DateCase{"Jan 5, 2026", newYorkTime(2026, 1, 5, 0)}, // MMM d, yyyy
        DateCase{"2026/01/05", newYorkTime(2026, 1, 5, 0)},  // yyyy/MM/dd
        DateCase{"01-05-2026", newYorkTime(2026, 1, 5, 0)},  // MM-dd-yyyy
        DateCase{"05/01/2026", newYorkTime(2026, 5, 1, 0)},  // month first wins
        DateCase{"31/12/2026", newYorkTime(2026, 12, 31, 0)},
        DateCase{"12/31/45", newYorkTime(2045, 12, 31, 0)}, // two-digit years: 80 back, 20 ahead
        DateCase{"1/1/47", newYorkTime(1947, 1, 1, 0)},
        DateCase{"\t 01/05/2026\u00a0", newYorkTime(2026, 1, 5, 0)},
        DateCase{"2026-01-05T10:30:00Z", utcTime(2026, 1, 5, 10, 30)},
        DateCase{"2026-01-05T10:30:00+01:00", utcTime(2026, 1, 5, 9, 30)},
        DateCase{"2026-01-05T10:30:00", std::nullopt}, // the zone is required
        // The years the money file holds, and not one second more.
        DateCase{"9999-12-31T23:00:00-05:00", std::nullopt},
        DateCase{"9999-12-31T18:59:59-05:00", utcTime(9999, 12, 31, 23, 59, 59)},
        DateCase{"12/31/9999", newYorkTime(9999, 12, 31, 0)},
        DateCase{"01/05/2026 10:30", std::nullopt},
        DateCase{"02/30/2026", std::nullopt}, // not lenient: no 2 March
        DateCase{"13/13/2026", std::nullopt}, DateCase{"2026-01-05x", std::nullopt},
        DateCase{"26-01-05", std::nullopt}, // a four-letter year takes four digits
        DateCase{"not a date", std::nullopt}, DateCase{"", std::nullopt}));

TEST(DateCell, MidnightInTheUsersZone) {
    // Tokyo is UTC+9, so midnight on 5 January there is 15:00 UTC on 4 January.
    FixedClock tokyo{utcTime(2026, 2, 1, 12, 0), QTimeZone("Asia/Tokyo")};
    {
        // The inner block ends this pin before the UTC clock below is pinned, so the two never
        // overlap.
        ScopedClock scoped{tokyo};
        EXPECT_EQ(CSVImporter::date("2026-01-05"), utcTime(2026, 1, 4, 15, 0));
    }
    FixedClock utc{utcTime(2026, 2, 1, 12, 0), QTimeZone::utc()};
    ScopedClock scoped{utc};
    EXPECT_EQ(CSVImporter::date("2026-01-05"), utcTime(2026, 1, 5, 0, 0));
}

TEST(DateFormats, NineInOrder) {
    // The order is checked as well as the set, since the date cases depend on month-first patterns
    // coming before dd/MM/yyyy.
    const std::array<const char*, 9> expected = {"MM/dd/yyyy",  "M/d/yyyy",   "MM/dd/yy",
                                                 "M/d/yy",      "yyyy-MM-dd", "dd/MM/yyyy",
                                                 "MMM d, yyyy", "yyyy/MM/dd", "MM-dd-yyyy"};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_STREQ(CSVImporter::dateFormats[i], expected[i]);
}

TEST(Text, TrimAndLower) {
    // Tab, no-break space, em space and ideographic space are all trimmed; CR and LF are not.
    EXPECT_EQ(CSVImporter::trimmed(QString::fromUtf8("\t\u00a0\u2003 x y \u3000")), "x y");
    EXPECT_EQ(CSVImporter::trimmed("\nx\r"), "\nx\r"); // line breaks stay
    EXPECT_EQ(CSVImporter::lowered(QString::fromUtf8("CAFÉ ΟΔΟΣ İ")),
              QString::fromUtf8("café οδος i̇"));
}

} // namespace
