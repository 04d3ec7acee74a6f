/*
 * Turns argv into a single command_line value, then, for a result other than a drill, prints the
 * reply and yields the exit status. Parsing writes nothing and only picks the action; answering
 * works from that value and never looks at argv again. Replies share one writer, which picks each
 * fixed text by language and encoding.
 */
#include "drill/command_line.h"

#include <cstdlib>
#include <string_view>

#include "drill/help_texts.h"

namespace {

constexpr int USAGE_ERROR = 2;

// Keeps the pointer it is given, here one into argv, so argv must outlive the result.
command_line complain(usage_complaint complaint, const char* argument)
{
    return {program_action::usage_error, complaint, argument};
}

bool is_help(std::string_view arg)
{
    return arg == "--help" || arg == "-h" ||
           (SLASH_QUESTION_IS_HELP && arg == "/?");
}

struct help_writer {
    const console_output& output;
    std::FILE* out;
    bool chinese;

    void text(const help_text& t) const
    {
        output.write(out, in_language(t, chinese, output.encoding));
    }
    // Names and arguments go out as they came.
    void bytes(const char* s) const { std::fputs(s, out); }

    void usage(const char* program) const
    {
        text(HELP_TEXTS.usage_head);
        bytes(program);
        text(HELP_TEXTS.usage_body);
    }
};

const help_text& complaint_text(usage_complaint complaint)
{
    return complaint == usage_complaint::operand ? HELP_TEXTS.operand
                                                 : HELP_TEXTS.unknown_option;
}

int finish(std::FILE* out, int status)
{
    // The flush reports output still buffered, ferror a write that failed earlier; either one
    // turns the status into EXIT_FAILURE.
    return std::fflush(out) == 0 && std::ferror(out) == 0 ? status
                                                          : EXIT_FAILURE;
}

}  // namespace

// Read in order, as getopt does: the first of --help, --version or a
// mistake decides.
command_line parse_command_line(int argc, const char* const* argv)
{
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Only the first "--" is skipped: in "-- --help" the second word is an operand, as a
        // second "--" would be.
        if (!options_end && arg == "--") {
            options_end = true;
            continue;
        }
        if (!options_end && is_help(arg))
            return {program_action::help, usage_complaint::none, nullptr};
        if (!options_end && arg == "--version")
            return {program_action::version, usage_complaint::none, nullptr};
        // A lone "-" has size 1, so it falls through to the operand complaint, as an empty
        // argument does.
        if (!options_end && arg.size() > 1 && arg[0] == '-')
            return complain(usage_complaint::unknown_option, argv[i]);
        return complain(usage_complaint::operand, argv[i]);
    }
    return {program_action::drill, usage_complaint::none, nullptr};
}

int answer_command_line(const command_line& cmd, const char* program,
                        const console_output& output, std::FILE* out,
                        std::FILE* err)
{
    const bool chinese = messages_in_chinese();
    switch (cmd.action) {
    case program_action::help:
        help_writer{output, out, chinese}.usage(program);
        return finish(out, EXIT_SUCCESS);
    case program_action::version:
        std::fputs(program, out);
        std::fputs(" " DRILL_VERSION "\n", out);
        return finish(out, EXIT_SUCCESS);
    case program_action::usage_error:
    // Callers run a drill themselves: its argument is null, and the code below hands argument to
    // fputs.
    case program_action::drill:
        break;
    }
    const help_writer to_err{output, err, chinese};
    to_err.bytes(program);
    to_err.text(complaint_text(cmd.complaint));
    to_err.bytes(cmd.argument);
    to_err.text(HELP_TEXTS.quote_end);
    to_err.usage(program);
    std::fflush(err);
    return USAGE_ERROR;
}
