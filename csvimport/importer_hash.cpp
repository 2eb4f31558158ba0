// Turning rows into transactions, and the import hash that tells a line
// already in the book from a new one. The hash is stored in every imported
// transaction and compared on every later import, so its digested text is
// fixed to the byte.

#include "csvimport/importer.h"

#include "book/money.h"
#include "csvimport/importer_cells.h"

#include <QCryptographicHash>

#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

namespace {

using Cells = CSVImporter::Cells;
using csvcells::Reader;
using Digest = std::array<uint8_t, 32>;

// Whole days since 1970-01-01 UTC, truncated toward zero.
qint64 dayNumber(const QDateTime& instant) {
    const double seconds = double(instant.toMSecsSinceEpoch()) / 1000.0;
    return qint64(seconds / 86400.0);
}

// Two lower-case hexadecimal digits per byte.
QString hexOf(const Digest& bytes) {
    static constexpr char16_t digits[] = u"0123456789abcdef";
    QString out(qsizetype(bytes.size()) * 2, Qt::Uninitialized);
    char16_t* p = reinterpret_cast<char16_t*>(out.data());
    for (const uint8_t b : bytes) {
        *p++ = digits[b >> 4];
        *p++ = digits[b & 0xF];
    }
    return out;
}

// The digest a hash of ours was written from; none for any other text.
std::optional<Digest> digestOf(const QString& hex) {
    if (hex.size() != 64) return std::nullopt;
    Digest out{};
    for (size_t i = 0; i < out.size(); ++i) {
        int byte = 0;
        for (qsizetype k = 0; k < 2; ++k) {
            const char16_t c = hex.at(qsizetype(i) * 2 + k).unicode();
            const int v = c >= u'0' && c <= u'9'   ? c - u'0'
                          : c >= u'a' && c <= u'f' ? c - u'a' + 10
                                                   : -1;
            if (v < 0) return std::nullopt;
            byte = byte * 16 + v;
        }
        out[i] = uint8_t(byte);
    }
    return out;
}

uint64_t leading64(const uint8_t* digest) {
    uint64_t v;
    std::memcpy(&v, digest, sizeof v);
    return v;
}

size_t tableSize(size_t entries) {
    size_t size = 16;
    while (size < entries + entries / 2 + 1)
        size *= 2;
    return size;
}

// The import hashes the book holds, as digests. Costs the book's own size,
// whatever the file's.
class BookHashes {
public:
    explicit BookHashes(const QList<Transaction>& existing) {
        for (const Transaction& t : existing)
            if (t.importHash)
                if (const std::optional<Digest> d = digestOf(*t.importHash))
                    m_digests.push_back(*d);
        m_slots.assign(tableSize(m_digests.size()), 0);
        for (size_t i = 0; i < m_digests.size(); ++i) {
            size_t s = slotOf(m_digests[i].data());
            while (m_slots[s] != 0)
                s = (s + 1) & (m_slots.size() - 1);
            m_slots[s] = uint32_t(i + 1);
        }
    }
    bool contains(const Digest& digest) const {
        for (size_t s = slotOf(digest.data()); m_slots[s] != 0; s = (s + 1) & (m_slots.size() - 1))
            if (m_digests[m_slots[s] - 1] == digest) return true;
        return false;
    }

private:
    size_t slotOf(const uint8_t* digest) const {
        return size_t(leading64(digest)) & (m_slots.size() - 1);
    }
    std::vector<Digest> m_digests;
    std::vector<uint32_t> m_slots; // index + 1 into m_digests; 0 is free
};

// How often each line text (account, day, amount, payee) has come up in the
// file so far. A slot keeps a row that has the text rather than the text
// itself, so a file costs 12 bytes a line here; a row is read again only
// when the first bytes of two texts' digests agree.
class LineCounts {
public:
    struct Slot {
        uint32_t check = 0;
        uint32_t row = 0;
        uint32_t count = 0; // 0: free
    };
    explicit LineCounts(size_t rows) : m_slots(tableSize(rows)) {}

