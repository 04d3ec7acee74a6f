// The progress report's texts, in English and in Chinese. %1 to %4 stand
// for the values each line shows, in order.
#pragma once

#include "drill/help_texts.h"

struct report_texts {
    help_text no_drills;      // %1: the learner
    help_text empty_record;
    help_text summary;        // drills, first day, last day, best score
    help_text summary_one_day;  // the same, all on one day (%2)
    help_text summary_one;    // a single drill: its day (%2), its score (%4)
    help_text last_drills;
    help_text kind_column;
    help_text asked_column;
    help_text right_column;
    help_text median_column;
    help_text addition;
    help_text subtraction;
    help_text multiplication;
    help_text division;
    help_text seconds;        // %1: a time
    help_text allowed;        // %1: how many facts
    help_text states;         // mastered, learning, missed, new
    help_text due_today;      // %1: how many of them
    help_text missed_most;
    help_text missed_none;
    help_text missed_once;
    help_text missed_times;   // %1: how often
    help_text grid_title;     // the marks of the four states
    help_text damaged_row;    // for stderr, a template of help_texts.h
};

extern const report_texts REPORT_TEXTS;
