#include "ui/dates.h"

#include "book/icudate.h"
#include "book/money.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimeZone>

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
    QString format(DateStyle style, const QDateTime& instant) {
        if (!instant.isValid()) return {};
        refresh();
        icu::LocalUDateFormatPointer& f = m_formats[size_t(style)];
        if (f.isNull()) f = open(style);
        if (f.isNull()) return {};
        qint64 at = instant.toMSecsSinceEpoch();
        if (m_wallAsUtc) at += qint64(Cal::zone().offsetFromUtc(instant)) * 1000;
        UChar buffer[128];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = udat_format(f.getAlias(), UDate(at), buffer, 128, nullptr, &status);
        if (U_FAILURE(status) || length <= 0) return {};
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), length);
    }

    QString locale() {
        refresh();
        return m_locale;
    }

    std::optional<QDate> read(const QString& typed) {
        refresh();
        icu::LocalUDateFormatPointer& reader = m_formats[size_t(DateStyle::reading)];
        if (reader.isNull()) reader = open(DateStyle::reading);
        if (reader.isNull()) return std::nullopt;
        const QString text = typed.trimmed();
        if (text.isEmpty()) return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        // Two-digit years count from 80 years before now on.
        udat_set2DigitYearStart(reader.getAlias(),
                                UDate(Cal::now().addYears(-80).toMSecsSinceEpoch()), &status);
        int32_t position = 0;
        const UDate at = udat_parse(reader.getAlias(), reinterpret_cast<const UChar*>(text.utf16()),
                                    int32_t(text.size()), &position, &status);
        if (U_FAILURE(status) || position != int32_t(text.size())) return std::nullopt;
        // The start of that day where the reader reads it, the user's zone.
        const QDate day =
            QDateTime::fromMSecsSinceEpoch(qint64(at), m_wallAsUtc ? QTimeZone::utc() : Cal::zone())
                .date();
        if (!day.isValid()) return std::nullopt;
        return day;
    }

private:
    void refresh() {
        const QString locale = dateLocaleId();
        const QByteArray zone = Cal::zone().id();
        if (locale == m_locale && zone == m_zoneId) return;
        for (icu::LocalUDateFormatPointer& f : m_formats)
            f.adoptInstead(nullptr);
        m_locale = locale;
        m_zoneId = zone;
        // A zone ICU has no name for (a rule in the form TZ takes, a fixed
        // offset) would be its default zone, which need not be the user's:
        // the wall time is formatted in UTC instead. Every style is a date
        // alone, so nothing shows the zone itself.
        m_wallAsUtc = !icuKnowsZone(zone);
        m_zone = m_wallAsUtc ? QByteArray("UTC") : zone;
    }

    icu::LocalUDateFormatPointer open(DateStyle style) const {
        const QByteArray locale = m_locale.toLatin1();
        if (style == DateStyle::medium)
            return openDateFormat(UDAT_NONE, UDAT_MEDIUM, locale.constData(), m_zone);
        if (style == DateStyle::typed || style == DateStyle::reading)
            return openTyped(locale.constData(), style == DateStyle::reading);
        // Fixed patterns, used as they stand in every locale; only the
        // month names follow it.
        const QStringView pattern = style == DateStyle::shortPattern   ? u"MMM d"
                                    : style == DateStyle::monthPattern ? u"MMMM yyyy"
                                                                       : u"LLL";
        return openDateFormat(UDAT_PATTERN, UDAT_PATTERN, locale.constData(), m_zone, pattern);
    }

    // The locale's short date, its year in full: a two-digit year shown
    // could not be read back as the same day. It is read with one digit or
    // two for the day and the month, and a year of two digits or of all of
    // them, strictly: no 31 February, no month 13.
    icu::LocalUDateFormatPointer openTyped(const char* locale, bool reading) const {
        icu::LocalUDateFormatPointer f = openDateFormat(UDAT_NONE, UDAT_SHORT, locale, m_zone);
        if (f.isNull()) return f;
        UChar buffer[128];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = udat_toPattern(f.getAlias(), false, buffer, 128, &status);
        if (U_FAILURE(status)) return icu::LocalUDateFormatPointer();
        QString pattern =
            shortRuns(QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), length),
                      QStringLiteral("y"), 4);
        if (reading) pattern = shortRuns(pattern, QStringLiteral("dM"), 2);
        udat_applyPattern(f.getAlias(), false, reinterpret_cast<const UChar*>(pattern.utf16()),
                          int32_t(pattern.size()));
        udat_setLenient(f.getAlias(), false);
        return f;
    }

    QString m_locale;
    QByteArray m_zoneId; // the user's zone
    QByteArray m_zone;   // the one the formatters are opened in
    bool m_wallAsUtc = false;
    std::array<icu::LocalUDateFormatPointer, 6> m_formats;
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
