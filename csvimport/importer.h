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
#include <optional>

// One bank CSV file as downloaded from a bank's website: its header row (found
// below whatever information lines the bank puts on top), its data rows and
// the guessed column mapping, which the import sheet may correct. It reads
// the file once and touches nothing else.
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

    // Payee and signed amount to a category name.
    using Categorize = std::function<QString(const QString& payee, const Decimal& amount)>;

    // Reads the file as UTF-8, or as ISO Latin-1 when its bytes are not valid
    // UTF-8. Nothing when the file cannot be read or holds no non-blank row,
    // when it is not a regular file (a folder, a named pipe, a device) or
    // when it is larger than maxFileSize; those two are refused before a
    // byte is read.
    static std::optional<CSVImporter> load(const QString& path);
    static constexpr qint64 maxFileSize = 64 * 1024 * 1024;
    // The same for bytes already in memory.
    static std::optional<CSVImporter> fromBytes(QByteArrayView bytes);
    // The same for text already decoded.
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

    const QStringList& headers() const { return m_headers; }
    const QList<QStringList>& rows() const { return m_rows; }

    Mapping mapping;

    // Tab and every Unicode space separator at both ends; line breaks stay.
    static QString trimmed(const QString& text);
    // The Unicode default lower-case mapping, whatever the user's locale.
    static QString lowered(const QString& text);

private:
    CSVImporter(QStringList headers, QList<QStringList> rows);

    QStringList m_headers;
    QList<QStringList> m_rows;
};
