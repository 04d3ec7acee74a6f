#include <cerrno>
#include <cstdlib>

#include "app/modes.h"
#include "app/record_words.h"
#include "record/scan.h"
#include "record/schedule.h"
#include "report/report.h"
#include "text/decimal.h"

namespace {

struct damage_words {
    const voice* v;
    const char* path;
};

// Each damaged row as it is met, by its line, so that the parent knows
// which line to mend.
void say_damaged_row(void* context, long long line)
{
    const damage_words& words = *static_cast<const damage_words*>(context);
    number_text n{};
    say(*words.v, MESSAGES.damaged_row_reported, {{'v', words.path}, {'l', decimal(n, line)}});
}

}  // namespace

int report_command(const command_line& cmd, const voice& v, std::FILE* out)
{
    record_path default_path{};
    int error = 0;
    const char* path = record_path_or_default(cmd.record, default_path, error);
    if (path == nullptr) {
        if (error == ENOENT)
            say(v, MESSAGES.no_home);
        else
            say_about_record(v, MESSAGES.cannot_read_record, default_path.data(), error);
        return EXIT_FAILURE;
    }
    const learner_name* learner = cmd.learner ? &*cmd.learner : nullptr;
    damage_words words{&v, path};
    record_scan scan{learner, record_calls_of(v), say_damaged_row, &words};
    const record_day today = local_today();
    progress p{};
    p.weekly = {true, today};
    const scan_result result = scan_record(path, scan, p);
    if (result.outcome == scan_outcome::read)
        write_report(p, learner, report_style_for(v.output, out), today, out,
                     scan.rows_read == 0 ? scan.damaged_rows : 0);
    free_progress(p);
    if (result.outcome != scan_outcome::read) {
        say_not_read(v, path, result);
        return EXIT_FAILURE;
    }
    return output_delivered(v, out) ? EXIT_SUCCESS : EXIT_FAILURE;
}
