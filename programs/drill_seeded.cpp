// drill_seeded: the arithmetic drill seeded from the calendar clock, so
// runs started in different seconds ask different questions.
#include <cstdlib>
#include <ctime>

#include "drill/command_line.h"
#include "drill/drill.h"

int main(int argc, char** argv)
{
    const command_line cmd = parse_command_line(argc, argv);
    const drill_io io = standard_drill_io();
    if (cmd.action != program_action::drill)
        return answer_command_line(cmd, "drill_seeded", io.output, io.out, io.err);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    run_drill(io, cmd.settings);
    return exit_status(io);
}