    // The slot of the text with this digest, or the free one where it goes;
    // `same(row)` says whether a row has the text.
    template <class Same> Slot& find(const Digest& digest, const Same& same) {
        const uint32_t check = checkOf(digest);
        for (size_t s = size_t(leading64(digest.data())) & (m_slots.size() - 1);;
             s = (s + 1) & (m_slots.size() - 1)) {
            Slot& slot = m_slots[s];
            if (slot.count == 0) {
                slot.check = check;
                return slot;
            }
            if (slot.check == check && same(slot.row)) return slot;
        }
    }

private:
    static uint32_t checkOf(const Digest& digest) {
        uint32_t v;
        std::memcpy(&v, digest.data() + 8, sizeof v);
        return v;
    }
    std::vector<Slot> m_slots;
};

// One data row as the import reads it.
struct Line {
    QDateTime when;
    Decimal amount;
    std::string_view description; // the cell as read
};

// Reads the data rows under a mapping.
class RowReader {
public:
    RowReader(const Cells& cells, const CSVImporter::Mapping& mapping) : m_cells(cells) {
        const std::optional<int>* fields[] = {&mapping.date,        &mapping.amount,
                                              &mapping.debit,       &mapping.credit,
                                              &mapping.description, &mapping.category};
        for (size_t f = 0; f < kFields; ++f) {
            m_columns[f] = fields[f]->value_or(-1);
            m_last = std::max(m_last, m_columns[f]);
        }
    }

    enum Field { date, amount, debit, credit, description, category, kFields };

    // The row's cells that the mapping names; those it does not name, or
    // that lie past the row's end, are empty.
    void select(qsizetype row) {
        m_cell.fill(std::string_view());
        Reader cells(m_cells.row(m_cells.header + 1 + row));
        std::string_view cell;
        for (int column = 0; column <= m_last && cells.next(cell); ++column)
            for (size_t f = 0; f < kFields; ++f)
                if (m_columns[f] == column) m_cell[f] = cell;
    }
    std::string_view cell(Field f) const { return m_cell[f]; }

    // A cell of the selected row, trimmed, into `scratch`.
    const QString& text(Field f, QString& scratch) const {
        bool unsure = false;
        const std::string_view bytes = csvcells::trimAscii(m_cell[f], &unsure);
        if (csvcells::isAscii(bytes)) {
            csvcells::widen(bytes, scratch, false);
        } else {
            scratch = m_cells.decode(bytes);
            if (unsure) scratch = CSVImporter::trimmed(scratch);
        }
        return scratch;
    }

    // The selected row's date and amount; false for an unreadable row.
    bool read(Line& line) {
        const std::optional<QDateTime> when = dateOf(m_cell[date]);
        if (!when) return false;
        if (const std::optional<Decimal> parsed = Money::parse(text(amount, m_scratch))) {
            line.amount = *parsed;
        } else {
            const Decimal out = Money::parse(text(debit, m_scratch)).value_or(Decimal());
            const Decimal in = Money::parse(text(credit, m_scratch)).value_or(Decimal());
            if (out.isZero() && in.isZero()) return false;
            line.amount = in - out.magnitude();
        }
        if (!line.amount.isValid() || line.amount.isZero()) return false;
        line.when = *when;
        line.description = m_cell[description];
        return true;
    }

    // The payee: the description, or "Imported" when it is empty.
    QString payee() const {
        QString scratch;
        const QString& text = this->text(description, scratch);
        return text.isEmpty() ? QStringLiteral("Imported") : text;
    }

    // The payee's lower case in UTF-8, straight from the bytes for an ASCII
    // one.
    void appendLoweredPayee(std::string& out) const {
        bool unsure = false;
        const std::string_view bytes = csvcells::trimAscii(m_cell[description], &unsure);
        if (csvcells::isAscii(bytes)) {
            if (bytes.empty()) {
                out += "imported";
                return;
            }
            for (const char c : bytes)
                out += c >= 'A' && c <= 'Z' ? char(c + 32) : c;
            return;
        }
        out += CSVImporter::lowered(payee()).toUtf8().toStdString();
    }

private:
    // Bank files repeat the same few dates over and over; the cache is
    // emptied now and then so that a file of distinct dates stays small.
    std::optional<QDateTime> dateOf(std::string_view cell) {
        if (const auto hit = m_dates.find(cell); hit != m_dates.end()) return hit->second;
        if (m_dates.size() >= 4096) m_dates.clear();
        const std::optional<QDateTime> when = CSVImporter::date(m_cells.decode(cell));
        m_dates.emplace(cell, when);
        return when;
    }

    const Cells& m_cells;
    std::array<int, kFields> m_columns{};
    int m_last = -1;
    std::array<std::string_view, kFields> m_cell{};
    QString m_scratch;
    std::unordered_map<std::string_view, std::optional<QDateTime>> m_dates;
};

} // namespace

