// Feeds arbitrary bytes to the bank CSV reader and checks what must hold for
// any file: the tokenizer reads its own quoted output back unchanged, every
// data row is counted exactly once, and importing the new lines again skips
// every line that was not unreadable.

#include "csvimport/importer.h"
#include "platform/clock.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

QString quoted(const QList<QStringList>& rows) {
    QString out;
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i) out += u',';
            out += u'"' + QString(row.at(i)).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
                   u'"';
        }
        out += u'\n';
    }
    return out;
}

void require(bool ok) {
    if (!ok) std::abort();
}

QString categorize(const QString& payee, const Decimal& amount) {
    return payee.left(3) + amount.toQString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FixedClock clock{QDateTime(QDate(2026, 2, 1), QTime(12, 0), Qt::UTC),
                                  QTimeZone("America/New_York")};
    static const ScopedClock pinned{clock};
    static const QUuid account("{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}");

    // A first byte with the low bit set hands the next six bytes over as a
    // column mapping (out-of-range and negative columns included), so the
    // debit, credit and category paths are reached without a matching header.
    std::optional<CSVImporter::Mapping> forced;
    if (size >= 7 && (data[0] & 1)) {
        auto column = [&](int i) -> std::optional<int> {
            const int v = int(int8_t(data[i]));
            return v == -128 ? std::nullopt : std::optional<int>(v % 8);
        };
        forced =
            CSVImporter::Mapping{column(1), column(2), column(3), column(4), column(5), column(6)};
        data += 7;
        size -= 7;
    }
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString text = QString::fromUtf8(bytes);
    const QList<QStringList> rows = CSVImporter::parse(text);
    require(CSVImporter::parse(quoted(rows)) == rows);

    auto importer = CSVImporter::fromBytes(bytes);
    if (!importer) return 0;
    for (const QString& h : importer->headers())
        require(CSVImporter::trimmed(h) == h);
    if (forced) importer->mapping = *forced;

    const auto first = importer->transactions(account, {}, categorize);
    require(first.newTransactions.size() + first.skipped + first.bad == importer->rowCount());
    require(importer->rows().size() == importer->rowCount());
    // The preview counts what the import makes, and makes its first lines.
    const auto preview = importer->preview(account, {}, categorize, 2);
    require(preview && preview->added == first.newTransactions.size() &&
            preview->skipped == first.skipped && preview->bad == first.bad &&
            preview->first.size() == std::min<qsizetype>(2, first.newTransactions.size()));
    for (qsizetype i = 0; i < preview->first.size(); ++i)
        require(preview->first[i].importHash == first.newTransactions[i].importHash);
    for (const Transaction& t : first.newTransactions) {
        require(t.importHash && t.importHash->size() == 64);
        require(!t.amount.isZero() && t.date.isValid() && !t.payee.isEmpty());
    }

    const auto again = importer->transactions(account, first.newTransactions, categorize);
    require(again.newTransactions.isEmpty());
    require(again.skipped == first.skipped + first.newTransactions.size());
    require(again.bad == first.bad);
    return 0;
}
