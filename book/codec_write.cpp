#include "book/codec.h"

#include "book/codec_dates.h"
#include "book/codec_fields.h"
#include "book/codec_memory.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The writing half of the money file: the book's records put down by their
// tables (codec_fields.h), the transactions in slices by worker threads.

using namespace MoneyFile;

namespace {

// Bytes that a JSON string cannot hold as they are, plus the solidus, which
// this format always escapes.
constexpr std::array<bool, 128> kEscaped = [] {
    std::array<bool, 128> table{};
    for (int c = 0; c < 0x20; ++c)
        table[c] = true;
    table['"'] = table['\\'] = table['/'] = true;
    return table;
}();

class Writer {
public:
    // Writes into `buf`, whose size is taken as room already there (so that
    // a buffer can serve one write after another without fresh memory), at
    // the nesting `depth` with `first` telling whether no item has been
    // written at that depth yet.
    Writer(QByteArray buf, qsizetype expected, int depth = 0, bool first = true)
        : m_buf(std::move(buf)), m_depth(depth), m_first(first) {
        if (m_buf.size() < expected) {
            m_buf.resize(std::max<qsizetype>(expected, 4096));
            adviseHugePages(m_buf.constData(), size_t(m_buf.size()));
        }
        m_p = m_buf.data();
        m_end = m_p + m_buf.size();
    }

    // The document's last byte.
    void end() { put('\n'); }
    // The bytes written so far.
    QByteArrayView written() const { return QByteArrayView(m_buf.constData(), m_p - m_buf.data()); }
    // The buffer back, for the next writer.
    QByteArray take() {
        m_p = m_end = nullptr;
        return std::move(m_buf);
    }

    void openObject() { open('{'); }
    void closeObject() { close('}'); }
    void openArray() { open('['); }
    void closeArray() { close(']'); }

    // A member's key; keys of this format are plain ASCII that needs no
    // escaping. Inlined, so that the copy of a key is of a known length.
    Q_ALWAYS_INLINE void key(std::string_view name) {
        m_key = name;
        reserve(qsizetype(name.size()) + 2 * m_depth + 8);
        item();
        *m_p++ = '"';
        std::memcpy(m_p, name.data(), name.size());
        m_p += name.size();
        *m_p++ = '"';
        *m_p++ = ':';
        *m_p++ = ' ';
    }
    // The next element of an array.
    void element() {
        reserve(2 * m_depth + 2);
        item();
    }

    void boolean(bool value) {
        reserve(5);
        if (value)
            append("true", 4);
        else
            append("false", 5);
    }

    void integer(qint64 value) {
        reserve(24);
        m_p = std::to_chars(m_p, m_end, value).ptr;
    }

    // Decimal::toString()'s text, without its allocations.
    bool number(const Decimal& value) {
        if (!value.isValid()) return refuse("is not a valid number");
        const __int128 coef = value.coefficient();
        unsigned __int128 mag = coef < 0 ? -static_cast<unsigned __int128>(coef) : coef;
        char digits[48];
        char* d = digits + sizeof digits;
        if (mag <= std::numeric_limits<uint64_t>::max()) {
            uint64_t small = uint64_t(mag);
            do {
                *--d = char('0' + small % 10);
                small /= 10;
            } while (small != 0);
        } else {
            do {
                *--d = char('0' + int(mag % 10));
                mag /= 10;
            } while (mag != 0);
        }
        const int count = int(digits + sizeof digits - d);
        const int scale = value.scale();
        reserve(count + scale + 3);
        char* p = m_p;
        if (coef < 0) *p++ = '-';
        if (scale <= 0) {
            std::memcpy(p, d, size_t(count));
            p += count;
        } else if (count > scale) {
            std::memcpy(p, d, size_t(count - scale));
            p += count - scale;
            *p++ = '.';
            std::memcpy(p, d + count - scale, size_t(scale));
            p += scale;
        } else {
            *p++ = '0';
            *p++ = '.';
            std::memset(p, '0', size_t(scale - count));
            p += scale - count;
            std::memcpy(p, d, size_t(count));
            p += count;
        }
        m_p = p;
        return true;
    }

