#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include <getopt.h>

#include "platform/arguments.h"
#include "text/decimal.h"
#include "text/messages.h"
#include "text/voice.h"
#include "text/write.h"

namespace {

constexpr int USAGE_ERROR = 2;

// '+': the first operand ends the options, on glibc as on MinGW-w64, so
// the command line is read in order (the first mistake decides, and is the
// one named) and argv is left as given. ':': a missing value is told apart
// from an unknown option.
constexpr const char* SHORT_OPTIONS = "+:hr:o:l:";

// --version and --record have no short form; their codes are no
// character.
constexpr int VERSION_OPTION = 0x100;
constexpr int RECORD_OPTION = 0x101;
constexpr int REPORT_OPTION = 0x102;
constexpr int HTML_OPTION = 0x103;
constexpr int OPEN_OPTION = 0x104;

constexpr std::array<option, 10> LONG_OPTIONS = {{
    {"help", no_argument, nullptr, 'h'},
    {"range", required_argument, nullptr, 'r'},
    {"ops", required_argument, nullptr, 'o'},
    {"learner", required_argument, nullptr, 'l'},
    {"record", required_argument, nullptr, RECORD_OPTION},
    {"report", no_argument, nullptr, REPORT_OPTION},
    {"html", required_argument, nullptr, HTML_OPTION},
    {"open", no_argument, nullptr, OPEN_OPTION},
    {"version", no_argument, nullptr, VERSION_OPTION},
    {nullptr, 0, nullptr, 0},
}};

// A complaint names an option by its full name, in the form the user gave
// it: "-r", or "--range" for "--ran".
std::string_view name_of(int option, bool long_form)
{
    switch (option) {
    case 'r': return long_form ? "--range" : "-r";
    case 'o': return long_form ? "--ops" : "-o";
    case 'l': return long_form ? "--learner" : "-l";
    case HTML_OPTION: return "--html";
    default: return "--record";
    }
}

// An option and its value as the user gave them.
struct option_use {
    std::string_view option;
    std::string_view value;
};

std::optional<int> range_of(std::string_view value)
{
    int range = 0;
    for (const char c : value) {
        if (c < '0' || c > '9' || range > RANGE_MAX)
            return std::nullopt;
        range = range * 10 + (c - '0');
    }
    if (value.empty() || range < RANGE_MIN || range > RANGE_MAX)
        return std::nullopt;
    return range;
}

// One command line being read, option by option. Each step returns false
// once the reading is over: with an answer, or with a complaint.
struct reader {
    reader(int count, const char* const* arguments, text_encoding encoding)
        : argc(count), argv(arguments), names_in(encoding)
    {
    }

    int argc;
    const char* const* argv;
    text_encoding names_in;
    command_line cmd = {program_action::drill, DEFAULT_SETTINGS,
                        usage_complaint::none, {}, {}, {}, nullptr, nullptr, false};
    std::optional<option_use> range_use;
    std::optional<option_use> ops_use;
    bool learner_given = false;
    bool report_given = false;

    bool complain(usage_complaint complaint, std::string_view option,
                  std::string_view value)
    {
        cmd.action = program_action::usage_error;
        cmd.complaint = complaint;
        cmd.option = option;
        cmd.value = value;
        return false;
    }

    bool answer(program_action action)
    {
        cmd.action = action;
        return false;
    }

    bool read_range(const option_use& use)
    {
        if (range_use)
            return complain(usage_complaint::given_twice, use.option, use.value);
        range_use = use;
        const std::optional<int> range = range_of(use.value);
        if (!range)
            return complain(usage_complaint::bad_range, use.option, use.value);
        cmd.settings.range = *range;
        return true;
    }

    bool read_ops(const option_use& use)
    {
        if (ops_use)
            return complain(usage_complaint::given_twice, use.option, use.value);
        ops_use = use;
        if (!valid_ops(use.value))
            return complain(usage_complaint::bad_ops, use.option, use.value);
        cmd.settings.ops = use.value;
        return true;
    }

