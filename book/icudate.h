#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <unicode/localpointer.h>
#include <unicode/udat.h>

// An ICU date formatter in a locale and a time zone, closed with its
// pointer. The zone is an IANA name ("America/New_York", "UTC"); one that
// ICU does not know would silently become GMT, so the machine's own zone
// (ICU's default) stands in for it. With UDAT_PATTERN for both styles the
// pattern is used as it stands; otherwise the locale's own styles are used
// and the pattern is ignored. Null when ICU cannot open it.
// Whether ICU knows the zone by that name (an IANA name, not a rule in the
// form TZ takes nor a fixed offset).
bool icuKnowsZone(QByteArrayView zone);

icu::LocalUDateFormatPointer openDateFormat(UDateFormatStyle timeStyle, UDateFormatStyle dateStyle,
                                            const char* locale, QByteArrayView zone,
                                            QStringView pattern = {});
