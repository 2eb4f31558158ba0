#include "csvimport/importer.h"

#include "book/codec.h"
#include "book/icudate.h"
#include "csvimport/importer_cells.h"
#include "platform/clock.h"
#include "platform/regularfile.h"

#include <QStringDecoder>

#include <unicode/udat.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

// ---- Text helpers ----------------------------------------------------------

QString CSVImporter::trimmed(const QString& text) {
    auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    if (begin == 0 && end == text.size()) return text;
    return text.mid(begin, end - begin);
}

QString CSVImporter::lowered(const QString& text) {
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return text.toLower(); // the same mapping, without the round trip
    // The root locale gives the Unicode default mapping (final sigma
    // included) and ignores the user's language, unlike a Turkish dotless i.
    const auto* src = reinterpret_cast<const UChar*>(text.utf16());
    QString out(text.size(), Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = u_strToLower(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), src,
                             int32_t(text.size()), "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(n);
        status = U_ZERO_ERROR;
        n = u_strToLower(reinterpret_cast<UChar*>(out.data()), n, src, int32_t(text.size()), "",
                         &status);
    }
    if (U_FAILURE(status)) return text.toLower();
    out.resize(n);
    return out;
}

// ---- Cells -----------------------------------------------------------------

QString CSVImporter::Cells::decode(std::string_view cell) const {
    if (latin1) return QString::fromLatin1(cell.data(), qsizetype(cell.size()));
    // Only the file's first byte order mark is not text, and that one is
    // gone before the cells are cut; fromUtf8 would drop any other at the
    // start of a cell.
    if (cell.starts_with("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                      QStringDecoder::Flag::ConvertInitialBom);
        return utf8.decode(QByteArrayView(cell.data(), qsizetype(cell.size())));
    }
    return QString::fromUtf8(cell.data(), qsizetype(cell.size()));
}

namespace {

using Cells = CSVImporter::Cells;
using csvcells::Reader;

// Calls the progress every megabyte or so of input.
class Pace {
public:
    Pace(const CSVImporter::Progress& progress, double from, double to)
        : m_progress(progress), m_from(from), m_to(to) {}
    // `done` of `total`; false when told to stop.
    bool at(qint64 done, qint64 total) {
        if (!m_progress || done < m_next) return true;
        m_next = done + kStep;
        return m_progress(m_from + (m_to - m_from) * (total > 0 ? double(done) / total : 1.0));
    }
    static constexpr qint64 kStep = 1 << 20;

private:
    CSVImporter::Progress m_progress;
    double m_from;
    double m_to;
    qint64 m_next = 0;
};

// Whether the bytes decode as UTF-8 without error, as one decoder call over
// all of them would say, read a piece at a time so that the text never has
// to be held; nothing when told to stop.
std::optional<bool> decodesAsUtf8(std::string_view bytes, Pace& pace) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    constexpr size_t kPiece = 64 * 1024;
    std::vector<QChar> scratch(kPiece + 4);
    for (size_t at = 0; at < bytes.size(); at += kPiece) {
        if (!pace.at(qint64(at), qint64(bytes.size()))) return std::nullopt;
        const size_t n = std::min(kPiece, bytes.size() - at);
        utf8.appendToBuffer(scratch.data(), QByteArrayView(bytes.data() + at, qsizetype(n)));
        if (utf8.hasError()) return false;
    }
    return !utf8.hasError();
}

// A sequence cut short at the very end decodes to nothing, without an error.
std::string_view withoutCutTail(std::string_view bytes) {
    for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const uint8_t b = uint8_t(bytes[bytes.size() - back]);
        if ((b & 0xC0) == 0x80) continue;
        const size_t needed = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (needed > back) bytes.remove_suffix(back);
        break;
    }
    return bytes;
}

// Cuts the text into cells: only the comma separates, only the double quote
// quotes, and a carriage return, alone or before a line feed, is one line
// feed, inside quotes too.
class Tokenizer {
public:
    Tokenizer(Cells& cells, bool dropBlank)
        : m_cells(cells), m_out(cells.bytes), m_drop(dropBlank) {}

