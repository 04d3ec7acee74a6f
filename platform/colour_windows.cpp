// Colour for the progress report on Windows: the console's text
// attributes, never its escape-sequence mode, which is a setting the
// program leaves as it found it. The attributes found before the first
// change are the ones plain gives back.
#include <cstdlib>

#include <io.h>
#include <windows.h>

#include "platform/colour.h"

namespace {

constexpr WORD FOREGROUND = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE |
                            FOREGROUND_INTENSITY;

// The console's attributes before the first change, once known.
struct found_attributes {
    bool looked;
    bool known;
    WORD attributes;
};

found_attributes found{};

HANDLE handle_of(std::FILE* out)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(out)));
}

// Grey for bright text, dark grey for any other: never one of the
// colours the report gives meaning to.
WORD dim_of(WORD attributes)
{
    constexpr WORD GREY = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
    return (attributes & FOREGROUND_INTENSITY) != 0 ? GREY : FOREGROUND_INTENSITY;
}

// The dark shades, without intensity, which stay readable on a light
// background too: green, brown (the console's yellow) and red, each on
// the background the console had.
WORD attributes_for(report_colour colour, WORD original)
{
    const auto background = static_cast<WORD>(original & ~FOREGROUND);
    switch (colour) {
    case report_colour::plain: return original;
    case report_colour::good: return background | FOREGROUND_GREEN;
    case report_colour::fair: return background | FOREGROUND_RED | FOREGROUND_GREEN;
    case report_colour::poor: return background | FOREGROUND_RED;
    case report_colour::faint: return background | dim_of(original);
    }
    return original;
}

}  // namespace

bool colour_wanted(std::FILE* out)
{
    const char* no_colour = std::getenv("NO_COLOR");
    DWORD mode = 0;
    return GetConsoleMode(handle_of(out), &mode) != 0 &&
           (no_colour == nullptr || no_colour[0] == '\0');
}

void set_colour(std::FILE* out, report_colour colour)
{
    HANDLE console = handle_of(out);
    if (!found.looked) {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        found.looked = true;
        found.known = GetConsoleScreenBufferInfo(console, &info) != 0;
        found.attributes = info.wAttributes;
    }
    // Without the attributes to give back, none are changed.
    if (!found.known)
        return;
    // What stdio holds yet belongs to the colour before.
    std::fflush(out);
    SetConsoleTextAttribute(console, attributes_for(colour, found.attributes));
}
