/*
 * Opens ICU date formatters that keep a given IANA zone only when ICU knows it by that name, and
 * otherwise fall back to ICU's default zone. openDateFormat asks icuKnowsZone before deciding.
 */
#include "book/icudate.h"

#include <QString>

#include <unicode/ucal.h>

bool icuKnowsZone(QByteArrayView zone) {
    const QString tz = QString::fromLatin1(zone);
    UChar canonical[128];
    UBool isSystem = false;
    UErrorCode check = U_ZERO_ERROR;
    ucal_getCanonicalTimeZoneID(reinterpret_cast<const UChar*>(tz.utf16()), int32_t(tz.size()),
                                canonical, 128, &isSystem, &check);
    // An unknown name fails the check, and so does a custom or fixed-offset id, which ICU may
    // accept but does not report as a system zone.
    return U_SUCCESS(check) && isSystem;
}

icu::LocalUDateFormatPointer openDateFormat(UDateFormatStyle timeStyle, UDateFormatStyle dateStyle,
                                            const char* locale, QByteArrayView zone,
                                            QStringView pattern) {
    const QString tz = QString::fromLatin1(zone);
    const bool known = icuKnowsZone(zone);

    UErrorCode status = U_ZERO_ERROR;
    // When the zone is unknown, a null zone with length -1 makes ICU use its default zone rather
    // than GMT.
    icu::LocalUDateFormatPointer format(udat_open(
        timeStyle, dateStyle, locale, known ? reinterpret_cast<const UChar*>(tz.utf16()) : nullptr,
        known ? int32_t(tz.size()) : -1,
        pattern.isEmpty() ? nullptr : reinterpret_cast<const UChar*>(pattern.utf16()),
        int32_t(pattern.size()), &status));
    // On any failure the caller gets null, never a formatter that reported an error.
    if (U_FAILURE(status)) format.adoptInstead(nullptr);
    return format;
}
