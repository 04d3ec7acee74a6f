// What a learner knows of each fact, from the record's rows: the states a
// progress report shows and spaced practice schedules by. Defined here
// once, from the appearances of a fact in record order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "drill/drill.h"

// A day as days since 1970-01-01, from the date written in started.
using record_day = int;

record_day day_of(int year, int month, int day);
struct civil_date {
    int year;
    int month;
    int day;
};
civil_date date_of(record_day day);

// The date a drill's started gives, written as 2026-12-23T09:30:05+08:00;
// nothing if it is not of that form, or names no date.
std::optional<record_day> started_day(std::string_view text);

// An appearance is fluent when it earned 10 points within 6.0 seconds.
inline constexpr int FLUENT_TENTHS = 60;
// Mastery is fluency shown on this many different days.
inline constexpr int MASTERY_DAYS = 3;
// The most fluent days anything needs to tell apart (spaced practice
// waits longest from five on).
inline constexpr int FLUENT_DAYS_KEPT = 5;

// Small, so that a fact's slot in a table of them fills one cache line:
// a record's rows come in no order of facts, and each row looks one up.
struct fact_history {
    long long last_row;      // the record's row order of the last appearance
    int appearances;
    int missed;              // appearances that earned less than 10 points
    record_day last_day;
    // The different days of the fluent appearances since the last one
    // that was not fluent; counting stops at FLUENT_DAYS_KEPT.
    std::array<record_day, FLUENT_DAYS_KEPT> fluent_days;
    std::uint8_t fluent_day_count;
    std::int8_t last_points;
    bool last_fluent;
};

// tenths is the answer's time in tenths of a second, -1 where none was
// recorded.
void note_appearance(fact_history& history, int points, int tenths,
                     record_day day, long long row);

enum class fact_state { missed, new_fact, learning, mastered };

// The state of a fact with this history; null: never asked.
fact_state state_of(const fact_history* history);

// Whether settings could draw the fact: its kind chosen, its numbers
// within the range by that kind's rules.
bool fact_allowed(const fact& f, const drill_settings& settings);
