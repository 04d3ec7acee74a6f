#include <cstdlib>

#include "app/modes.h"
#include "app/record_words.h"
#include "platform/clock.h"
#include "record/record.h"
#include "record/scan.h"
#include "record/schedule.h"
#include "text/decimal.h"

namespace {

// One line for the whole file, so that a record mended by hand now and
// then does not bury the drill's first question.
void say_damage(const voice& v, const char* path, const record_scan& scan)
{
    const message_text& text =
        scan.damaged_rows == 1 ? MESSAGES.damaged_row_skipped : MESSAGES.damaged_rows_skipped;
    number_text rows{};
    number_text line{};
    say(v, text, {{'v', path}, {'n', decimal(rows, scan.damaged_rows)},
                  {'l', decimal(line, scan.first_damaged_line)}});
}

// The learner's facts, to space the drill by; false, said, when the record
// cannot be read through. gbk: the record's rows are GBK.
bool read_learner_facts(const practice_record& record, const voice& v, progress& facts,
                        bool& gbk)
{
    record_scan scan{&record.context.learner, record.calls, nullptr, nullptr};
    const scan_result result = scan_record(record.path, scan, facts);
    gbk = scan.gbk;
    if (scan.damaged_rows > 0)
        say_damage(v, record.path, scan);
    // A file that is not a record was taken for one when it was opened,
    // and has been replaced since: its rows are no one's.
    if (result.outcome != scan_outcome::unreadable)
        return true;
    say_not_read(v, record.path, result);
    return false;
}

}  // namespace

int kept_drill(const command_line& cmd, drill_io io, void (*seed)())
{
    practice_record record{};
    record.context.learner = *cmd.learner;
    record.context.program = io.speaker.program;
    record.context.settings = cmd.settings;
    record.clock = monotonic_ms;
    record.calls = record_calls_of(io.speaker);
    open_practice_record(record, cmd.record);
    if (record.state != record_state::open) {
        say_record_state(io.speaker, record);
        return kept_for_reading(io, EXIT_FAILURE);
    }
    progress facts{};
    facts.now = instant_of_time(record.context.started.data());
    bool gbk = false;
    const bool spaced = read_learner_facts(record, io.speaker, facts, gbk);
    // A record a spreadsheet saved in GBK gets its rows in GBK, which the
    // learner's name must be written in.
    if (gbk && !rows_in_gbk(record.context)) {
        say(io.speaker, MESSAGES.name_not_in_gbk,
            {{'v', record.path}, {'w', record.context.learner.text(), value_form::name}});
        close_practice_record(record);
        free_progress(facts);
        return kept_for_reading(io, EXIT_FAILURE);
    }
    const learner_facts learner{&facts, 0, day_of_time(record.context.started.data())};
    const question_source source = question_source_for(learner, cmd.settings);
    if (spaced)
        io.source = &source;
    io.observer = record_observer(record);
    seed();
    run_drill(io, cmd.settings);
    close_practice_record(record);
    free_progress(facts);
    return drill_lost(record) ? EXIT_FAILURE : exit_status(io);
}
