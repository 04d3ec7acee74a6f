#include "app/record_words.h"

#include <cerrno>

namespace {

const voice& voice_of(const void* context)
{
    return *static_cast<const voice*>(context);
}

// The reasons of the record's own that are no errno value, in the user's
// words; null for any other.
const message_text* own_reason(int error)
{
    switch (error) {
    case RECORD_NOT_REGULAR: return &MESSAGES.not_regular_file;
    case RECORD_NO_LOCKS: return &MESSAGES.keeps_no_locks;
    case RECORD_IN_USE: return &MESSAGES.record_in_use;
    default: return nullptr;
    }
}

void say_waiting(const void* context, const char* path)
{
    say_about_record(voice_of(context), MESSAGES.waiting_for_record, path, 0);
}

// The words for each state of a record that the user is to hear of: one
// not opened, or a drill's rows that did not go in. None for a record
// that is as it should be.
const message_text* words_for(record_state state)
{
    switch (state) {
    case record_state::no_home: return &MESSAGES.no_home;
    case record_state::unusable: return &MESSAGES.cannot_open_record;
    case record_state::not_a_record: return &MESSAGES.not_a_record;
    case record_state::as_it_was: return &MESSAGES.cannot_append;
    case record_state::torn: return &MESSAGES.cannot_cut_back;
    case record_state::gone: return &MESSAGES.record_gone;
    case record_state::name_not_in_gbk: return &MESSAGES.name_not_in_gbk;
    case record_state::unknown_text: return &MESSAGES.record_text_unknown;
    case record_state::closed:
    case record_state::open:
    case record_state::appended: break;
    }
    return nullptr;
}

void say_appended(const void* context, const practice_record& r)
{
    say_record_state(voice_of(context), r);
}

}  // namespace

void say_about_record(const voice& v, const message_text& text,
                      std::string_view path, int error)
{
    template_value reason{'s', "", value_form::text};
    if (const message_text* own = own_reason(error))
        reason.text = in_language(*own, messages_in_chinese(), v.output.encoding);
    else if (error != 0)
        reason = reason_value(v, error);
    say(v, text, {{'v', path}, reason});
}

record_calls record_calls_of(const voice& v)
{
    return {say_waiting, say_appended, &v};
}

void say_record_state(const voice& v, const practice_record& r)
{
    const message_text* words = words_for(r.state);
    if (words == nullptr)
        return;
    // With no home there is no path to name; a file that is no record, or
    // that is gone, has no system reason.
    if (r.state == record_state::no_home)
        say(v, *words);
    else if (r.state == record_state::name_not_in_gbk)
        say(v, *words, {{'v', r.path}, {'w', r.context.learner.text(), value_form::name}});
    else
        say_about_record(v, *words, r.path,
                         r.state == record_state::not_a_record ||
                                 r.state == record_state::gone ||
                                 r.state == record_state::unknown_text
                             ? 0
                             : r.error);
}

void say_not_read(const voice& v, const char* path, const scan_result& result)
{
    if (result.outcome == scan_outcome::not_a_record)
        say_about_record(v, MESSAGES.not_a_record, path, 0);
    else if (result.outcome == scan_outcome::unreadable)
        say_about_record(v, MESSAGES.cannot_read_record, path,
                         result.error != 0 ? result.error : EIO);
}
