#include "book/codec_window.h"
#include "book/codec.h"
#include "book/codec_read.h"

#include <QtGlobal>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The document read a window at a time, from memory or straight from a file,
// so that a large book never has the whole text in memory beside it, and
// whatever a file holds costs no more than the book it could hold.

using namespace MoneyFile::Reading;

namespace {

namespace od = simdjson::ondemand;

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
    qsizetype read(qint64 offset, char* into, qsizetype n, QString* error) {
        const qsizetype got = readAt(offset, into, n, error);
        if (got > 0) m_read += got;
        return got;
    }
    // The document's size as far as known beforehand.
    virtual qint64 size() const = 0;
    qint64 bytesRead() const { return m_read; }

private:
    virtual qsizetype readAt(qint64 offset, char* into, qsizetype n, QString* error) = 0;
    qint64 m_read = 0;
};

class MemorySource final : public Source {
public:
    explicit MemorySource(QByteArrayView bytes) : m_bytes(bytes) {}
    qint64 size() const override { return m_bytes.size(); }

private:
    qsizetype readAt(qint64 offset, char* into, qsizetype n, QString*) override {
        const qsizetype count = std::clamp<qsizetype>(m_bytes.size() - offset, 0, n);
        if (count > 0) std::memcpy(into, m_bytes.data() + offset, size_t(count));
        return count;
    }

    QByteArrayView m_bytes;
};

class FileSource final : public Source {
public:
    explicit FileSource(int fd) : m_fd(fd) {}
    qint64 size() const override {
        struct stat st;
        return ::fstat(m_fd, &st) == 0 ? qint64(st.st_size) : 0;
    }

private:
    qsizetype readAt(qint64 offset, char* into, qsizetype n, QString* error) override {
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

    int m_fd;
};

bool isBlank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

qsizetype leadingBlanks(const char* text, qsizetype n) {
    return std::find_if_not(text, text + n, isBlank) - text;
}

// The whole document in the parser at once: the one read that says exactly
// what fails where, as a parser of the whole text would.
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
    const Window all{text.data(), text.data() + size, 0, qint64(size), true, qint64(size), {}};
    if (!reader.read(doc, all, Resume{}, book, seen)) return failed(reader.error());
    return book;
}

// How much of the text read from a resume point (more of the document
// following it) a window takes: up to its last line break, which JSON text
// has only between tokens; in text without one, up to the last blank or
// structural character outside a string, found from the start, which
// stands between tokens.
qsizetype cutAt(const char* text, qsizetype n) {
    if (const void* lineBreak = memrchr(text, '\n', size_t(n)))
        return static_cast<const char*>(lineBreak) - text + 1;
    qsizetype cut = 0;
    bool inString = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case ' ':
        case '\t':
        case '\r':
        case '{':
        case '}':
        case '[':
        case ']':
        case ',':
        case ':':
            cut = i + 1;
            break;
        default:
            break;
        }
    }
    return cut > 0 ? cut : n;
}

// A run of blanks at least this long stands in a window as a single one,
// so that blanks never make a window grow.
constexpr qint64 kLongBlanks = 256;
// The deepest nesting the parser takes.
constexpr int kMaxDepth = 1024;

// Goes through the document from a resume point, a chunk at a time and
// keeping nothing, to find how far a window must reach for the reader to
// get on from there: to the end of the next element or member (into a list
// of the book, to the end of its first element), or to the first byte
// that cannot stand where it does in JSON text. Either way the reader
// then either gets on or fails for good. With `out`, copies the text up to
// there, each long run of blanks as a single blank.
class LookAhead {
public:
    struct Result {
        // The last byte the window must hold; -1 when the document ended
        // first, inside what was begun.
        qint64 reach = -1;
        // The bytes of text up to and with it, long runs of blanks as one.
        qint64 kept = 0;
        simdjson::error_code ended = simdjson::SUCCESS;
        QString readError;
    };

