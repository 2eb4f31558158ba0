// The reader keeps its cells in one buffer and sorts the lines in one pass
// with a table of counts. This holds it to a plain reading, cell by cell in
// strings with a set per question, over a table of awkward files and many
// generated ones: the same headers, rows, mapping and transactions.
#include "csvimport/importer.h"

#include "book/money.h"
#include "platform/clock.h"
#include "tests/support/times.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <random>

namespace {

// ---- The plain reading -----------------------------------------------------

namespace plain {

// Splits text into rows of cells one character at a time, as the reference the importer's own
// tokenizer must match. Line ends are unified first, so "\r\n" and a lone "\r" both end a row. The
// pair must be replaced before the lone "\r", or "\r\n" would become two line ends with an empty
// row between them.
QList<QStringList> parse(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // Inside quotes, a doubled quote adds one literal quote and skips its twin, a single quote
        // closes the quoting, and commas and line ends stay in the cell. Line ends were already
        // unified, so a quoted "\r\n" arrives here as one "\n".
        if (quoted) {
            if (c == u'"' && i + 1 < t.size() && t.at(i + 1) == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row.append(cell);
            cell.clear();
        } else if (c == u'\n') {
            row.append(cell);
            cell.clear();
            rows.append(row);
            row.clear();
        } else {
            cell += c;
        }
    }
    // The last row is kept only if it has text or an earlier comma. Text ending in a line end adds
    // no empty row, "a," gives the cells a and empty, and empty text gives no rows at all. An
    // unclosed quote runs to the end of the text.
    if (!cell.isEmpty() || !row.isEmpty()) {
        row.append(cell);
        rows.append(row);
    }
    return rows;
}

CSVImporter::Mapping guess(const QStringList& headers) {
    // Returns the leftmost header whose lowered text contains any of the names. Column position
    // wins over the order of the names: with "Posting Date,Transaction Date" the first column is
    // taken, whichever name it matches.
    auto leftmost = [&](std::initializer_list<const char*> names) -> std::optional<int> {
        for (qsizetype i = 0; i < headers.size(); ++i)
            for (const char* name : names)
                if (CSVImporter::lowered(headers[i]).contains(QLatin1String(name))) return int(i);
        return std::nullopt;
    };
    CSVImporter::Mapping m;
    m.date = leftmost({"posting date", "transaction date", "date", "posted"});
    m.description = leftmost({"description", "payee", "merchant", "name", "memo", "details"});
    // An exact "amount" header wins over one that only contains the word. In "Posted,Payee,Amount
    // (USD),Amount" the amount is column 3, not 2. The substring search applies only when there is
    // no exact match.
    for (qsizetype i = 0; i < headers.size() && !m.amount; ++i)
        if (CSVImporter::lowered(headers[i]) == u"amount") m.amount = int(i);
    if (!m.amount) m.amount = leftmost({"amount"});
    m.debit = leftmost({"debit", "withdrawal", "money out"});
    m.credit = leftmost({"credit", "deposit", "money in"});
    m.category = leftmost({"category"});
    return m;
}

// Headers are trimmed, rows keep their raw cells from after the header row, and mapping is guessed
// from the headers.
struct File {
    QStringList headers;
    QList<QStringList> rows;
    CSVImporter::Mapping mapping;
};

// Decodes as UTF-8; if any error is reported, the whole file is decoded as Latin-1 instead, not
// just the bad bytes. Rows whose every cell trims to empty are dropped. When none are left there
// is no file, so empty or whitespace-only input gives no result.
std::optional<File> read(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) text = QString::fromLatin1(bytes);
    QList<QStringList> rows;
    for (const QStringList& row : parse(text)) {
        bool blank = true;
        for (const QString& cell : row)
            blank = blank && CSVImporter::trimmed(cell).isEmpty();
        if (!blank) rows.append(row);
    }
    if (rows.isEmpty()) return std::nullopt;
    // The header is the first row holding a cell that isDateHeader accepts, and every row above
    // it, such as "Bank export,,", is dropped. Without such a row, row 0 is the header.
    qsizetype header = -1;
    for (qsizetype i = 0; i < rows.size() && header < 0; ++i)
        for (const QString& cell : rows[i])
            if (CSVImporter::isDateHeader(cell) && header < 0) header = i;
    header = std::max<qsizetype>(header, 0);
    File f;
    for (const QString& cell : rows[header])
        f.headers.append(CSVImporter::trimmed(cell));
    f.rows = rows.mid(header + 1);
    f.mapping = guess(f.headers);
    return f;
}

// Each row ends up counted as bad, counted as skipped, or made into one new transaction, in file
// order.
CSVImporter::Result transactions(const File& f, const QUuid& account,
                                 const QList<Transaction>& existing,
                                 const CSVImporter::Categorize& categorize) {
    CSVImporter::Result result;
    // Hashes of existing transactions count as known whatever their account; transactions without
    // a hash are ignored.
    QSet<QString> known;
    for (const Transaction& t : existing)
        if (t.importHash) known.insert(*t.importHash);
    QHash<QString, int> seen;
    QSet<QString> added;
    for (const QStringList& row : f.rows) {
        // A missing, negative or out-of-range column reads as an empty string, so short rows and
        // odd mappings need no special case.
        auto cell = [&](std::optional<int> c) {
            return c && *c >= 0 && *c < row.size() ? CSVImporter::trimmed(row[*c]) : QString();
        };
        const std::optional<QDateTime> when = CSVImporter::date(cell(f.mapping.date));
        if (!when) {
            ++result.bad;
            continue;
        }
        // A readable amount column wins even at zero, and a zero then fails below. Otherwise the
        // amount is credit minus the debit's magnitude: debit 1.25 and credit 10 give 8.75, and
        // debit -4.50 alone gives -4.5. When both sides are empty or unreadable, the row is bad.
        Decimal amount;
        if (const auto a = Money::parse(cell(f.mapping.amount))) {
            amount = *a;
        } else {
            const Decimal debit = Money::parse(cell(f.mapping.debit)).value_or(Decimal());
            const Decimal credit = Money::parse(cell(f.mapping.credit)).value_or(Decimal());
            if (debit.isZero() && credit.isZero()) {
                ++result.bad;
                continue;
            }
            amount = credit - debit.magnitude();
        }
        if (!amount.isValid() || amount.isZero()) {
            ++result.bad;
            continue;
        }
        QString payee = cell(f.mapping.description);
        if (payee.isEmpty()) payee = QStringLiteral("Imported");
        // The day is milliseconds since the UTC epoch divided by 86400000 and truncated toward
        // zero. One hour before the epoch gives -0.04, so day 0, not -1.
        const qint64 day = qint64(double(when->toMSecsSinceEpoch()) / 1000.0 / 86400.0);
        // The hash text joins, with "|", the upper-cased account without braces, the day, the
        // amount as text and the lower-cased payee.
        QString text = account.toString(QUuid::WithoutBraces).toUpper() + u'|' +
                       QString::number(day) + u'|' + QString::fromStdString(amount.toString()) +
                       u'|' + CSVImporter::lowered(payee);
        // The counter rises for every row with this text, skipped ones included, so the nth copy
        // gets "|n" on every import of the same file and a re-import finds the same hashes. A
        // payee such as "x|2" yields the same text as the second "x", and whichever of the two
        // comes later is skipped through added.
        const int occurrence = ++seen[text];
        if (occurrence > 1) text += u'|' + QString::number(occurrence);
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
        if (known.contains(hash) || added.contains(hash)) {
            ++result.skipped;
            continue;
        }
        added.insert(hash);
        // categorize is called only when the row has no category of its own.
        QString category = cell(f.mapping.category);
        if (category.isEmpty()) category = categorize(payee, amount);
        Transaction& t = result.newTransactions.emplaceBack();
        t.date = *when;
        t.accountID = account;
        t.amount = amount;
        t.payee = payee;
        t.category = category;
        t.note = QStringLiteral("Imported");
        t.cleared = true;
        // The amount is nonzero here, so a sign that is not positive means a negative amount and
        // an expense.
        t.kind = amount.sign() > 0 ? TxKind::deposit : TxKind::expense;
        t.importHash = hash;
    }
    return result;
}

} // namespace plain

