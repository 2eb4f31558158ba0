#pragma once

// Values of TZ that the C library reads and Qt does not. The program then
// reckons in the zone the C library uses; the zone passes run one test
// process with each of them as its TZ (tests/CMakeLists.txt).

#include "platform/clock.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

#include <optional>
#include <ostream>
#include <vector>

struct UnreadZone {
    const char* name;
    QByteArray tz;
    // The zone the program reckons in then, by name; null for a zone file
    // of the user's own, which names none.
    const char* id;
};

inline void PrintTo(const UnreadZone& zone, std::ostream* os) {
    *os << zone.tz.constData();
}

inline std::vector<UnreadZone> unreadZones() {
    return {
        // The C library uses UTC for a name it cannot read.
        {"Misspelt", "Foo/Bar", "UTC"},
        // A rule Qt does not read: three hours east of UTC all year.
        {"OffsetRule", "GMT-3", "UTC+03"},
        // Qt 6.4 takes the whole path for the zone's name.
        {"ZoneFilePath", ":/usr/share/zoneinfo/America/New_York", "America/New_York"},
        // A copy of a zone file (Lord Howe: a half-hour change, in the
        // southern summer) outside the zone folder.
        {"OwnZoneFile", ":" TILLORA_OWN_ZONE_FILE, nullptr},
    };
}

// The case the process runs in, when its TZ is one of them.
inline std::optional<UnreadZone> unreadZoneOfThisProcess() {
    const QByteArray tz = qgetenv("TZ");
    for (const UnreadZone& zone : unreadZones())
        if (qEnvironmentVariableIsSet("TZ") && zone.tz == tz) return zone;
    return std::nullopt;
}

inline std::vector<UnreadZone> unreadZonesOfThisProcess() {
    const std::optional<UnreadZone> zone = unreadZoneOfThisProcess();
    return zone ? std::vector<UnreadZone>{*zone} : std::vector<UnreadZone>{};
}

// "Now" pinned, and the machine's zone as the program takes it.
class PinnedNow final : public Clock {
public:
    explicit PinnedNow(const QDateTime& now) : m_now(now.toUTC()) {}
    QDateTime now() const override { return m_now; }
    QTimeZone timeZone() const override { return m_system.timeZone(); }

private:
    SystemClock m_system;
    QDateTime m_now;
};

// The instant that the C library's clock (Qt's local time is the C
// library's) shows as that wall time.
inline QDateTime cLibraryTime(int year, int month, int day, int hour, int minute = 0,
                              int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime).toUTC();
}