    void string(const QString& text) {
        // constData(), not utf16(): the latter copies any string that does not own
        // its buffer (literals, the null string) to add a terminator.
        const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype n = text.size();
        // Worst case: every unit a six-byte \u escape.
        reserve(n * 6 + 2);
        char* p = m_p;
        *p++ = '"';
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = s[i];
            if (c < 0x80) {
                if (!kEscaped[c]) {
                    *p++ = char(c);
                    continue;
                }
                m_p = p;
                escape(c);
                p = m_p;
            } else if (c < 0x800) {
                *p++ = char(0xC0 | (c >> 6));
                *p++ = char(0x80 | (c & 0x3F));
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                if (c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
                    const char32_t u =
                        0x10000 + ((char32_t(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
                    ++i;
                    *p++ = char(0xF0 | (u >> 18));
                    *p++ = char(0x80 | ((u >> 12) & 0x3F));
                    *p++ = char(0x80 | ((u >> 6) & 0x3F));
                    *p++ = char(0x80 | (u & 0x3F));
                } else {
                    // A lone surrogate has no UTF-8 form; the file gets
                    // the Unicode replacement character in its place.
                    *p++ = char(0xEF);
                    *p++ = char(0xBF);
                    *p++ = char(0xBD);
                }
            } else {
                *p++ = char(0xE0 | (c >> 12));
                *p++ = char(0x80 | ((c >> 6) & 0x3F));
                *p++ = char(0x80 | (c & 0x3F));
            }
        }
        *p++ = '"';
        m_p = p;
    }

    // Plain ASCII text (the raw values of enums), escaped like any string.
    void ascii(std::string_view text) {
        reserve(qsizetype(text.size()) * 6 + 2);
        *m_p++ = '"';
        for (const char c : text) {
            if (uchar(c) < 0x80 && kEscaped[uchar(c)])
                escape(char16_t(uchar(c)));
            else
                *m_p++ = c;
        }
        *m_p++ = '"';
    }

    void uuid(const QUuid& id) {
        reserve(38);
        char* p = m_p;
        *p++ = '"';
        p = hex(p, id.data1, 8);
        *p++ = '-';
        p = hex(p, id.data2, 4);
        *p++ = '-';
        p = hex(p, id.data3, 4);
        *p++ = '-';
        p = hex(p, id.data4[0], 2);
        p = hex(p, id.data4[1], 2);
        *p++ = '-';
        for (int i = 2; i < 8; ++i)
            p = hex(p, id.data4[i], 2);
        *p++ = '"';
        m_p = p;
    }

    // UTC, whole seconds (cut down, also before 1970); false for an
    // invalid date or a year that four digits cannot hold.
    bool date(const QDateTime& when) {
        using namespace std::chrono;
        if (!when.isValid()) return refuse("is not a valid date");
        const Dates::Seconds instant = Dates::fromMSecs(when.toMSecsSinceEpoch());
        if (!Dates::holds(instant)) {
            // QDate counts no year 0: its year -1 is the year 0 of the file.
            const int year = when.toUTC().date().year();
            return refuse("lies in the year " + std::to_string(year < 0 ? year + 1 : year) +
                          ", outside the years 0000 to 9999");
        }
        const sys_days day = floor<days>(instant);
        const year_month_day civil{day};
        const hh_mm_ss time{instant - day};
        reserve(22);
        char* p = m_p;
        *p++ = '"';
        p = digits(p, unsigned(int(civil.year())), 4);
        *p++ = '-';
        p = digits(p, unsigned(civil.month()), 2);
        *p++ = '-';
        p = digits(p, unsigned(civil.day()), 2);
        *p++ = 'T';
        p = digits(p, unsigned(time.hours().count()), 2);
        *p++ = ':';
        p = digits(p, unsigned(time.minutes().count()), 2);
        *p++ = ':';
        p = digits(p, unsigned(time.seconds().count()), 2);
        *p++ = 'Z';
        *p++ = '"';
        m_p = p;
        return true;
    }

    // Why the value of the member written last could not be written: false,
    // having noted it.
    bool refuse(std::string why) {
        m_field = std::string(m_key);
        m_why = std::move(why);
        return false;
    }
    // The failed member lies inside the element `index` of the list `name`
    // of the record being written.
    bool inside(std::string_view name, qsizetype index) {
        m_field = std::string(name) + '[' + std::to_string(index) + "]." + m_field;
        return false;
    }
    // "<field> <why>", once a write failed.
    std::string failure() const { return m_field + ' ' + m_why; }

private:
    static constexpr char kHexLower[] = "0123456789abcdef";
    static constexpr char kHexUpper[] = "0123456789ABCDEF";

    // One byte of kEscaped as its JSON escape; room is reserved by the caller.
    void escape(char16_t c) {
        char* p = m_p;
        *p++ = '\\';
        switch (c) {
        case '"':
            *p++ = '"';
            break;
        case '\\':
            *p++ = '\\';
            break;
        case '/':
            *p++ = '/';
            break;
        case '\b':
            *p++ = 'b';
            break;
        case '\f':
            *p++ = 'f';
            break;
        case '\n':
            *p++ = 'n';
            break;
        case '\r':
            *p++ = 'r';
            break;
        case '\t':
            *p++ = 't';
            break;
        default:
            *p++ = 'u';
            *p++ = '0';
            *p++ = '0';
            *p++ = kHexLower[c >> 4];
            *p++ = kHexLower[c & 0xF];
        }
        m_p = p;
    }

    static char* hex(char* p, unsigned value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            p[i] = kHexUpper[value & 0xF];
            value >>= 4;
        }
        return p + width;
    }
    static char* digits(char* p, unsigned value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            p[i] = char('0' + value % 10);
            value /= 10;
        }
        return p + width;
    }

