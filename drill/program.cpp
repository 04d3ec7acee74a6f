#include "drill/program.h"

#include <cstdlib>

#include "drill/command_line.h"
#include "drill/drill.h"
#include "platform/arguments.h"
#include "record/learner_record.h"
#include "record/record.h"
#include "record/report.h"
#include "record/schedule.h"

namespace {

// A drill kept in the learner's record, which is opened before the first
// question: if it cannot be, no question is asked. The learner's rows in
// it space the questions; a record that cannot be read through leaves
// them drawn as without one.
int recorded_drill(const command_line& cmd, drill_io io, void (*seed)())
{
    practice_record record{};
    record.context.learner = *cmd.learner;
    record.context.program = io.program;
    record.context.settings = cmd.settings;
    record.clock = monotonic_ms;
    record.voice = {io.program, io.output, io.err};
    if (!open_practice_record(record, cmd.record))
        return EXIT_FAILURE;
    progress facts{};
    const bool spaced = read_learner_facts(record.path, *cmd.learner, record.voice, facts);
    const learner_facts learner{&facts, 0, day_of_time(record.context.started.data())};
    const question_source source = question_source_for(learner, cmd.settings);
    if (spaced)
        io.source = &source;
    io.observer = record_observer(record);
    seed();
    run_drill(io, cmd.settings);
    close_practice_record(record);
    free_progress(facts);
    return record.failed ? EXIT_FAILURE : exit_status(io);
}

}  // namespace

int drill_main(int argc, char** argv, const char* program, void (*seed)())
{
    use_wide_arguments(argc, argv);
    const drill_io io = standard_drill_io(program);
    const command_line cmd = parse_command_line(
        argc, argv, arguments_encoding(io.output.encoding));
    if (cmd.action == program_action::report)
        return report_record(cmd.record, cmd.learner ? &*cmd.learner : nullptr,
                             {program, io.output, io.err}, io.out);
    if (cmd.action != program_action::drill)
        return answer_command_line(cmd, program, io.output, io.out, io.err);
    if (cmd.learner)
        return recorded_drill(cmd, io, seed);
    seed();
    run_drill(io, cmd.settings);
    return exit_status(io);
}
