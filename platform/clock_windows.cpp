// The clocks on Windows: the system's local time and its offset from
// UTC, and the tick count.
#include <cstdio>

#include <windows.h>

#include "platform/clock.h"

// The runtime's strftime gives %z as the zone's name, and its localtime
// reads TZ in its own form: the offset is the difference between the
// system's local time and UTC at the same instant.
void local_time_now(local_time_text& text)
{
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    GetSystemTime(&utc);
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        local = utc;
    FILETIME utc_ticks{};
    FILETIME local_ticks{};
    SystemTimeToFileTime(&utc, &utc_ticks);
    SystemTimeToFileTime(&local, &local_ticks);
    const auto ticks = [](const FILETIME& t) {
        return static_cast<long long>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                                      t.dwLowDateTime);
    };
    const auto offset = static_cast<int>((ticks(local_ticks) - ticks(utc_ticks)) / 600000000LL);
    const int minutes = offset < 0 ? -offset : offset;
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d",
                  local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute,
                  local.wSecond, offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

long long monotonic_ms()
{
    return static_cast<long long>(GetTickCount64());
}