    bool run(std::string_view in, Pace& pace) {
        // Cells never take more room than their text did, but for a longer
        // length now and then: the buffer is never moved.
        m_out.reserve(m_out.size() + in.size() + in.size() / 32 + 16);
        size_t lines = 1;
        for (const char c : in)
            lines += c == '\n' || c == '\r';
        m_cells.rows.reserve(m_cells.rows.size() + lines + 1);

        const char* p = in.data();
        const size_t n = in.size();
        bool quoted = false;
        beginRow();
        size_t i = 0;
        while (i < n) {
            if (!pace.at(qint64(i), qint64(n))) return false;
            const char c = p[i];
            if (quoted) {
                size_t j = i;
                while (j < n && p[j] != '"' && p[j] != '\r')
                    ++j;
                if (j > i) {
                    append(p + i, j - i);
                    i = j;
                } else if (c == '\r') {
                    append("\n", 1);
                    i += i + 1 < n && p[i + 1] == '\n' ? 2 : 1;
                } else if (i + 1 < n && p[i + 1] == '"') {
                    append("\"", 1);
                    i += 2;
                } else {
                    quoted = false;
                    i += 1;
                }
                continue;
            }
            switch (c) {
            case '"':
                quoted = true;
                i += 1;
                break;
            case ',':
                endCell();
                beginCell();
                i += 1;
                break;
            case '\r':
            case '\n':
                endCell();
                endRow();
                beginRow();
                i += c == '\r' && i + 1 < n && p[i + 1] == '\n' ? 2 : 1;
                break;
            default: {
                size_t j = i + 1;
                while (j < n && p[j] != '"' && p[j] != ',' && p[j] != '\n' && p[j] != '\r')
                    ++j;
                append(p + i, j - i);
                i = j;
                break;
            }
            }
        }
        // A last line without a line end is a row too, unless it is empty.
        if (m_out.size() > m_cellStart + 1 || m_cellsInRow > 0) {
            endCell();
            endRow();
        } else {
            m_out.resize(m_rowStart);
        }
        m_cells.rows.push_back(uint32_t(m_out.size()));
        return true;
    }

private:
    void beginRow() {
        m_rowStart = m_out.size();
        m_cellsInRow = 0;
        m_significant = false;
        m_high = false;
        beginCell();
    }
    void beginCell() {
        m_cellStart = m_out.size();
        m_out.push_back('\0'); // the length's first byte
    }
    void append(const char* p, size_t n) {
        m_out.append(p, n);
        if (m_significant) return;
        for (size_t k = 0; k < n; ++k) {
            const uint8_t b = uint8_t(p[k]);
            if (b >= 0x80) {
                m_high = true;
            } else if (b != ' ' && b != '\t') {
                m_significant = true;
                return;
            }
        }
    }
    void endCell() {
        const size_t length = m_out.size() - m_cellStart - 1;
        char bytes[5];
        size_t count = 0;
        size_t rest = length;
        do {
            bytes[count++] = char((rest & 0x7F) | (rest > 0x7F ? 0x80 : 0));
            rest >>= 7;
        } while (rest);
        if (count > 1) m_out.insert(m_cellStart + 1, count - 1, '\0');
        m_out.replace(m_cellStart, count, bytes, count);
        ++m_cellsInRow;
    }
    void endRow() {
        if (!m_drop || m_significant || (m_high && !blank())) {
            m_cells.rows.push_back(uint32_t(m_rowStart));
        } else {
            m_out.resize(m_rowStart);
        }
    }
    // Every cell of the row empty after trimming.
    bool blank() const {
        Reader cells(std::string_view(m_out).substr(m_rowStart));
        std::string_view cell;
        while (cells.next(cell))
            if (!CSVImporter::trimmed(m_cells.decode(cell)).isEmpty()) return false;
        return true;
    }

    Cells& m_cells;
    std::string& m_out;
    const bool m_drop;
    size_t m_rowStart = 0;
    size_t m_cellStart = 0;
    int m_cellsInRow = 0;
    // The row holds a character that is no tab or space; a byte above ASCII
    // that may be a Unicode space.
    bool m_significant = false;
    bool m_high = false;
};

