#include "drill/messages.h"

#include <algorithm>
#include <cerrno>

#include "drill/help_texts.h"
#include "platform/stream.h"

namespace {

std::string_view value_for(char mark, const template_values& values)
{
    switch (mark) {
    case 'p': return values.program;
    case 'o': return values.option;
    case 'v': return values.value;
    case 's': return values.reason;
    case 'l': return values.line;
    default: return values.number;
    }
}

// The first n characters of s, n at most s.size(). (substr would check n
// again and bring in libstdc++ for an exception that the program, built
// without exceptions, never throws.)
std::string_view head(std::string_view s, std::size_t n)
{
    return {s.data(), n};
}

}  // namespace

// '%' is never a GBK trail byte, so each piece of the text ends with a
// whole character.
void write_template(const console_output& output, std::FILE* out,
                    std::string_view text, const template_values& values)
{
    for (;;) {
        const std::size_t mark = text.find('%');
        output.write(out, head(text, std::min(mark, text.size())));
        if (mark == std::string_view::npos || mark + 1 >= text.size())
            return;
        const std::string_view value = value_for(text[mark + 1], values);
        (text[mark + 1] == 's' ? output.write : output.write_value)(out, value);
        text.remove_prefix(mark + 2);
    }
}

void say_stream_failure(const char* program, const console_output& output,
                        std::FILE* err, stream_failure failure, int error)
{
    const bool chinese = messages_in_chinese();
    const help_text& text = failure == stream_failure::reading_input
        ? HELP_TEXTS.cannot_read
        : HELP_TEXTS.cannot_write;
    const char* reason = system_reason(error, chinese, output.encoding);
    write_template(output, err, in_language(text, chinese, output.encoding),
                   {program, {}, {}, {}, reason});
    std::fflush(err);
}

// A stream that has failed fails every write, so the last failing write
// or the flush left errno telling why.
bool output_delivered(const char* program, const console_output& output,
                      std::FILE* out, std::FILE* err)
{
    if (stream_flush(out) == 0 && !stream_failed(out))
        return true;
    say_stream_failure(program, output, err, stream_failure::writing_output,
                       errno);
    return false;
}
