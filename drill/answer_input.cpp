#include "drill/answer_input.h"

#include <limits>

#include "platform/stream.h"

namespace {

// The C locale's white space, whatever locale the program runs in.
bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
           c == '\r';
}

bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

int skip_space(std::FILE* in)
{
    int c = stream_getc(in);
    while (is_space(c))
        c = stream_getc(in);
    return c;
}

void discard_token(std::FILE* in, int c)
{
    while (c != EOF && !is_space(c))
        c = stream_getc(in);
}

}  // namespace

std::optional<int> read_answer(std::FILE* in)
{
    if (stream_at_end(in))
        return std::nullopt;
    int c = skip_space(in);
    if (c == EOF)
        return std::nullopt;

    const bool negative = c == '-';
    if (c == '+' || c == '-')
        c = stream_getc(in);
    if (!is_digit(c)) {
        discard_token(in, c);
        return std::nullopt;
    }

    // The magnitude stops growing once it is past every int, so however
    // many digits come it neither overflows nor wraps.
    constexpr long long LIMIT = -static_cast<long long>(
        std::numeric_limits<int>::min());
    long long magnitude = 0;
    for (; is_digit(c); c = stream_getc(in)) {
        if (magnitude <= LIMIT)
            magnitude = magnitude * 10 + (c - '0');
    }
    // A space or line end after the number would only be skipped by the
    // next read; anything else is left for it.
    if (c != EOF && !is_space(c))
        std::ungetc(c, in);

    const long long value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}