std::optional<CSVImporter::Preview>
CSVImporter::preview(const QUuid& account, const QList<Transaction>& existing,
                     const Categorize& categorize, qsizetype keep, const Progress& progress) const {
    Preview result;
    const qsizetype rows = rowCount();
    if (progress && !progress(0)) return std::nullopt;
    const BookHashes book(existing);
    LineCounts counts{size_t(rows)};
    RowReader reader(*m_cells, mapping);
    RowReader other(*m_cells, mapping); // for rows read again
    QCryptographicHash sha(QCryptographicHash::Sha256);

    // The digested text: the account, the day, the amount's canonical text
    // and the payee's lower case, joined by bars.
    const std::string accountText =
        account.toString(QUuid::WithoutBraces).toUpper().toStdString() + '|';
    auto lineText = [&](const RowReader& r, const Line& line, std::string& out) {
        out.assign(accountText);
        out += std::to_string(dayNumber(line.when));
        out += '|';
        out += line.amount.toString();
        out += '|';
        r.appendLoweredPayee(out);
    };
    auto digest = [&](std::string_view text) {
        sha.reset();
        sha.addData(QByteArrayView(text.data(), qsizetype(text.size())));
        Digest d;
        std::memcpy(d.data(), sha.resultView().data(), d.size());
        return d;
    };
    std::string text;
    std::string otherText;
    // Whether a row reads as this text; rows in the table read well before.
    auto rowHas = [&](std::string_view wanted) {
        return [&, wanted](uint32_t row) {
            other.select(row);
            Line line;
            if (!other.read(line)) return false;
            lineText(other, line, otherText);
            return otherText == wanted;
        };
    };

    for (qsizetype r = 0; r < rows; ++r) {
        if (progress && (r & 0x3FFF) == 0 && r > 0 && !progress(double(r) / double(rows)))
            return std::nullopt;
        reader.select(r);
        Line line;
        if (!reader.read(line)) {
            ++result.bad;
            continue;
        }
        lineText(reader, line, text);
        Digest hash = digest(text);

        // Two coffees bought the same day for the same price are two lines:
        // the first keeps the plain text, so books imported before still
        // match, and each later one in the same file gets its count.
        LineCounts::Slot& slot = counts.find(hash, rowHas(text));
        if (slot.count == 0) slot.row = uint32_t(r);
        const uint32_t occurrence = ++slot.count;
        // An earlier line of the file gave the same text when its text is
        // this one's with the count, or this one's is an earlier line's
        // text with a count that line's text has reached.
        bool earlier = false;
        if (occurrence > 1) {
            text += '|';
            text += std::to_string(occurrence);
            hash = digest(text);
            earlier = counts.find(hash, rowHas(text)).count > 0;
        } else if (const size_t bar = text.rfind('|');
                   bar != std::string::npos && bar + 1 < text.size() && text[bar + 1] != '0' &&
                   text.size() - bar - 1 <= 9 &&
                   text.find_first_not_of("0123456789", bar + 1) == std::string::npos) {
            const uint32_t count = uint32_t(std::stoul(text.substr(bar + 1)));
            const std::string base = text.substr(0, bar);
            earlier = count > 1 && counts.find(digest(base), rowHas(base)).count >= count;
        }
        if (earlier || book.contains(hash)) {
            ++result.skipped;
            continue;
        }
        ++result.added;
        if (result.first.size() >= keep) continue;

        const QString payee = reader.payee();
        QString category;
        reader.text(RowReader::category, category);
        if (category.isEmpty() && categorize) category = categorize(payee, line.amount);
        Transaction& t = result.first.emplaceBack();
        t.date = line.when;
        t.accountID = account;
        t.amount = line.amount;
        t.payee = payee;
        t.category = std::move(category);
        t.note = QStringLiteral("Imported");
        t.cleared = true;
        t.kind = line.amount.sign() > 0 ? TxKind::deposit : TxKind::expense;
        t.importHash = hexOf(hash);
    }
    if (progress && !progress(1)) return std::nullopt;
    return result;
}

CSVImporter::Result CSVImporter::transactions(const QUuid& account,
                                              const QList<Transaction>& existing,
                                              const Categorize& categorize) const {
    Preview all = *preview(account, existing, categorize, std::numeric_limits<qsizetype>::max());
    return Result{std::move(all.first), all.skipped, all.bad};
}
