#pragma once

#include <QDateTime>
#include <QString>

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
// The ICU locale id the formatters use now ("en_US", "de_DE").
QString dateLocaleId();
