#include "text/voice.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>

#include "platform/stream.h"

void say(const voice& v, const message_text& text,
         std::initializer_list<template_value> values)
{
    // The program, then the values given: a message has a handful.
    std::array<template_value, 8> all{};
    all[0] = {'p', v.program};
    const std::size_t count = std::min(values.size(), all.size() - 1);
    std::copy_n(values.begin(), count, all.begin() + 1);
    const char* words = in_language(text, messages_in_chinese(), v.output.encoding);
    write_template({v.output, v.err}, words, std::span(all.data(), count + 1));
    std::fflush(v.err);
}

template_value reason_value(const voice& v, int error)
{
    return {'s', system_reason(error, messages_in_chinese(), v.output.encoding),
            value_form::text};
}

// A stream that has failed fails every write, so the last failing write
// or the flush left errno telling why.
bool output_delivered(const voice& v, std::FILE* out)
{
    if (stream_flush(out) == 0 && !stream_failed(out))
        return true;
    const int error = errno;
    say(v, MESSAGES.cannot_write, {reason_value(v, error)});
    return false;
}
