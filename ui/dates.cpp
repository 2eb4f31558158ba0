#include "ui/dates.h"

#include "book/money.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QThread>

#include <unicode/ucal.h>
#include <unicode/udat.h>

#include <array>

namespace {

enum class DateStyle { medium, shortPattern, monthPattern, monthAbbreviation, typed, reading };

// The pattern with every run of the given letters made one letter, where
// the run is no longer than `longest`: "yy" becomes "y" (the year in full),
// "dd" and "MM" become "d" and "M" (one digit or two).
QString shortRuns(const QString& pattern, const QString& letters, int longest) {
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && letters.contains(c) && run <= longest)
            out += c;
        else
            out += pattern.mid(i, run);
        i += run;
    }
    return out;
}

// One ICU formatter per style, opened on first use and opened again only
// when the locale or the zone it was made for is no longer the user's.
class DateFormats {
public:
    ~DateFormats() {
        for (UDateFormat* f : m_formats)
            if (f) udat_close(f);
    }

    QString format(DateStyle style, const QDateTime& instant) {
        if (!instant.isValid()) return {};
        refresh();
        UDateFormat*& f = m_formats[size_t(style)];
        if (!f) f = open(style);
        if (!f) return {};
        UChar buffer[128];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length =
            udat_format(f, UDate(instant.toMSecsSinceEpoch()), buffer, 128, nullptr, &status);
        if (U_FAILURE(status) || length <= 0) return {};
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), length);
    }

    QString locale() {
        refresh();
        return m_locale;
    }

    std::optional<QDate> read(const QString& typed) {
        refresh();
        UDateFormat*& reader = m_formats[size_t(DateStyle::reading)];
        if (!reader) reader = open(DateStyle::reading);
        if (!reader) return std::nullopt;
        const QString text = typed.trimmed();
        if (text.isEmpty()) return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        // Two-digit years count from 80 years before now on.
        udat_set2DigitYearStart(reader, UDate(Cal::now().addYears(-80).toMSecsSinceEpoch()),
                                &status);
        int32_t position = 0;
        const UDate at = udat_parse(reader, reinterpret_cast<const UChar*>(text.utf16()),
                                    int32_t(text.size()), &position, &status);
        if (U_FAILURE(status) || position != int32_t(text.size())) return std::nullopt;
        // The start of that day where the reader reads it, the user's zone.
        const QDate day = QDateTime::fromMSecsSinceEpoch(qint64(at), Cal::zone()).date();
        if (!day.isValid()) return std::nullopt;
        return day;
    }

private:
    void refresh() {
        const QString locale = dateLocaleId();
        const QByteArray zone = Cal::zone().id();
        if (locale == m_locale && zone == m_zone) return;
        for (UDateFormat*& f : m_formats) {
            if (f) udat_close(f);
            f = nullptr;
        }
        m_locale = locale;
        m_zone = zone;
    }

    UDateFormat* open(DateStyle style) const {
        const QString tz = QString::fromLatin1(m_zone);
        // A zone ICU does not know would silently become GMT; the machine's
        // own zone (ICU's default) is the better guess then.
        UChar canonical[128];
        UBool isSystem = false;
        UErrorCode check = U_ZERO_ERROR;
        ucal_getCanonicalTimeZoneID(reinterpret_cast<const UChar*>(tz.utf16()), int32_t(tz.size()),
                                    canonical, 128, &isSystem, &check);
        const bool known = U_SUCCESS(check) && isSystem;
        const UChar* zoneId = known ? reinterpret_cast<const UChar*>(tz.utf16()) : nullptr;
        const int32_t zoneLength = known ? int32_t(tz.size()) : -1;
        const QByteArray locale = m_locale.toLatin1();

        UErrorCode status = U_ZERO_ERROR;
        UDateFormat* f = nullptr;
        if (style == DateStyle::medium) {
            f = udat_open(UDAT_NONE, UDAT_MEDIUM, locale.constData(), zoneId, zoneLength, nullptr,
                          0, &status);
        } else if (style == DateStyle::typed || style == DateStyle::reading) {
            // The locale's short date, its year in full: a two-digit year
            // shown could not be read back as the same day. It is read with
            // one digit or two for the day and the month, and a year of two
            // digits or of all of them.
            f = udat_open(UDAT_NONE, UDAT_SHORT, locale.constData(), zoneId, zoneLength, nullptr, 0,
                          &status);
            if (U_SUCCESS(status)) {
                UChar buffer[128];
                const int32_t length = udat_toPattern(f, false, buffer, 128, &status);
                if (U_SUCCESS(status)) {
                    QString pattern = shortRuns(
                        QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), length),
                        QStringLiteral("y"), 4);
                    if (style == DateStyle::reading)
                        pattern = shortRuns(pattern, QStringLiteral("dM"), 2);
                    udat_applyPattern(f, false, reinterpret_cast<const UChar*>(pattern.utf16()),
                                      int32_t(pattern.size()));
                }
                // Read strictly: no 31 February, no month 13.
                udat_setLenient(f, false);
            }
        } else {
            // Fixed patterns, used as they stand in every locale; only the
            // month names follow it.
            const QString pattern = style == DateStyle::shortPattern   ? QStringLiteral("MMM d")
                                    : style == DateStyle::monthPattern ? QStringLiteral("MMMM yyyy")
                                                                       : QStringLiteral("LLL");
            f = udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.constData(), zoneId, zoneLength,
                          reinterpret_cast<const UChar*>(pattern.utf16()), int32_t(pattern.size()),
                          &status);
        }
        if (U_FAILURE(status)) {
            if (f) udat_close(f);
            return nullptr;
        }
        return f;
    }

    QString m_locale;
    QByteArray m_zone;
    std::array<UDateFormat*, 6> m_formats{};
};

DateFormats& dateFormats() {
    Q_ASSERT(!QCoreApplication::instance() ||
             QThread::currentThread() == QCoreApplication::instance()->thread());
    static DateFormats formats;
    return formats;
}

QString formatDate(DateStyle style, const QDateTime& instant) {
    return dateFormats().format(style, instant);
}

} // namespace

QString tlDate(const QDateTime& instant) {
    return formatDate(DateStyle::medium, instant);
}

QString tlShort(const QDateTime& instant) {
    return formatDate(DateStyle::shortPattern, instant);
}

QString tlMonth(const QDateTime& instant) {
    return formatDate(DateStyle::monthPattern, instant);
}

QString tlMonthAbbreviation(const QDateTime& instant) {
    return formatDate(DateStyle::monthAbbreviation, instant);
}

QString tlTypedDate(const QDateTime& instant) {
    return formatDate(DateStyle::typed, instant);
}

std::optional<QDate> readTypedDate(const QString& text) {
    return dateFormats().read(text);
}

QString dateLocaleId() {
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty()) return Money::icuLocaleId(value);
    }
    return Money::icuLocaleId({});
}
