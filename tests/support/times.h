#pragma once

// Instants written as a wall clock shows them, one helper per zone the tests
// use. The hour is always written, so a call reads as the moment it names.

#include <QDateTime>
#include <QTimeZone>

const QTimeZone& newYorkZone();
const QTimeZone& berlinZone();

// The instant a clock in New York shows as that date and time.
QDateTime newYorkTime(int year, int month, int day, int hour, int minute = 0, int second = 0,
                      int ms = 0);
// The instant a clock in Berlin shows as that date and time.
QDateTime berlinTime(int year, int month, int day, int hour, int minute = 0, int second = 0,
                     int ms = 0);
// That date and time in UTC.
QDateTime utcTime(int year, int month, int day, int hour, int minute = 0, int second = 0,
                  int ms = 0);
