#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <utility>

// "Now" and the user's time zone. Every piece of calendar arithmetic in the
// program goes through Cal below, which asks the installed clock, so a test
// can pin both the instant and the zone.
class Clock {
public:
    virtual ~Clock() = default;
    // The current instant, in UTC.
    virtual QDateTime now() const = 0;
    // The user's time zone, in which days, months and years are reckoned.
    virtual QTimeZone timeZone() const = 0;

    // The clock in force: the system clock unless a test installed another.
    static const Clock& current();
    // Installs a clock for the whole process (nullptr: the system clock
    // again). Prefer ScopedClock in tests.
    static void install(const Clock* clock);
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    // The machine's zone; where Qt reads no zone from TZ, the one the C
    // library reckons in (UTC where it could not read TZ either).
    QTimeZone timeZone() const override;
};

// A clock that stands still until told otherwise; for tests and the self-test.
class FixedClock final : public Clock {
public:
    FixedClock(QDateTime now, QTimeZone zone) : m_now(now.toUTC()), m_zone(std::move(zone)) {}
    QDateTime now() const override { return m_now; }
    QTimeZone timeZone() const override { return m_zone; }
    void setNow(const QDateTime& now) { m_now = now.toUTC(); }
    void advance(qint64 seconds) { m_now = m_now.addSecs(seconds); }
    // As when the user moves to another zone while the program runs.
    void setZone(const QTimeZone& zone) { m_zone = zone; }

private:
    QDateTime m_now;
    QTimeZone m_zone;
};

// Installs a clock for as long as it lives and then puts back the one before.
class ScopedClock {
public:
    explicit ScopedClock(const Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    const Clock* m_previous;
};

// Calendar arithmetic in the user's time zone. Instants go in and come out
// in UTC; only the reckoning is local.
namespace Cal {
QTimeZone zone();
// The clock's instant in whole seconds.
QDateTime now();
// The instant as the user's wall clock shows it.
QDateTime local(const QDateTime& instant);
// Calendar days: the clock time stays the same across a daylight-saving
// change.
QDateTime addDays(const QDateTime& instant, qint64 days);
// Months and years keep the day of the month and the clock time; a day the
// target month lacks becomes its last day.
QDateTime addMonths(const QDateTime& instant, int months);
QDateTime addYears(const QDateTime& instant, int years);
// First instant of the local day holding the instant.
QDateTime startOfDay(const QDateTime& instant);
QDateTime startOfToday();
// The local calendar day of an instant.
QDate day(const QDateTime& instant);
// A local wall-clock time as an instant, never an invalid one for a valid
// date and time: a time that falls into a daylight-saving gap moves forward
// to the first one after the gap that exists, and a time the clocks show
// twice is taken at its first showing. Worked out from the user's zone
// alone, whatever the machine's zone is.
QDateTime at(const QDate& date, const QTime& time);
// First and last second of the local month holding the instant.
std::pair<QDateTime, QDateTime> monthRange(const QDateTime& instant);
bool sameDay(const QDateTime& a, const QDateTime& b);
} // namespace Cal