    bool read_learner(const option_use& use)
    {
        if (learner_given)
            return complain(usage_complaint::given_twice, use.option, use.value);
        learner_given = true;
        cmd.learner = learner_name_of(use.value, names_in);
        if (!cmd.learner)
            return complain(usage_complaint::bad_learner, use.option, use.value);
        switch (given_name_fault(*cmd.learner)) {
        case name_fault::formula:
            return complain(usage_complaint::formula_learner, use.option, use.value);
        case name_fault::invisible:
            return complain(usage_complaint::invisible_learner, use.option, use.value);
        case name_fault::other_space:
            return complain(usage_complaint::space_learner, use.option, use.value);
        case name_fault::spreadsheet_value:
            return complain(usage_complaint::value_learner, use.option, use.value);
        case name_fault::none: break;
        }
        return true;
    }

    bool read_record(const option_use& use)
    {
        if (cmd.record != nullptr)
            return complain(usage_complaint::given_twice, use.option, use.value);
        if (use.value.empty())
            return complain(usage_complaint::needs_value, use.option, {});
        cmd.record = use.value.data();  // optarg: the rest of an argument
        return true;
    }

    bool read_html(const option_use& use)
    {
        if (cmd.html != nullptr)
            return complain(usage_complaint::given_twice, use.option, use.value);
        if (use.value.empty())
            return complain(usage_complaint::needs_value, use.option, {});
        cmd.html = use.value.data();  // optarg, as --record's
        return true;
    }

    bool read_open()
    {
        if (cmd.open)
            return complain(usage_complaint::given_twice, "--open", {});
        cmd.open = true;
        return true;
    }

    bool read_report()
    {
        if (report_given)
            return complain(usage_complaint::given_twice, "--report", {});
        report_given = true;
        return true;
    }

    // getopt has stopped: at the end, or at the first operand, which is
    // the argument it stopped at (after "--" too).
    bool read_operand()
    {
        if (optind < argc)
            return complain(usage_complaint::operand, {}, argv[optind]);
        return false;
    }

    bool read_one()
    {
        // Every option that lets the reading go on takes the rest of its
        // argument, so each step starts at a whole argument: this one.
        // (optind 0 asks getopt to start afresh, at the first.)
        const int at = std::max(optind, 1);
        const std::string_view arg = at < argc ? argv[at] : "";
        if (SLASH_QUESTION_IS_HELP && arg == "/?")
            return answer(program_action::help);
        // The '+' above keeps getopt from reordering argv, so it writes
        // nothing through this pointer.
        const int found = getopt_long(argc, const_cast<char* const*>(argv),
                                      SHORT_OPTIONS, LONG_OPTIONS.data(),
                                      nullptr);
        const bool long_form = arg.starts_with("--");
        switch (found) {
        case -1: return read_operand();
        case 'h': return answer(program_action::help);
        case VERSION_OPTION: return answer(program_action::version);
        case 'r': return read_range({name_of('r', long_form), optarg});
        case 'o': return read_ops({name_of('o', long_form), optarg});
        case 'l': return read_learner({name_of('l', long_form), optarg});
        case RECORD_OPTION: return read_record({name_of(RECORD_OPTION, true), optarg});
        case REPORT_OPTION: return read_report();
        case HTML_OPTION: return read_html({name_of(HTML_OPTION, true), optarg});
        case OPEN_OPTION: return read_open();
        case ':':
            return complain(usage_complaint::needs_value,
                            name_of(optopt, long_form), {});
        default:  // unknown, ambiguous, or --help or --version with a value
            return complain(usage_complaint::unknown_option, {}, arg);
        }
    }

