#include "platform/clock.h"

#include "platform/regularfile.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <mutex>
#include <optional>

namespace {
const SystemClock kSystemClock;
std::atomic<const Clock*> gClock{nullptr};
} // namespace

const Clock& Clock::current() {
    const Clock* c = gClock.load(std::memory_order_acquire);
    return c ? *c : kSystemClock;
}

void Clock::install(const Clock* clock) {
    gClock.store(clock, std::memory_order_release);
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTimeUtc();
}

namespace {

// The rule a zone file closes with (its last line, in the form TZ takes),
// which the C library follows past the last change the file lists; empty
// when the file has none.
QByteArray closingRule(const QByteArray& file) {
    // Only the second and later versions of the format carry one.
    if (!file.startsWith("TZif") || file.size() < 5 || file[4] < '2' || !file.endsWith('\n'))
        return {};
    const qsizetype start = file.lastIndexOf('\n', file.size() - 2);
    if (start < 0) return {};
    const QByteArray rule = file.sliced(start + 1, file.size() - start - 2);
    for (const char c : rule)
        if (c < ' ' || c > '~') return {};
    return rule;
}

// The zone the C library reckons in where TZ names none that Qt reads.
QTimeZone zoneOfTheCLibrary(const QByteArray& tz) {
    const QByteArray name = tz.startsWith(':') ? tz.sliced(1) : tz;
    if (name.startsWith('/')) {
        // A path to a zone file: the zone it names, where Qt knows that name.
        const QString path = QFile::decodeName(name);
        for (const QString& file : {path, QFileInfo(path).canonicalFilePath()}) {
            const QLatin1StringView folder("/zoneinfo/");
            const qsizetype at = file.lastIndexOf(folder);
            if (at < 0) continue;
            const QTimeZone zone(QFile::encodeName(file.sliced(at + folder.size())));
            if (zone.isValid()) return zone;
        }
        // A zone file of its own: the rule it closes with, which is what the
        // C library follows today.
        if (const std::optional<QByteArray> file = RegularFile::read(path, 1 << 20)) {
            const QByteArray rule = closingRule(*file);
            if (const QTimeZone zone(rule); !rule.isEmpty() && zone.isValid()) return zone;
        }
    }
    // The C library fell back to UTC (a name it could not read), or follows
    // a rule Qt cannot read ("GMT-3"): its offset now, which is Qt's local
    // time.
    const int offset = QDateTime::currentDateTimeUtc().toLocalTime().offsetFromUtc();
    return offset == 0 ? QTimeZone::utc() : QTimeZone(offset);
}

} // namespace

QTimeZone SystemClock::timeZone() const {
    // Qt takes the zone's name from TZ, and some forms the C library reads
    // (a misspelt name, for which it uses UTC; a path to a zone file) are no
    // zone to Qt. Every day and month reckoned in an invalid zone is invalid,
    // so the program reckons in the zone the C library uses, as the rest of
    // the desktop does.
    const QTimeZone system = QTimeZone::systemTimeZone();
    if (system.isValid()) return system;
    static std::mutex mutex;
    static std::optional<std::pair<QByteArray, QTimeZone>> known;
    const QByteArray tz = qgetenv("TZ");
    const std::lock_guard lock(mutex);
    if (!known || known->first != tz) known.emplace(tz, zoneOfTheCLibrary(tz));
    return known->second;
}

ScopedClock::ScopedClock(const Clock& clock) : m_previous(gClock.load()) {
    Clock::install(&clock);
}

ScopedClock::~ScopedClock() {
    Clock::install(m_previous);
}

namespace Cal {

QTimeZone zone() {
    return Clock::current().timeZone();
}

QDateTime now() {
    // Whole seconds, as the money file keeps dates: a record stamped with
    // "now" reads back the same after a restart, and a month that ends at
    // its last whole second still holds what was stamped in its last second.
    const QDateTime instant = Clock::current().now();
    if (!instant.isValid()) return instant;
    const qint64 ms = instant.toMSecsSinceEpoch();
    return QDateTime::fromSecsSinceEpoch(ms / 1000 - (ms % 1000 < 0 ? 1 : 0), Qt::UTC);
}

QDateTime local(const QDateTime& instant) {
    return instant.toTimeZone(zone());
}

namespace {

constexpr qint64 kDayMs = 86400 * 1000;

// The zone's offset from UTC at an instant, in seconds.
qint64 offsetAt(const QTimeZone& z, qint64 msecs) {
    return z.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC));
}

} // namespace

QDateTime at(const QDate& date, const QTime& time) {
    if (!date.isValid() || !time.isValid()) return {};
    const QTimeZone z = zone();
    // The wall-clock reading taken as if it were UTC: an instant shows that
    // reading when it lies the zone's offset (at that instant) before it.
    // Everything is worked out from the zone's offsets alone, never through
    // a QDateTime in the machine's own zone: when that is the user's zone, a
    // reading inside a gap makes such a QDateTime invalid, and everything
    // stepped from it too.
    const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    const qint64 before = offsetAt(z, wall - kDayMs);
    const qint64 after = offsetAt(z, wall + kDayMs);
    std::optional<qint64> first;
    for (const qint64 offset : {before, after}) {
        const qint64 instant = wall - offset * 1000;
        // A reading the clocks show twice (when they go back) is taken at its
        // first showing.
        if (offsetAt(z, instant) == offset && (!first || instant < *first)) first = instant;
    }
    if (first) return QDateTime::fromMSecsSinceEpoch(*first, Qt::UTC);
    if (after <= before) return QDateTime::fromMSecsSinceEpoch(wall - before * 1000, Qt::UTC);

    // The reading falls into a gap: the clocks jump from `before` to `after`
    // somewhere between these two instants. The result is the instant of the
    // jump, whose reading is the first one after the gap that exists.
    qint64 low = wall - after * 1000;   // still on the old offset
    qint64 high = wall - before * 1000; // already on the new one
    while (high - low > 1) {
        const qint64 mid = low + (high - low) / 2;
        if (offsetAt(z, mid) == before)
            low = mid;
        else
            high = mid;
    }
    return QDateTime::fromMSecsSinceEpoch(high, Qt::UTC);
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
    return at(day(instant), QTime(0, 0));
}

QDateTime startOfToday() {
    return startOfDay(now());
}

QDate day(const QDateTime& instant) {
    return local(instant).date();
}

std::pair<QDateTime, QDateTime> monthRange(const QDateTime& instant) {
    const QDate d = day(instant);
    const QDate first(d.year(), d.month(), 1);
    const QDateTime start = at(first, QTime(0, 0));
    const QDateTime nextStart = at(first.addMonths(1), QTime(0, 0));
    return {start, nextStart.addSecs(-1)};
}

bool sameDay(const QDateTime& a, const QDateTime& b) {
    return day(a) == day(b);
}

} // namespace Cal
