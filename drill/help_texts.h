// The texts of --help and of usage errors.
#pragma once

#include "platform/console.h"

struct help_text {
    const char* english;
    const char* chinese_utf8;
    const char* chinese_gbk;
};

// Each is written as given, around the program's name or the argument
// complained of: "<usage_head>drill_fixed<usage_body>" and
// "drill_fixed<unknown_option>--bogus<quote_end>".
struct help_texts {
    help_text usage_head;
    help_text usage_body;
    help_text unknown_option;
    help_text operand;
    help_text quote_end;
};

extern const help_texts HELP_TEXTS;

inline const char* in_language(const help_text& text, bool chinese,
                               text_encoding encoding)
{
    if (!chinese)
        return text.english;
    return encoding == text_encoding::utf8 ? text.chinese_utf8 : text.chinese_gbk;
}