    void open(char c) {
        reserve(1);
        *m_p++ = c;
        ++m_depth;
        m_first = true;
    }
    void close(char c) {
        --m_depth;
        reserve(2 * m_depth + 2);
        if (!m_first) newline();
        *m_p++ = c;
        m_first = false;
    }
    void item() {
        if (!m_first) *m_p++ = ',';
        m_first = false;
        newline();
    }
    void newline() {
        *m_p++ = '\n';
        std::memset(m_p, ' ', size_t(2 * m_depth));
        m_p += 2 * m_depth;
    }
    void put(char c) {
        reserve(1);
        *m_p++ = c;
    }
    void append(const char* data, size_t n) {
        std::memcpy(m_p, data, n);
        m_p += n;
    }
    void reserve(qsizetype n) {
        if (m_end - m_p < n) grow(n);
    }
    void grow(qsizetype n) {
        const qsizetype used = m_p - m_buf.data();
        const qsizetype size = std::max(m_buf.size() * 2, used + n + 4096);
        m_buf.resize(size);
        adviseHugePages(m_buf.constData(), size_t(m_buf.size()));
        m_p = m_buf.data() + used;
        m_end = m_buf.data() + size;
    }

    QByteArray m_buf;
    std::string_view m_key;
    std::string m_field;
    std::string m_why;
    char* m_p = nullptr;
    char* m_end = nullptr;
    int m_depth = 0;
    bool m_first = true;
};

// ---- Records by their tables ---------------------------------------------------

// False for a value outside the enum's cases, which no reader would take.
template <typename E>
requires std::is_enum_v<E>
bool writeValue(Writer& w, E value) {
    for (const auto& row : EnumTable<E>::rows)
        if (row.first == value) {
            w.ascii(row.second);
            return true;
        }
    return w.refuse("holds no known value (" + std::to_string(int(value)) + ")");
}
bool writeValue(Writer& w, bool value) {
    w.boolean(value);
    return true;
}
bool writeValue(Writer& w, qint64 value) {
    w.integer(value);
    return true;
}
bool writeValue(Writer& w, const QString& value) {
    w.string(value);
    return true;
}
bool writeValue(Writer& w, const QUuid& value) {
    w.uuid(value);
    return true;
}
bool writeValue(Writer& w, const Decimal& value) {
    return w.number(value);
}
bool writeValue(Writer& w, const QDateTime& value) {
    return w.date(value);
}

template <typename Record> bool writeRecord(Writer& w, const Record& record);

// One member: its key and its value. Optional members are left out when
// absent; a list inside a record names the element that failed.
// Inlined into the record's writer, where the key is a constant.
template <typename T>
Q_ALWAYS_INLINE bool writeMember(Writer& w, std::string_view key, const T& value) {
    w.key(key);
    return writeValue(w, value);
}
template <typename T>
Q_ALWAYS_INLINE bool writeMember(Writer& w, std::string_view key, const std::optional<T>& value) {
    return !value || writeMember(w, key, *value);
}
template <typename Record>
bool writeMember(Writer& w, std::string_view key, const QList<Record>& list) {
    w.key(key);
    w.openArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        w.element();
        if (!writeRecord(w, list[i])) return w.inside(key, i);
    }
    w.closeArray();
    return true;
}

// Writes one record; false when one of its values cannot be written.
template <typename Record> bool writeRecord(Writer& w, const Record& record) {
    w.openObject();
    const bool failed = Fields::findIf<Record>([&](const auto& field, auto) {
        return !writeMember(w, field.key, record.*(field.member));
    });
    if (failed) return false;
    w.closeObject();
    return true;
}

