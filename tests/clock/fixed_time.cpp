// Preloaded into a program under test to freeze its calendar clock:
// time() answers DRILL_FIXED_TIME (whole seconds since the epoch) and
// nothing else is touched. It calls no dlsym and allocates nothing, so it
// is safe to load before a sanitizer's runtime has started, which general
// clock fakers are not.
#include <cstdlib>
#include <ctime>

namespace {

// Up to 18 digits, optionally negative: enough for any test, too few to
// overflow. Anything after them is ignored.
std::time_t parse_seconds(const char* text)
{
    const bool negative = *text == '-';
    if (negative)
        ++text;
    std::time_t value = 0;
    for (int n = 0; n < 18 && *text >= '0' && *text <= '9'; ++n, ++text)
        value = value * 10 + (*text - '0');
    return negative ? -value : value;
}

}  // namespace

extern "C" std::time_t time(std::time_t* out) noexcept
{
    const char* fixed = std::getenv("DRILL_FIXED_TIME");
    const std::time_t now = fixed != nullptr ? parse_seconds(fixed) : 0;
    if (out != nullptr)
        *out = now;
    return now;
}
