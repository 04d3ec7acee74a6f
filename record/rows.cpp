// A drill's questions as the record's rows, and the observer that gathers
// them while the drill runs.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "platform/charset.h"
#include "record/record.h"
#include "text/decimal.h"

namespace {

// Texts put together in a row's own room.
struct row_text {
    std::array<char, 160> bytes;
    std::size_t size = 0;

    void add(std::string_view text)
    {
        const std::size_t n = std::min(text.size(), bytes.size() - size);
        std::memcpy(bytes.data() + size, text.data(), n);
        size += n;
    }
    void add(long long value)
    {
        number_text digits{};
        add(decimal(digits, value));
    }
    [[nodiscard]] std::string_view view() const { return {bytes.data(), size}; }
};

void put_question(row_text& t, const question_entry& q, bool gbk)
{
    // The sign as a spreadsheet shows it, whatever the console showed.
    t.add(q.left);
    t.add(" ");
    t.add(gbk ? rule_of(q.kind).sign.gbk : rule_of(q.kind).sign.utf8);
    t.add(" ");
    t.add(q.right);
}

// The numbers read, single-spaced; ? for a token that was no number.
void put_attempts(row_text& t, const question_entry& q)
{
    for (int n = 0; n < q.attempt_count; ++n) {
        if (n > 0)
            t.add(" ");
        const attempt& a = q.attempts[static_cast<std::size_t>(n)];
        if (a.number)
            t.add(*a.number);
        else
            t.add("?");
    }
}

// Tenths of a second, rounded: 3.4, or 3,4 where the record's decimal mark
// is a comma.
void put_seconds(row_text& t, const question_entry& q, char decimal_mark)
{
    if (q.attempt_count == 0)
        return;
    tenths_text text{};
    const std::string_view seconds = tenths_decimal(text, (q.answered_ms - q.shown_ms + 50) / 100);
    text[seconds.size() - 2] = decimal_mark;
    t.add(seconds);
}

// Each field in the column the record's form gives it, the others empty.
void put_row(csv_writer& w, const drill_context& c, const question_entry& q,
             int question_no)
{
    std::array<row_text, RECORD_FIELD_COUNT> f{};
    f[0].add(c.started.data());
    f[1].add(c.gbk ? std::string_view(c.gbk_name.data(), c.gbk_name_size) : c.learner.text());
    f[2].add(c.program);
    f[3].add(c.settings.range);
    f[5].add(question_no);
    put_question(f[6], q, c.gbk);
    f[7].add(q.expected);
    put_attempts(f[8], q);
    f[9].add(q.points);
    put_seconds(f[10], q, c.form.decimal);
    const record_form& form = c.form;
    const std::size_t columns = form.own ? RECORD_FIELD_COUNT : form.column_count;
    for (std::size_t k = 0; k < columns; ++k) {
        if (k > 0)
            put_bytes(w, {&form.separator, 1});
        const std::size_t field = form.own ? k : form.columns[k];
        // ops may be longer than a row_text holds.
        if (field == 4)
            put_field_in(w, c.settings.ops, form.separator);
        else if (field < RECORD_FIELD_COUNT)
            put_field_in(w, f[field].view(), form.separator);
    }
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

// The cast is unchecked: context must be the pointer record_observer put into the observer.
practice_record& record_of(void* context)
{
    return *static_cast<practice_record*>(context);
}

// The question being asked; nothing past the drill's ten, should a caller
// ask more.
question_entry* current(practice_record& r)
{
    // The count of finished questions is also the index of the one in progress.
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
    // An attempt past MAX_ATTEMPTS is dropped and leaves the time of the last kept one as it was.
    if (entry == nullptr || entry->attempt_count == MAX_ATTEMPTS)
        return;
    entry->attempts[static_cast<std::size_t>(entry->attempt_count++)] = a;
    // Each kept attempt moves this on, so put_seconds measures up to the last one.
    entry->answered_ms = r.clock();
}

void question_ended(void* context, int points)
{
    practice_record& r = record_of(context);
    if (question_entry* entry = current(r)) {
        entry->points = points;
        // Only here does the next entry become current; a question shown but not ended is
        // therefore not among the rows put_rows writes.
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
    // Clearing the entries lets one record serve drill after drill. The observer keeps the
    // record's address, so the record must outlive it.
    record.entries = {};
    return {question_shown, attempt_read, question_ended, drill_ended,
            &record};
}
