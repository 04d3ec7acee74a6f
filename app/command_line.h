// The programs' command line, as console programs have it: the drill's
// settings, --help, --version, and a usage error (status 2) for anything
// else.
#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

#include "drill/drill.h"
#include "platform/console.h"
#include "record/csv.h"
#include "record/learner_name.h"
#include "text/voice.h"

enum class program_action { drill, report, help, version, usage_error };

enum class usage_complaint {
    none,
    unknown_option,
    operand,
    needs_value,
    given_twice,
    bad_range,
    bad_ops,
    too_small,
    bad_learner,
    formula_learner,
    invisible_learner,
    space_learner,
    value_learner,
    record_needs_learner,
    ops_too_long,
    report_with_settings,
    html_needs_report,
    open_needs_report,
    open_needs_file,
};

struct command_line {
    program_action action;
    drill_settings settings;  // for the drill: checked, ready to use
    usage_complaint complaint;
    std::string_view option;  // in the form given: "-r", or "--range" for "--ran"
    std::string_view value;   // the value or argument complained of
    std::optional<learner_name> learner;  // whose record keeps the drill
    const char* record;       // the record to keep it in; null: the default
    const char* html;         // the report's page: a path, "-", or null for none
    bool open;                // the page opened in the browser
};

// The arguments are in the given encoding (a learner's name is checked in
// it, and made UTF-8).
command_line parse_command_line(int argc, const char* const* argv,
                                text_encoding encoding = text_encoding::gbk);

// Carries out the actions that need no record and no drill: the usage
// (help) or the version on out, or a one-line complaint and a pointer to
// --help said by v. Returns the exit status: 1 when out could not take
// the answer, said by v. The texts are Chinese where the user's language
// is, in the encoding of the drill's own texts.
int answer_command_line(const command_line& cmd, const voice& v, std::FILE* out);
