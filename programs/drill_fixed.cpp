// drill_fixed: the arithmetic drill with the generator left unseeded, so
// every run asks the same ten questions in the same order.
#include "drill/command_line.h"
#include "drill/drill.h"

int main(int argc, char** argv)
{
    const command_line cmd = parse_command_line(argc, argv);
    const drill_io io = standard_drill_io();
    if (cmd.action != program_action::drill)
        return answer_command_line(cmd, "drill_fixed", io.output, io.out, io.err);
    run_drill(io, cmd.settings);
    return exit_status(io);
}
