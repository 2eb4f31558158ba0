#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The date formatters the screens and the sheets share: one per style for
// the process, in the user's date locale (LC_ALL, else LC_TIME, else LANG,
// read afresh at each call) and the time zone of the installed clock
// (Cal::zone()), so that tests can pin both.

// Medium date: "Mar 3, 2025" in US English.
QString tlDate(const QDateTime& instant);
// "MMM d": "Mar 3".
QString tlShort(const QDateTime& instant);
// "MMMM yyyy": "March 2025".
QString tlMonth(const QDateTime& instant);
// The month's abbreviated name as it stands alone ("Mar"): the chart's
// month labels.
QString tlMonthAbbreviation(const QDateTime& instant);
// The locale's short date with the year in full: "3/11/2026" in US English,
// "11.03.2026" in German. The form a day is typed in.
QString tlTypedDate(const QDateTime& instant);
// The day a text typed in that form names, read strictly and as a whole
// ("3/11/2026", "3/11/26", "03/11/2026"; "11.3.26" in German), or none. A
// two-digit year falls within the 80 years before now and the 20 after.
std::optional<QDate> readTypedDate(const QString& text);

// The ICU locale id the formatters use now ("en_US", "de_DE").
QString dateLocaleId();
