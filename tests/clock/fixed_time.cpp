// Preloaded into a program under test to freeze its calendar clock:
// time() answers DRILL_FIXED_TIME (whole seconds since the epoch) and
// nothing else is touched. It calls no dlsym and allocates nothing, so it
// is safe to load before a sanitizer's runtime has started, which general
// clock fakers are not.
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

// Up to 18 digits, optionally negative: enough for any test, too few to
// overflow. Anything after them is ignored.
std::int64_t fixed_seconds()
{
    const char* text = std::getenv("DRILL_FIXED_TIME");
    if (text == nullptr)
        return 0;
    const bool negative = *text == '-';
    if (negative)
        ++text;
    std::int64_t value = 0;
    for (int n = 0; n < 18 && *text >= '0' && *text <= '9'; ++n, ++text)
        value = value * 10 + (*text - '0');
    return negative ? -value : value;
}

}  // namespace

// With 64-bit time on a 32-bit target, the C library's headers make this
// __time64, which such a program calls.
extern "C" std::time_t time(std::time_t* out) noexcept
{
    const auto now = static_cast<std::time_t>(fixed_seconds());
    if (out != nullptr)
        *out = now;
    return now;
}

#if defined(__USE_TIME_BITS64) && defined(__TIMESIZE) && __TIMESIZE == 32
// The 32-bit time() that a program built without 64-bit time would call:
// past 2038 it fails, as the C library's own does.
extern "C" std::int32_t drill_time32(std::int32_t* out) noexcept __asm__("time");
extern "C" std::int32_t drill_time32(std::int32_t* out) noexcept
{
    const std::int64_t now = fixed_seconds();
    const std::int32_t result = now > INT32_MAX || now < INT32_MIN
        ? -1 : static_cast<std::int32_t>(now);
    if (out != nullptr)
        *out = result;
    return result;
}
#endif
