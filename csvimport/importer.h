#pragma once

#include "book/decimal.h"
#include "book/records.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <array>
#include <functional>
#include <memory>
#include <optional>

// One bank CSV file as downloaded from a bank's website: its header row (found
// below whatever information lines the bank puts on top), its data rows and
// the guessed column mapping, which the import sheet may correct. It reads
// the file once and touches nothing else.
//
// The cells are kept end to end in one buffer in the file's own encoding
// and decoded when asked for, so a file costs about its own size in memory
// however many cells it holds; copies share the buffer. Reading and sorting
// take time in proportion to the file and can run on any thread: nothing is
// shared between importers, and each thread keeps its own date parsers.
class CSVImporter {
public:
    // Which column feeds which field: 0-based indexes into the headers and
    // into every row, or nothing when the field is not mapped. Two fields may
    // name the same column.
    struct Mapping {
        std::optional<int> date;
        std::optional<int> description;
        std::optional<int> amount; // signed: money in positive
        std::optional<int> debit;  // money out, when the amount gives no number
        std::optional<int> credit; // money in, likewise
        std::optional<int> category;

        bool operator==(const Mapping&) const = default;
    };

    // The outcome of one import run; every data row is counted exactly once.
    struct Result {
        QList<Transaction> newTransactions; // in file order
        qint64 skipped = 0;                 // already imported
        qint64 bad = 0;                     // unreadable
    };

    // The same sorting with only the first new transactions made: the
    // others are counted, which costs no memory per line.
    struct Preview {
        QList<Transaction> first; // the first new transactions, in file order
        qint64 added = 0;         // every new line, those in `first` included
        qint64 skipped = 0;
        qint64 bad = 0;
    };

    // Payee and signed amount to a category name.
    using Categorize = std::function<QString(const QString& payee, const Decimal& amount)>;
    // Told now and then how much of the work is done (0 to 1); answering
    // false stops the work, which then gives nothing.
    using Progress = std::function<bool(double done)>;

    // Reads the file as UTF-8, or as ISO Latin-1 when its bytes are not valid
    // UTF-8. Nothing when the file cannot be read or holds no non-blank row,
    // when it is not a regular file (a folder, a named pipe, a device) or
    // when it is larger than maxFileSize; those two are refused before a
    // byte is read.
    static std::optional<CSVImporter> load(const QString& path, const Progress& progress = {});
    static constexpr qint64 maxFileSize = 64 * 1024 * 1024;
    // The same for bytes already in memory.
    static std::optional<CSVImporter> fromBytes(QByteArrayView bytes,
                                                const Progress& progress = {});
    // The same for text already decoded (a byte order mark at its start is
    // kept as a character of the first cell).
    static std::optional<CSVImporter> fromText(const QString& text);

    // The whole text split into rows of cells. Only the comma separates, only
    // the double quote quotes, and nothing is trimmed.
    static QList<QStringList> parse(const QString& text);
    // Whether a cell names a date column.
    static bool isDateHeader(const QString& cell);
    static Mapping guess(const QStringList& headers);

    static const std::array<const char*, 9> dateFormats;
    // A bank's date cell as an instant, or nothing. A date without a time is
    // read as a calendar date and placed at the first instant of that day in
    // the user's time zone (its midnight, or the end of a clock change that
    // skips midnight). A date outside the years the money file holds gives
    // nothing.
    static std::optional<QDateTime> date(const QString& cell);

    // The transactions this file would add to the account. `existing` is
    // every transaction of the book, of all accounts; `categorize` is asked
    // only for rows that become new transactions and bring no category.
    // Changes nothing; each call gives fresh ids.
    Result transactions(const QUuid& account, const QList<Transaction>& existing,
                        const Categorize& categorize) const;
    // The same, making only the first `keep` new transactions (and asking
    // `categorize` only for them); nothing when progress said stop.
    std::optional<Preview> preview(const QUuid& account, const QList<Transaction>& existing,
                                   const Categorize& categorize, qsizetype keep,
                                   const Progress& progress = {}) const;

    // The header row's cells, trimmed: all of them, or the first `limit`.
    QStringList headers(qsizetype limit = -1) const;
    qsizetype headerCount() const;
    // The data rows below the header, blank rows left out, cells as read.
    qsizetype rowCount() const;
    QStringList row(qsizetype index) const;
    // Every data row at once: a copy of the whole file as strings, for
    // small files.
    QList<QStringList> rows() const;

    Mapping mapping;

    // The same for copies of one importer: they share the file's cells.
    const void* identity() const { return m_cells.get(); }

    // Tab and every Unicode space separator at both ends; line breaks stay.
    static QString trimmed(const QString& text);
    // The Unicode default lower-case mapping, whatever the user's locale.
    static QString lowered(const QString& text);

    struct Cells;

private:
    explicit CSVImporter(std::shared_ptr<const Cells> cells);

    std::shared_ptr<const Cells> m_cells;
};
