#include "text/write.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/arguments.h"
#include "platform/charset.h"
#include "platform/stream.h"

namespace {

// The first n characters of s, n at most s.size(). (substr would check n
// again and bring in libstdc++ for an exception that the program, built
// without exceptions, never throws.)
std::string_view head(std::string_view s, std::size_t n)
{
    return {s.data(), n};
}

// Where the command line's values are UTF-8 (a UTF-8 console; Windows,
// whose console is given them whole in any code page), a name goes as
// they do; elsewhere as the GBK the drill speaks there.
void write_name(const console_output& output, std::FILE* out,
                std::string_view utf8)
{
    if (arguments_encoding(output.encoding) == text_encoding::utf8) {
        output.write_value(out, utf8);
        return;
    }
    // A name is at most 160 bytes; GBK never takes more than UTF-8.
    std::array<char, 256> gbk{};
    const long long size = utf8_to_gbk(utf8, gbk.data(), gbk.size());
    output.write(out, {gbk.data(), static_cast<std::size_t>(size < 0 ? 0 : size)});
}

void write_value(const text_out& to, const template_value& value)
{
    const bool coloured = to.colour && value.colour != report_colour::plain;
    if (coloured)
        set_colour(to.out, value.colour);
    switch (value.form) {
    case value_form::given: to.output.write_value(to.out, value.text); break;
    case value_form::text: to.output.write(to.out, value.text); break;
    case value_form::name: write_name(to.output, to.out, value.text); break;
    }
    if (coloured)
        set_colour(to.out, report_colour::plain);
}

}  // namespace

void write_template(const text_out& to, std::string_view text,
                    std::span<const template_value> values)
{
    for (;;) {
        const std::size_t mark = text.find('%');
        to.output.write(to.out, head(text, std::min(mark, text.size())));
        if (mark == std::string_view::npos || mark + 1 >= text.size())
            return;
        const char letter = text[mark + 1];
        for (const template_value& value : values) {
            if (value.mark == letter) {
                write_value(to, value);
                break;
            }
        }
        text.remove_prefix(mark + 2);
    }
}

void write_line(std::FILE* out, const char* text)
{
    write_bytes(out, text);
    stream_putc('\n', out);
}

void write_text_line(const console_output& output, std::FILE* out,
                     std::string_view text)
{
    output.write(out, text);
    stream_putc('\n', out);
}
