// A drill's questions as the record's rows, and the observer that gathers
// them while the drill runs.
#include <array>
#include <string_view>

#include "platform/charset.h"
#include "record/record.h"
#include "text/decimal.h"

namespace {

void put_number(csv_writer& w, long long value)
{
    number_text digits{};
    put_bytes(w, decimal(digits, value));
}

void put_question(csv_writer& w, const question_entry& q, bool gbk)
{
    // The sign as a spreadsheet shows it, whatever the console showed.
    put_number(w, q.left);
    put_bytes(w, " ");
    put_bytes(w, gbk ? rule_of(q.kind).sign.gbk : rule_of(q.kind).sign.utf8);
    put_bytes(w, " ");
    put_number(w, q.right);
}

// The numbers read, single-spaced; ? for a token that was no number.
void put_attempts(csv_writer& w, const question_entry& q)
{
    for (int n = 0; n < q.attempt_count; ++n) {
        if (n > 0)
            put_bytes(w, " ");
        const attempt& a = q.attempts[static_cast<std::size_t>(n)];
        if (a.number)
            put_number(w, *a.number);
        else
            put_bytes(w, "?");
    }
}

// Tenths of a second, rounded: 3.4.
void put_seconds(csv_writer& w, const question_entry& q)
{
    if (q.attempt_count == 0)
        return;
    tenths_text text{};
    put_bytes(w, tenths_decimal(text, (q.answered_ms - q.shown_ms + 50) / 100));
}

void put_row(csv_writer& w, const drill_context& c, const question_entry& q,
             int question_no)
{
    put_field(w, c.started.data());
    put_bytes(w, ",");
    put_field(w, c.gbk ? std::string_view(c.gbk_name.data(), c.gbk_name_size)
                       : c.learner.text());
    put_bytes(w, ",");
    put_field(w, c.program);
    put_bytes(w, ",");
    put_number(w, c.settings.range);
    put_bytes(w, ",");
    put_field(w, c.settings.ops);
    put_bytes(w, ",");
    put_number(w, question_no);
    put_bytes(w, ",");
    put_question(w, q, c.gbk);
    put_bytes(w, ",");
    put_number(w, q.expected);
    put_bytes(w, ",");
    put_attempts(w, q);
    put_bytes(w, ",");
    put_number(w, q.points);
    put_bytes(w, ",");
    put_seconds(w, q);
    put_bytes(w, CSV_LINE_END);
}

}  // namespace

bool rows_in_gbk(drill_context& c)
{
    const long long size =
        utf8_to_record_gbk(c.learner.text(), c.gbk_name.data(), c.gbk_name.size());
    if (size < 0)
        return false;
    c.gbk_name_size = static_cast<std::size_t>(size);
    c.gbk = true;
    return true;
}

namespace {

practice_record& record_of(void* context)
{
    return *static_cast<practice_record*>(context);
}

// The question being asked; nothing past the drill's ten, should a caller
// ask more.
question_entry* current(practice_record& r)
{
    if (r.entries.count >= QUESTION_COUNT)
        return nullptr;
    return &r.entries.questions[static_cast<std::size_t>(r.entries.count)];
}

void question_shown(void* context, const question& q)
{
    practice_record& r = record_of(context);
    if (question_entry* entry = current(r))
        *entry = {q.left, q.right, q.kind, q.expected, {}, 0, 0,
                  r.clock(), 0};
}

void attempt_read(void* context, const attempt& a)
{
    practice_record& r = record_of(context);
    question_entry* entry = current(r);
    if (entry == nullptr || entry->attempt_count == MAX_ATTEMPTS)
        return;
    entry->attempts[static_cast<std::size_t>(entry->attempt_count++)] = a;
    entry->answered_ms = r.clock();
}

void question_ended(void* context, int points)
{
    practice_record& r = record_of(context);
    if (question_entry* entry = current(r)) {
        entry->points = points;
        ++r.entries.count;
    }
}

void drill_ended(void* context)
{
    practice_record& r = record_of(context);
    append_drill(r);
    if (r.calls.appended != nullptr)
        r.calls.appended(r.calls.context, r);
}

}  // namespace

void put_rows(csv_writer& w, const drill_context& context,
              const drill_entries& entries)
{
    for (int n = 0; n < entries.count; ++n)
        put_row(w, context, entries.questions[static_cast<std::size_t>(n)],
                n + 1);
}

drill_observer record_observer(practice_record& record)
{
    record.entries = {};
    return {question_shown, attempt_read, question_ended, drill_ended,
            &record};
}
