#include "ui/dates.h"

#include "book/icudate.h"
#include "book/money.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QThread>

#include <unicode/udat.h>

#include <array>

namespace {

enum class DateStyle { medium, shortPattern, monthPattern, monthAbbreviation };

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
        UChar buffer[128];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = udat_format(f.getAlias(), UDate(instant.toMSecsSinceEpoch()), buffer,
                                           128, nullptr, &status);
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
        for (icu::LocalUDateFormatPointer& f : m_formats)
            f.adoptInstead(nullptr);
        m_locale = locale;
        m_zone = zone;
    }

    icu::LocalUDateFormatPointer open(DateStyle style) const {
        const QByteArray locale = m_locale.toLatin1();
        if (style == DateStyle::medium)
            return openDateFormat(UDAT_NONE, UDAT_MEDIUM, locale.constData(), m_zone);
        // Fixed patterns, used as they stand in every locale; only the
        // month names follow it.
        const QStringView pattern = style == DateStyle::shortPattern   ? u"MMM d"
                                    : style == DateStyle::monthPattern ? u"MMMM yyyy"
                                                                       : u"LLL";
        return openDateFormat(UDAT_PATTERN, UDAT_PATTERN, locale.constData(), m_zone, pattern);
    }

    QString m_locale;
    QByteArray m_zone;
    std::array<icu::LocalUDateFormatPointer, 4> m_formats;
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
