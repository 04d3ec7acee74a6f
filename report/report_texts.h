// The progress report's texts, in English and in Chinese, as templates of
// text/write.h: each names the letters of its values. The marks and the
// bar of the GBK console are texts too, so that their bytes are checked
// as every text's are.
#pragma once

#include <array>

#include "text/encoded_text.h"
#include "text/messages.h"

struct report_texts {
    message_text no_drills;      // %w: the learner
    message_text empty_record;
    message_text only_damaged;   // %n: the damaged rows, all there are
    // %n drills, from %f (the first day) to %t (the last); %b the best
    message_text summary;
    message_text summary_one_day;  // the same, all on one day (%f)
    message_text summary_one;    // a single drill: its day (%f), its score (%b)
    message_text last_drills;
    message_text kind_column;
    message_text asked_column;
    message_text right_column;
    message_text median_column;
    message_text seconds;        // %v: a time
    message_text allowed;        // %n: how many facts
    // %m mastered, %l learning, %x missed, %e new: counts, or marks
    message_text states;
    message_text own_pace;       // %v: the learner's limit of fluency, in seconds
    message_text due_today;      // %n: how many of them
    message_text missed_most;
    message_text missed_none;
    message_text missed_once;
    message_text missed_times;   // %n: how often
    message_text grid_title;     // the marks of the four states, as states
    message_text weeks_title;
    message_text week_column;    // its Monday
    message_text mastered_column;
    message_text change_column;  // from the week before
    message_text drills_column;
    message_text minutes_column;
    message_text overview_title;  // %n: how many learners
    message_text last_drill_column;
    message_text week_change_column;  // over the last seven days
    message_text due_column;
    message_text learner_column;
};

extern const report_texts REPORT_TEXTS;

// The report's marks by fact_state (missed, new, learning, mastered) as a
// GBK console draws them, always two columns wide, and its bar: the black
// square, as GBK lacks the full block. Their UTF-8 forms are what the
// GBK bytes stand for, not what a UTF-8 terminal is shown (UTF8_MARKS).
struct report_marks {
    encoded_text missed;
    encoded_text new_fact;
    encoded_text learning;
    encoded_text mastered;
    encoded_text gbk_bar;
};

inline constexpr report_marks REPORT_MARKS = {
    both_encodings<"×">(), both_encodings<"·">(), both_encodings<"○">(),
    both_encodings<"●">(), both_encodings<"■">(),
};

// In UTF-8, marks one column wide on every terminal: none is an East
// Asian "ambiguous" character, which some terminals show one column wide
// and some two (as ● ○ × · are), so the grid's columns stay under their
// numbers either way. By fact_state: ✗ ⋅ ◦ ✓.
inline constexpr std::array<const char*, 4> UTF8_MARKS = {"\u2717", "\u22c5", "\u25e6",
                                                          "\u2713"};

// The full block is ambiguous too: every bar ends its line, so that what
// comes before it lines up whatever width a terminal gives a block.
inline constexpr const char* UTF8_BAR = "\u2588";

// Where a name is cut short to fit.
inline constexpr encoded_text ELLIPSIS = both_encodings<"…">();
