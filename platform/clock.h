// The two clocks the program reads: the calendar, for when a drill began
// and what day it is, and a monotonic clock, for how long an answer took.
#pragma once

#include <array>

// The calendar time now, local, with its UTC offset to the second, as
// 2026-12-23T09:30:05+08:00, NUL-terminated.
using local_time_text = std::array<char, 32>;
void local_time_now(local_time_text& text);

// A monotonic clock in milliseconds, for how long an answer took.
long long monotonic_ms();

// The moment, in seconds since the epoch, that a local date and time
// written without an offset names, in the local time zone as it was then
// (as a spreadsheet writes a time it took for a date).
long long instant_of_local(int year, int month, int day, int hour, int minute, int second);
