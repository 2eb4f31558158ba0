// Turning rows into transactions, and the import hash that tells a line
// already in the book from a new one. The hash is stored in every imported
// transaction and compared on every later import, so its digested text is
// fixed to the byte.

#include "csvimport/importer.h"

#include "book/money.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>

namespace {

// Whole days since 1970-01-01 UTC, truncated toward zero.
qint64 dayNumber(const QDateTime& instant) {
    const double seconds = double(instant.toMSecsSinceEpoch()) / 1000.0;
    return qint64(seconds / 86400.0);
}

// The payee's lower case in UTF-8, straight into the buffer for the common
// ASCII payee.
void appendLowered(QByteArray& out, const QString& payee) {
    for (QChar c : payee)
        if (c.unicode() >= 0x80) {
            out += CSVImporter::lowered(payee).toUtf8();
            return;
        }
    for (QChar c : payee) {
        const char16_t u = c.unicode();
        out += char(u >= u'A' && u <= u'Z' ? u + 32 : u);
    }
}

// Two lower-case hexadecimal digits per byte.
QString hexOf(QByteArrayView bytes) {
    static constexpr char16_t digits[] = u"0123456789abcdef";
    QString out(bytes.size() * 2, Qt::Uninitialized);
    char16_t* p = reinterpret_cast<char16_t*>(out.data());
    for (const char b : bytes) {
        *p++ = digits[uchar(b) >> 4];
        *p++ = digits[uchar(b) & 0xF];
    }
    return out;
}

// A data row that gave a date and a non-zero amount.
struct Line {
    QDateTime when;
    Decimal amount;
    QString payee;
    QString hash;
    qsizetype row = 0;
};

} // namespace

CSVImporter::Result CSVImporter::transactions(const QUuid& account,
                                              const QList<Transaction>& existing,
                                              const Categorize& categorize) const {
    Result result;
    QList<Line> lines;
    lines.reserve(m_rows.size());
    // How often each (day, amount, payee) line has come up in this file so far.
    QHash<QByteArray, int> seenInFile;
    // Bank files repeat the same few dates over and over.
    QHash<QString, std::optional<QDateTime>> dates;
    const QByteArray accountText = account.toString(QUuid::WithoutBraces).toUpper().toLatin1();
    // The digested text is built in one buffer that starts with the account.
    QByteArray digest = accountText;
    digest.reserve(accountText.size() + 128);
    QCryptographicHash sha(QCryptographicHash::Sha256);

    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        const QStringList& row = m_rows.at(r);
        auto cell = [&row](const std::optional<int>& column) -> QString {
            if (!column || *column < 0 || *column >= row.size()) return {};
            return trimmed(row.at(*column));
        };

        const QString dateText = cell(mapping.date);
        auto cached = dates.constFind(dateText);
        if (cached == dates.constEnd()) cached = dates.insert(dateText, date(dateText));
        if (!*cached) {
            ++result.bad;
            continue;
        }

        Decimal amount;
        if (auto parsed = Money::parse(cell(mapping.amount))) {
            amount = *parsed;
        } else {
            const Decimal debit = Money::parse(cell(mapping.debit)).value_or(Decimal());
            const Decimal credit = Money::parse(cell(mapping.credit)).value_or(Decimal());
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

        Line line{**cached, amount, cell(mapping.description), {}, r};
        if (line.payee.isEmpty()) line.payee = QStringLiteral("Imported");

        QByteArray& text = digest;
        text.truncate(accountText.size());
        text += '|';
        text += QByteArray::number(dayNumber(line.when));
        text += '|';
        text.append(QByteArrayView(amount.toString()));
        text += '|';
        appendLowered(text, line.payee);
        // Two coffees bought the same day for the same price are two lines:
        // the first keeps the plain text, so books imported before still
        // match, and each later one in the same file gets its count.
        const int occurrence = ++seenInFile[text];
        if (occurrence > 1) text += '|' + QByteArray::number(occurrence);
        sha.reset();
        sha.addData(text);
        line.hash = hexOf(sha.resultView());
        lines.append(std::move(line));
    }

    // Only the book's hashes that this file could repeat matter; looking
    // each one up is far cheaper than copying them all into a set.
    QSet<QString> fileHashes;
    fileHashes.reserve(lines.size());
    for (const Line& line : lines)
        fileHashes.insert(line.hash);
    QSet<QString> known;
    for (const Transaction& t : existing)
        if (t.importHash && fileHashes.contains(*t.importHash)) known.insert(*t.importHash);

    QSet<QString> added;
    added.reserve(lines.size());
    result.newTransactions.reserve(lines.size());
    for (Line& line : lines) {
        if (known.contains(line.hash) || added.contains(line.hash)) {
            ++result.skipped;
            continue;
        }
        added.insert(line.hash);

        const QStringList& row = m_rows.at(line.row);
        QString category;
        if (mapping.category && *mapping.category >= 0 && *mapping.category < row.size())
            category = trimmed(row.at(*mapping.category));
        if (category.isEmpty() && categorize) category = categorize(line.payee, line.amount);

        Transaction& t = result.newTransactions.emplaceBack();
        t.date = line.when;
        t.accountID = account;
        t.amount = line.amount;
        t.payee = std::move(line.payee);
        t.category = std::move(category);
        t.note = QStringLiteral("Imported");
        t.cleared = true;
        t.kind = line.amount.sign() > 0 ? TxKind::deposit : TxKind::expense;
        t.importHash = std::move(line.hash);
    }
    return result;
}
