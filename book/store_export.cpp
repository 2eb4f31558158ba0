#include "book/store.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kMsecsPerDay = 86400000;
constexpr qint64 kJulianDayOfEpoch = 2440588; // 1970-01-01

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// The UTC calendar date as yyyy-MM-dd. Worked out from the instant's
// milliseconds, which is far cheaper per line than a time-zone conversion.
void appendUtcDate(QByteArray& out, const QDateTime& instant) {
    const qint64 ms = instant.toMSecsSinceEpoch();
    const qint64 days = ms >= 0 ? ms / kMsecsPerDay : -((-ms + kMsecsPerDay - 1) / kMsecsPerDay);
    const QDate date = QDate::fromJulianDay(days + kJulianDayOfEpoch);
    char buf[32];
    const int year = date.year();
    const int n =
        year < 0
            ? std::snprintf(buf, sizeof buf, "-%04d-%02d-%02d", -year, date.month(), date.day())
            : std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, date.month(), date.day());
    out.append(buf, n);
}

// A text cell: always enclosed, inner double quotes doubled. A text that a
// spreadsheet would take for a formula (payees and notes come from bank
// files) gets a leading apostrophe, which makes it plain text there.
void appendTextCell(QByteArray& out, const QString& text) {
    out.append('"');
    if (!text.isEmpty()) {
        const QChar first = text.front();
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' ||
            first == u'\r')
            out.append('\'');
        const QByteArray utf8 = text.toUtf8();
        if (!utf8.contains('"')) {
            out.append(utf8);
        } else {
            for (const char c : utf8) {
                if (c == '"') out.append('"');
                out.append(c);
            }
        }
    }
    out.append('"');
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Replaces the file at `path` whole: the bytes go to a new file beside it,
// which is flushed to the disk and renamed over the old one, so a reader
// (or the disk after a power cut) has the old file or the new one, never a
// mixture. On failure the old file stays as it was, nothing is left behind,
// and `error` holds the system's own text for what went wrong.
bool replaceFile(const QString& path, const QByteArray& bytes, QString* error) {
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const auto fail = [&](int code) {
        if (error) *error = systemError(code);
        return false;
    };

    // A short name of our own, so a long target name cannot make the
    // temporary one too long for the file system.
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + "/.tillora-export-" +
               QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        // Created like any new file, so the user's umask decides who may
        // read it.
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return fail(errno);
    }
    if (fd < 0) return fail(EEXIST);

    const auto abandon = [&](int code) {
        ::close(fd);
        ::unlink(temp.constData());
        return fail(code);
    };
    // A replaced file keeps the permissions the user gave it.
    struct stat existing;
    if (::stat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        ::fchmod(fd, existing.st_mode & 07777) != 0)
        return abandon(errno);
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) return abandon(errno);
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temp.constData());
        return fail(code);
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int code = errno;
        ::unlink(temp.constData());
        return fail(code);
    }
    // Makes the rename itself durable. The new file is in place already, so
    // a failure here is no failure of the export.
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

} // namespace

bool Store::exportCSV(const QString& path, QString* error) const {
    // The first account with an id names it, as a lookup through the list
    // would; the cells are made once per account rather than once per line.
    QHash<QUuid, QByteArray> accountCells;
    accountCells.reserve(m_book.accounts.size());
    for (const auto& account : m_book.accounts) {
        if (accountCells.contains(account.id)) continue;
        QByteArray cell;
        appendTextCell(cell, account.name);
        accountCells.insert(account.id, cell);
    }
    const QByteArray emptyCell("\"\"");

    const QList<Transaction> rows = SortOrder::oldestFirst(m_book.transactions);
    QByteArray out;
    out.reserve(64 + rows.size() * 96);
    out.append("Date,Account,Payee,Category,Amount,Type,Cleared,Note\n");
    for (const auto& t : rows) {
        appendUtcDate(out, t.date);
        out.append(',');
        out.append(accountCells.value(t.accountID, emptyCell));
        out.append(',');
        appendTextCell(out, t.payee);
        out.append(',');
        appendTextCell(out, t.category);
        out.append(',');
        out.append(t.amount.toString());
        out.append(',');
        out.append(rawValue(t.kind).toLatin1());
        out.append(t.cleared ? ",yes," : ",no,");
        appendTextCell(out, t.note);
        out.append('\n');
    }
    return replaceFile(path, out, error);
}
