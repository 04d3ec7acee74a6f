/*
 * Works out what a learner knows of each fact from answers that may be noted in any order.
 * parse_started turns a row's start into a day and an instant, when_of joins an instant and a
 * question number into one key, and note_pace and note_appearance compare such keys instead of
 * relying on the order of calls. fluent_limit turns the pace gathered so far into a limit for
 * fluent answers, and state_of reads a state from the history. Both pace and fact_history have to
 * start zeroed, since their counts are read before they are first written.
 */
#include "record/facts.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/clock.h"

// Days from civil dates and back, as in Howard Hinnant's "chrono-Compatible
// Low-Level Date Algorithms": exact for every date of the proleptic
// Gregorian calendar that fits.
record_day day_of(int year, int month, int day)
{
    // Years are counted from March, so that a leap day comes last and shifts no month after it;
    // January and February belong to the year before.
    year -= month <= 2 ? 1 : 0;
    // Division rounds towards zero, so negative years are moved down first: year -1 gives -400 /
    // 400, era -1.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int year_of_era = year - era * 400;
    const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // An era of 400 years has 146097 days, and 719468 is the count from 0000-03-01 to 1970-01-01,
    // which makes that date day 0.
    return era * 146097 + day_of_era - 719468;
}

civil_date date_of(record_day day)
{
    day += 719468;
    const int era = (day >= 0 ? day : day - 146096) / 146097;
    const int day_of_era = day - era * 146097;
    // Leap days are taken out before dividing by 365. Day 1460, the leap day that ends the fourth
    // year, gives 1459 / 365 = 3; undivided by this correction it would fall in year 4.
    const int year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int month_index = (5 * day_of_year + 2) / 153;
    const int d = day_of_year - (153 * month_index + 2) / 5 + 1;
    const int m = month_index + (month_index < 10 ? 3 : -9);
    return {year_of_era + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads two characters without a check of length, so the caller must have made sure of text's
// size.
bool two_digits(std::string_view text, std::size_t at, int low, int high, int& value)
{
    if (!is_digit(text[at]) || !is_digit(text[at + 1]))
        return false;
    value = (text[at] - '0') * 10 + (text[at + 1] - '0');
    return value >= low && value <= high;
}

bool is_leap(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int days_in(int year, int month)
{
    constexpr std::array<int, 12> DAYS = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap(year) ? 29 : DAYS[static_cast<std::size_t>(month - 1)];
}

}  // namespace

namespace {

struct written_time {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};

// The digits of a date and time as every form of started lays them out,
// 2026-12-23?09:30:05 (the seconds only where with_seconds says), and a
// day the month has; the marks between them are the caller's to check.
std::optional<written_time> read_date_time(std::string_view text, bool with_seconds)
{
    written_time t{};
    int century = 0;
    // The year is read as two pairs, 20 and 26 for 2026. The month is held to 1 to 12 here, which
    // days_in needs for its index, and a second of 60 lets a leap second through.
    if (!two_digits(text, 0, 0, 99, century) || !two_digits(text, 2, 0, 99, t.year) ||
        !two_digits(text, 5, 1, 12, t.month) || !two_digits(text, 8, 1, 31, t.day) ||
        !two_digits(text, 11, 0, 23, t.hour) || !two_digits(text, 14, 0, 59, t.minute) ||
        (with_seconds && !two_digits(text, 17, 0, 60, t.second)))
        return std::nullopt;
    t.year += century * 100;
    if (t.day > days_in(t.year, t.month))
        return std::nullopt;
    return t;
}

// As a spreadsheet rewrites a time it took for a date: 2026/12/23 09:30:05
// or 2026-12-23 09:30, local time without an offset.
std::optional<started_time> parse_local_started(std::string_view text)
{
    // These two lengths are the form without seconds and with them; they also keep every index
    // used below inside text.
    if (text.size() != 16 && text.size() != 19)
        return std::nullopt;
    const char mark = text[4];
    const bool with_seconds = text.size() == 19;
    if ((mark != '-' && mark != '/') || text[7] != mark || text[10] != ' ' || text[13] != ':' ||
        (with_seconds && text[16] != ':'))
        return std::nullopt;
    const std::optional<written_time> t = read_date_time(text, with_seconds);
    if (!t)
        return std::nullopt;
    return started_time{day_of(t->year, t->month, t->day),
                        instant_of_local(t->year, t->month, t->day, t->hour, t->minute,
                                         t->second)};
}

}  // namespace

std::optional<started_time> parse_started(std::string_view text)
{
    constexpr std::string_view FORM = "dddd-dd-ddTdd:dd:dd+dd:dd";
    if (text.size() != FORM.size())
        return parse_local_started(text);
    // The digits are checked below, as the numbers they make.
    constexpr std::array<std::size_t, 6> MARKS = {4, 7, 10, 13, 16, 22};
    for (const std::size_t k : MARKS) {
        if (text[k] != FORM[k])
            return std::nullopt;
    }
    if (text[19] != '+' && text[19] != '-')
        return std::nullopt;
    const std::optional<written_time> t = read_date_time(text, true);
    int offset_hours = 0;
    int offset_minutes = 0;
    if (!t || !two_digits(text, 20, 0, 23, offset_hours) ||
        !two_digits(text, 23, 0, 59, offset_minutes))
        return std::nullopt;
    const record_day date = day_of(t->year, t->month, t->day);
    // The offset is taken away to reach UTC: 09:30:05+08:00 is 01:30:05 there. The day stays as
    // written, even where UTC has another date.
    const long long offset =
        (text[19] == '-' ? -1LL : 1LL) * (offset_hours * 60LL + offset_minutes) * 60;
    const long long instant = static_cast<long long>(date) * 86400 + t->hour * 3600LL +
                              t->minute * 60LL + t->second - offset;
    return started_time{date, instant};
}

std::optional<record_day> started_day(std::string_view text)
{
    const std::optional<started_time> t = parse_started(text);
    if (!t)
        return std::nullopt;
    return t->day;
}

void note_pace(pace& p, long long instant, int question_no, int points, int tenths)
{
    if (points != 10 || tenths < 0)
        return;
    const pace::answer a{when_of(instant, question_no), tenths};
    if (p.count < p.answers.size()) {
        // Once an answer comes early this stays false, and a full pace is then searched for its
        // earliest answer instead of used as a ring.
        p.in_order = p.count == 0 || (p.in_order && a.when >= p.answers[p.count - 1].when);
        p.answers[p.count++] = a;
        return;
    }
    // The newest sits just before the oldest in the ring; adding the size first keeps the unsigned
    // sum from going below zero when oldest is 0.
    const std::size_t newest = (p.oldest + p.answers.size() - 1) % p.answers.size();
    if (p.in_order && a.when >= p.answers[newest].when) {
        p.answers[p.oldest] = a;
        p.oldest = (p.oldest + 1) % p.answers.size();
        return;
    }
    // Out of order (a record sorted by hand): the earliest one goes, if
    // this one is later.
    p.in_order = false;
    pace::answer* const first = p.answers.data();
    pace::answer* earliest =
        std::min_element(first, first + p.answers.size(),
                         [](const pace::answer& x, const pace::answer& y) { return x.when < y.when; });
    if (a.when > earliest->when)
        *earliest = a;
}

int fluent_limit(const pace& p)
{
    if (p.count < PACE_ANSWERS_LEAST)
        return FLUENT_TENTHS;
    // Works on a copy, because nth_element reorders what it is given, and takes only the first
    // count entries, the ones that have been filled.
    std::array<int, PACE_ANSWERS> tenths{};
    for (std::size_t k = 0; k < p.count; ++k)
        tenths[k] = p.answers[k].tenths;
    // The lower median, as the report's medians are.
    int* const middle = tenths.data() + (p.count - 1) / 2;
    std::nth_element(tenths.data(), middle, tenths.data() + p.count);
    // A median of 70 tenths gives a limit of 105; one of 30 gives 45, so 60 stands.
    return std::max(FLUENT_TENTHS, *middle * 3 / 2);
}


// question_no has to stay within 0 to 15 for starts a second apart not to mix: start 100, question
// 10 gives 1610, and start 101, question 1 gives 1617.
long long when_of(long long instant, int question_no)
{
    // Ten questions to a drill: the question breaks a tie of starts.
    return instant * 16 + question_no;
}

namespace {

// A fluent day whose last fluent appearance came before the one that was
// not fluent at `when` counts no more.
void forget_fluent_days_to(fact_history& h, long long when)
{
    // Packs the remaining days to the front in place; kept never passes k, so no entry is
    // overwritten before it is read.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < h.fluent_day_count; ++k) {
        if (h.fluent_day_whens[k] > when) {
            h.fluent_days[kept] = h.fluent_days[k];
            h.fluent_day_whens[kept++] = h.fluent_day_whens[k];
        }
    }
    h.fluent_day_count = static_cast<std::uint8_t>(kept);
}

void note_fluent_day(fact_history& h, record_day day, long long when)
{
    const std::size_t count = h.fluent_day_count;
    for (std::size_t k = 0; k < count; ++k) {
        if (h.fluent_days[k] == day) {
            // The later time is kept because a day fluent both before and after a miss must
            // outlast that miss.
            h.fluent_day_whens[k] = std::max(h.fluent_day_whens[k], when);
            return;
        }
    }
    std::size_t at = count;
    if (count == FLUENT_DAYS_KEPT) {
        // Past counting: the latest days are the ones a later miss leaves.
        at = static_cast<std::size_t>(
            std::min_element(h.fluent_day_whens.begin(), h.fluent_day_whens.end()) -
            h.fluent_day_whens.begin());
        if (when <= h.fluent_day_whens[at])
            return;
    } else {
        ++h.fluent_day_count;
    }
    h.fluent_days[at] = day;
    h.fluent_day_whens[at] = when;
}

}  // namespace

void note_appearance(fact_history& h, int points, int tenths, int fluent_tenths,
                     record_day day, long long when, long long row)
{
    const bool fluent = points == 10 && tenths >= 0 && tenths <= fluent_tenths;
    if (h.appearances == 0 || when >= h.last_when) {
        h.last_when = when;
        h.last_row = row;
        h.last_day = day;
        h.last_points = static_cast<std::int8_t>(points);
        h.last_fluent = fluent;
    }
    ++h.appearances;
    if (points < 10)
        ++h.missed;
    // A right answer that was slow or has no time counts here too, and clears the earlier fluent
    // days just as a miss does.
    if (!fluent) {
        if (!h.unfluent_seen || when > h.unfluent_when) {
            h.unfluent_seen = true;
            h.unfluent_when = when;
            forget_fluent_days_to(h, when);
        }
        return;
    }
    // A fluent answer noted late but given before the last unfluent one is left out. Fluent at
    // 100, slow at 200 and fluent at 300 leave only the day of 300, in whatever order they are
    // noted.
    if (!h.unfluent_seen || when > h.unfluent_when)
        note_fluent_day(h, day, when);
}

fact_state state_of(const fact_history* h)
{
    if (h == nullptr || h->appearances == 0)
        return fact_state::new_fact;
    if (h->last_points < 10)
        return fact_state::missed;
    // A mastered fact falls back to learning after one slow right answer, since that empties its
    // fluent days.
    return h->fluent_day_count >= MASTERY_DAYS ? fact_state::mastered
                                               : fact_state::learning;
}

bool fact_allowed(const fact& f, const drill_settings& settings)
{
    return in_ranges(f, ranges_of(settings));
}
