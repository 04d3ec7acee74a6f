#include "record/learner_name.h"

#include <cstring>

#include "platform/charset.h"
#include "platform/utf8.h"

namespace {

bool is_control(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

// A surrogate, or past the last code point (F4 90 80 80 decodes to one).
bool is_no_character(char32_t c)
{
    return (c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff;
}

// The ASCII space, the no-break space and the ideographic space that a
// Chinese input method types.
bool is_space(char32_t c)
{
    return c == U' ' || c == 0xa0 || c == 0x3000;
}

bool well_formed(std::string_view utf8)
{
    std::size_t characters = 0;
    char32_t last = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const utf8_char c = decode_utf8(utf8.data() + at, utf8.size() - at);
        if (c.code_point == 0 || is_control(c.code_point) ||
            is_no_character(c.code_point))
            return false;
        if (characters == 0 && is_space(c.code_point))
            return false;
        last = c.code_point;
        ++characters;
        at += c.length;
    }
    return characters >= 1 && characters <= NAME_MAX_CHARACTERS &&
           !is_space(last);
}

}  // namespace

std::optional<learner_name> learner_name_of(std::string_view given,
                                            text_encoding encoding)
{
    learner_name name{};
    if (given.size() > NAME_MAX_BYTES)
        return std::nullopt;
    if (encoding == text_encoding::utf8) {
        std::memcpy(name.utf8.data(), given.data(), given.size());
        name.size = given.size();
    } else {
        const long long size =
            gbk_to_utf8(given, name.utf8.data(), NAME_MAX_BYTES);
        if (size < 0)
            return std::nullopt;
        name.size = static_cast<std::size_t>(size);
    }
    if (!well_formed(name.text()))
        return std::nullopt;
    return name;
}