// A cell lower-cased into `scratch` (reusing its storage) or into a new text,
// trimmed first when asked.
QStringView lowerKey(const Cells& cells, std::string_view cell, bool trim, QString& scratch) {
    if (csvcells::isAscii(cell)) {
        bool unsure = false;
        csvcells::widen(trim ? csvcells::trimAscii(cell, &unsure) : cell, scratch, true);
        return scratch;
    }
    const QString text = cells.decode(cell);
    scratch = CSVImporter::lowered(trim ? CSVImporter::trimmed(text) : text);
    return scratch;
}

bool namesDate(QStringView lower) {
    return lower.contains(u"date") || lower == u"posted";
}

// The column guess, one header at a time from the left.
class ColumnGuess {
public:
    void add(int index, QStringView lower) {
        static constexpr QStringView dates[] = {u"posting date", u"transaction date", u"date",
                                                u"posted"};
        static constexpr QStringView descriptions[] = {u"description", u"payee", u"merchant",
                                                       u"name",        u"memo",  u"details"};
        static constexpr QStringView amounts[] = {u"amount"};
        static constexpr QStringView debits[] = {u"debit", u"withdrawal", u"money out"};
        static constexpr QStringView credits[] = {u"credit", u"deposit", u"money in"};
        static constexpr QStringView categories[] = {u"category"};
        auto take = [&](std::optional<int>& field, std::span<const QStringView> names) {
            if (field) return;
            for (const QStringView name : names)
                if (lower.contains(name)) {
                    field = index;
                    return;
                }
        };
        take(m.date, dates);
        take(m.description, descriptions);
        if (!exactAmount && lower == u"amount") exactAmount = index;
        take(m.amount, amounts);
        take(m.debit, debits);
        take(m.credit, credits);
        take(m.category, categories);
    }
    CSVImporter::Mapping result() const {
        CSVImporter::Mapping out = m;
        if (exactAmount) out.amount = exactAmount;
        return out;
    }

private:
    CSVImporter::Mapping m;
    std::optional<int> exactAmount;
};

// The first row with a cell that names a date column, or the first row.
std::optional<qsizetype> headerRow(const Cells& cells, Pace& pace) {
    QString scratch;
    for (qsizetype i = 0; i < cells.rowCount(); ++i) {
        if (!pace.at(cells.rows[size_t(i)], qint64(cells.bytes.size()))) return std::nullopt;
        Reader row(cells.row(i));
        std::string_view cell;
        while (row.next(cell))
            if (namesDate(lowerKey(cells, cell, false, scratch))) return i;
    }
    return 0;
}

// Finds the header row; false when there is no row or progress said stop.
bool findHeader(Cells& cells, Pace& pace) {
    if (cells.rowCount() == 0) return false;
    const std::optional<qsizetype> header = headerRow(cells, pace);
    if (!header) return false;
    cells.header = *header;
    return true;
}

} // namespace

// ---- Loading ---------------------------------------------------------------

CSVImporter::CSVImporter(std::shared_ptr<const Cells> cells) : m_cells(std::move(cells)) {
    ColumnGuess columns;
    QString scratch;
    Reader row(m_cells->row(m_cells->header));
    std::string_view cell;
    for (int i = 0; row.next(cell); ++i)
        columns.add(i, lowerKey(*m_cells, cell, true, scratch));
    mapping = columns.result();
}

std::optional<CSVImporter> CSVImporter::load(const QString& path, const Progress& progress) {
    // A named pipe or a device would hang the import or be read until
    // memory runs out, and no bank's export comes near this size.
    const std::optional<QByteArray> bytes = RegularFile::read(path, maxFileSize);
    if (!bytes) return std::nullopt;
    return fromBytes(*bytes, progress);
}

std::optional<CSVImporter> CSVImporter::fromBytes(QByteArrayView bytes, const Progress& progress) {
    // Offsets into the cells are 32 bits wide; files are far smaller.
    if (bytes.size() > qsizetype(INT32_MAX)) return std::nullopt;
    std::string_view text(bytes.data(), size_t(bytes.size()));
    auto cells = std::make_shared<Cells>();
    // A file that is not valid UTF-8 is read as Latin-1, as a whole; a UTF-8
    // decoder drops the byte order mark at its start.
    Pace checking(progress, 0.0, 0.1);
    const std::optional<bool> utf8 = decodesAsUtf8(text, checking);
    if (!utf8) return std::nullopt;
    if (*utf8) {
        if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        text = withoutCutTail(text);
    } else {
        cells->latin1 = true;
    }
    Pace cutting(progress, 0.1, 0.9);
    if (!Tokenizer(*cells, true).run(text, cutting)) return std::nullopt;
    Pace searching(progress, 0.9, 1.0);
    if (!findHeader(*cells, searching)) return std::nullopt;
    CSVImporter importer(std::move(cells));
    if (progress && !progress(1)) return std::nullopt;
    return importer;
}

