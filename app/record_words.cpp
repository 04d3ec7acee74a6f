#include "app/record_words.h"

#include <cerrno>

namespace {

const voice& voice_of(const void* context)
{
    return *static_cast<const voice*>(context);
}

void say_waiting(const void* context, const char* path)
{
    say_about_record(voice_of(context), MESSAGES.waiting_for_record, path, 0);
}

// The words for each way a drill's rows did not go in; a drill whose
// rows went in says nothing.
void say_appended(const void* context, const practice_record& r)
{
    const voice& v = voice_of(context);
    switch (r.state) {
    case record_state::not_a_record:
        say_about_record(v, MESSAGES.not_a_record, r.path, 0);
        break;
    case record_state::as_it_was:
        say_about_record(v, MESSAGES.cannot_append, r.path, r.error);
        break;
    case record_state::torn:
        say_about_record(v, MESSAGES.cannot_cut_back, r.path, r.error);
        break;
    case record_state::closed:
    case record_state::no_home:
    case record_state::unusable:
    case record_state::open:
    case record_state::appended: break;
    }
}

}  // namespace

void say_about_record(const voice& v, const message_text& text,
                      std::string_view path, int error)
{
    template_value reason{'s', "", value_form::text};
    if (error == RECORD_NOT_REGULAR)
        reason.text = in_language(MESSAGES.not_regular_file, messages_in_chinese(),
                                  v.output.encoding);
    else if (error != 0)
        reason = reason_value(v, error);
    say(v, text, {{'v', path}, reason});
}

record_calls record_calls_of(const voice& v)
{
    return {say_waiting, say_appended, &v};
}

void say_not_opened(const voice& v, const practice_record& r)
{
    switch (r.state) {
    case record_state::no_home: say(v, MESSAGES.no_home); break;
    case record_state::not_a_record:
        say_about_record(v, MESSAGES.not_a_record, r.path, 0);
        break;
    case record_state::unusable:
        say_about_record(v, MESSAGES.cannot_open_record, r.path, r.error);
        break;
    case record_state::closed:
    case record_state::open:
    case record_state::appended:
    case record_state::as_it_was:
    case record_state::torn: break;
    }
}

void say_not_read(const voice& v, const char* path, const scan_result& result)
{
    if (result.outcome == scan_outcome::not_a_record)
        say_about_record(v, MESSAGES.not_a_record, path, 0);
    else if (result.outcome == scan_outcome::unreadable)
        say_about_record(v, MESSAGES.cannot_read_record, path,
                         result.error != 0 ? result.error : EIO);
}