    LookAhead(Source& source, const Resume& from) : m_source(source), m_from(from) {
        m_depth = from.kind == Resume::start ? -1 : 0;
        m_commaFirst = from.kind == Resume::afterElement || from.kind == Resume::inObject;
        m_members = from.kind == Resume::start || from.kind == Resume::inObject;
    }

    // Up to `until` (-1: as far as it takes), into `out` and `squeezed`
    // when given.
    Result run(qint64 until = -1, char* out = nullptr, std::vector<Squeezed>* squeezed = nullptr) {
        constexpr qsizetype kChunk = qsizetype(64) << 10;
        std::vector<char> chunk = std::vector<char>(size_t(kChunk));
        Result result;
        for (qint64 offset = m_from.offset;;) {
            QString why;
            const qsizetype got = m_source.read(offset, chunk.data(), kChunk, &why);
            if (got < 0) {
                result.readError = why;
                return result;
            }
            for (qsizetype i = 0; i < got; ++i) {
                const qint64 at = offset + i;
                const char c = chunk[size_t(i)];
                const bool blank = !m_inString && isBlank(c);
                if (blank) {
                    // The first blanks of a run are kept as they are; once
                    // the run is long, it is its first blank alone.
                    if (++m_blanks < kLongBlanks) {
                        ++result.kept;
                        if (out) out[m_written++] = c;
                    } else if (m_blanks == kLongBlanks) {
                        result.kept -= kLongBlanks - 2;
                        if (out) m_written -= kLongBlanks - 2;
                    }
                    continue;
                }
                if (m_blanks >= kLongBlanks && squeezed) squeezed->push_back({m_written, at});
                m_blanks = 0;
                ++result.kept;
                if (out) out[m_written++] = c;
                const bool stop = ends(c);
                if (until >= 0 ? at == until : stop) {
                    result.reach = at;
                    return result;
                }
            }
            if (got < kChunk) break;
            offset += got;
        }
        result.ended =
            m_inString ? simdjson::UNCLOSED_STRING : simdjson::INCOMPLETE_ARRAY_OR_OBJECT;
        return result;
    }

private:
    // Takes the next byte that is not a blank outside a string; true when
    // the window must reach it.
    bool ends(char c) {
        if (m_inString) {
            if (m_escaped) {
                m_escaped = false;
            } else if (c == '\\') {
                m_escaped = true;
            } else if (c == '"') {
                m_inString = false;
                if (m_member == Member::key) m_member = Member::afterKey;
            } else if (uchar(c) < 0x20) {
                return true;
            } else if (m_member == Member::key && m_key.size() <= kLongestKey) {
                // A longer key names no list of the book.
                m_key += c;
            }
            return false;
        }
        if (m_commaFirst) {
            // After an element or a member: a comma, or the end of what
            // holds them.
            m_commaFirst = false;
            return c != ',';
        }
        if (m_depth < 0) {
            // The document's start: the top object opens, and its first
            // member is what the window must hold.
            m_depth = 0;
            return c != '{';
        }
        switch (c) {
        case '"':
            if (m_depth == 0 && m_members && m_member == Member::none) {
                m_member = Member::key;
                m_key.clear();
            }
            m_inString = true;
            return false;
        case ':':
            if (m_depth == 0 && m_members && m_member == Member::afterKey) m_member = Member::value;
            return false;
        case '[':
            if (m_depth == 0 && m_members && m_member == Member::value &&
                Reader::listWhich(m_key) >= 0) {
                // The reader takes the book's lists an element at a time:
                // it gets on once it holds the first.
                m_members = false;
                return false;
            }
            [[fallthrough]];
        case '{':
            m_open.push_back(c);
            return ++m_depth > kMaxDepth;
        case '}':
        case ']':
            if (m_depth == 0) return true;
            if (m_open.back() != (c == '}' ? '{' : '[')) return true;
            m_open.pop_back();
            --m_depth;
            return false;
        case ',':
            return m_depth == 0;
        default:
            // The letters and digits of numbers, true, false and null.
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                  c == '-' || c == '+' || c == '.'))
                return true;
            return false;
        }
    }

    enum class Member { none, key, afterKey, value };
    static constexpr size_t kLongestKey = 64;

    Source& m_source;
    const Resume m_from;
    int m_depth = 0;
    std::vector<char> m_open;
    bool m_inString = false;
    bool m_escaped = false;
    bool m_commaFirst = false;
    bool m_members = false;
    Member m_member = Member::none;
    std::string m_key;
    qint64 m_blanks = 0;
    qsizetype m_written = 0;
};

