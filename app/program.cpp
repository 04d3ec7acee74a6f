/*
 * Turns the parsed command line into one action and its exit status. Each action but the drill
 * returns from its own branch, so the code at the end runs only for a drill without a learner.
 */
#include "app/program.h"

#include <cstdlib>

#include "app/command_line.h"
#include "app/modes.h"
#include "drill/drill.h"
#include "platform/arguments.h"
#include "platform/console.h"
#include "text/messages.h"
#include "text/write.h"

int kept_for_reading(const drill_io& io, int status)
{
    if (!console_of_its_own())
        return status;
    const char* text =
        in_language(MESSAGES.window_closes, messages_in_chinese(), io.speaker.output.encoding);
    write_template({io.speaker.output, io.out}, text, {});
    // The prompt may still sit in the stream's buffer, and the wait would then begin with nothing
    // shown.
    std::fflush(io.out);
    io.read_key();
    return status;
}

int drill_main(int argc, char** argv, const char* program, void (*seed)())
{
    use_wide_arguments(argc, argv);
    const drill_io io = standard_drill_io(program);
    const command_line cmd = parse_command_line(
        argc, argv, arguments_encoding(io.speaker.output.encoding));
    // A report on the console, or a mistake that ends the program before
    // any drill, stays to be read; a page written and opened needs not.
    if (cmd.action == program_action::report) {
        const int status = report_command(cmd, io.speaker, io.out);
        // With "--html -" html is set too, so a page sent to standard output waits for a key only
        // on failure.
        const bool on_console = cmd.html == nullptr && !cmd.open;
        return on_console || status != EXIT_SUCCESS ? kept_for_reading(io, status) : status;
    }
    if (cmd.action == program_action::usage_error)
        return kept_for_reading(io, answer_command_line(cmd, io.speaker, io.out));
    if (cmd.action != program_action::drill)
        return answer_command_line(cmd, io.speaker, io.out);
    // kept_drill calls seed itself, once the record is open.
    if (cmd.learner)
        return kept_drill(cmd, io, seed);
    seed();
    run_drill(io, cmd.settings);
    return exit_status(io);
}
