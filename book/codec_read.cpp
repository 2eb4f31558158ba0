#include "book/codec_read.h"

#include "book/codec_dates.h"
#include "book/codec_fields.h"
#include "book/codec_memory.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace MoneyFile::Reading {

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
    using namespace std::chrono;
    if (s.size() != 20 && s.size() != 25) return false;
    auto num = [&](size_t at, size_t width, int& value) {
        value = 0;
        for (size_t i = at; i < at + width; ++i) {
            if (!isDigit(s[i])) return false;
            value = value * 10 + (s[i] - '0');
        }
        return true;
    };
    int y, m, d, hour, minute, second;
    if (!num(0, 4, y) || s[4] != '-' || !num(5, 2, m) || s[7] != '-' || !num(8, 2, d) ||
        s[10] != 'T' || !num(11, 2, hour) || s[13] != ':' || !num(14, 2, minute) || s[16] != ':' ||
        !num(17, 2, second))
        return false;
    const year_month_day civil{year{y}, month{unsigned(m)}, day{unsigned(d)}};
    if (!civil.ok() || hour > 23 || minute > 59 || second > 59) return false;
    int offset = 0;
    if (s.size() == 20) {
        if (s[19] != 'Z') return false;
    } else {
        int oh, om;
        if ((s[19] != '+' && s[19] != '-') || !num(20, 2, oh) || s[22] != ':' || !num(23, 2, om) ||
            oh > 23 || om > 59)
            return false;
        offset = (oh * 3600 + om * 60) * (s[19] == '-' ? -1 : 1);
    }
    const Dates::Seconds instant =
        sys_days{civil} + hours{hour} + minutes{minute} + seconds{second - offset};
    // An offset can carry the instant out of the years the writer can put
    // down; such a book could be read but never saved again.
    if (!Dates::holds(instant)) return false;
    out = QDateTime::fromSecsSinceEpoch(instant.time_since_epoch().count(), Qt::UTC);
    return true;
}

// Key comparison with the name's length known at compile time, which the
// compiler turns into a few integer compares instead of a call.
inline bool sameKey(std::string_view key, std::string_view name) {
    return key.size() == name.size() && std::memcmp(key.data(), name.data(), name.size()) == 0;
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

} // namespace

class Reader::Impl {
public:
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
    // marks the members it knows in `seen`, one bit each in the order of the
    // record's table. Then checks that every member that must be there was.
    template <typename Record, typename F> bool members(od::value& v, F member) {
        od::object obj;
        if (!expect(v, od::json_type::object, "an object")) return false;
        if (auto code = v.get_object().get(obj)) return notJson(code);
        uint32_t seen = 0;
        for (auto item : obj) {
            od::field field;
            std::string_view key;
            if (auto code = std::move(item).get(field)) return notJson(code);
            if (!keyOf(field, key)) return false;
            if (!member(key, field.value(), seen)) return at(key);
        }
        constexpr uint32_t kRequired = Fields::required<Record>();
        if ((seen & kRequired) == kRequired) return true;
        std::string_view missing;
        Fields::findIf<Record>([&](const auto& field, auto index) {
            if (!(kRequired >> index & 1) || (seen >> index & 1)) return false;
            missing = field.key;
            return true;
        });
        return fail("missing member \"" + std::string(missing) + "\"");
    }

    // A record by its table; members it does not know are checked and
    // skipped.
    template <typename Record> bool record(od::value& v, Record& r) {
        return members<Record>(v, [&](std::string_view key, od::value& value, uint32_t& seen) {
            bool ok = true;
            const bool known = Fields::findIf<Record>([&](const auto& field, auto index) {
                if (!sameKey(key, field.key)) return false;
                seen |= uint32_t(1) << index;
                ok = member(value, r.*(field.member), field.shared);
                return true;
            });
            // Records sit at a depth of at most five; anything below counts
            // from there.
            return known ? ok : skip(value, 5);
        });
    }
    template <typename T> bool member(od::value& v, T& out, bool shared) {
        if constexpr (std::is_same_v<T, QString>)
            if (shared) return pooled(v, out);
        return read(v, out);
    }
    // A list inside a record, read again whole with its record when a
    // window cuts it.
    template <typename Record> bool member(od::value& v, QList<Record>& out, bool) {
        return list(v, out, &Impl::record<Record>, -1);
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
        const qint64 next = location();
        const qint64 first = next >= 0 ? next : m_window.endOffset;
        if (m_window.last) {
            size_t count = 0;
            if (auto code = array.count_elements().get(count)) return notJson(code);
            out.reserve(qsizetype(count));
        } else if (which == kTransactions) {
            out.reserve(qsizetype(std::max<qint64>(m_window.size - first, 0) / kLeastBytes + 1));
        }
        adviseHugePages(out.constData(), size_t(out.capacity()) * sizeof(T));
        return elements(array, out, readOne, Resume{Resume::atElement, which, first}, false);
    }

