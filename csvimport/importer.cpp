#include "csvimport/importer.h"

#include "book/codec.h"
#include "platform/clock.h"
#include "platform/regularfile.h"

#include <QStringDecoder>

#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/ustring.h>

#include <memory>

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

// ---- Loading ---------------------------------------------------------------

CSVImporter::CSVImporter(QStringList headers, QList<QStringList> rows)
    : m_headers(std::move(headers)), m_rows(std::move(rows)) {
    mapping = guess(m_headers);
}

std::optional<CSVImporter> CSVImporter::load(const QString& path) {
    // A named pipe or a device would hang the import or be read until
    // memory runs out, and no bank's export comes near this size.
    const std::optional<QByteArray> bytes = RegularFile::read(path, maxFileSize);
    if (!bytes) return std::nullopt;
    return fromBytes(*bytes);
}

std::optional<CSVImporter> CSVImporter::fromBytes(QByteArrayView bytes) {
    // fromUtf8 would quietly turn bad bytes into replacement characters, so
    // the decoder's error flag is what tells a Latin-1 file from a UTF-8 one.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) text = QString::fromLatin1(bytes.data(), bytes.size());
    return fromText(text);
}

std::optional<CSVImporter> CSVImporter::fromText(const QString& text) {
    QList<QStringList> rows;
    for (QStringList& row : parse(text)) {
        bool blank = true;
        for (const QString& cell : row)
            if (!trimmed(cell).isEmpty()) {
                blank = false;
                break;
            }
        if (!blank) rows.append(std::move(row));
    }
    if (rows.isEmpty()) return std::nullopt;

    // Banks put account numbers and statement periods above the real header;
    // the header is the first row that names a date column.
    qsizetype header = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        bool found = false;
        for (const QString& cell : rows.at(i))
            if (isDateHeader(cell)) {
                found = true;
                break;
            }
        if (found) {
            header = i;
            break;
        }
    }
    QStringList headers;
    for (const QString& cell : rows.at(header))
        headers.append(trimmed(cell));
    return CSVImporter(std::move(headers), rows.sliced(header + 1));
}

// ---- Tokenizer -------------------------------------------------------------

QList<QStringList> CSVImporter::parse(const QString& text) {
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    const QChar* p = text.constData();
    const qsizetype n = text.size();

    // A carriage return, alone or before a line feed, is one line feed; this
    // holds inside quotes too.
    auto at = [&](qsizetype i) -> char16_t {
        const char16_t c = p[i].unicode();
        return c == u'\r' ? u'\n' : c;
    };
    auto width = [&](qsizetype i) -> qsizetype {
        return p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n' ? 2 : 1;
    };

    qsizetype i = 0;
    while (i < n) {
        const char16_t c = at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && at(i + 1) == u'"') {
                    cell.append(u'"');
                    i += 2;
                } else {
                    quoted = false;
                    i += 1;
                }
            } else {
                cell.append(QChar(c));
                i += width(i);
            }
            continue;
        }
        switch (c) {
        case u'"':
            quoted = true;
            i += 1;
            break;
        case u',':
            row.append(std::move(cell));
            cell = QString();
            i += 1;
            break;
        case u'\n':
            row.append(std::move(cell));
            cell = QString();
            rows.append(std::move(row));
            row = QStringList();
            i += width(i);
            break;
        default: {
            // Copy a run of ordinary characters at once.
            qsizetype j = i + 1;
            while (j < n) {
                const char16_t d = p[j].unicode();
                if (d == u'"' || d == u',' || d == u'\n' || d == u'\r') break;
                ++j;
            }
            cell.append(p + i, j - i);
            i = j;
            break;
        }
        }
    }
    if (!cell.isEmpty() || !row.isEmpty()) {
        row.append(std::move(cell));
        rows.append(std::move(row));
    }
    return rows;
}

// ---- Columns ---------------------------------------------------------------

bool CSVImporter::isDateHeader(const QString& cell) {
    const QString lower = lowered(cell);
    return lower.contains(u"date") || lower == u"posted";
}

CSVImporter::Mapping CSVImporter::guess(const QStringList& headers) {
    QStringList lower;
    lower.reserve(headers.size());
    for (const QString& h : headers)
        lower.append(lowered(h));

    auto leftmost = [&](std::initializer_list<const char16_t*> names) -> std::optional<int> {
        for (qsizetype i = 0; i < lower.size(); ++i)
            for (const char16_t* name : names)
                if (lower.at(i).contains(QStringView(name))) return int(i);
        return std::nullopt;
    };

    Mapping m;
    m.date = leftmost({u"posting date", u"transaction date", u"date", u"posted"});
    m.description = leftmost({u"description", u"payee", u"merchant", u"name", u"memo", u"details"});
    for (qsizetype i = 0; i < lower.size() && !m.amount; ++i)
        if (lower.at(i) == u"amount") m.amount = int(i);
    if (!m.amount) m.amount = leftmost({u"amount"});
    m.debit = leftmost({u"debit", u"withdrawal", u"money out"});
    m.credit = leftmost({u"credit", u"deposit", u"money in"});
    m.category = leftmost({u"category"});
    return m;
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
    UDateFormat* format = nullptr;
    int yearField = -1;
    bool twoDigitYear = false;
};

// Opening a date formatter costs far more than a parse, and a bank file
// holds thousands of dates, so each thread keeps its formatters.
struct DateParsers {
    double twoDigitStart = 0;
    std::array<Parser, 9> patterns{};
    Parser iso{};

    ~DateParsers() {
        for (Parser& p : patterns)
            if (p.format) udat_close(p.format);
        if (iso.format) udat_close(iso.format);
    }
};

Parser open(const char* pattern, const QByteArray& zone) {
    const QString pat = QString::fromLatin1(pattern);
    const QString tz = QString::fromLatin1(zone);
    // A zone name ICU does not know would silently become GMT; the machine's
    // own zone (ICU's default) is the better guess then.
    UChar canonical[128];
    UBool isSystem = false;
    UErrorCode check = U_ZERO_ERROR;
    ucal_getCanonicalTimeZoneID(reinterpret_cast<const UChar*>(tz.utf16()), int32_t(tz.size()),
                                canonical, 128, &isSystem, &check);
    const bool known = U_SUCCESS(check) && isSystem;
    UErrorCode status = U_ZERO_ERROR;
    Parser p;
    p.format = udat_open(UDAT_PATTERN, UDAT_PATTERN, "en_US_POSIX",
                         known ? reinterpret_cast<const UChar*>(tz.utf16()) : nullptr,
                         known ? int32_t(tz.size()) : -1,
                         reinterpret_cast<const UChar*>(pat.utf16()), int32_t(pat.size()), &status);
    if (U_FAILURE(status)) {
        if (p.format) udat_close(p.format);
        p.format = nullptr;
        return p;
    }
    udat_setLenient(p.format, false);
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
            if (!p.format || !p.twoDigitYear) continue;
            UErrorCode status = U_ZERO_ERROR;
            udat_set2DigitYearStart(p.format, start, &status);
        }
    }
    return *cache;
}

std::optional<QDateTime> tryParse(const Parser& p, const QString& text) {
    if (!p.format) return std::nullopt;
    if (p.yearField >= 0 && digitRunLength(text, p.yearField) != 4) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    int32_t pos = 0;
    const UDate when = udat_parse(p.format, reinterpret_cast<const UChar*>(text.utf16()),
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
