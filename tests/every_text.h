// Every text the drill holds, listed once for the checks that must see
// each one (the unit tests, and the program the iconv check runs): a text
// added to drill_texts or messages and missing here stops the build.
#pragma once

#include <array>
#include <string_view>

#include "drill/kinds.h"
#include "text/messages.h"
#include "text/drill_texts.h"
#include "report/report_texts.h"

// Lists the members of four text structures as pointers to members, so that a check can loop over
// them and apply each pointer to whichever object it holds. One list thus serves both the UTF-8
// and the GBK drill_texts. Each array takes its length from its entries, and the assertion after
// it compares that length with the size of the structure. ELLIPSIS and the texts in KINDS belong
// to none of these structures, so a check has to visit them separately.
inline constexpr std::array EVERY_FEEDBACK_TEXT = {
    &drill_texts::enter_result, &drill_texts::correct,
    &drill_texts::wrong_try_again, &drill_texts::wrong_answer_is};
// This works because the members are all string_views with no padding between them: four entries
// times the size of one view equals the whole structure. A member of another type would upset the
// sum.
static_assert(EVERY_FEEDBACK_TEXT.size() * sizeof(std::string_view) == sizeof(drill_texts),
              "a feedback text is left out");

// These pointers are applied to MESSAGES, whose entries hold both languages, so a single pass
// reaches every form of a message. The order here only sets the order of the visit.
inline constexpr std::array EVERY_MESSAGE = {
    &messages::usage,        &messages::unknown_option, &messages::operand,
    &messages::needs_value,  &messages::given_twice,    &messages::bad_range,
    &messages::bad_ops,      &messages::too_small,      &messages::try_help,
    &messages::cannot_read,  &messages::cannot_write,
    &messages::bad_learner,  &messages::formula_learner,
    &messages::invisible_learner, &messages::space_learner,
    &messages::value_learner, &messages::record_needs_learner,
    &messages::ops_too_long,
    &messages::no_home,      &messages::cannot_open_record,
    &messages::not_a_record, &messages::cannot_append,
    &messages::cannot_cut_back, &messages::record_gone,
    &messages::name_not_in_gbk, &messages::record_text_unknown,
    &messages::cannot_read_record,
    &messages::html_needs_report, &messages::window_closes, &messages::open_needs_report,
    &messages::open_needs_file, &messages::page_not_opened, &messages::no_page_folder,
    &messages::cannot_write_page, &messages::report_with_settings,
    &messages::waiting_for_record,
    &messages::damaged_row_skipped, &messages::damaged_rows_skipped,
    &messages::damaged_row_reported, &messages::not_regular_file,
    &messages::keeps_no_locks, &messages::record_in_use};
// Sizes are compared, not names, so list each member exactly once: a repeated entry would count in
// place of an absent one.
static_assert(EVERY_MESSAGE.size() * sizeof(message_text) == sizeof(messages),
              "a message is left out");

// Kept in the order of report_texts, which makes the two easy to compare by eye.
inline constexpr std::array EVERY_REPORT_TEXT = {
    &report_texts::no_drills,      &report_texts::empty_record,
    &report_texts::only_damaged,
    &report_texts::summary,        &report_texts::summary_one_day,
    &report_texts::summary_one,    &report_texts::last_drills,
    &report_texts::kind_column,    &report_texts::asked_column,
    &report_texts::right_column,   &report_texts::median_column,
    &report_texts::seconds,        &report_texts::allowed,
    &report_texts::states,         &report_texts::own_pace,         &report_texts::due_today,
    &report_texts::missed_most,
    &report_texts::missed_none,    &report_texts::missed_once,
    &report_texts::missed_times,
    &report_texts::grid_title,     &report_texts::weeks_title,
    &report_texts::week_column,    &report_texts::mastered_column,
    &report_texts::change_column,  &report_texts::drills_column,
    &report_texts::minutes_column, &report_texts::overview_title,
    &report_texts::last_drill_column, &report_texts::week_change_column,
    &report_texts::due_column,     &report_texts::learner_column};
// With 32 entries for 32 members the sizes agree; a 33rd member without an entry here makes them
// differ and the build stops.
static_assert(EVERY_REPORT_TEXT.size() * sizeof(message_text) == sizeof(report_texts),
              "a report text is left out");

// The marks are encoded_text, with no English side, so they need an array of their own: one
// std::array cannot mix pointers to members of different types.
inline constexpr std::array EVERY_REPORT_MARK = {
    &report_marks::missed, &report_marks::new_fact, &report_marks::learning,
    &report_marks::mastered, &report_marks::gbk_bar};
// The unit is encoded_text here, not message_text: five marks, five entries.
static_assert(EVERY_REPORT_MARK.size() * sizeof(encoded_text) == sizeof(report_marks),
              "a report mark is left out");