// How a refusal names the record: the text the user knows it by and its
// id, so that the user, or a bug report, can find it.
QString idText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}
QString label(const Account& a) {
    return u'"' + a.name + QStringLiteral("\", id ") + idText(a.id);
}
QString label(const Transaction& t) {
    return u'"' + t.payee + QStringLiteral("\", id ") + idText(t.id);
}
QString label(const Bill& b) {
    return u'"' + b.name + QStringLiteral("\", id ") + idText(b.id);
}
QString label(const Royalty& r) {
    return u'"' + r.payer + QStringLiteral("\", id ") + idText(r.id);
}
QString label(const Category& c) {
    return u'"' + c.name + u'"';
}

template <typename T>
QString refusal(std::string_view name, qsizetype index, const T& record, const Writer& w) {
    return QStringLiteral("%1[%2] (%3): %4")
        .arg(QLatin1String(name.data(), qsizetype(name.size())))
        .arg(index)
        .arg(label(record), QString::fromStdString(w.failure()));
}

// A member of the book: a list of records names the record that failed.
template <typename T>
bool writeBookMember(Writer& w, std::string_view key, const T& value, QString* error) {
    if (writeMember(w, key, value)) return true;
    if (error) *error = QString::fromStdString(w.failure());
    return false;
}
template <typename Record>
bool writeBookMember(Writer& w, std::string_view key, const QList<Record>& list, QString* error) {
    w.key(key);
    w.openArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        w.element();
        if (!writeRecord(w, list[i])) {
            if (error) *error = refusal(key, i, list[i], w);
            return false;
        }
    }
    w.closeArray();
    return true;
}

constexpr std::string_view kTransactions = "transactions";

// Everything before the first transaction: the members before theirs, and
// the opening of their list.
bool writeHead(Writer& w, const Book& book, QString* error) {
    w.openObject();
    bool ok = true;
    Fields::findIf<Book>([&](const auto& field, auto) {
        if (field.key == kTransactions) {
            w.key(field.key);
            w.openArray();
            return true;
        }
        ok = writeBookMember(w, field.key, book.*(field.member), error);
        return !ok;
    });
    return ok;
}

// Everything after the last transaction.
bool writeTail(Writer& w, const Book& book, QString* error) {
    w.closeArray();
    bool after = false, ok = true;
    Fields::forEach<Book>([&](const auto& field, auto) {
        if (after && ok) ok = writeBookMember(w, field.key, book.*(field.member), error);
        after = after || field.key == kTransactions;
    });
    w.closeObject();
    w.end();
    return ok;
}

qsizetype headSize(const Book& book) {
    qsizetype history = 0;
    for (const Bill& b : book.bills)
        history += b.history.size();
    return 1024 + book.accounts.size() * 200 + book.bills.size() * 560 + history * 120 +
           book.royalties.size() * 620 + book.categories.size() * 80;
}

// Transactions are written in slices of this many, each by a worker thread
// into a buffer of its own, and handed on in order: the file receives the
// first slices while the later ones are still being written.
constexpr qsizetype kSlice = 2048;
// Below this many transactions one thread writes the whole document.
constexpr qsizetype kParallelFrom = 2 * kSlice;
// One transaction takes about 360 bytes in the file.
constexpr qsizetype kTransactionBytes = 400;

// The threads and buffers that write slices, kept for the process: a
// buffer once grown serves the next save without fresh memory.
class SliceWriters {
public:
    static SliceWriters& instance() {
        static SliceWriters writers;
        return writers;
    }

    // The whole document in order to `sink`, the transactions by the worker
    // threads; false on a refusal (described in `error`) or when the sink
    // says stop.
    bool encode(const Book& book, const MoneyFile::Sink& sink, QString* error) {
        // One document at a time uses the buffers; any other caller waits.
        QMutexLocker lock(&m_use);
        const QList<Transaction>& list = book.transactions;
        const qsizetype slices = (list.size() + kSlice - 1) / kSlice;
        const qsizetype slots = std::min<qsizetype>(slices, 2 * m_pool.maxThreadCount());
        if (qsizetype(m_slots.size()) < slots) m_slots.resize(size_t(slots));
        m_cancel = false;
        qsizetype submitted = 0;
        for (; submitted < slots; ++submitted)
            submit(list, submitted, submitted);

        Writer head(std::move(m_head), headSize(book));
        bool ok = writeHead(head, book, error);
        if (ok) {
            const QByteArrayView piece = head.written();
            ok = sink(std::span(&piece, 1));
        }
        m_head = head.take();

        QByteArrayView pieces[kMaxPieces];
        for (qsizetype next = 0; ok && next < slices;) {
            // Every slice finished in order from `next` on goes out in one
            // write.
            qsizetype count = 0;
            {
                std::unique_lock wait(m_mutex);
                m_changed.wait(wait, [&] { return m_slots[size_t(next % slots)].done; });
                while (next + count < slices && count < qsizetype(kMaxPieces) && count < slots &&
                       m_slots[size_t((next + count) % slots)].done)
                    ++count;
            }
            for (qsizetype i = 0; i < count; ++i) {
                const Slot& slot = m_slots[size_t((next + i) % slots)];
                if (!slot.failure.isEmpty()) {
                    if (error) *error = slot.failure;
                    ok = false;
                    count = i;
                    break;
                }
                pieces[i] = slot.writer->written();
            }
            if (count > 0 && !sink(std::span(pieces, size_t(count)))) ok = false;
            if (!ok) break;
            for (qsizetype i = 0; i < count; ++i, ++next)
                if (submitted < slices) submit(list, submitted++, next % slots);
        }
        if (ok) {
            Writer tail(std::move(m_tail), 256, 2, list.isEmpty());
            ok = writeTail(tail, book, error);
            const QByteArrayView piece = tail.written();
            ok = ok && sink(std::span(&piece, 1));
            m_tail = tail.take();
        }
        finishAll();
        return ok;
    }

private:
    static constexpr size_t kMaxPieces = 64;

