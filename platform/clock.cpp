#include "platform/clock.h"

#include <atomic>

namespace {
const SystemClock kSystemClock;
std::atomic<const Clock*> gClock{nullptr};
} // namespace

const Clock& Clock::current() {
    const Clock* c = gClock.load(std::memory_order_acquire);
    return c ? *c : kSystemClock;
}

void Clock::install(const Clock* clock) { gClock.store(clock, std::memory_order_release); }

QDateTime SystemClock::now() const { return QDateTime::currentDateTimeUtc(); }

QTimeZone SystemClock::timeZone() const { return QTimeZone::systemTimeZone(); }

ScopedClock::ScopedClock(const Clock& clock) : m_previous(gClock.load()) { Clock::install(&clock); }

ScopedClock::~ScopedClock() { Clock::install(m_previous); }

namespace Cal {

QTimeZone zone() { return Clock::current().timeZone(); }

QDateTime now() { return Clock::current().now(); }

QDateTime local(const QDateTime& instant) { return instant.toTimeZone(zone()); }

QDateTime at(const QDate& date, const QTime& time) {
    const QTimeZone z = zone();
    QDateTime dt(date, time, z);
    if (!dt.isValid() || dt.time() != time || dt.date() != date) {
        // In a gap: step forward minute by minute to the first wall-clock
        // time that exists (gaps are at most a few hours).
        QDateTime probe(date, time, z);
        for (int m = 1; m <= 24 * 60; ++m) {
            const QDateTime wall = QDateTime(date, time).addSecs(qint64(m) * 60);
            probe = QDateTime(wall.date(), wall.time(), z);
            if (probe.isValid() && probe.time() == wall.time() && probe.date() == wall.date())
                break;
        }
        dt = probe;
    }
    return dt.toUTC();
}

QDateTime addDays(const QDateTime& instant, qint64 days) {
    const QDateTime l = local(instant);
    return at(l.date().addDays(days), l.time());
}

QDateTime addMonths(const QDateTime& instant, int months) {
    const QDateTime l = local(instant);
    // QDate::addMonths clamps a missing day to the month's last day.
    return at(l.date().addMonths(months), l.time());
}

QDateTime addYears(const QDateTime& instant, int years) {
    const QDateTime l = local(instant);
    return at(l.date().addYears(years), l.time());
}

QDateTime startOfDay(const QDateTime& instant) {
    return local(instant).date().startOfDay(zone()).toUTC();
}

QDateTime startOfToday() { return startOfDay(now()); }

QDate day(const QDateTime& instant) { return local(instant).date(); }

std::pair<QDateTime, QDateTime> monthRange(const QDateTime& instant) {
    const QDate d = day(instant);
    const QDate first(d.year(), d.month(), 1);
    const QDateTime start = first.startOfDay(zone()).toUTC();
    const QDateTime nextStart = first.addMonths(1).startOfDay(zone()).toUTC();
    return {start, nextStart.addSecs(-1)};
}

bool sameDay(const QDateTime& a, const QDateTime& b) { return day(a) == day(b); }

} // namespace Cal
