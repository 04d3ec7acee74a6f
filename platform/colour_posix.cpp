#include <array>
#include <cstdlib>
#include <string_view>

#include <unistd.h>

#include "platform/colour.h"

namespace {

// Green, yellow, red, and dim: the terminal's own shades of them.
constexpr std::array<const char*, 5> SEQUENCES = {
    "\x1b[0m", "\x1b[32m", "\x1b[33m", "\x1b[31m", "\x1b[2m"};

bool set_and_not_empty(const char* value)
{
    return value != nullptr && value[0] != '\0';
}

}  // namespace

// A terminal that names itself dumb (Emacs' shell, a serial console)
// shows escape sequences as text.
bool colour_wanted(std::FILE* out)
{
    const char* term = std::getenv("TERM");
    return isatty(fileno(out)) != 0 && !set_and_not_empty(std::getenv("NO_COLOR")) &&
           (term == nullptr || std::string_view(term) != "dumb");
}

void set_colour(std::FILE* out, report_colour colour)
{
    std::fputs(SEQUENCES[static_cast<std::size_t>(colour)], out);
}
