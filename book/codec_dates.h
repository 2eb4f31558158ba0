#pragma once

#include <QtGlobal>

#include <chrono>

// The money file's dates: UTC whole seconds, years 0000 to 9999.
namespace MoneyFile::Dates {

using Seconds = std::chrono::sys_seconds;

// The first instant the file holds and the one just past the last.
inline constexpr Seconds kFirst{std::chrono::sys_days{std::chrono::year{0} / 1 / 1}};
inline constexpr Seconds kEnd{std::chrono::sys_days{std::chrono::year{10000} / 1 / 1}};

// Milliseconds since 1970 cut down to the whole second, also before 1970.
constexpr Seconds fromMSecs(qint64 msecs) {
    return std::chrono::floor<std::chrono::seconds>(
        std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(msecs)));
}

constexpr bool holds(Seconds instant) {
    return instant >= kFirst && instant < kEnd;
}

} // namespace MoneyFile::Dates
