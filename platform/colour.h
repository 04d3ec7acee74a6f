// Colour for the progress report: only on a terminal, and never where
// NO_COLOR is set; on POSIX, never where TERM is dumb. POSIX terminals take escape sequences; a Windows console
// takes text attributes, given back as they were afterwards (its escape
// sequence mode is a setting the program leaves alone).
#pragma once

#include <cstdio>

enum class report_colour { plain, good, fair, poor, faint };

// Whether out is a terminal that should be given colour.
bool colour_wanted(std::FILE* out);

// Text from now on in colour (plain: as the terminal had it).
void set_colour(std::FILE* out, report_colour colour);
