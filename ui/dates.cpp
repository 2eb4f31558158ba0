#include "ui/dates.h"

#include "book/money.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QThread>

#include <unicode/ucal.h>
#include <unicode/udat.h>

#include <array>

namespace {

enum class DateStyle { medium, shortPattern, monthPattern, monthAbbreviation };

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
    std::array<UDateFormat*, 4> m_formats{};
};

QString formatDate(DateStyle style, const QDateTime& instant) {
    Q_ASSERT(!QCoreApplication::instance() ||
             QThread::currentThread() == QCoreApplication::instance()->thread());
    static DateFormats formats;
    return formats.format(style, instant);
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

QString dateLocaleId() {
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty()) return Money::icuLocaleId(value);
    }
    return Money::icuLocaleId({});
}
