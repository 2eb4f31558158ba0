/*
 * Builds instants from wall-clock fields. The zone helpers convert to UTC, so every result is a
 * UTC QDateTime whichever zone it was written in.
 */
#include "tests/support/times.h"

const QTimeZone& newYorkZone() {
    // Made on first use and shared by reference afterwards.
    static const QTimeZone zone("America/New_York");
    return zone;
}

const QTimeZone& berlinZone() {
    static const QTimeZone zone("Europe/Berlin");
    return zone;
}

QDateTime newYorkTime(int year, int month, int day, int hour, int minute, int second, int ms) {
    // Same instant, expressed in UTC: 2024-01-15 09:00 in New York gives 14:00 UTC.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), newYorkZone())
        .toUTC();
}

QDateTime berlinTime(int year, int month, int day, int hour, int minute, int second, int ms) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), berlinZone())
        .toUTC();
}

QDateTime utcTime(int year, int month, int day, int hour, int minute, int second, int ms) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
}