// ---- Comparing -------------------------------------------------------------

const QUuid kAccount("{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}");

// Builds a category from the first three characters of the payee and the amount's sign. If
// categorize receives a wrong payee or amount, the compared output shows it.
QString guessByPayee(const QString& payee, const Decimal& amount) {
    return payee.left(3) + (amount.sign() > 0 ? u'+' : u'-');
}

// Every field but the fresh id.
std::string show(const CSVImporter::Result& r) {
    // Both results are compared as text, so a failure prints both readings in full.
    QString out = QStringLiteral("skipped %1 bad %2\n").arg(r.skipped).arg(r.bad);
    for (const Transaction& t : r.newTransactions)
        out += t.date.toString(Qt::ISODateWithMs) + u' ' + t.accountID.toString() + u' ' +
               QString::fromStdString(t.amount.toString()) + QStringLiteral(" <") + t.payee +
               QStringLiteral("> <") + t.category + QStringLiteral("> ") + t.note + u' ' +
               QString::number(t.cleared) + u' ' + QString::number(int(t.kind)) + u' ' +
               t.importHash.value_or("-") + u'\n';
    return out.toStdString();
}

// Puts each row in brackets, with its cells joined by "|", one line per row.
std::string show(const QList<QStringList>& rows) {
    QString out;
    for (const QStringList& row : rows)
        out += u'[' + row.join(u'|') + QStringLiteral("]\n");
    return out.toStdString();
}

