#include "book/store.h"

#include "platform/atomicfile.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QStringEncoder>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr qint64 kMsecsPerDay = 86400000;
constexpr qint64 kJulianDayOfEpoch = 2440588; // 1970-01-01

// The UTC calendar date of an instant given as milliseconds since the epoch,
// as yyyy-MM-dd: plain arithmetic, far cheaper per line than a time-zone
// conversion. Neighbouring lines mostly share a day, so the last one is kept.
class DateWriter {
public:
    explicit DateWriter(QByteArray& out) : m_out(out) {}

    void date(qint64 ms) {
        const qint64 day = ms >= 0 ? ms / kMsecsPerDay : -((-ms + kMsecsPerDay - 1) / kMsecsPerDay);
        if (day != m_day || m_text.isEmpty()) {
            m_day = day;
            const QDate date = QDate::fromJulianDay(day + kJulianDayOfEpoch);
            char buf[32];
            const int year = date.year();
            const int n = year < 0 ? std::snprintf(buf, sizeof buf, "-%04d-%02d-%02d", -year,
                                                   date.month(), date.day())
                                   : std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year,
                                                   date.month(), date.day());
            m_text = QByteArray(buf, n);
        }
        m_out.append(m_text);
    }

private:
    QByteArray& m_out;
    qint64 m_day = 0;
    QByteArray m_text;
};

// Text cells, encoded straight into the file's buffer.
class CellWriter {
public:
    explicit CellWriter(QByteArray& out) : m_out(out) {}

    // Always enclosed, inner double quotes doubled. A text that a
    // spreadsheet would take for a formula (payees and notes come from bank
    // files) gets a leading apostrophe, which makes it plain text there.
    void text(QStringView text) {
        m_out.append('"');
        if (!text.isEmpty()) {
            const QChar first = text.front();
            if (first == u'=' || first == u'+' || first == u'-' || first == u'@' ||
                first == u'\t' || first == u'\r')
                m_out.append('\'');
            qsizetype from = 0;
            for (qsizetype quote = text.indexOf(u'"'); quote >= 0;
                 quote = text.indexOf(u'"', from)) {
                utf8(text.sliced(from, quote + 1 - from));
                m_out.append('"');
                from = quote + 1;
            }
            utf8(text.sliced(from));
        }
        m_out.append('"');
    }

private:
    void utf8(QStringView part) {
        if (part.isEmpty()) return;
        const qsizetype old = m_out.size();
        m_out.resize(old + m_encoder.requiredSpace(part.size()));
        char* end = m_encoder.appendToBuffer(m_out.data() + old, part);
        m_out.truncate(end - m_out.constData());
    }

    QByteArray& m_out;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};

} // namespace

bool Store::exportCSV(const QString& path, QString* error) const {
    const QList<Transaction>& all = m_book.transactions;
    QByteArray out;
    out.reserve(64 + all.size() * 96);
    CellWriter cells(out);
    DateWriter dates(out);

    // The first account with an id names it, as a lookup through the list
    // would; the cells are made once per account rather than once per line.
    QHash<QUuid, QByteArray> accountCells;
    accountCells.reserve(m_book.accounts.size());
    for (const auto& account : m_book.accounts) {
        if (accountCells.contains(account.id)) continue;
        QByteArray cell;
        CellWriter(cell).text(account.name);
        accountCells.insert(account.id, cell);
    }
    const QByteArray emptyCell("\"\"");

    // Oldest first, ties in book order: the order SortOrder::oldestFirst
    // gives, reached by sorting positions on each date's milliseconds (how
    // instants compare) instead of moving whole transactions around.
    std::vector<qint64> ms(size_t(all.size()));
    std::vector<qsizetype> order(size_t(all.size()));
    for (qsizetype i = 0; i < all.size(); ++i) {
        ms[size_t(i)] = all[i].date.toMSecsSinceEpoch();
        order[size_t(i)] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return ms[size_t(a)] < ms[size_t(b)]; });

    QByteArray kinds[EnumTable<TxKind>::rows.size()];
    for (const auto& [kind, raw] : EnumTable<TxKind>::rows)
        kinds[int(kind)] = raw;

    out.append("Date,Account,Payee,Category,Amount,Type,Cleared,Note\n");
    // Each line reads three texts that lie anywhere in memory; asking for
    // them a few lines ahead hides most of the wait for them.
    constexpr size_t kAhead = 8;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k + kAhead < order.size()) {
            const Transaction& later = all[order[k + kAhead]];
            __builtin_prefetch(later.payee.constData());
            __builtin_prefetch(later.category.constData());
            __builtin_prefetch(later.note.constData());
        }
        const qsizetype i = order[k];
        const Transaction& t = all[i];
        dates.date(ms[size_t(i)]);
        out.append(',');
        out.append(accountCells.value(t.accountID, emptyCell));
        out.append(',');
        cells.text(t.payee);
        out.append(',');
        cells.text(t.category);
        out.append(',');
        out.append(t.amount.toString());
        out.append(',');
        out.append(kinds[int(t.kind)]);
        out.append(t.cleared ? ",yes," : ",no,");
        cells.text(t.note);
        out.append('\n');
    }
    // A document of the user's, not a private file: a replaced export keeps
    // the permissions the user gave it, a new one is made like any other new
    // file, and the temporary name stays short whatever the target is called.
    // Once the new file is in place, a failed folder flush is no failed export.
    AtomicFile::Options options;
    options.keepPermissions = true;
    options.tempPrefix = ".tillora-export-";
    options.tempSuffix = ".tmp";
    options.systemTextOnly = true;
    options.folderFlushRequired = false;
    return AtomicFile::write(path, out, options, error);
}
