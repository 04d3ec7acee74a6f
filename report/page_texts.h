// The page's own words, beside the console report's (report_texts.h),
// which the page uses where it says the same: UTF-8 only, as the page is
// whatever the console's encoding. Templates of text/write.h, each naming
// its letters.
#pragma once

struct page_text {
    const char* english;
    const char* chinese;
};

struct page_texts {
    page_text title;
    page_text as_of;           // %t: today
    page_text drills;
    page_text days;
    page_text time;
    page_text minutes;         // %n: how many
    page_text hours;           // %h hours and %n minutes
    page_text mastered;
    page_text out_of;          // %m of %n
    page_text week_change;
    page_text due;
    page_text figures;         // what a chart's table is called
    page_text weeks_desc;      // %n weeks, %m mastered now
    page_text week_figure;     // %t its Monday, %n mastered
    page_text scores_desc;     // %n drills, %b the best
    page_text score_figure;    // %t its day, %n its score
    page_text calendar;
    page_text calendar_desc;   // %n days of %d, %m minutes
    page_text one_drill;       // on a day of the calendar
    page_text day_drills;      // %n of them
    page_text less;
    page_text more;
    page_text date_column;
    page_text score_column;
    page_text verdict_column;
    page_text week_column;     // a week's Monday, in the calendar's table
    page_text weekdays;        // seven, a space between each
    page_text facts;
    page_text due_list;        // %n: how many
    page_text due_more;        // %n: how many more
    page_text due_none;
    page_text missed_none;
    page_text kinds;
    page_text class_title;     // %n learners
    page_text no_record;
    // How a child's drills come to be kept: %c the learner's option, %s
    // its short form, each shown as a command.
    page_text how_kept;
    page_text learner_option;
    page_text short_option;
};

extern const page_texts PAGE_TEXTS;
