// Every text the drill holds, listed once for the checks that must see
// each one (the unit tests, and the program the iconv check runs): a text
// added to drill_texts or help_texts and missing here stops the build.
#pragma once

#include <array>

#include "drill/help_texts.h"
#include "drill/texts.h"
#include "record/report_texts.h"

// These are pointers to members, not texts, so one list serves a drill_texts of either encoding:
// the caller applies each pointer to the object it wants, as in utf8.*member.
inline constexpr std::array EVERY_FEEDBACK_TEXT = {
    &drill_texts::enter_result, &drill_texts::correct,
    &drill_texts::wrong_try_again, &drill_texts::wrong_answer_is};
// Compares sizes, which works while the struct holds nothing but const char* members. With 8-byte
// pointers four entries make 32 bytes; a fifth member would make the struct 40. Each member has to
// be listed exactly once for the count to mean anything.
static_assert(EVERY_FEEDBACK_TEXT.size() * sizeof(const char*) == sizeof(drill_texts),
              "a feedback text is left out");

// The array's type is deduced from the entries, so every one must be a help_text member of
// help_texts. Their order is free, as the check below only counts them.
inline constexpr std::array EVERY_HELP_TEXT = {
    &help_texts::usage,        &help_texts::unknown_option, &help_texts::operand,
    &help_texts::needs_value,  &help_texts::given_twice,    &help_texts::bad_range,
    &help_texts::bad_ops,      &help_texts::too_small,      &help_texts::try_help,
    &help_texts::cannot_read,  &help_texts::cannot_write,
    &help_texts::bad_learner,  &help_texts::record_needs_learner,
    &help_texts::ops_too_long,
    &help_texts::no_home,      &help_texts::cannot_open_record,
    &help_texts::not_a_record, &help_texts::cannot_append,
    &help_texts::cannot_cut_back, &help_texts::cannot_read_record,
    &help_texts::report_with_settings, &help_texts::waiting_for_record,
    &help_texts::damaged_row_skipped, &help_texts::damaged_rows_skipped,
    &help_texts::not_regular_file};
// Here the unit is a whole help_text, not a pointer, because the struct holds its texts by value.
static_assert(EVERY_HELP_TEXT.size() * sizeof(help_text) == sizeof(help_texts),
              "a help text is left out");

// Its entries are help_text members too, but of report_texts, so they apply to REPORT_TEXTS and
// cannot be joined to the list above.
inline constexpr std::array EVERY_REPORT_TEXT = {
    &report_texts::no_drills,      &report_texts::empty_record,
    &report_texts::summary,        &report_texts::summary_one_day,
    &report_texts::summary_one,    &report_texts::last_drills,
    &report_texts::kind_column,    &report_texts::asked_column,
    &report_texts::right_column,   &report_texts::median_column,
    &report_texts::addition,       &report_texts::subtraction,
    &report_texts::multiplication, &report_texts::division,
    &report_texts::seconds,        &report_texts::allowed,
    &report_texts::states,         &report_texts::due_today,
    &report_texts::missed_most,
    &report_texts::missed_none,    &report_texts::missed_once,
    &report_texts::missed_times,
    &report_texts::grid_title,     &report_texts::damaged_row};
// A new report text enlarges report_texts by one help_text, and the build stops until it is
// listed.
static_assert(EVERY_REPORT_TEXT.size() * sizeof(help_text) == sizeof(report_texts),
              "a report text is left out");