// How much of the document the parser takes at a time: small enough that
// the text, the parser's index of it and the records made from it stay in
// the processor's caches, large enough that the few bytes read twice at
// each cut do not count.
constexpr qsizetype kWindow = qsizetype(1) << 20;

std::atomic<int> s_filesRead = 0;

// The document a window at a time. Each window ends between two tokens
// (after a line break where it has one) and gets a bracket put after it to
// close what it opened; the next one starts after the last thing read
// whole, with a bracket and a placeholder put before it to stand for what
// came before. Blanks are passed over, never read into the parser. A
// window in which the reader cannot get on either failed for good (it held
// what failed whole) or was cut inside something larger than itself: a
// look ahead tells which, and how far the next window must reach to hold
// that thing whole, its long runs of blanks left out. So the parser holds
// at most a window or the largest single record, and a document is read
// once; only a failure in a document that fits a window is named by a
// second read of the whole, as exactly as a parser of the whole would.
std::optional<Book> decodeFrom(Source& source, const Options& options, QString* error,
                               Stats* stats) {
    const qsizetype window = options.window;
    TextBuffer buffer;
    od::parser parser;
    Book book;
    Reader reader;
    uint32_t seen = 0;
    Resume at;
    std::vector<Squeezed> squeezed;
    const qint64 documentSize = source.size();
    // A window never needs to be larger than the document: the parser's
    // buffers are several times the window, and a small file read with a
    // large window would otherwise ask for all of it.
    const qsizetype size = documentSize >= 0 && (window > 0 ? window : kWindow) > documentSize
                               ? qsizetype(documentSize) + 1
                               : (window > 0 ? window : kWindow);
    // Set for the window that is to hold a whole record (or what fails).
    std::optional<LookAhead::Result> ahead;
    bool firstWhole = false;

    qsizetype largestText = 0;
    const auto done = [&](std::optional<Book> result) {
        if (stats) {
            stats->bytesRead = source.bytesRead();
            stats->largestText = largestText;
        }
        return result;
    };
    const auto failed = [&](const QString& why) {
        // A document small enough for one window is read whole to name its
        // failure, unless the one window already was the whole of it.
        if (options.nameFailuresWhole && !firstWhole && documentSize <= kWindow) {
            if (stats) stats->wholeRead = true;
            return done(decodeWhole(source, error));
        }
        if (error) *error = why;
        return done(std::nullopt);
    };
    const auto unreadable = [&](const QString& why) {
        if (error) *error = QStringLiteral("could not be read: %1").arg(why);
        return done(std::nullopt);
    };

    while (true) {
        if (at.kind == Resume::afterBook) {
            // Nothing but blanks may follow the book.
            if (!buffer.reserve(size_t(size))) return failed(QStringLiteral("out of memory"));
            QString why;
            const qsizetype got = source.read(at.offset, buffer.data(), size, &why);
            if (got < 0) return unreadable(why);
            if (leadingBlanks(buffer.data(), got) < got)
                return failed(QStringLiteral("not valid JSON (more text after the book)"));
            if (got < size) return done(std::move(book));
            at.offset += got;
            continue;
        }

        const bool inList = at.kind == Resume::atElement || at.kind == Resume::afterElement;
        const std::string_view before = at.kind == Resume::atElement      ? "["
                                        : at.kind == Resume::afterElement ? "[null"
                                        : at.kind == Resume::inObject     ? "{\"\":null"
                                                                          : "";
        const size_t room = before.size() + size_t(ahead ? ahead->kept + kLongBlanks : size) + 1;
        if (!buffer.reserve(room)) return failed(QStringLiteral("out of memory"));
        // The parser's own buffers are made once for the largest window,
        // not again whenever a window happens to be a few bytes longer.
        if (parser.capacity() < room && parser.allocate(room))
            return failed(QStringLiteral("out of memory"));
        std::memcpy(buffer.data(), before.data(), before.size());
        char* text = buffer.data() + before.size();

        qsizetype length = 0;
        qint64 endOffset = 0;
        bool last = false;
        squeezed.clear();
        if (ahead) {
            const LookAhead::Result copied =
                LookAhead(source, at).run(ahead->reach, text, &squeezed);
            if (!copied.readError.isEmpty()) return unreadable(copied.readError);
            length = qsizetype(copied.kept);
            endOffset = ahead->reach + 1;
        } else {
            QString why;
            const qsizetype got = source.read(at.offset, text, size, &why);
            if (got < 0) return unreadable(why);
            last = got < size;
            const qsizetype blanks = leadingBlanks(text, got);
            if (blanks == got && !last) {
                at.offset += got;
                continue;
            }
            length = last ? got : cutAt(text, got);
            endOffset = at.offset + length;
            firstWhole = at.kind == Resume::start && last;
        }
        // A list's bracket goes after the last window too: the parser takes
        // only a list that ends with one, and the document ends with the
        // top object's.
        size_t total = before.size() + size_t(length);
        if (!last || inList) buffer.data()[total++] = inList ? ']' : '}';
        buffer.pad(total);
        largestText = std::max(largestText, qsizetype(total));

        const qsizetype listSize = inList ? Reader::listSize(book, at.which) : 0;
        const uint32_t seenBefore = seen;
        od::document doc;
        const Window part{text, text + length, at.offset, endOffset, last, documentSize, squeezed};
        const simdjson::error_code parse =
            parser.iterate(buffer.data(), total, buffer.capacity()).get(doc);
        if (!parse && reader.read(doc, part, at, book, seen)) return done(std::move(book));
        if (!parse && reader.suspended() && reader.resume().offset > at.offset) {
            at = reader.resume();
            ahead.reset();
            continue;
        }
        const QString why = parse ? QStringLiteral("not valid JSON (%1)")
                                        .arg(QString::fromUtf8(simdjson::error_message(parse)))
                                  : reader.error();
        // A window that ran to the document's end, or held what the reader
        // stopped at whole, failed for good.
        if (last || ahead) return failed(why);
        // No headway: the window's records go, and what lies ahead decides.
        seen = seenBefore;
        if (inList) Reader::cutList(book, at.which, listSize);
        LookAhead::Result next = LookAhead(source, at).run();
        if (!next.readError.isEmpty()) return unreadable(next.readError);
        if (next.reach < 0)
            return failed(QStringLiteral("not valid JSON (%1)")
                              .arg(QString::fromUtf8(simdjson::error_message(next.ended))));
        if (next.reach < endOffset) return failed(why);
        ahead = next;
    }
}

} // namespace

std::optional<Book> MoneyFile::Reading::decode(QByteArrayView bytes, const Options& options,
                                               QString* error, Stats* stats) {
    MemorySource source(bytes);
    return decodeFrom(source, options, error, stats);
}

std::optional<Book> MoneyFile::Reading::read(const RegularFile::Handle& file,
                                             const Options& options, QString* error, Stats* stats) {
    s_filesRead.fetch_add(1, std::memory_order_relaxed);
    FileSource source(file.fd());
    return decodeFrom(source, options, error, stats);
}

int MoneyFile::Reading::filesRead() {
    return s_filesRead.load(std::memory_order_relaxed);
}

std::optional<Book> MoneyFile::decode(QByteArrayView bytes, QString* error, qsizetype window) {
    return Reading::decode(bytes, Reading::Options{.window = window}, error, nullptr);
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
    return Reading::read(file, Reading::Options{}, error, nullptr);
}
