#include "app/program.h"

#include <cstdlib>

#include "app/command_line.h"
#include "app/modes.h"
#include "drill/drill.h"
#include "platform/arguments.h"

int drill_main(int argc, char** argv, const char* program, void (*seed)())
{
    use_wide_arguments(argc, argv);
    const drill_io io = standard_drill_io(program);
    const command_line cmd = parse_command_line(
        argc, argv, arguments_encoding(io.speaker.output.encoding));
    if (cmd.action == program_action::report)
        return report_command(cmd, io.speaker, io.out);
    if (cmd.action != program_action::drill)
        return answer_command_line(cmd, io.speaker, io.out);
    if (cmd.learner)
        return kept_drill(cmd, io, seed);
    seed();
    run_drill(io, cmd.settings);
    return exit_status(io);
}