std::optional<CSVImporter> CSVImporter::fromText(const QString& text) {
    auto cells = std::make_shared<Cells>();
    const QByteArray utf8 = text.toUtf8();
    Pace none({}, 0, 1);
    Tokenizer(*cells, true).run(std::string_view(utf8.data(), size_t(utf8.size())), none);
    if (!findHeader(*cells, none)) return std::nullopt;
    return CSVImporter(std::move(cells));
}

QList<QStringList> CSVImporter::parse(const QString& text) {
    Cells cells;
    const QByteArray utf8 = text.toUtf8();
    Pace none({}, 0, 1);
    Tokenizer(cells, false).run(std::string_view(utf8.data(), size_t(utf8.size())), none);
    QList<QStringList> rows;
    rows.reserve(cells.rowCount());
    for (qsizetype i = 0; i < cells.rowCount(); ++i) {
        QStringList& row = rows.emplaceBack();
        Reader reader(cells.row(i));
        std::string_view cell;
        while (reader.next(cell))
            row.append(cells.decode(cell));
    }
    return rows;
}

// ---- Headers and rows ------------------------------------------------------

QStringList CSVImporter::headers(qsizetype limit) const {
    QStringList out;
    Reader row(m_cells->row(m_cells->header));
    std::string_view cell;
    while ((limit < 0 || out.size() < limit) && row.next(cell))
        out.append(trimmed(m_cells->decode(cell)));
    return out;
}

qsizetype CSVImporter::headerCount() const {
    qsizetype count = 0;
    Reader row(m_cells->row(m_cells->header));
    std::string_view cell;
    while (row.next(cell))
        ++count;
    return count;
}

qsizetype CSVImporter::rowCount() const {
    return m_cells->rowCount() - m_cells->header - 1;
}

QStringList CSVImporter::row(qsizetype index) const {
    QStringList out;
    Reader row(m_cells->row(m_cells->header + 1 + index));
    std::string_view cell;
    while (row.next(cell))
        out.append(m_cells->decode(cell));
    return out;
}

QList<QStringList> CSVImporter::rows() const {
    QList<QStringList> out;
    out.reserve(rowCount());
    for (qsizetype i = 0; i < rowCount(); ++i)
        out.append(row(i));
    return out;
}

// ---- Columns ---------------------------------------------------------------

bool CSVImporter::isDateHeader(const QString& cell) {
    return namesDate(lowered(cell));
}

CSVImporter::Mapping CSVImporter::guess(const QStringList& headers) {
    ColumnGuess columns;
    for (qsizetype i = 0; i < headers.size(); ++i)
        columns.add(int(i), lowered(headers.at(i)));
    return columns.result();
}

// ---- Dates -----------------------------------------------------------------

const std::array<const char*, 9> CSVImporter::dateFormats = {
    "MM/dd/yyyy", "M/d/yyyy",    "MM/dd/yy",   "M/d/yy",     "yyyy-MM-dd",
    "dd/MM/yyyy", "MMM d, yyyy", "yyyy/MM/dd", "MM-dd-yyyy",
};

