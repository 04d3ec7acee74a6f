/*
 * Turns dates into day numbers and back, and keeps what a learner's answers show about a fact.
 * Appearances are fed in one at a time, in record order, and the state is worked out from the
 * history they leave. The rules at the end decide which facts a range and a choice of operations
 * admit.
 */
#include "record/facts.h"

#include <algorithm>

// Days from civil dates and back, as in Howard Hinnant's "chrono-Compatible
// Low-Level Date Algorithms": exact for every date of the proleptic
// Gregorian calendar that fits.
record_day day_of(int year, int month, int day)
{
    // Years are counted from March, which puts the leap day last: January and February belong to
    // the year before. 2000-03-01 gives era 5 and day 0 of it, so 5 * 146097 - 719468 = 11017.
    year -= month <= 2 ? 1 : 0;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int year_of_era = year - era * 400;
    const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

civil_date date_of(record_day day)
{
    day += 719468;
    // Division truncates towards zero, so a negative day is shifted first to round down;
    // day_of_era then stays within 0 to 146096.
    const int era = (day >= 0 ? day : day - 146096) / 146097;
    const int day_of_era = day - era * 146097;
    const int year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int month_index = (5 * day_of_year + 2) / 153;
    const int d = day_of_year - (153 * month_index + 2) / 5 + 1;
    const int m = month_index + (month_index < 10 ? 3 : -9);
    return {year_of_era + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

void note_appearance(fact_history& h, int points, int tenths, record_day day,
                     long long row)
{
    // An answer with no recorded time (-1) is never fluent, even at 10 points.
    const bool fluent = points == 10 && tenths >= 0 && tenths <= FLUENT_TENTHS;
    ++h.appearances;
    if (points < 10)
        ++h.missed;
    h.last_points = static_cast<std::int8_t>(points);
    h.last_fluent = fluent;
    h.last_day = day;
    h.last_row = row;
    // One slow or wrong answer clears the fluent days, so mastery has to be shown afresh.
    if (!fluent) {
        h.fluent_day_count = 0;
        return;
    }
    // A day already kept is not added again: three fluent answers on one day count as one day.
    auto* const kept = h.fluent_days.begin() + h.fluent_day_count;
    if (h.fluent_day_count < FLUENT_DAYS_KEPT &&
        std::find(h.fluent_days.begin(), kept, day) == kept)
        h.fluent_days[h.fluent_day_count++] = day;
}

fact_state state_of(const fact_history* h)
{
    if (h == nullptr || h->appearances == 0)
        return fact_state::new_fact;
    // The last answer decides first; a right but slow one leaves the fact learning, as its day
    // count is then 0.
    if (h->last_points < 10)
        return fact_state::missed;
    return h->fluent_day_count >= MASTERY_DAYS ? fact_state::mastered
                                               : fact_state::learning;
}

bool fact_allowed(const fact& f, const drill_settings& settings)
{
    const bool chosen = std::ranges::any_of(settings.ops, [&](char op) {
        return kind_of(op) == f.kind;
    });
    return chosen && numbers_allowed(f, settings.range);
}

bool numbers_allowed(const fact& f, int range)
{
    const long n = range;
    const long a = f.left;
    const long b = f.right;
    if (a < 0 || b < 0)
        return false;
    switch (f.kind) {
    case op_kind::addition: return a <= n && b <= n && a + b <= n;
    case op_kind::subtraction: return a <= n && b <= a;
    case op_kind::multiplication: return a <= n && b <= n;
    // The range bounds the divisor and the quotient, not the dividend: with range 10, 100 / 10
    // passes. b >= 1 must come before a % b, which would otherwise divide by zero.
    case op_kind::division: return b >= 1 && b <= n && a % b == 0 && a / b <= n;
    }
    return false;
}