    // The elements of a list from where the window starts or the list
    // opens, to its end or to the last element the window holds whole.
    // `placeholder`: the window starts after an element, and a null stands
    // in for it.
    template <typename T, typename F>
    bool elements(od::array& array, QList<T>& out, F readOne, Resume resume, bool placeholder) {
        // Elements read in earlier windows count: a failure names its place
        // in the whole list.
        size_t index = size_t(out.size());
        for (auto item : array) {
            od::value element;
            if (auto code = std::move(item).get(element)) {
                notJson(code);
                return mayGoOn(resume) ? suspend(resume) : false;
            }
            if (placeholder) {
                placeholder = false;
                if (!null(element)) return false;
                continue;
            }
            if (!(this->*readOne)(element, out.emplace_back(blank<T>()))) {
                out.removeLast();
                atIndex(index);
                return mayGoOn(resume) ? suspend(resume) : false;
            }
            // A record cut by the window's end after one of its members
            // may have been closed by the bracket put after the text: it
            // is read again whole in the next window.
            if (mayGoOn(resume) && pastCut()) {
                out.removeLast();
                return suspend(resume);
            }
            ++index;
            // Only blanks lie between an element that ends the window's
            // text and the bracket put after it.
            const qint64 next = location();
            resume =
                Resume{Resume::afterElement, resume.which, next >= 0 ? next : m_window.endOffset};
        }
        // A bracket put after a cut window closes the list only in the
        // parser's eyes.
        if (mayGoOn(resume) && pastCut()) return suspend(resume);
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
        return m_window.offsetOf(at);
    }
    // Whether the parser went past the bracket put after the window's text,
    // so that what it read last was closed by that bracket, not its own.
    bool pastCut() const {
        const char* at = nullptr;
        return !m_window.last && m_doc->current_location().get(at) == simdjson::OUT_OF_BOUNDS;
    }
    bool suspend(const Resume& resume) {
        m_suspended = true;
        m_resume = resume;
        return false;
    }

    // The transactions' place in the book's table.
    static constexpr int kTransactions = [] {
        int place = -1;
        Fields::forEach<Book>([&](const auto& field, auto index) {
            if (field.key == "transactions") place = int(index);
        });
        return place;
    }();
    // The fewest bytes a transaction takes in a document: its required
    // members written without blanks.
    static constexpr qint64 kLeastBytes = 240;

    // A member of the book's own: its lists are read a window at a time.
    template <typename T> bool bookMember(od::value& v, T& out, int) { return read(v, out); }
    template <typename Record> bool bookMember(od::value& v, QList<Record>& out, int which) {
        return list(v, out, &Impl::record<Record>, which);
    }
    // The rest of the book's list `at.which`, in a window that starts inside it.
    bool resumeList(od::array& array, Book& out, const Resume& at);

    StringPool m_pool;
    od::document* m_doc = nullptr;
    Window m_window;
    bool m_suspended = false;
    Resume m_resume;
    std::string m_what;
    std::vector<std::string> m_where; // innermost first
};

bool Reader::Impl::resumeList(od::array& array, Book& out, const Resume& at) {
    const Resume from{at.kind, at.which, m_window.offset};
    const bool after = at.kind == Resume::afterElement;
    bool ok = false;
    Fields::findIf<Book>([&](const auto& field, auto index) {
        if (int(index) != at.which) return false;
        using Value = typename std::remove_cvref_t<decltype(field)>::Type;
        if constexpr (Fields::isList<Value>) {
            using Record = typename Value::value_type;
            ok = elements(array, out.*(field.member), &Impl::record<Record>, from, after);
        }
        return true;
    });
    return ok;
}