namespace {

// Full internet date and time with a zone designator: 2026-01-05T10:30:00Z.
constexpr const char* kIsoPattern = "yyyy-MM-dd'T'HH:mm:ssXXXXX";

// Which of a pattern's numeric fields (counting from 0) is a four-letter
// year, or -1. The digits the text holds in that place must be exactly four:
// the parser would otherwise read 01/05/26 as the year 26 under "yyyy".
int fourDigitYearField(const char* pattern) {
    int field = 0;
    const std::string_view p(pattern);
    for (size_t i = 0; i < p.size();) {
        if (p[i] == '\'') {
            const size_t close = p.find('\'', i + 1);
            i = close == std::string_view::npos ? p.size() : close + 1;
            continue;
        }
        const char c = p[i];
        size_t j = i;
        while (j < p.size() && p[j] == c)
            ++j;
        const size_t count = j - i;
        const bool numeric =
            c == 'y' || c == 'd' || c == 'H' || c == 'm' || c == 's' || (c == 'M' && count <= 2);
        if (numeric) {
            if (c == 'y' && count == 4) return field;
            ++field;
        }
        i = j;
    }
    return -1;
}

// The length of the index-th run of ASCII digits in the text, or -1.
int digitRunLength(QStringView text, int index) {
    int run = -1;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
            qsizetype j = i;
            while (j < text.size() && text[j].unicode() >= u'0' && text[j].unicode() <= u'9')
                ++j;
            if (++run == index) return int(j - i);
            i = j;
        } else {
            ++i;
        }
    }
    return -1;
}

struct Parser {
    icu::LocalUDateFormatPointer format;
    int yearField = -1;
    bool twoDigitYear = false;
};

// Opening a date formatter costs far more than a parse, and a bank file
// holds thousands of dates, so each thread keeps its formatters.
struct DateParsers {
    double twoDigitStart = 0;
    std::array<Parser, 9> patterns;
    Parser iso;
};

Parser open(const char* pattern, const QByteArray& zone) {
    Parser p;
    p.format = openDateFormat(UDAT_PATTERN, UDAT_PATTERN, "en_US_POSIX", zone,
                              QString::fromLatin1(pattern));
    if (p.format.isNull()) return p;
    udat_setLenient(p.format.getAlias(), false);
    p.yearField = fourDigitYearField(pattern);
    const std::string_view view(pattern);
    p.twoDigitYear =
        view.find("yy") != std::string_view::npos && view.find("yyyy") == std::string_view::npos;
    return p;
}

DateParsers& parsers() {
    thread_local std::unique_ptr<DateParsers> cache;
    if (!cache) {
        cache = std::make_unique<DateParsers>();
        // The date patterns read calendar dates, which are placed in the
        // user's zone afterwards; in a zone of its own, the strict parser
        // would refuse a day whose midnight a clock change skips and hand
        // the cell to a later pattern that reads it otherwise.
        for (size_t i = 0; i < CSVImporter::dateFormats.size(); ++i)
            cache->patterns[i] = open(CSVImporter::dateFormats[i], "UTC");
        cache->iso = open(kIsoPattern, "UTC");
    }
    // Two-digit years fall into the 100 years that start 80 years before
    // today, today being the program's clock rather than the machine's.
    const double start = double(Cal::now().addYears(-80).toMSecsSinceEpoch());
    if (start != cache->twoDigitStart) {
        cache->twoDigitStart = start;
        for (Parser& p : cache->patterns) {
            if (p.format.isNull() || !p.twoDigitYear) continue;
            UErrorCode status = U_ZERO_ERROR;
            udat_set2DigitYearStart(p.format.getAlias(), start, &status);
        }
    }
    return *cache;
}

std::optional<QDateTime> tryParse(const Parser& p, const QString& text) {
    if (p.format.isNull()) return std::nullopt;
    if (p.yearField >= 0 && digitRunLength(text, p.yearField) != 4) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    int32_t pos = 0;
    const UDate when = udat_parse(p.format.getAlias(), reinterpret_cast<const UChar*>(text.utf16()),
                                  int32_t(text.size()), &pos, &status);
    // The whole cell must be the date: a date followed by a time is not one.
    if (U_FAILURE(status) || pos != text.size()) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(when), Qt::UTC);
}

} // namespace

std::optional<QDateTime> CSVImporter::date(const QString& cell) {
    const QString text = trimmed(cell);
    if (text.isEmpty()) return std::nullopt;
    const DateParsers& all = parsers();
    std::optional<QDateTime> when;
    for (const Parser& p : all.patterns) {
        // Midnight in UTC names the calendar date; the day begins at its
        // first instant in the user's zone.
        if (const auto utcMidnight = tryParse(p, text)) {
            when = Cal::at(utcMidnight->date(), QTime(0, 0));
            break;
        }
    }
    if (!when) when = tryParse(all.iso, text);
    // A date the money file cannot hold would make the book unwritable.
    if (!when || !MoneyFile::canHold(*when)) return std::nullopt;
    return when;
}
