#include "drill/program.h"

#include "drill/command_line.h"
#include "drill/drill.h"

int drill_main(int argc, char** argv, const char* program, void (*seed)())
{
    const command_line cmd = parse_command_line(argc, argv);
    const drill_io io = standard_drill_io(program);
    if (cmd.action != program_action::drill)
        return answer_command_line(cmd, program, io.output, io.out, io.err);
    seed();
    run_drill(io, cmd.settings);
    return exit_status(io);
}
