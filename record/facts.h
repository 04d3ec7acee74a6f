// What a learner knows of each fact, from the record's rows: the states a
// progress report shows and spaced practice schedules by. Defined here
// once, from the appearances of a fact in record order.
#pragma once

#include <array>
#include <cstddef>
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

// When a drill started, written as 2026-12-23T09:30:05+08:00: its date as
// written (in its own offset), and the moment, in seconds since the epoch.
struct started_time {
    record_day day;
    long long instant;
};

// nothing if text is not of that form, or names no date.
std::optional<started_time> parse_started(std::string_view text);
std::optional<record_day> started_day(std::string_view text);

// An appearance is fluent when it earned 10 points within the learner's
// limit: the larger of 6.0 seconds and one and a half times the median of
// the learner's last PACE_ANSWERS answers right at the first attempt, by
// when they were given (6.0 s with fewer than PACE_ANSWERS_LEAST of them),
// so that a child who is right but slow is measured by their own pace.
inline constexpr int FLUENT_TENTHS = 60;
inline constexpr std::size_t PACE_ANSWERS = 50;
inline constexpr std::size_t PACE_ANSWERS_LEAST = 10;

// A learner's last answers right at the first attempt, by when: each by
// its drill's start and question, and its time in tenths.
struct pace {
    struct answer {
        long long when;
        int tenths;
    };
    std::array<answer, PACE_ANSWERS> answers;
    std::size_t count;
    std::size_t oldest;  // where the next goes while they come in order
    bool in_order;       // every one so far later than the one before
};

// Notes an answer; only a timed one worth 10 points counts.
void note_pace(pace& p, long long instant, int question_no, int points, int tenths);

// The learner's limit, in tenths of a second.
int fluent_limit(const pace& p);
// Mastery is fluency shown on this many different days.
inline constexpr int MASTERY_DAYS = 3;
// The most fluent days anything needs to tell apart (spaced practice
// waits longest from five on).
inline constexpr int FLUENT_DAYS_KEPT = 5;

// When an answer was given, in an order the record's rows need not keep
// (a teacher may sort them in a spreadsheet): its drill's start, then its
// question.
long long when_of(long long instant, int question_no);

// What a fact's state and its schedule need of its appearances, whatever
// order they are noted in: the last one, the last that was not fluent,
// and the days fluent since then, which stop counting at
// FLUENT_DAYS_KEPT (the latest are kept).
struct fact_history {
    long long last_when;
    long long last_row;       // the record's row of it: a tie of whens read in order
    long long unfluent_when;  // when unfluent_seen
    // The fluent days, and when the last fluent appearance of each was.
    std::array<long long, FLUENT_DAYS_KEPT> fluent_day_whens;
    std::array<record_day, FLUENT_DAYS_KEPT> fluent_days;
    int appearances;
    int missed;               // appearances that earned less than 10 points
    record_day last_day;
    std::uint8_t fluent_day_count;
    std::int8_t last_points;
    bool last_fluent;
    bool unfluent_seen;
};

// tenths is the answer's time in tenths of a second, -1 where none was
// recorded; fluent_tenths the learner's limit; when as when_of gives it,
// and row the record's row it was read from.
void note_appearance(fact_history& history, int points, int tenths, int fluent_tenths,
                     record_day day, long long when, long long row);

enum class fact_state { missed, new_fact, learning, mastered };

// The state of a fact with this history; null: never asked.
fact_state state_of(const fact_history* history);

// Whether settings could draw the fact: its kind chosen, its numbers
// within the range by that kind's rules.
bool fact_allowed(const fact& f, const drill_settings& settings);
