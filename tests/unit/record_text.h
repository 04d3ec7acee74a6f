// A record held in memory, read back as the report reads it: each row's
// outcome with its line number, a row as text to compare, and the
// progress gathered from it.
#pragma once

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "record/progress.h"
#include "record/reader.h"

// One appearance of a fact: its points, its time in tenths (-1: none
// recorded), and its day.
struct appearance {
    int points;
    int tenths;
    record_day day;
};

// The history of a fact that appeared so, in that order.
fact_history history_of(const std::vector<appearance>& appearances);

// The header as the program writes it, with its byte order mark and CRLF.
extern const std::string RECORD_HEAD;

struct row_read {
    row_result result;
    long long line;
    std::string text;  // the row as read, by describe(); empty unless a row
};

struct record_read {
    header_check header;
    std::vector<row_read> rows;  // up to the end, which is not among them
};

// Reads the header and, if it is the record's, every row to the end.
record_read read_record(std::string_view bytes);

// Each row's line and outcome, "2:row 3:damaged ".
std::string results_of(const record_read& read);

// started for a day (days since 1970-01-01) at a time of day, at +08:00.
std::string started_on(record_day day, std::string_view time = "18:05:11");

// Every field of a row as read, on one line.
std::string describe(const record_row& row);

// The progress gathered from a record's rows (the header is put before
// them), every drill finished, read at the moment now.
class record_progress {
public:
    explicit record_progress(std::string_view rows, long long now = LLONG_MAX);
    ~record_progress();
    record_progress(const record_progress&) = delete;
    record_progress& operator=(const record_progress&) = delete;

    const progress& get() const { return p_; }
    // The learner of that name; a test failure if there is none.
    const learner_progress& learner(std::string_view name) const;

private:
    progress p_{};
};

// A row of a drill, its range and ops as settings gives them ("10,+-x/"),
// its answer and attempts 0.
std::string record_line(std::string_view started, std::string_view name,
                        int question_no, std::string_view question, int points,
                        std::string_view seconds,
                        std::string_view settings = "10,+-x/");