    // The range must leave room for ten different questions of the kinds;
    // the default range always does. A record is a learner's.
    void check_whole()
    {
        if (cmd.action != program_action::drill)
            return;
        if (report_given) {
            // A report reads every drill, whatever its settings; with no
            // learner it reports every one.
            if (range_use || ops_use) {
                const option_use& use = range_use ? *range_use : *ops_use;
                complain(usage_complaint::report_with_settings, use.option,
                         use.value);
            } else if (cmd.open && cmd.html != nullptr && std::string_view(cmd.html) == "-") {
                complain(usage_complaint::open_needs_file, "--open", {});
            } else {
                cmd.action = program_action::report;
            }
            return;
        }
        if (cmd.html != nullptr)
            complain(usage_complaint::html_needs_report, "--html", cmd.html);
        else if (cmd.open)
            complain(usage_complaint::open_needs_report, "--open", {});
        else if (range_use && question_count(cmd.settings) < QUESTION_COUNT)
            complain(usage_complaint::too_small, range_use->option,
                     range_use->value);
        else if (cmd.record != nullptr && !cmd.learner)
            complain(usage_complaint::record_needs_learner, "--record",
                     cmd.record);
        // Longer, a row could pass the length a reader of the record
        // takes for a line (and whose memory it bounds).
        else if (cmd.learner && cmd.settings.ops.size() > RECORD_OPS_MAX)
            complain(usage_complaint::ops_too_long, ops_use->option, ops_use->value);
    }
};

const message_text& complaint_text(usage_complaint complaint)
{
    switch (complaint) {
    case usage_complaint::operand: return MESSAGES.operand;
    case usage_complaint::needs_value: return MESSAGES.needs_value;
    case usage_complaint::given_twice: return MESSAGES.given_twice;
    case usage_complaint::bad_range: return MESSAGES.bad_range;
    case usage_complaint::bad_ops: return MESSAGES.bad_ops;
    case usage_complaint::too_small: return MESSAGES.too_small;
    case usage_complaint::bad_learner: return MESSAGES.bad_learner;
    case usage_complaint::formula_learner: return MESSAGES.formula_learner;
    case usage_complaint::invisible_learner: return MESSAGES.invisible_learner;
    case usage_complaint::space_learner: return MESSAGES.space_learner;
    case usage_complaint::value_learner: return MESSAGES.value_learner;
    case usage_complaint::record_needs_learner:
        return MESSAGES.record_needs_learner;
    case usage_complaint::ops_too_long: return MESSAGES.ops_too_long;
    case usage_complaint::report_with_settings:
        return MESSAGES.report_with_settings;
    case usage_complaint::html_needs_report: return MESSAGES.html_needs_report;
    case usage_complaint::open_needs_report: return MESSAGES.open_needs_report;
    case usage_complaint::open_needs_file: return MESSAGES.open_needs_file;
    case usage_complaint::unknown_option:
    case usage_complaint::none: break;
    }
    return MESSAGES.unknown_option;
}

}  // namespace

// Read in order: --help, --version or the first mistake decides at once.
command_line parse_command_line(int argc, const char* const* argv,
                                text_encoding encoding)
{
    optind = 0;  // whatever an earlier reading left, getopt starts afresh
    opterr = 0;  // the complaints are the drill's own, in the user's language
    reader r(argc, argv, encoding);
    while (r.read_one()) {
    }
    r.check_whole();
    return r.cmd;
}

int answer_command_line(const command_line& cmd, const voice& v, std::FILE* out)
{
    switch (cmd.action) {
    case program_action::help: {
        const char* usage = in_language(MESSAGES.usage, messages_in_chinese(), v.output.encoding);
        write_template({v.output, out}, usage, {{'p', v.program}});
        return output_delivered(v, out) ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    case program_action::version:
        std::fputs(v.program, out);
        std::fputs(" " DRILL_VERSION "\n", out);
        return output_delivered(v, out) ? EXIT_SUCCESS : EXIT_FAILURE;
    case program_action::usage_error:
    case program_action::drill:
    case program_action::report:
        break;
    }
    // Only the too-small complaint names a number.
    number_text smallest{};
    const std::string_view number = cmd.complaint == usage_complaint::too_small
                                        ? decimal(smallest, smallest_range(cmd.settings.ops))
                                        : std::string_view{};
    say(v, complaint_text(cmd.complaint), {{'o', cmd.option}, {'v', cmd.value}, {'n', number}});
    say(v, MESSAGES.try_help);
    return USAGE_ERROR;
}