bool Reader::Impl::read(od::document& doc, const Window& window, const Resume& from, Book& out,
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
        if (!resumeList(array, out, from)) return at(Reader::listKey(from.which));
        const qint64 next = location();
        return suspend(Resume{Resume::inObject, 0, next >= 0 ? next : m_window.endOffset});
    }

    od::json_type type{};
    if (auto code = doc.type().get(type)) return notJson(code);
    if (type != od::json_type::object) return fail("the document is not a JSON object");
    od::object top;
    if (auto code = doc.get_object().get(top)) return notJson(code);
    // A window that starts inside the top object has a member put before
    // it, with an empty name, to stand for the members already read.
    bool placeholder = from.kind == Resume::inObject;
    // Where the top object goes on after the last member this window held
    // whole; a failure in a window that ends before the document does may
    // be its cut, and the next window starts there.
    Resume whole = from;
    const auto failed = [&] {
        if (!m_suspended && !m_window.last) suspend(whole);
        return false;
    };
    for (auto item : top) {
        od::field field;
        std::string_view key;
        if (auto code = std::move(item).get(field)) {
            notJson(code);
            return failed();
        }
        if (!keyOf(field, key)) return failed();
        od::value value = field.value();
        if (placeholder) {
            placeholder = false;
            if (!key.empty() || !null(value)) return false;
            continue;
        }
        const qint64 valueAt = location();
        bool ok = true;
        const bool known = Fields::findIf<Book>([&](const auto& member, auto index) {
            if (!sameKey(key, member.key)) return false;
            seen |= uint32_t(1) << index;
            ok = bookMember(value, out.*(member.member), int(index));
            return true;
        });
        if (!known) ok = skip(value, 5);
        if (!ok) {
            at(key);
            return failed();
        }
        // A member cut by the window's end may have been closed by the
        // bracket put after the text: it is read again whole.
        if (pastCut()) return failed();
        // A number is read from its text, which leaves the parser at it.
        qint64 next = location();
        if (next >= 0 && next == valueAt) next += qint64(trimmed(value.raw_json_token()).size());
        whole = Resume{Resume::inObject, 0, next >= 0 ? next : m_window.endOffset};
    }
    // The top object ended: at the document's own closing brace, or (in a
    // window that ends before the document does) at the one put after the
    // window, which then ended between two members.
    const char* rest = nullptr;
    const simdjson::error_code after = doc.current_location().get(rest);
    if (!m_window.last && after == simdjson::OUT_OF_BOUNDS) return failed();
    std::string_view missing;
    if (Fields::findIf<Book>([&](const auto& member, auto index) {
            missing = member.key;
            return !(seen >> index & 1);
        }))
        return fail("missing member \"" + std::string(missing) + "\"");
    // Only blanks may follow the book: in the last window the iterator
    // stands at the end, in any other at the bracket put after the text,
    // and the rest of the document is for the next windows to look at.
    if (m_window.last ? after != simdjson::OUT_OF_BOUNDS : rest < m_window.end)
        return fail("not valid JSON (more text after the book)");
    if (!m_window.last) return suspend(Resume{Resume::afterBook, 0, m_window.endOffset});
    return true;
}

Reader::Reader() : d(std::make_unique<Impl>()) {}
Reader::~Reader() = default;

bool Reader::read(od::document& doc, const Window& window, const Resume& at, Book& out,
                  uint32_t& seen) {
    return d->read(doc, window, at, out, seen);
}

bool Reader::suspended() const {
    return d->suspended();
}

Resume Reader::resume() const {
    return d->resume();
}

QString Reader::error() const {
    return d->error();
}

namespace {

// Calls f on the book's list `which`.
template <typename B, typename F> void onList(B& book, int which, F f) {
    Fields::findIf<Book>([&](const auto& field, auto index) {
        if (int(index) != which) return false;
        using Value = typename std::remove_cvref_t<decltype(field)>::Type;
        if constexpr (Fields::isList<Value>) f(book.*(field.member));
        return true;
    });
}

} // namespace

std::string_view Reader::listKey(int which) {
    std::string_view key;
    Fields::findIf<Book>([&](const auto& field, auto index) {
        if (int(index) != which) return false;
        key = field.key;
        return true;
    });
    return key;
}

int Reader::listWhich(std::string_view key) {
    int which = -1;
    Fields::forEach<Book>([&](const auto& field, auto index) {
        using Value = typename std::remove_cvref_t<decltype(field)>::Type;
        if (Fields::isList<Value> && key == field.key) which = int(index);
    });
    return which;
}

qsizetype Reader::listSize(const Book& book, int which) {
    qsizetype size = 0;
    onList(book, which, [&](const auto& list) { size = list.size(); });
    return size;
}

void Reader::cutList(Book& book, int which, qsizetype size) {
    onList(book, which, [&](auto& list) { list.resize(size); });
}

} // namespace MoneyFile::Reading
