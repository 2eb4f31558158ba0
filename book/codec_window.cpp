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
#include <string_view>

// The document read a window at a time, from memory or straight from a file,
// so that a large book never has the whole text in memory beside it.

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
    const Window all{text.data(), text.data() + size, 0, true};
    if (!reader.read(doc, all, Resume{}, book, seen)) return failed(reader.error());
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
    Resume at;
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
        const bool inList = at.kind == Resume::atElement || at.kind == Resume::afterElement;
        const std::string_view before = at.kind == Resume::atElement      ? "["
                                        : at.kind == Resume::afterElement ? "[null"
                                        : at.kind == Resume::inObject     ? "{\"\":null"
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

        const qsizetype listSize = inList ? Reader::listSize(book, at.which) : 0;
        const uint32_t seenBefore = seen;
        od::document doc;
        const Window part{text, text + length, at.offset, last, documentSize};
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
        if (inList) Reader::cutList(book, at.which, listSize);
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

int MoneyFile::Reading::wholeReads() {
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
