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

} // namespace

CSVImporter::Result CSVImporter::transactions(const QUuid& account,
                                              const QList<Transaction>& existing,
                                              const Categorize& categorize) const {
    QSet<QString> known;
    known.reserve(existing.size());
    for (const Transaction& t : existing)
        if (t.importHash) known.insert(*t.importHash);

    Result result;
    QSet<QString> added;
    // How often each (day, amount, payee) line has come up in this file so far.
    QHash<QString, int> seenInFile;
    // Bank files repeat the same few dates over and over.
    QHash<QString, std::optional<QDateTime>> dates;
    const QString accountText = account.toString(QUuid::WithoutBraces).toUpper();

    for (const QStringList& row : m_rows) {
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
        const QDateTime when = **cached;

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

        QString payee = cell(mapping.description);
        if (payee.isEmpty()) payee = QStringLiteral("Imported");

        QString text = accountText + u'|' + QString::number(dayNumber(when)) + u'|' +
                       amount.toQString() + u'|' + lowered(payee);
        // Two coffees bought the same day for the same price are two lines:
        // the first keeps the plain text, so books imported before still
        // match, and each later one in the same file gets its count.
        const int occurrence = ++seenInFile[text];
        if (occurrence > 1) text += u'|' + QString::number(occurrence);
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());

        if (known.contains(hash) || added.contains(hash)) {
            ++result.skipped;
            continue;
        }
        added.insert(hash);

        QString category = cell(mapping.category);
        if (category.isEmpty() && categorize) category = categorize(payee, amount);

        Transaction t;
        t.date = when;
        t.accountID = account;
        t.amount = amount;
        t.payee = payee;
        t.category = category;
        t.note = QStringLiteral("Imported");
        t.cleared = true;
        t.kind = amount.sign() > 0 ? TxKind::deposit : TxKind::expense;
        t.importHash = hash;
        result.newTransactions.append(std::move(t));
    }
    return result;
}
