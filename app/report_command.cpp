#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "app/modes.h"
#include "app/record_words.h"
#include "platform/browser.h"
#include "platform/clock.h"
#include "platform/locale_charset.h"
#include "record/scan.h"
#include "record/schedule.h"
#include "report/page.h"
#include "report/report.h"
#include "text/decimal.h"
#include "text/slice.h"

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

// Where --open puts the page without --html: report.html beside the
// default record, its folders made as the record's are. Null, said, where
// there is no such place.
const char* default_page(const voice& v, record_path& page)
{
    int error = default_record_path(page);
    const std::string_view record(page.data());
    const std::size_t slash = record.find_last_of("/\\");
    constexpr std::string_view NAME = "report.html";
    if (error == 0 && (slash == std::string_view::npos || slash + 1 + NAME.size() >= page.size()))
        error = ENAMETOOLONG;
    if (error == 0) {
        NAME.copy(page.data() + slash + 1, NAME.size());
        page[slash + 1 + NAME.size()] = '\0';
        error = make_record_folders(page.data());
    }
    if (error == 0)
        return page.data();
    if (error == ENOENT)
        say(v, MESSAGES.no_home);
    else
        say_about_record(v, MESSAGES.cannot_write_page, page.data(), error);
    return nullptr;
}

// Where --open puts the page of a record given by --record: beside it,
// its name with .html for its extension (class.csv, class.html). A dot
// that begins the name is no extension's, nor is one in a folder's name;
// a record that is itself .html (of any case, as Windows compares names)
// keeps its name and gains another, so that the page never replaces it.
const char* page_beside(const voice& v, const char* record, record_path& page)
{
    const std::string_view path(record);
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t name = slash == std::string_view::npos ? 0 : slash + 1;
    std::size_t end = path.size();
    if (const std::size_t dot = path.rfind('.'); dot != std::string_view::npos && dot > name &&
                                                 !equal_ignoring_case(slice(path, dot + 1), "html"))
        end = dot;
    constexpr std::string_view EXTENSION = ".html";
    if (end + EXTENSION.size() >= page.size()) {
        say_about_record(v, MESSAGES.cannot_write_page, record, ENAMETOOLONG);
        return nullptr;
    }
    std::copy_n(path.data(), end, page.data());
    std::copy_n(EXTENSION.data(), EXTENSION.size(), page.data() + end);
    page[end + EXTENSION.size()] = '\0';
    return page.data();
}

// The page, written whole to its file (or to standard output for "-"):
// the file is only ever the page before or the page after.
int write_page_to(const command_line& cmd, const voice& v, std::FILE* out, const progress& p,
                  record_day today, const record_found& found)
{
    const learner_name* learner = cmd.learner ? &*cmd.learner : nullptr;
    const bool chinese = messages_in_chinese();
    if (cmd.html != nullptr && std::string_view(cmd.html) == "-") {
        write_page(p, learner, chinese, today, out, found);
        return output_delivered(v, out) ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    record_path beside{};
    const char* path = cmd.html != nullptr     ? cmd.html
                       : cmd.record != nullptr ? page_beside(v, cmd.record, beside)
                                               : default_page(v, beside);
    if (path == nullptr)
        return EXIT_FAILURE;
    whole_file file{};
    record_path folder{};
    int error = begin_whole_file(path, file, folder);
    if (error == ENOENT) {
        say(v, MESSAGES.no_page_folder, {{'v', folder.data()}});
        return EXIT_FAILURE;
    }
    if (error == 0 && !write_page(p, learner, chinese, today, file.out, found)) {
        error = errno != 0 ? errno : EIO;
        abandon_whole_file(file);
    } else if (error == 0) {
        error = commit_whole_file(file);
    }
    if (error != 0) {
        say_about_record(v, MESSAGES.cannot_write_page, path, error);
        return EXIT_FAILURE;
    }
    // The page stays where it is whether or not a browser shows it.
    if (cmd.open && open_in_browser(path) != 0) {
        say(v, MESSAGES.page_not_opened, {{'v', path}});
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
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
    local_time_text now{};
    local_time_now(now);
    const record_day today = day_of_time(now.data());
    progress p{};
    p.weekly = {true, today};
    p.now = instant_of_time(now.data());
    const scan_result result = scan_record(path, scan, p);
    // A page opened from a menu before any drill is kept is the one thing
    // that shows: it says there is no record yet, and how one begins.
    const bool missing = result.outcome == scan_outcome::unreadable && result.error == ENOENT;
    if (result.outcome != scan_outcome::read && !(missing && cmd.open)) {
        free_progress(p);
        say_not_read(v, path, result);
        return EXIT_FAILURE;
    }
    const long long all_damaged = scan.rows_read == 0 ? scan.damaged_rows : 0;
    int status = EXIT_SUCCESS;
    if (cmd.html != nullptr || cmd.open) {
        status = write_page_to(cmd, v, out, p, today, {missing, all_damaged});
    } else {
        write_report(p, learner, report_style_for(v.output, out), today, out, all_damaged);
        status = output_delivered(v, out) ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    free_progress(p);
    return status;
}
