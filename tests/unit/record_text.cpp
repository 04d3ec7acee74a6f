/*
 * Turns the bytes of a record into results that tests can compare. One shared loop, read_each,
 * runs the record's reader over an in-memory stream, notes the outcome and line of each row, and
 * hands those read as rows to a callback. read_record passes a callback that does nothing, while
 * record_progress runs the loop twice over the same bytes to gather its progress. The other
 * helpers build rows, start times and histories to feed in, or write rows and outcomes as text.
 */
#include "record_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "memory_io.h"
#include "record/csv.h"

const std::string RECORD_HEAD =
    std::string(UTF8_MARK) + std::string(RECORD_HEADER) + "\r\n";

namespace {

// Reads what the reader gives, row by row, handing each row to take.
template <typename take_row>
header_check read_each(std::string_view bytes, std::vector<row_read>& rows,
                       take_row take)
{
    memory_streams streams(bytes);
    record_reader reader{};
    reader.in = streams.in();
    const header_check header = read_header(reader);
    // With any other header no row is read, and rows stays as it was.
    if (header != header_check::record)
        return header;
    record_row row{};
    for (;;) {
        const row_result result = read_row(reader, row);
        if (result == row_result::end)
            return header;
        // Damaged rows are kept as well, with empty text, and reading goes on after them. An
        // unreadable one is kept too, but ends the loop and fails the test.
        rows.push_back({result, reader.line_no, {}});
        if (result == row_result::row) {
            rows.back().text = describe(row);
            take(row);
        }
        if (result == row_result::unreadable) {
            ADD_FAILURE() << "the record was unreadable at line " << reader.line_no;
            return header;
        }
    }
}

}  // namespace

record_read read_record(std::string_view bytes)
{
    record_read read{};
    read.header = read_each(bytes, read.rows, [](const record_row&) {});
    return read;
}

std::string describe(const record_row& row)
{
    std::string kinds;
    // One digit for each flag, in order, so two rows differ in text if any kind differs.
    for (const bool k : row.kinds)
        kinds += k ? '1' : '0';
    return std::to_string(row.day) + " " + row.started.data() + " [" +
           std::string(row.learner.text()) + "] " + std::to_string(row.settings.range) +
           " " + std::string(row.settings.ops) + " " + kinds + " #" +
           std::to_string(row.question_no) + " " + std::to_string(row.question.left) +
           " " + std::to_string(static_cast<int>(row.question.kind)) + " " +
           std::to_string(row.question.right) + " = " + std::to_string(row.answer) +
           " in " + std::to_string(row.attempt_count) + " for " +
           std::to_string(row.points) + " in " + std::to_string(row.tenths);
}

record_progress::record_progress(std::string_view rows, long long now)
{
    p_.now = now;
    // Read twice, as the record is: the learners' paces, then the rest.
    const std::string record = RECORD_HEAD + std::string(rows);
    // Filled only because read_each needs somewhere to put its rows; the checks below look at the
    // second pass.
    std::vector<row_read> paced;
    read_each(record, paced, [this](const record_row& row) { add_pace(p_, row); });
    // Must come between the passes: the paces are settled from all the rows before add_row sees
    // the first.
    settle_pace(p_);
    std::vector<row_read> read;
    const header_check header =
        read_each(record, read, [this](const record_row& row) { add_row(p_, row); });
    // Without this check a wrong header would pass unnoticed, as it yields no rows for the loop
    // below to fail on.
    EXPECT_EQ(header, header_check::record);
    for (const row_read& r : read)
        EXPECT_EQ(r.result, row_result::row) << "line " << r.line;
    finish_progress(p_);
    EXPECT_FALSE(p_.out_of_memory);
}

record_progress::~record_progress()
{
    free_progress(p_);
}

const learner_progress& record_progress::learner(std::string_view name) const
{
    const learner_progress* l = find_learner(p_, name);
    if (l == nullptr) {
        ADD_FAILURE() << "no learner " << name;
        // ADD_FAILURE only notes the failure and carries on, and there is no learner to return a
        // reference to.
        std::abort();
    }
    return *l;
}

std::string record_line(std::string_view started, std::string_view name,
                        int question_no, std::string_view question, int points,
                        std::string_view seconds, std::string_view settings)
{
    // settings and question bring their own commas: "10,+-x/" fills two columns. Nothing is quoted
    // here, so a name with a comma must come already quoted.
    return std::string(started) + "," + std::string(name) + ",drill_fixed," +
           std::string(settings) + "," + std::to_string(question_no) + "," +
           std::string(question) + ",0,0," + std::to_string(points) + "," +
           std::string(seconds) + "\r\n";
}

fact_history history_of(const std::vector<appearance>& appearances)
{
    fact_history h{};
    long long when = 0;
    for (const appearance& a : appearances) {
        // when counts 0, 1, 2 and so on, so appearances on the same day still have distinct
        // moments in the order given.
        note_appearance(h, a.points, a.tenths, FLUENT_TENTHS, a.day, when, when);
        ++when;
    }
    return h;
}

std::string results_of(const record_read& read)
{
    std::string text;
    for (const row_read& r : read.rows) {
        text += std::to_string(r.line);
        text += r.result == row_result::row       ? ":row "
                : r.result == row_result::damaged ? ":damaged "
                                                  : ":? ";
    }
    return text;
}

std::string started_on(record_day day, std::string_view time)
{
    const civil_date d = date_of(day);
    std::array<char, 64> text{};
    // The length goes with time because a string_view need not end in a null. Day 0 with the
    // default time gives 1970-01-01T18:05:11+08:00.
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%.*s+08:00", d.year, d.month,
                  d.day, static_cast<int>(time.size()), time.data());
    return text.data();
}