    struct Slot {
        std::optional<Writer> writer;
        QByteArray buffer;
        QString failure;
        bool done = false;
    };

    SliceWriters() {
        m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 2, 8));
        m_pool.setObjectName(QStringLiteral("money file writers"));
    }

    void submit(const QList<Transaction>& list, qsizetype slice, qsizetype slot) {
        Slot& s = m_slots[size_t(slot)];
        {
            std::lock_guard guard(m_mutex);
            if (s.writer) s.buffer = s.writer->take();
            s.writer.reset();
            s.done = false;
            s.failure.clear();
            ++m_running;
        }
        m_pool.start([this, &list, slice, &s] {
            const qsizetype from = slice * kSlice;
            const qsizetype to = std::min(from + kSlice, list.size());
            Writer w(std::move(s.buffer), kSlice * kTransactionBytes, 2, from == 0);
            QString failure;
            if (!m_cancel.load(std::memory_order_relaxed)) {
                for (qsizetype i = from; i < to; ++i) {
                    w.element();
                    if (!writeRecord(w, list[i])) {
                        failure = refusal("transactions", i, list[i], w);
                        break;
                    }
                }
            }
            std::lock_guard guard(m_mutex);
            s.writer.emplace(std::move(w));
            s.failure = std::move(failure);
            s.done = true;
            --m_running;
            m_changed.notify_all();
        });
    }

    // Stops what has not started and waits for what has: nothing may still
    // read the book or a buffer once encode() returns.
    void finishAll() {
        m_cancel = true;
        std::unique_lock wait(m_mutex);
        m_changed.wait(wait, [&] { return m_running == 0; });
    }

    QMutex m_use;
    QThreadPool m_pool;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Slot> m_slots;
    int m_running = 0;
    std::atomic<bool> m_cancel = false;
    QByteArray m_head;
    QByteArray m_tail;
};

// The whole document by this thread, in one buffer.
bool encodeAlone(const Book& book, const MoneyFile::Sink& sink, QString* error) {
    Writer w(QByteArray(), headSize(book) + book.transactions.size() * kTransactionBytes);
    if (!writeHead(w, book, error)) return false;
    for (qsizetype i = 0; i < book.transactions.size(); ++i) {
        w.element();
        if (!writeRecord(w, book.transactions[i])) {
            if (error) *error = refusal("transactions", i, book.transactions[i], w);
            return false;
        }
    }
    if (!writeTail(w, book, error)) return false;
    const QByteArrayView piece = w.written();
    return sink(std::span(&piece, 1));
}

} // namespace

bool MoneyFile::encode(const Book& book, const Sink& sink, QString* error) {
    if (book.transactions.size() < kParallelFrom) return encodeAlone(book, sink, error);
    return SliceWriters::instance().encode(book, sink, error);
}

std::optional<QByteArray> MoneyFile::encode(const Book& book, QString* error) {
    QByteArray out;
    const bool ok = encode(
        book,
        [&out](std::span<const QByteArrayView> pieces) {
            for (const QByteArrayView piece : pieces)
                out.append(piece);
            return true;
        },
        error);
    if (!ok) return std::nullopt;
    return out;
}

bool MoneyFile::canHold(const QDateTime& instant) {
    return instant.isValid() && Dates::holds(Dates::fromMSecs(instant.toMSecsSinceEpoch()));
}
