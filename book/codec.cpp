#include "book/codec.h"

#include "platform/regularfile.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>

#include <simdjson.h>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---- Calendar maths for UTC dates -------------------------------------------
// Proleptic Gregorian days since 1970-01-01. Doing this by hand keeps a
// QDate/QTime pair (and their checks) out of a loop that runs 200,000 times.

constexpr qint64 daysFromCivil(qint64 y, unsigned m, unsigned d) {
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

struct Civil {
    qint64 year;
    unsigned month, day;
};

constexpr Civil civilFromDays(qint64 z) {
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {qint64(yoe) + era * 400 + (m <= 2), m, d};
}

constexpr unsigned daysInMonth(qint64 y, unsigned m) {
    constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m != 2) return days[m - 1];
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return leap ? 29 : 28;
}

// The years the file holds, 0000 to 9999, as seconds since 1970 in UTC: the
// first one and the one just past the end.
constexpr qint64 kFirstSecond = daysFromCivil(0, 1, 1) * 86400;
constexpr qint64 kEndSecond = daysFromCivil(10000, 1, 1) * 86400;

qint64 floorDiv(qint64 a, qint64 b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Tens of megabytes of fresh memory are touched on every save and load,
// and faulting them in 4 KiB at a time can cost more than the work done in
// them. Asks for huge pages for the whole 2 MiB pages inside a large block
// that is about to be filled; harmless where the kernel says no.
void adviseHugePages(const void* begin, size_t bytes) {
#if defined(MADV_HUGEPAGE)
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    if (bytes < 2 * kHugePage) return;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(begin) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(begin) + bytes) & ~(kHugePage - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    Q_UNUSED(begin);
    Q_UNUSED(bytes);
#endif
}

// ---- Writer -----------------------------------------------------------------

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
    // escaping.
    template <size_t N> void key(const char (&name)[N]) {
        m_key = name;
        reserve(N + 2 * m_depth + 8);
        item();
        *m_p++ = '"';
        std::memcpy(m_p, name, N - 1);
        m_p += N - 1;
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
        if (!when.isValid()) return refuse("is not a valid date");
        const qint64 secs = floorDiv(when.toMSecsSinceEpoch(), 1000);
        const qint64 days = floorDiv(secs, 86400);
        const qint64 rest = secs - days * 86400;
        const Civil c = civilFromDays(days);
        if (c.year < 0 || c.year > 9999)
            return refuse("lies in the year " + std::to_string(c.year) +
                          ", outside the years 0000 to 9999");
        reserve(22);
        char* p = m_p;
        *p++ = '"';
        p = digits(p, unsigned(c.year), 4);
        *p++ = '-';
        p = digits(p, c.month, 2);
        *p++ = '-';
        p = digits(p, c.day, 2);
        *p++ = 'T';
        p = digits(p, unsigned(rest / 3600), 2);
        *p++ = ':';
        p = digits(p, unsigned(rest / 60 % 60), 2);
        *p++ = ':';
        p = digits(p, unsigned(rest % 60), 2);
        *p++ = 'Z';
        *p++ = '"';
        m_p = p;
        return true;
    }

    // Why the value of the member written last could not be written: false,
    // having noted it.
    bool refuse(std::string why) {
        m_field = m_key ? m_key : "";
        m_why = std::move(why);
        return false;
    }
    // The failed member lies inside the element `index` of the list `name`
    // of the record being written.
    bool inside(const char* name, qsizetype index) {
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
    const char* m_key = nullptr;
    std::string m_field;
    std::string m_why;
    char* m_p = nullptr;
    char* m_end = nullptr;
    int m_depth = 0;
    bool m_first = true;
};

// False for a value outside the enum's cases, which no reader would take.
template <typename E> bool writeEnum(Writer& w, E value) {
    for (const auto& row : EnumTable<E>::rows)
        if (row.first == value) {
            w.ascii(row.second);
            return true;
        }
    return w.refuse("holds no known value (" + std::to_string(int(value)) + ")");
}

// Writes one record; false when one of its values cannot be written.
bool writeAccount(Writer& w, const Account& a) {
    w.openObject();
    w.key("archived");
    w.boolean(a.archived);
    w.key("id");
    w.uuid(a.id);
    w.key("kind");
    if (!writeEnum(w, a.kind)) return false;
    w.key("name");
    w.string(a.name);
    w.key("opening");
    if (!w.number(a.opening)) return false;
    w.closeObject();
    return true;
}

bool writeTransaction(Writer& w, const Transaction& t) {
    w.openObject();
    w.key("accountID");
    w.uuid(t.accountID);
    w.key("amount");
    if (!w.number(t.amount)) return false;
    w.key("category");
    w.string(t.category);
    w.key("cleared");
    w.boolean(t.cleared);
    w.key("date");
    if (!w.date(t.date)) return false;
    w.key("id");
    w.uuid(t.id);
    if (t.importHash) {
        w.key("importHash");
        w.string(*t.importHash);
    }
    w.key("kind");
    if (!writeEnum(w, t.kind)) return false;
    w.key("note");
    w.string(t.note);
    w.key("payee");
    w.string(t.payee);
    if (t.transferPairID) {
        w.key("transferPairID");
        w.uuid(*t.transferPairID);
    }
    w.closeObject();
    return true;
}

bool writePayment(Writer& w, const Bill::Payment& p) {
    w.openObject();
    w.key("amount");
    if (!w.number(p.amount)) return false;
    w.key("date");
    if (!w.date(p.date)) return false;
    w.key("dueDate");
    if (!w.date(p.dueDate)) return false;
    w.closeObject();
    return true;
}

bool writeBill(Writer& w, const Bill& b) {
    w.openObject();
    if (b.accountID) {
        w.key("accountID");
        w.uuid(*b.accountID);
    }
    w.key("active");
    w.boolean(b.active);
    w.key("amount");
    if (!w.number(b.amount)) return false;
    w.key("autopay");
    w.boolean(b.autopay);
    w.key("category");
    w.string(b.category);
    w.key("due");
    if (!w.date(b.due)) return false;
    w.key("history");
    w.openArray();
    for (qsizetype i = 0; i < b.history.size(); ++i) {
        w.element();
        if (!writePayment(w, b.history[i])) return w.inside("history", i);
    }
    w.closeArray();
    w.key("id");
    w.uuid(b.id);
    w.key("name");
    w.string(b.name);
    w.key("note");
    w.string(b.note);
    w.key("remindDays");
    w.integer(b.remindDays);
    w.key("repeats");
    if (!writeEnum(w, b.repeats)) return false;
    w.key("website");
    w.string(b.website);
    w.closeObject();
    return true;
}

bool writeRoyalty(Writer& w, const Royalty& r) {
    w.openObject();
    if (r.accountID) {
        w.key("accountID");
        w.uuid(*r.accountID);
    }
    w.key("expectedAmount");
    if (!w.number(r.expectedAmount)) return false;
    w.key("expectedDate");
    if (!w.date(r.expectedDate)) return false;
    w.key("id");
    w.uuid(r.id);
    w.key("note");
    w.string(r.note);
    w.key("payer");
    w.string(r.payer);
    w.key("period");
    w.string(r.period);
    if (r.receivedAmount) {
        w.key("receivedAmount");
        if (!w.number(*r.receivedAmount)) return false;
    }
    if (r.receivedDate) {
        w.key("receivedDate");
        if (!w.date(*r.receivedDate)) return false;
    }
    w.key("repeats");
    if (!writeEnum(w, r.repeats)) return false;
    w.key("source");
    if (!writeEnum(w, r.source)) return false;
    w.key("status");
    if (!writeEnum(w, r.status)) return false;
    w.key("work");
    w.string(r.work);
    w.closeObject();
    return true;
}

bool writeCategory(Writer& w, const Category& c) {
    w.openObject();
    if (c.budget) {
        w.key("budget");
        if (!w.number(*c.budget)) return false;
    }
    w.key("income");
    w.boolean(c.income);
    w.key("name");
    w.string(c.name);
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
QString refusal(const char* name, qsizetype index, const T& record, const Writer& w) {
    return QStringLiteral("%1[%2] (%3): %4")
        .arg(QLatin1String(name))
        .arg(index)
        .arg(label(record), QString::fromStdString(w.failure()));
}

template <typename T, typename F>
bool writeList(Writer& w, const char* name, const QList<T>& list, F writeOne, QString* error) {
    w.openArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        w.element();
        if (!writeOne(w, list[i])) {
            if (error) *error = refusal(name, i, list[i], w);
            return false;
        }
    }
    w.closeArray();
    return true;
}

// Everything before the first transaction: the records other than
// transactions, and the opening of their list.
bool writeHead(Writer& w, const Book& book, QString* error) {
    w.openObject();
    w.key("accounts");
    if (!writeList(w, "accounts", book.accounts, writeAccount, error)) return false;
    w.key("bills");
    if (!writeList(w, "bills", book.bills, writeBill, error)) return false;
    w.key("categories");
    if (!writeList(w, "categories", book.categories, writeCategory, error)) return false;
    w.key("currency");
    w.string(book.currency);
    w.key("royalties");
    if (!writeList(w, "royalties", book.royalties, writeRoyalty, error)) return false;
    w.key("transactions");
    w.openArray();
    return true;
}

// Everything after the last transaction.
void writeTail(Writer& w, const Book& book) {
    w.closeArray();
    w.key("version");
    w.integer(book.version);
    w.closeObject();
    w.end();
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
            writeTail(tail, book);
            const QByteArrayView piece = tail.written();
            ok = sink(std::span(&piece, 1));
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
                    if (!writeTransaction(w, list[i])) {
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
        if (!writeTransaction(w, book.transactions[i])) {
            if (error) *error = refusal("transactions", i, book.transactions[i], w);
            return false;
        }
    }
    writeTail(w, book);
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

// ---- Reader -------------------------------------------------------------------

namespace {

namespace od = simdjson::ondemand;

// A record to read into. Records with an id would otherwise draw a random
// one, which costs a system call each and is overwritten right away.
template <typename T> T blank() {
    if constexpr (requires(T t) { t.id; })
        return T{.id = QUuid()};
    else
        return T{};
}

// A token runs up to the next structural character, so it may carry the
// blanks that follow it.
std::string_view trimmed(std::string_view raw) {
    while (!raw.empty() &&
           (raw.back() == ' ' || raw.back() == '\t' || raw.back() == '\n' || raw.back() == '\r'))
        raw.remove_suffix(1);
    return raw;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The JSON number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    if (i < n && s[i] == '-') ++i;
    if (i >= n || !isDigit(s[i])) return false;
    if (s[i++] != '0')
        while (i < n && isDigit(s[i]))
            ++i;
    if (i < n && s[i] == '.') {
        if (++i >= n || !isDigit(s[i])) return false;
        while (i < n && isDigit(s[i]))
            ++i;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        if (i >= n || !isDigit(s[i])) return false;
        while (i < n && isDigit(s[i]))
            ++i;
    }
    return i == n;
}

// Each byte's value as a hexadecimal digit, or 0xFF.
constexpr std::array<uint8_t, 256> kHexValue = [] {
    std::array<uint8_t, 256> table{};
    for (auto& v : table)
        v = 0xFF;
    for (int c = '0'; c <= '9'; ++c)
        table[size_t(c)] = uint8_t(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        table[size_t(c)] = uint8_t(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c)
        table[size_t(c)] = uint8_t(c - 'A' + 10);
    return table;
}();

// 8-4-4-4-12 hexadecimal digits, either case; nothing else. A few hundred
// thousand of these are read at every start, so the digits go through a
// table and the checks are gathered into one test at the end.
bool parseUuid(std::string_view s, QUuid& out) {
    if (s.size() != 36) return false;
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    if ((p[8] ^ '-') | (p[13] ^ '-') | (p[18] ^ '-') | (p[23] ^ '-')) return false;
    static constexpr uint8_t kAt[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
    uchar bytes[16];
    uint8_t bad = 0;
    for (int i = 0; i < 16; ++i) {
        const uint8_t hi = kHexValue[p[kAt[i]]], lo = kHexValue[p[kAt[i] + 1]];
        bad |= hi | lo;
        bytes[i] = uchar(hi << 4 | lo);
    }
    // A digit's value has its top bits clear; 0xFF, a non-digit, has them set.
    if (bad & 0xF0) return false;
    out = QUuid(uint(bytes[0]) << 24 | uint(bytes[1]) << 16 | uint(bytes[2]) << 8 | bytes[3],
                ushort(bytes[4] << 8 | bytes[5]), ushort(bytes[6] << 8 | bytes[7]), bytes[8],
                bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return true;
}

// yyyy-MM-ddTHH:mm:ss followed by Z or a numeric offset ±HH:MM. No fraction
// of a second, no other form.
bool parseDate(std::string_view s, QDateTime& out) {
    if (s.size() != 20 && s.size() != 25) return false;
    auto num = [&](size_t at, size_t width, int& value) {
        value = 0;
        for (size_t i = at; i < at + width; ++i) {
            if (!isDigit(s[i])) return false;
            value = value * 10 + (s[i] - '0');
        }
        return true;
    };
    int year, month, day, hour, minute, second;
    if (!num(0, 4, year) || s[4] != '-' || !num(5, 2, month) || s[7] != '-' || !num(8, 2, day) ||
        s[10] != 'T' || !num(11, 2, hour) || s[13] != ':' || !num(14, 2, minute) || s[16] != ':' ||
        !num(17, 2, second))
        return false;
    if (month < 1 || month > 12 || day < 1 || unsigned(day) > daysInMonth(year, unsigned(month)) ||
        hour > 23 || minute > 59 || second > 59)
        return false;
    qint64 offset = 0;
    if (s.size() == 20) {
        if (s[19] != 'Z') return false;
    } else {
        int oh, om;
        if ((s[19] != '+' && s[19] != '-') || !num(20, 2, oh) || s[22] != ':' || !num(23, 2, om) ||
            oh > 23 || om > 59)
            return false;
        offset = (oh * 3600 + om * 60) * (s[19] == '-' ? -1 : 1);
    }
    const qint64 secs = daysFromCivil(year, unsigned(month), unsigned(day)) * 86400 + hour * 3600 +
                        minute * 60 + second - offset;
    // An offset can carry the instant out of the years the writer can put
    // down; such a book could be read but never saved again.
    if (secs < kFirstSecond || secs >= kEndSecond) return false;
    out = QDateTime::fromSecsSinceEpoch(secs, Qt::UTC);
    return true;
}

// Payees, categories and notes repeat endlessly in a book; reading each
// into its own QString would cost an allocation per value and keep thousands
// of copies alive. The pool hands out one shared QString per distinct text
// (QString is implicitly shared). It keeps its own copy of each text, since
// the text being read is gone once the next window of it is read. Past
// kMaxEntries (a book of unique texts) it stops remembering and just
// converts.
class StringPool {
public:
    QString get(std::string_view text) {
        if (text.empty()) return QString();
        const size_t hash = std::hash<std::string_view>{}(text);
        size_t slot = hash & (m_slots.size() - 1);
        while (true) {
            Entry& e = m_slots[slot];
            if (e.used) {
                if (e.hash == hash && e.text == text) return e.value;
                slot = (slot + 1) & (m_slots.size() - 1);
                continue;
            }
            QString value = QString::fromUtf8(text.data(), qsizetype(text.size()));
            if (m_count >= kMaxEntries) return value;
            e = Entry{hash, std::string(text), value, true};
            if (++m_count * 2 > m_slots.size()) grow();
            return value;
        }
    }

private:
    static constexpr size_t kMaxEntries = 16384;
    struct Entry {
        size_t hash = 0;
        std::string text;
        QString value;
        bool used = false;
    };
    void grow() {
        std::vector<Entry> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (Entry& e : old) {
            if (!e.used) continue;
            size_t slot = e.hash & (m_slots.size() - 1);
            while (m_slots[slot].used)
                slot = (slot + 1) & (m_slots.size() - 1);
            m_slots[slot] = std::move(e);
        }
    }
    std::vector<Entry> m_slots = std::vector<Entry>(1024);
    size_t m_count = 0;
};

// Key comparison with the length known at compile time, which the compiler
// turns into a few integer compares instead of a call.
template <size_t N> bool is(std::string_view key, const char (&name)[N]) {
    return key.size() == N - 1 && std::memcmp(key.data(), name, N - 1) == 0;
}

// Reads the document into a Book in one pass of the on-demand parser.
// That parser checks only what it is asked to read, so members nobody reads
// are walked and checked all the same: text that is not JSON anywhere fails.
//
// Every read function gives false on the first failure, having said what
// failed; on the way back up each level adds where (a key or an index), so
// the success path builds no text.
class Reader {
public:
    // Where the reading of the document goes on in the next window: inside
    // the list `list` (in the order of kLists), either at its first
    // element or after an element; or inside the top object after its last
    // member read.
    struct Resume {
        enum Kind { start, atElement, afterElement, inObject } kind = start;
        int which = 0;     // for the lists; -1 for a list inside a record
        qint64 offset = 0; // in the document
    };

    // The part of the document in the parser now: the window's own text
    // starts at `text` (after any placeholder put before it), lies at
    // `offset` in the document and ends at `end` (where any closing bracket
    // put after it stands); `last` when it runs to the document's end.
    struct Window {
        const char* text = nullptr;
        const char* end = nullptr;
        qint64 offset = 0;
        bool last = true;
        qint64 size = 0; // of the whole document, as far as known
    };

    // Reads what the window holds from `at` on into `out`; `seen` carries
    // the members of the top object met so far. True once the whole book
    // is read. False on a failure, or when the window ended before the
    // book did: then suspended() tells, and resume() where to go on.
    bool read(od::document& doc, const Window& window, const Resume& at, Book& out, uint32_t& seen);
    bool suspended() const { return m_suspended; }
    Resume resume() const { return m_resume; }

    QString error() const {
        std::string where;
        for (auto it = m_where.rbegin(); it != m_where.rend(); ++it) {
            if (!where.empty() && (*it)[0] != '[') where += '.';
            where += *it;
        }
        return QString::fromStdString(where.empty() ? m_what : where + ": " + m_what);
    }

private:
    // The book itself is five levels deep; this leaves room for whatever a
    // later version nests in members we skip, and keeps the recursion of
    // skip() far from the end of any thread's stack.
    static constexpr int kMaxDepth = 256;

    bool fail(std::string what) {
        m_what = std::move(what);
        return false;
    }
    bool at(std::string_view key) {
        m_where.emplace_back(key);
        return false;
    }
    bool atIndex(size_t index) {
        m_where.push_back('[' + std::to_string(index) + ']');
        return false;
    }
    bool notJson(simdjson::error_code code) {
        return fail(std::string("not valid JSON (") + simdjson::error_message(code) + ")");
    }

    static std::string quoted(std::string_view text) {
        constexpr size_t kLimit = 48;
        std::string out = "\"";
        out.append(text.substr(0, kLimit));
        if (text.size() > kLimit) out += "...";
        out += '"';
        return out;
    }

    // A null that really is the literal null (the type is told by the first
    // byte alone).
    bool null(od::value& v) {
        bool isNull = false;
        if (v.is_null().get(isNull) || !isNull) return notJson(simdjson::N_ATOM_ERROR);
        return true;
    }
    bool expect(od::value& v, od::json_type wanted, const char* what) {
        od::json_type type{};
        if (auto code = v.type().get(type)) return notJson(code);
        if (type == wanted) return true;
        if (type == od::json_type::null) return null(v) && fail("must not be null");
        return fail(std::string("expected ") + what);
    }
    bool number(od::value& v, std::string_view& raw) {
        if (!expect(v, od::json_type::number, "a number")) return false;
        raw = trimmed(v.raw_json_token());
        if (!isJsonNumber(raw)) return notJson(simdjson::NUMBER_ERROR);
        return true;
    }
    // A string as it stands in the text when it holds no escape, which
    // spares copying it into the parser's buffer; else unescaped. Either way
    // the value is consumed through the parser: one left unread would be
    // taken for a key when the parser moves on, if a colon followed it, and
    // the text up to the next bracket would be skipped unchecked.
    bool text(od::value& v, std::string_view& out) {
        if (!expect(v, od::json_type::string, "a string")) return false;
        // The token runs up to the next structural character: it must be one
        // string and nothing after it.
        const std::string_view raw = trimmed(v.raw_json_token());
        const size_t end = closingQuote(raw.data() + 1, raw.size() - 1);
        if (end != raw.size() - 2) return notJson(simdjson::STRING_ERROR);
        const std::string_view inner = raw.substr(1, end);
        if (inner.find('\\') == std::string_view::npos) {
            od::raw_json_string consumed;
            if (auto code = v.get_raw_json_string().get(consumed)) return notJson(code);
            out = inner;
            return true;
        }
        if (auto code = v.get_string().get(out)) return notJson(code);
        return true;
    }
    // The same for a member's key, which nothing but blanks may follow
    // before its colon.
    bool keyOf(od::field& field, std::string_view& out) {
        const char* start = field.key().raw();
        const char* p = start;
        while (*p != '"' && *p != '\\')
            ++p;
        const bool escaped = *p == '\\';
        if (escaped) p = start + closingQuote(start, std::string_view::npos);
        const char* after = p + 1;
        while (*after == ' ' || *after == '\t' || *after == '\n' || *after == '\r')
            ++after;
        if (*p != '"' || *after != ':') return notJson(simdjson::STRING_ERROR);
        if (!escaped) {
            out = std::string_view(start, size_t(p - start));
            return true;
        }
        if (auto code = field.unescaped_key().get(out)) return notJson(code);
        return true;
    }
    // Where the string whose text starts at `s` ends: the offset of its
    // first unescaped quotation mark, or the length (at most `n`) when
    // there is none. The parser has already made sure that a document holds
    // no unterminated string, so the scan of a key always stops.
    static size_t closingQuote(const char* s, size_t n) {
        // The common case, a string without escapes, at memchr's speed.
        const size_t limit = std::min(n, size_t(1) << 30);
        const void* quote = std::memchr(s, '"', limit);
        const size_t q = quote ? size_t(static_cast<const char*>(quote) - s) : limit;
        if (!std::memchr(s, '\\', q)) return q;
        size_t i = 0;
        while (i < n && s[i] != '"') {
            if (s[i] == '\\') ++i;
            ++i;
        }
        return std::min(i, n);
    }

    bool read(od::value& v, QString& out) {
        std::string_view s;
        if (!text(v, s)) return false;
        out = QString::fromUtf8(s.data(), qsizetype(s.size()));
        return true;
    }
    // For texts that repeat across records (see StringPool).
    bool pooled(od::value& v, QString& out) {
        std::string_view s;
        if (!text(v, s)) return false;
        out = m_pool.get(s);
        return true;
    }
    bool read(od::value& v, bool& out) {
        if (!expect(v, od::json_type::boolean, "true or false")) return false;
        // The type comes from the first letter alone, so "tru" gets here.
        if (v.get_bool().get(out)) return fail("not valid JSON (not true or false)");
        return true;
    }
    bool read(od::value& v, qint64& out) {
        std::string_view raw;
        if (!number(v, raw)) return false;
        int64_t n = 0;
        if (v.get_int64().get(n)) return fail("expected a whole number, found " + std::string(raw));
        out = n;
        return true;
    }
    // From the number's own text, never through a double.
    bool read(od::value& v, Decimal& out) {
        std::string_view raw;
        if (!number(v, raw)) return false;
        const std::optional<Decimal> d = Decimal::parse(raw);
        if (!d || !d->isValid()) return fail("number out of range: " + std::string(raw));
        out = *d;
        return true;
    }
    bool read(od::value& v, QUuid& out) {
        std::string_view s;
        if (!text(v, s)) return false;
        if (!parseUuid(s, out)) return fail("not a UUID: " + quoted(s));
        return true;
    }
    bool read(od::value& v, QDateTime& out) {
        std::string_view s;
        if (!text(v, s)) return false;
        if (!parseDate(s, out))
            return fail("not a date of the form yyyy-MM-ddTHH:mm:ssZ: " + quoted(s));
        return true;
    }
    // The raw value matched exactly, as fromRawValue() does, without making
    // a QString of it.
    template <typename E>
    requires std::is_enum_v<E>
    bool read(od::value& v, E& out) {
        std::string_view s;
        if (!text(v, s)) return false;
        for (const auto& row : EnumTable<E>::rows)
            if (s == row.second) {
                out = row.first;
                return true;
            }
        return fail("unknown value " + quoted(s));
    }
    // Missing and null both mean absent.
    template <typename T> bool read(od::value& v, std::optional<T>& out) {
        od::json_type type{};
        if (auto code = v.type().get(type)) return notJson(code);
        if (type == od::json_type::null) {
            if (!null(v)) return false;
            out.reset();
            return true;
        }
        T value{};
        if (!read(v, value)) return false;
        out = std::move(value);
        return true;
    }

    // Checks a value that nothing reads, all the way down.
    bool skip(od::value& v, int depth) {
        if (depth > kMaxDepth) return fail("nested too deeply");
        od::json_type type{};
        if (auto code = v.type().get(type)) return notJson(code);
        switch (type) {
        case od::json_type::object: {
            od::object obj;
            if (auto code = v.get_object().get(obj)) return notJson(code);
            for (auto item : obj) {
                od::field field;
                std::string_view key;
                if (auto code = std::move(item).get(field)) return notJson(code);
                if (!keyOf(field, key)) return false;
                if (!skip(field.value(), depth + 1)) return at(key);
            }
            return true;
        }
        case od::json_type::array: {
            od::array array;
            if (auto code = v.get_array().get(array)) return notJson(code);
            size_t index = 0;
            for (auto item : array) {
                od::value element;
                if (auto code = std::move(item).get(element)) return notJson(code);
                if (!skip(element, depth + 1)) return atIndex(index);
                ++index;
            }
            return true;
        }
        case od::json_type::string: {
            std::string_view s;
            return text(v, s);
        }
        case od::json_type::number: {
            std::string_view raw;
            return number(v, raw);
        }
        case od::json_type::boolean: {
            bool b;
            return read(v, b);
        }
        case od::json_type::null:
            return null(v);
        }
        return notJson(simdjson::INCORRECT_TYPE);
    }

    // Goes through the members of an object, handing each key and value to
    // `member`, which returns false on failure (having said what failed) and
    // marks the members it knows in `seen`; a member it does not know it
    // hands to skip(). Then checks that every required member (one bit each
    // in `required`, in the order of `names`) was there.
    template <typename F>
    bool members(od::object& obj, std::initializer_list<const char*> names, uint32_t required,
                 F member) {
        uint32_t seen = 0;
        for (auto item : obj) {
            od::field field;
            std::string_view key;
            if (auto code = std::move(item).get(field)) return notJson(code);
            if (!keyOf(field, key)) return false;
            if (!member(key, field.value(), seen)) return at(key);
        }
        if ((seen & required) != required) {
            int bit = 0;
            for (const char* name : names) {
                if ((required >> bit & 1) && !(seen >> bit & 1))
                    return fail(std::string("missing member \"") + name + "\"");
                ++bit;
            }
        }
        return true;
    }
    template <typename F>
    bool members(od::value& v, std::initializer_list<const char*> names, uint32_t required,
                 F member) {
        od::object obj;
        if (!expect(v, od::json_type::object, "an object")) return false;
        if (auto code = v.get_object().get(obj)) return notJson(code);
        return members(obj, names, required, member);
    }

    template <typename T, typename F> bool list(od::value& v, QList<T>& out, F readOne, int which) {
        od::array array;
        if (!expect(v, od::json_type::array, "an array")) return false;
        if (auto code = v.get_array().get(array)) return notJson(code);
        out.clear();
        // Room made at once saves moving the records as the list grows,
        // and lets the list have huge pages. Counting first costs a quick
        // skim. A list cut by the window's end cannot be counted: the
        // transactions get room for as many as the rest of the document
        // could hold, which costs nothing where it stays unused, and the
        // rest grow in place (see records.h).
        if (m_window.last) {
            size_t count = 0;
            if (auto code = array.count_elements().get(count)) return notJson(code);
            out.reserve(qsizetype(count));
        } else if (which == kTransactions) {
            const qint64 here = location();
            if (here >= 0) out.reserve(qsizetype((m_window.size - here) / kLeastBytes + 1));
        }
        adviseHugePages(out.constData(), size_t(out.capacity()) * sizeof(T));
        return elements(array, out, readOne, Resume{Resume::atElement, which, location()}, false);
    }

    // The elements of a list from where the window starts or the list
    // opens, to its end or to the last element the window holds whole.
    // `placeholder`: the window starts after an element, and a null stands
    // in for it.
    template <typename T, typename F>
    bool elements(od::array& array, QList<T>& out, F readOne, Resume resume, bool placeholder) {
        size_t index = 0;
        for (auto item : array) {
            od::value element;
            if (auto code = std::move(item).get(element))
                return mayGoOn(resume) ? suspend(resume) : notJson(code);
            if (placeholder) {
                placeholder = false;
                if (!null(element)) return false;
                continue;
            }
            if (!(this->*readOne)(element, out.emplace_back(blank<T>()))) {
                out.removeLast();
                return mayGoOn(resume) ? suspend(resume) : atIndex(index);
            }
            ++index;
            // Only blanks lie between an element that ends the window's
            // text and the bracket put after it.
            const qint64 next = location();
            resume = Resume{Resume::afterElement, resume.which,
                            next >= 0 ? next : m_window.offset + (m_window.end - m_window.text)};
        }
        // A bracket put after a cut window closes the list only in the
        // parser's eyes.
        if (mayGoOn(resume) && location() < 0) return suspend(resume);
        return true;
    }

    // Whether a failure inside the list may be the window's end, to be
    // read again in the next one: only in a window that ends before the
    // document does, and only for the book's own lists (a list inside a
    // record is read again with its record).
    bool mayGoOn(const Resume& resume) const { return !m_window.last && resume.which >= 0; }

    // The document offset of the parser's next token; -1 past the window's
    // own text.
    qint64 location() const {
        const char* at = nullptr;
        if (m_doc->current_location().get(at) || at >= m_window.end) return -1;
        return m_window.offset + (at - m_window.text);
    }
    bool suspend(const Resume& resume) {
        m_suspended = true;
        m_resume = resume;
        return false;
    }

    static constexpr int kTransactions = 4;
    // The fewest bytes a transaction takes in a document: its required
    // members written without blanks.
    static constexpr qint64 kLeastBytes = 240;

    // One of the book's lists by its place in kLists.
    bool anyList(od::value& v, Book& out, int which);
    bool resumeList(od::array& array, Book& out, const Resume& at);

    bool account(od::value& v, Account& a);
    bool transaction(od::value& v, Transaction& t);
    bool bill(od::value& v, Bill& b);
    bool payment(od::value& v, Bill::Payment& p);
    bool royalty(od::value& v, Royalty& r);
    bool category(od::value& v, Category& c);

    StringPool m_pool;
    od::document* m_doc = nullptr;
    Window m_window;
    bool m_suspended = false;
    Resume m_resume;
    std::string m_what;
    std::vector<std::string> m_where; // innermost first
};

// Inside the member lambdas below: reads the member `name` into `field` and
// marks `bit` as seen.
#define TL_MEMBER(name, field, bit)                                                                \
    if (is(key, name)) {                                                                           \
        seen |= 1u << (bit);                                                                       \
        return read(value, field);                                                                 \
    }
#define TL_POOLED(name, field, bit)                                                                \
    if (is(key, name)) {                                                                           \
        seen |= 1u << (bit);                                                                       \
        return pooled(value, field);                                                               \
    }
// Records sit at a depth of at most five; anything below counts from there.
#define TL_UNKNOWN return skip(value, 5);

bool Reader::account(od::value& v, Account& a) {
    return members(v, {"archived", "id", "kind", "name", "opening"}, 0b11111,
                   [&](std::string_view key, od::value& value, uint32_t& seen) {
                       TL_MEMBER("archived", a.archived, 0)
                       TL_MEMBER("id", a.id, 1)
                       TL_MEMBER("kind", a.kind, 2)
                       TL_MEMBER("name", a.name, 3)
                       TL_MEMBER("opening", a.opening, 4)
                       TL_UNKNOWN
                   });
}

bool Reader::transaction(od::value& v, Transaction& t) {
    return members(v,
                   {"accountID", "amount", "category", "cleared", "date", "id", "kind", "note",
                    "payee", "importHash", "transferPairID"},
                   0b111111111, [&](std::string_view key, od::value& value, uint32_t& seen) {
                       TL_MEMBER("accountID", t.accountID, 0)
                       TL_MEMBER("amount", t.amount, 1)
                       TL_POOLED("category", t.category, 2)
                       TL_MEMBER("cleared", t.cleared, 3)
                       TL_MEMBER("date", t.date, 4)
                       TL_MEMBER("id", t.id, 5)
                       TL_MEMBER("kind", t.kind, 6)
                       TL_POOLED("note", t.note, 7)
                       TL_POOLED("payee", t.payee, 8)
                       TL_MEMBER("importHash", t.importHash, 9)
                       TL_MEMBER("transferPairID", t.transferPairID, 10)
                       TL_UNKNOWN
                   });
}

bool Reader::payment(od::value& v, Bill::Payment& p) {
    return members(v, {"amount", "date", "dueDate"}, 0b111,
                   [&](std::string_view key, od::value& value, uint32_t& seen) {
                       TL_MEMBER("amount", p.amount, 0)
                       TL_MEMBER("date", p.date, 1)
                       TL_MEMBER("dueDate", p.dueDate, 2)
                       TL_UNKNOWN
                   });
}

bool Reader::bill(od::value& v, Bill& b) {
    return members(v,
                   {"active", "amount", "autopay", "category", "due", "history", "id", "name",
                    "note", "remindDays", "repeats", "website", "accountID"},
                   0b111111111111, [&](std::string_view key, od::value& value, uint32_t& seen) {
                       TL_MEMBER("active", b.active, 0)
                       TL_MEMBER("amount", b.amount, 1)
                       TL_MEMBER("autopay", b.autopay, 2)
                       TL_MEMBER("category", b.category, 3)
                       TL_MEMBER("due", b.due, 4)
                       if (is(key, "history")) {
                           seen |= 1u << 5;
                           return list(value, b.history, &Reader::payment, -1);
                       }
                       TL_MEMBER("id", b.id, 6)
                       TL_MEMBER("name", b.name, 7)
                       TL_MEMBER("note", b.note, 8)
                       TL_MEMBER("remindDays", b.remindDays, 9)
                       TL_MEMBER("repeats", b.repeats, 10)
                       TL_MEMBER("website", b.website, 11)
                       TL_MEMBER("accountID", b.accountID, 12)
                       TL_UNKNOWN
                   });
}

bool Reader::royalty(od::value& v, Royalty& r) {
    return members(v,
                   {"expectedAmount", "expectedDate", "id", "note", "payer", "period", "repeats",
                    "source", "status", "work", "accountID", "receivedAmount", "receivedDate"},
                   0b1111111111, [&](std::string_view key, od::value& value, uint32_t& seen) {
                       TL_MEMBER("expectedAmount", r.expectedAmount, 0)
                       TL_MEMBER("expectedDate", r.expectedDate, 1)
                       TL_MEMBER("id", r.id, 2)
                       TL_MEMBER("note", r.note, 3)
                       TL_MEMBER("payer", r.payer, 4)
                       TL_MEMBER("period", r.period, 5)
                       TL_MEMBER("repeats", r.repeats, 6)
                       TL_MEMBER("source", r.source, 7)
                       TL_MEMBER("status", r.status, 8)
                       TL_MEMBER("work", r.work, 9)
                       TL_MEMBER("accountID", r.accountID, 10)
                       TL_MEMBER("receivedAmount", r.receivedAmount, 11)
                       TL_MEMBER("receivedDate", r.receivedDate, 12)
                       TL_UNKNOWN
                   });
}

bool Reader::category(od::value& v, Category& c) {
    return members(v, {"income", "name", "budget"}, 0b11,
                   [&](std::string_view key, od::value& value, uint32_t& seen) {
                       TL_MEMBER("income", c.income, 0)
                       TL_MEMBER("name", c.name, 1)
                       TL_MEMBER("budget", c.budget, 2)
                       TL_UNKNOWN
                   });
}

// The lists of the book in the order Resume::which counts them.
constexpr const char* kLists[] = {"accounts", "bills", "categories", "royalties", "transactions"};
// Their places among the members of the top object, in name order.
constexpr int kListBits[] = {0, 1, 2, 4, 5};

bool Reader::anyList(od::value& v, Book& out, int which) {
    switch (which) {
    case 0:
        return list(v, out.accounts, &Reader::account, which);
    case 1:
        return list(v, out.bills, &Reader::bill, which);
    case 2:
        return list(v, out.categories, &Reader::category, which);
    case 3:
        return list(v, out.royalties, &Reader::royalty, which);
    default:
        return list(v, out.transactions, &Reader::transaction, which);
    }
}

bool Reader::resumeList(od::array& array, Book& out, const Resume& at) {
    const Resume from{at.kind, at.which, m_window.offset};
    const bool after = at.kind == Resume::afterElement;
    switch (at.which) {
    case 0:
        return elements(array, out.accounts, &Reader::account, from, after);
    case 1:
        return elements(array, out.bills, &Reader::bill, from, after);
    case 2:
        return elements(array, out.categories, &Reader::category, from, after);
    case 3:
        return elements(array, out.royalties, &Reader::royalty, from, after);
    default:
        return elements(array, out.transactions, &Reader::transaction, from, after);
    }
}

bool Reader::read(od::document& doc, const Window& window, const Resume& from, Book& out,
                  uint32_t& seen) {
    m_doc = &doc;
    m_window = window;
    m_suspended = false;
    m_where.clear();
    if (from.kind == Resume::atElement || from.kind == Resume::afterElement) {
        // The window holds the rest of a list, opened by a bracket put
        // before it; once that list ends, the top object goes on after it.
        od::array array;
        if (auto code = doc.get_array().get(array)) return notJson(code);
        if (!resumeList(array, out, from)) return false;
        const qint64 next = location();
        if (next < 0) return false;
        return suspend(Resume{Resume::inObject, 0, next});
    }

    od::json_type type{};
    if (auto code = doc.type().get(type)) return notJson(code);
    if (type != od::json_type::object) return fail("the document is not a JSON object");
    od::object top;
    if (auto code = doc.get_object().get(top)) return notJson(code);
    // A window that starts inside the top object has a member put before
    // it, with an empty name, to stand for the members already read.
    bool placeholder = from.kind == Resume::inObject;
    for (auto item : top) {
        od::field field;
        std::string_view key;
        if (auto code = std::move(item).get(field)) return notJson(code);
        if (!keyOf(field, key)) return false;
        od::value value = field.value();
        if (placeholder) {
            placeholder = false;
            if (!key.empty() || !null(value)) return false;
            continue;
        }
        int which = -1;
        for (int i = 0; i < int(std::size(kLists)); ++i)
            if (key == kLists[i]) which = i;
        bool ok;
        if (which >= 0) {
            seen |= 1u << kListBits[which];
            ok = anyList(value, out, which);
        } else if (is(key, "currency")) {
            seen |= 1u << 3;
            ok = read(value, out.currency);
        } else if (is(key, "version")) {
            seen |= 1u << 6;
            ok = read(value, out.version);
        } else {
            ok = skip(value, 5);
        }
        if (!ok) return m_suspended ? false : at(key);
    }
    // Only the window that runs to the end of the document can tell that
    // the top object really ended there.
    if (!m_window.last) return false;
    static constexpr const char* kNames[] = {"accounts",  "bills",        "categories", "currency",
                                             "royalties", "transactions", "version"};
    for (int bit = 0; bit < 7; ++bit)
        if (!(seen >> bit & 1)) return fail(std::string("missing member \"") + kNames[bit] + "\"");
    // The iterator stands at the end only if the book was all there was.
    const char* rest = nullptr;
    if (doc.current_location().get(rest) != simdjson::OUT_OF_BOUNDS)
        return fail("not valid JSON (more text after the book)");
    return true;
}

#undef TL_MEMBER
#undef TL_POOLED
#undef TL_UNKNOWN

// Text for the parser, which reads up to SIMDJSON_PADDING bytes past the
// end of it. Large buffers are mapped on their own and asked for huge pages:
// touching tens of megabytes of fresh 4 KiB pages costs more than the whole
// parse.
class TextBuffer {
public:
    TextBuffer() = default;
    ~TextBuffer() { release(); }
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    // Room for `size` bytes of text and the padding after them; what the
    // buffer held is gone when it has to grow. False when out of memory.
    bool reserve(size_t size) {
        const size_t needed = size + simdjson::SIMDJSON_PADDING;
        if (needed <= m_capacity) return true;
        release();
#if defined(MADV_HUGEPAGE)
        if (needed >= kHugeFrom) {
            const size_t capacity = (needed + kHugePage - 1) / kHugePage * kHugePage;
            void* map =
                mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (map == MAP_FAILED) return false;
            madvise(map, capacity, MADV_HUGEPAGE);
            m_data = static_cast<char*>(map);
            m_capacity = capacity;
            m_mapped = true;
            return true;
        }
#endif
        m_data = static_cast<char*>(std::malloc(needed));
        if (!m_data) return false;
        m_capacity = needed;
        return true;
    }
    // Marks the end of `size` bytes of text: the padding after them.
    void pad(size_t size) {
        std::memset(m_data + size, ' ', simdjson::SIMDJSON_PADDING);
    }

    char* data() const {
        return m_data;
    }
    size_t capacity() const {
        return m_capacity;
    }

private:
    static constexpr size_t kHugePage = size_t(2) << 20;
    static constexpr size_t kHugeFrom = size_t(4) << 20;

    void release() {
#if defined(MADV_HUGEPAGE)
        if (m_mapped) munmap(m_data, m_capacity);
#endif
        if (!m_mapped) std::free(m_data);
        m_data = nullptr;
        m_capacity = 0;
        m_mapped = false;
    }

    char* m_data = nullptr;
    size_t m_capacity = 0;
    bool m_mapped = false;
};

// Where a document's bytes come from.
class Source {
public:
    virtual ~Source() = default;
    // Up to `n` bytes from `offset` on, into `into`: fewer only at the end
    // of the document, -1 (with the reason in `error`) when reading failed.
    virtual qsizetype read(qint64 offset, char* into, qsizetype n, QString* error) = 0;
    // The document's size as far as known beforehand.
    virtual qint64 size() const = 0;
};

class MemorySource final : public Source {
public:
    explicit MemorySource(QByteArrayView bytes) : m_bytes(bytes) {}
    qsizetype read(qint64 offset, char* into, qsizetype n, QString*) override {
        const qsizetype count = std::clamp<qsizetype>(m_bytes.size() - offset, 0, n);
        if (count > 0) std::memcpy(into, m_bytes.data() + offset, size_t(count));
        return count;
    }

    qint64 size() const override { return m_bytes.size(); }

private:
    QByteArrayView m_bytes;
};

class FileSource final : public Source {
public:
    explicit FileSource(int fd) : m_fd(fd) {}
    qsizetype read(qint64 offset, char* into, qsizetype n, QString* error) override {
        qsizetype done = 0;
        while (done < n) {
            const ssize_t got = ::pread(m_fd, into + done, size_t(n - done), off_t(offset + done));
            if (got < 0) {
                if (errno == EINTR) continue;
                if (error) *error = qt_error_string(errno);
                return -1;
            }
            if (got == 0) break;
            done += got;
        }
        return done;
    }

    qint64 size() const override {
        struct stat st;
        return ::fstat(m_fd, &st) == 0 ? qint64(st.st_size) : 0;
    }

private:
    int m_fd;
};

// The whole document in the parser at once, as a last resort: the one read
// that always says exactly what fails where.
std::optional<Book> decodeWhole(Source& source, QString* error) {
    auto failed = [&](QString what) -> std::optional<Book> {
        if (error) *error = std::move(what);
        return std::nullopt;
    };
    TextBuffer text;
    size_t size = 0;
    // Room for the whole document as far as its size is known, and more
    // (read again from the start) when it turns out longer.
    for (size_t room = std::max<size_t>(size_t(source.size()) + 1, size_t(1) << 20);; room *= 2) {
        if (!text.reserve(room)) return failed(QStringLiteral("out of memory"));
        // The buffer starts afresh when it grows: read from the start.
        QString why;
        const qsizetype got = source.read(0, text.data(), qsizetype(room), &why);
        if (got < 0) return failed(QStringLiteral("could not be read: %1").arg(why));
        size = size_t(got);
        if (size < room) break;
    }
    text.pad(size);
    od::parser parser;
    od::document doc;
    if (auto code = parser.iterate(text.data(), size, text.capacity()).get(doc))
        return failed(QStringLiteral("not valid JSON (%1)")
                          .arg(QString::fromUtf8(simdjson::error_message(code))));
    Book book;
    uint32_t seen = 0;
    Reader reader;
    const Reader::Window all{text.data(), text.data() + size, 0, true};
    if (!reader.read(doc, all, Reader::Resume{}, book, seen)) return failed(reader.error());
    return book;
}

std::atomic<int> s_wholeReads = 0;

// How much of the document the parser takes at a time: small enough that
// the text, the parser's index of it and the records made from it stay in
// the processor's caches, large enough that the few bytes read twice at
// each cut do not count.
constexpr qsizetype kWindow = qsizetype(1) << 20;

// The document a window at a time. Each window ends after a line break
// (JSON text has line breaks only between tokens, never inside one) and
// gets a bracket put after it to close what it opened; the next one starts
// after the last thing read whole, with a bracket and a placeholder put
// before it to stand for what came before. Whatever the windows cannot
// settle (a record larger than a window grows the window; a failure, or a
// document that is not a book, is read again whole) ends the same as a
// read of the whole document would.
std::optional<Book> decodeFrom(Source& source, qsizetype window, QString* error) {
    TextBuffer buffer;
    od::parser parser;
    Book book;
    Reader reader;
    uint32_t seen = 0;
    Reader::Resume at;
    qsizetype size = window > 0 ? window : kWindow;
    const qint64 documentSize = source.size();
    // A window never needs to be larger than the document: the parser's
    // buffers are several times the window, and a small file read with a
    // large window would otherwise ask for all of it.
    const auto fit = [documentSize](qsizetype wanted) {
        return documentSize >= 0 && wanted > documentSize ? qsizetype(documentSize) + 1 : wanted;
    };
    size = fit(size);
    while (true) {
        const bool inList =
            at.kind == Reader::Resume::atElement || at.kind == Reader::Resume::afterElement;
        const std::string_view before = at.kind == Reader::Resume::atElement      ? "["
                                        : at.kind == Reader::Resume::afterElement ? "[null"
                                        : at.kind == Reader::Resume::inObject     ? "{\"\":null"
                                                                                  : "";
        if (!buffer.reserve(before.size() + size_t(size) + 1)) break;
        // The parser's own buffers are made once for the largest window,
        // not again whenever a window happens to be a few bytes longer.
        if (parser.capacity() < before.size() + size_t(size) + 1 &&
            parser.allocate(before.size() + size_t(size) + 1))
            break;
        std::memcpy(buffer.data(), before.data(), before.size());
        char* text = buffer.data() + before.size();
        QString why;
        const qsizetype got = source.read(at.offset, text, size, &why);
        if (got < 0) {
            if (error) *error = QStringLiteral("could not be read: %1").arg(why);
            return std::nullopt;
        }
        const bool last = got < size;
        qsizetype length = got;
        if (!last) {
            const void* lineBreak = memrchr(text, '\n', size_t(got));
            if (!lineBreak) {
                size = fit(size * 2);
                continue;
            }
            length = static_cast<const char*>(lineBreak) - text + 1;
        }
        // A list's bracket goes after the last window too: the parser takes
        // only a list that ends with one, and the document ends with the
        // top object's.
        size_t total = before.size() + size_t(length);
        if (!last || inList) buffer.data()[total++] = inList ? ']' : '}';
        buffer.pad(total);

        const qsizetype listSize = !inList         ? 0
                                   : at.which == 0 ? book.accounts.size()
                                   : at.which == 1 ? book.bills.size()
                                   : at.which == 2 ? book.categories.size()
                                   : at.which == 3 ? book.royalties.size()
                                                   : book.transactions.size();
        const uint32_t seenBefore = seen;
        od::document doc;
        const Reader::Window part{text, text + length, at.offset, last, documentSize};
        const bool parsed = !parser.iterate(buffer.data(), total, buffer.capacity()).get(doc);
        if (parsed && reader.read(doc, part, at, book, seen)) return book;
        if (parsed && reader.suspended() && reader.resume().offset > at.offset) {
            at = reader.resume();
            continue;
        }
        if (last) break;
        // No headway: what stands next is larger than the window. The
        // window's records go, and a larger window reads them again.
        seen = seenBefore;
        if (inList) {
            switch (at.which) {
            case 0:
                book.accounts.resize(listSize);
                break;
            case 1:
                book.bills.resize(listSize);
                break;
            case 2:
                book.categories.resize(listSize);
                break;
            case 3:
                book.royalties.resize(listSize);
                break;
            default:
                book.transactions.resize(listSize);
            }
        }
        size = fit(size * 2);
    }
    s_wholeReads.fetch_add(1, std::memory_order_relaxed);
    return decodeWhole(source, error);
}

} // namespace

std::optional<Book> MoneyFile::decode(QByteArrayView bytes, QString* error, qsizetype window) {
    MemorySource source(bytes);
    return decodeFrom(source, window, error);
}

int MoneyFile::wholeReads() {
    return s_wholeReads.load(std::memory_order_relaxed);
}

std::optional<Book> MoneyFile::read(const QString& path, QString* error) {
    QString why;
    const std::optional<RegularFile::Handle> file = RegularFile::open(path, &why);
    if (!file) {
        if (error) *error = QStringLiteral("could not be read: %1").arg(why);
        return std::nullopt;
    }
    return read(*file, error);
}

std::optional<Book> MoneyFile::read(const RegularFile::Handle& file, QString* error) {
    FileSource source(file.fd());
    return decodeFrom(source, 0, error);
}

bool MoneyFile::canHold(const QDateTime& instant) {
    if (!instant.isValid()) return false;
    const qint64 secs = floorDiv(instant.toMSecsSinceEpoch(), 1000);
    return secs >= kFirstSecond && secs < kEndSecond;
}