// Both readings of the bytes agree on everything, also under `mapping`
// when one is given, against an empty book and then against the book
// after the first import.
void expectSame(const QByteArray& bytes, const std::optional<CSVImporter::Mapping>& mapping = {}) {
    // Labels every failure with the first 300 bytes of the input.
    SCOPED_TRACE(bytes.left(300).toStdString());
    const std::optional<plain::File> want = plain::read(bytes);
    std::optional<CSVImporter> got = CSVImporter::fromBytes(bytes);
    // Both readings must agree on whether the bytes give a file at all. The ASSERT returns on a
    // mismatch, so got is never dereferenced when empty.
    ASSERT_EQ(got.has_value(), want.has_value());
    if (!want) return;
    // The headers are wrapped in a one-row list so the row printer can show them.
    EXPECT_EQ(show({got->headers()}), show({want->headers}));
    EXPECT_EQ(got->headerCount(), want->headers.size());
    EXPECT_EQ(show(got->rows()), show(want->rows));
    EXPECT_EQ(got->rowCount(), want->rows.size());
    EXPECT_TRUE(got->mapping == want->mapping);

    plain::File file = *want;
    // A given mapping replaces the guessed one in both readings before any transactions are built.
    if (mapping) got->mapping = file.mapping = *mapping;
    const CSVImporter::Result first = plain::transactions(file, kAccount, {}, guessByPayee);
    EXPECT_EQ(show(got->transactions(kAccount, {}, guessByPayee)), show(first));
    // A preview with a limit of 3 must report the full count of new transactions but list only the
    // first three, with the same skipped and bad counts as the full import.
    const std::optional<CSVImporter::Preview> preview = got->preview(kAccount, {}, guessByPayee, 3);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->added, first.newTransactions.size());
    EXPECT_EQ(show(CSVImporter::Result{preview->first, preview->skipped, preview->bad}),
              show(CSVImporter::Result{first.newTransactions.mid(0, 3), first.skipped, first.bad}));

    // Half of them in the book already.
    QList<Transaction> book;
    // Every other transaction, at indices 0, 2, 4 and so on, goes into the book. The second run
    // then mixes skipped and new lines, including later copies of a repeated line whose first copy
    // is booked.
    for (qsizetype i = 0; i < first.newTransactions.size(); i += 2)
        book.append(first.newTransactions[i]);
    EXPECT_EQ(show(got->transactions(kAccount, book, guessByPayee)),
              show(plain::transactions(file, kAccount, book, guessByPayee)));
}

class SameResults : public ::testing::Test {
protected:
    // Both readings run under one fixed clock and the New York zone, so any date handling that
    // depends on them is the same for each.
    FixedClock clock{QDateTime(QDate(2026, 2, 1), QTime(12, 0), Qt::UTC), newYorkZone()};
    ScopedClock scoped{clock};
};

