// Writing texts to the console: a line, and a template with values in it.
// Every text the program writes goes through console_output, which takes
// a text's bytes in the encoding it was chosen in (platform/console.h).
//
// A template marks each value with % and a letter (%p, %v, ...), which
// the template's own comment names; each value is given with its letter.
// '%' is never a GBK trail byte, so each piece of a template between two
// marks ends with a whole character.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/colour.h"
#include "platform/console.h"

// Where texts go: the console's form of them and the stream, and whether
// values given a colour are shown in it.
struct text_out {
    console_output output;
    std::FILE* out;
    bool colour = false;
};

// How a value in a template is written.
enum class value_form {
    given,  // as the user gave it: an argument, a path, a number
    text,   // in the texts' encoding, as the template itself: a reason
    name,   // a learner's name, held in UTF-8, in the console's form
};

struct template_value {
    char mark;
    std::string_view text;
    value_form form = value_form::given;
    report_colour colour = report_colour::plain;
};

// Writes the template, each %<letter> replaced by the value given for
// that letter (nothing for a letter given none).
void write_template(const text_out& to, std::string_view text,
                    std::span<const template_value> values);

inline void write_template(const text_out& to, std::string_view text,
                           std::initializer_list<template_value> values)
{
    write_template(to, text, std::span(values.begin(), values.size()));
}

// Writes text and one line feed, as puts does but to any stream.
void write_line(std::FILE* out, const char* text);

// The same for one of the texts, the way the console takes them.
void write_text_line(const console_output& output, std::FILE* out,
                     std::string_view text);
