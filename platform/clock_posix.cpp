// The clocks on POSIX systems: localtime_r with its zone's offset, and
// CLOCK_MONOTONIC.
#include <array>
#include <cstring>
#include <ctime>

#include "platform/clock.h"

void local_time_now(local_time_text& text)
{
    const std::time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    // %z would write +0800; the record writes +08:00, as ISO 8601's
    // extended form does.
    const std::size_t size =
        std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &local);
    const long offset = local.tm_gmtoff;
    const long minutes = (offset < 0 ? -offset : offset) / 60 % 6000;  // 99:59 at most
    const std::array<char, 7> zone = {
        offset < 0 ? '-' : '+',
        static_cast<char>('0' + minutes / 600),
        static_cast<char>('0' + minutes / 60 % 10),
        ':',
        static_cast<char>('0' + minutes % 60 / 10),
        static_cast<char>('0' + minutes % 10),
        '\0'};
    std::memcpy(text.data() + size, zone.data(), zone.size());
}

long long monotonic_ms()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