TEST_F(SameResults, AwkwardFiles) {
    // Adds rows until the text passes 200000 bytes. Days cycle through nine values and payees
    // through 50, so many lines repeat and take occurrence counts.
    const QByteArray big = [] {
        // Two-byte characters across the reader's 64 KiB pieces.
        QByteArray out = "Date,Description,Amount\n";
        for (int i = 0; out.size() < 200'000; ++i)
            out += "01/0" + QByteArray::number(1 + i % 9) + "/2026,Caf\xC3\xA9 \xC3\x89" +
                   QByteArray::number(i % 50) + ",-" + QByteArray::number(1 + i % 7) + ".5\n";
        return out;
    }();
    // Each entry is one awkward input: preambles, empty and blank files, every line-end style,
    // quoting inside and across cells, several headers containing "amount", debit and credit rows,
    // dates in many forms, short rows, leading marker bytes, stray high bytes and a NUL byte.
    const QByteArray files[] = {
        "Bank export,,\nPosting Date,Description,Amount\n01/05/2026,\"COFFEE, DOWNTOWN\",-4.50\n"
        "01/06/2026,PAYROLL,1500.00\nnot a date,BAD,1\n",
        "Date,Description,Amount\n",
        "",
        " , \t,\n\n,,\n",
        "Date,Payee,Amount\r01/05/2026,a,1\r01/06/2026,b,2",
        "Date,Payee,Amount\r\n01/05/2026,a,1\r\n\r\n01/06/2026,b,2\r\n",
        "Date,Payee,Amount\n01/05/2026,\"say \"\"hi\"\"\",1\n01/05/2026,ab\"c,d\"e,2\n",
        "Date,Payee,Amount,\n01/05/2026,\"two\r\nlines\",1,\n01/05/2026,\"x\n",
        "Statement date,2026-01-31\nDate,Payee,Amount\n01/05/2026,a,1\n",
        "Account,12345\nPosted On,Payee,Amount\n01/05/2026,a,1\n",
        "Posted,Payee,Amount (USD),Amount\n01/05/2026,a,9,1\n",
        "Date,Payee,Amount,Debit,Credit\n01/05/2026,a,0.00,4,\n01/05/2026,b,,4.50,\n"
        "01/05/2026,c,,-4.50,\n01/05/2026,d,,,100\n01/05/2026,e,,5,5\n",
        "Date,Description,Amount\n01/05/2026,,-3\n01/05/2026,  ,-3\n",
        "Date,Payee,Amount\n01/05/2026,Coffee,-4.50\n01/05/2026,COFFEE,-4.5\n"
        "01/05/2026,coffee,-4.50\n",
        // A payee that ends like the count of an earlier line.
        "Date,Payee,Amount\n01/05/2026,x,-1\n01/05/2026,x,-1\n01/05/2026,x|2,-1\n"
        "01/05/2026,x|3,-1\n01/05/2026,x,-1\n01/05/2026,y|2,-1\n01/05/2026,y,-1\n"
        "01/05/2026,y,-1\n01/05/2026,z|02,-1\n01/05/2026,z,-1\n01/05/2026,z,-1\n",
        "Date,Payee,Amount\n05/01/2026,a,1\n13/01/2026,b,1\nJan 5, 2026,c,1\n"
        "\"Jan 5, 2026\",c,1\n2026-01-05T10:30:00Z,d,1\n1/5/26,e,1\n",
        "Date,Payee,Amount,Category\n01/05/2026\n01/05/2026,a\n01/05/2026,b,1\n"
        "01/05/2026,c,2, Food \n",
        "\xEF\xBB\xBF"
        "Date,Payee,Amount\n01/05/2026,a,1\n",
        "\xEF\xBB\xBF\"Date\",Payee,Amount\n01/05/2026,\xEF\xBB\xBFx,1\n",
        "\xEF\xBB\xBF  \nDate,Payee,Amount\n01/05/2026,caf\xE9,1\n",
        "\xEF\xBB\xBF",
        "Date,Payee,Amount\n01/05/2026,caf\xC3\xA9,1\n01/06/2026,x,2\xC3",
        "Date,Payee,Amount\n01/05/2026,caf\xC3\xA9,1\n01/06/2026,x,2\xE2\x82",
        "Date,Payee,Amount\n01/05/2026,Caf\xE9 M\xFCller,1\n01/06/2026,\xC9"
        "COLE,2\n",
        "Date,Payee,Amount\n\xC2\xA0,\xE3\x80\x80\n01/05/2026,\xC2\xA0 Caf\xC3\xA9\xE2\x80\x83,1\n"
        "\xC2\xA0\xC3\xA9\n",
        "Date,Payee,Amount\n\xA0,\t\n01/05/2026,\xA0x\xA0,1\n\xA0\xFF\n",
        "Date,Payee,Amount\n01/05/2026,\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91\xCE\xA3,1\n"
        "01/05/2026,\xC4\xB0stanbul,2\n",
        "Date,Payee,Amount\n01/05/2026,a,1\n\"",
        "Date,Payee,Amount\n01/05/2026,a,1\r",
        "\",\",\",\",\",\",",
        QByteArray("date\n\0\n01/05/2026\n", 18),
        big,
    };
    // Then files[11], the Date,Payee,Amount,Debit,Credit table, is read under mappings whose
    // fields are in the order date, description, amount, debit, credit, category. Date is 0, debit
    // 3 and credit 4, and each column from 0 to 3 in turn serves as description, amount and
    // category.
    for (const QByteArray& file : files)
        expectSame(file);
    // The awkward rows under every single column as each field.
    for (int column = 0; column < 4; ++column)
        expectSame(files[11], CSVImporter::Mapping{0, column, column, 3, 4, column});
}

TEST_F(SameResults, GeneratedFiles) {
    // The fixed seed makes every run test the same 400 files, so a failure can be reproduced. pick
    // returns a value from 0 to n-1.
    std::mt19937 random(20261215);
    auto pick = [&](int n) { return int(random() % uint32_t(n)); };
    // The pieces mix dates, amounts, payees differing only in case, whitespace and header names,
    // so some files find their header row partway through. The glue adds separators, each line-end
    // style, and stray or doubled quotes.
    const char* const pieces[] = {
        "01/05/2026", "1/6/2026", "2026-01-05", "13/01/2026",  "Jan 5, 2026", "junk",     "",
        "-4.50",      "4.5",      "0.00",       "(12.00)",     "$1,234.56",   "x|2",      "X|3",
        "Coffee",     "COFFEE",   "coffee",     "caf\xC3\xA9", "\xC2\xA0",    " ",        "\t",
        "Date",       "Payee",    "Amount",     "Debit",       "Credit",      "Category",
    };
    const char* const glue[] = {",", ",", ",", "\n", "\r\n", "\r", "\"", "\"\"", " "};
    for (int file = 0; file < 400; ++file) {
        QByteArray bytes;
        if (pick(10) == 0) bytes += "\xEF\xBB\xBF";
        const int tokens = 1 + pick(60);
        for (int i = 0; i < tokens; ++i) {
            bytes += pieces[pick(int(std::size(pieces)))];
            bytes += glue[pick(int(std::size(glue)))];
            if (pick(40) == 0) bytes += char(0x80 + pick(128)); // Latin-1 now and then
        }
        // One file in three keeps the guessed mapping; the others get a random one.
        if (pick(3) == 0) {
            expectSame(bytes);
        } else {
            auto column = [&]() -> std::optional<int> {
                // pick(5) - 1 spans -1 to 3. Here -1 leaves the field unmapped, and columns past
                // the end of a short row read as empty.
                const int c = pick(5) - 1;
                return c < 0 ? std::nullopt : std::optional<int>(c);
            };
            expectSame(bytes, CSVImporter::Mapping{column(), column(), column(), column(), column(),
                                                   column()});
        }
        // Stops at the first failing file so one mismatch is not reported up to 400 times.
        if (HasFatalFailure() || HasNonfatalFailure()) return;
    }
}

// The tokenizer alone, blank rows included.
TEST_F(SameResults, ParseAgrees) {
    std::mt19937 random(7);
    // Random strings of up to 39 characters, drawn from the tokenizer's special characters plus
    // two non-ASCII ones. Taking the size minus one leaves out the closing null.
    const char16_t alphabet[] = u"ab ,\"\r\n\t\u00E9\uFEFF";
    for (int i = 0; i < 2000; ++i) {
        QString text;
        const int length = int(random() % 40);
        for (int k = 0; k < length; ++k)
            text += QChar(alphabet[random() % (std::size(alphabet) - 1)]);
        // CSVImporter::parse is compared directly, so blank rows, which read drops, still have to
        // agree.
        ASSERT_EQ(show(CSVImporter::parse(text)), show(plain::parse(text)));
    }
}

} // namespace
