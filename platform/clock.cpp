// What both sides' clocks share: mktime, which the C library has
// everywhere.
#include <ctime>

#include "platform/clock.h"

long long instant_of_local(int year, int month, int day, int hour, int minute, int second)
{
    struct tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;  // as the zone had it on that day
    return static_cast<long long>(std::mktime(&local));
}
