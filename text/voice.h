// What the program says on standard error: one line in the user's
// language, begun with its own name, flushed at once. Every message goes
// through say(); the words are in text/messages.h.
#pragma once

#include <cstdio>
#include <initializer_list>

#include "platform/console.h"
#include "text/messages.h"
#include "text/write.h"

// Who speaks, how the console takes texts, and where it is said.
struct voice {
    const char* program;  // %p in every message
    console_output output;
    std::FILE* err;
};

// Says text, in English or in Chinese as the user reads, with %p the
// program and the other values by their letters; flushes err.
void say(const voice& v, const message_text& text,
         std::initializer_list<template_value> values = {});

// The system's reason for error (an errno value) as the value %s: in the
// user's language where the console's encoding can carry it.
template_value reason_value(const voice& v, int error);

// Flushes out and tells whether everything written to it arrived; if not,
// says so, with the reason the failing write or flush left.
bool output_delivered(const voice& v, std::FILE* out);
