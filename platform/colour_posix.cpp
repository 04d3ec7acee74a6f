#include <array>
#include <cstdlib>

#include <unistd.h>

#include "platform/colour.h"

namespace {

// Green, yellow, red, and dim: the terminal's own shades of them.
constexpr std::array<const char*, 5> SEQUENCES = {
    "\x1b[0m", "\x1b[32m", "\x1b[33m", "\x1b[31m", "\x1b[2m"};

}  // namespace

bool colour_wanted(std::FILE* out)
{
    const char* no_colour = std::getenv("NO_COLOR");
    return isatty(fileno(out)) != 0 &&
           (no_colour == nullptr || no_colour[0] == '\0');
}

void set_colour(std::FILE* out, report_colour colour)
{
    std::fputs(SEQUENCES[static_cast<std::size_t>(colour)], out);
}
