/*
 * Turns little-endian UTF-16 bytes into UTF-8, piece by piece, and UTF-8 text back into such
 * bytes. Both directions pass through single code points, so surrogate pairs are joined on the way
 * in and split on the way out. No state is kept between calls: the caller must offer again the
 * bytes of raw past used. Room at out is not checked here, and a byte order mark is converted like
 * any other character.
 */
#include "record/utf16.h"

#include "platform/utf8.h"

namespace {

constexpr char32_t REPLACEMENT = 0xfffd;

// Does not refuse surrogates: the caller must have joined or replaced them.
std::size_t put_utf8(char32_t c, char* out)
{
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xc0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3f));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xe0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out[2] = static_cast<char>(0x80 | (c & 0x3f));
        return 3;
    }
    out[0] = static_cast<char>(0xf0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out[3] = static_cast<char>(0x80 | (c & 0x3f));
    return 4;
}

std::size_t put_unit(char32_t unit, unsigned char* out)
{
    out[0] = static_cast<unsigned char>(unit & 0xff);
    out[1] = static_cast<unsigned char>(unit >> 8);
    return 2;
}

bool is_high(char32_t unit)
{
    return unit >= 0xd800 && unit <= 0xdbff;
}

bool is_low(char32_t unit)
{
    return unit >= 0xdc00 && unit <= 0xdfff;
}

}  // namespace

utf16_converted utf16_to_utf8(const unsigned char* raw, std::size_t size, char* out, bool last)
{
    utf16_converted done{0, 0};
    const auto unit_at = [&](std::size_t k) {
        return static_cast<char32_t>(raw[k] | (static_cast<unsigned>(raw[k + 1]) << 8U));
    };
    // Both bytes of a unit must be there; adding to used, not subtracting from size, keeps an
    // empty raw from wrapping round.
    while (done.used + 1 < size) {
        const char32_t unit = unit_at(done.used);
        if (is_high(unit)) {
            if (done.used + 3 >= size) {
                // used still stands before the high surrogate, so the next call sees the pair
                // whole.
                if (!last)
                    return done;
                done.written += put_utf8(REPLACEMENT, out + done.written);
                done.used += 2;
                continue;
            }
            const char32_t low = unit_at(done.used + 2);
            if (is_low(low)) {
                // Units d83d de00 give 0x10000 + 0xf400 + 0x200 = U+1F600.
                done.written += put_utf8(0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00),
                                         out + done.written);
                done.used += 4;
            } else {
                done.written += put_utf8(REPLACEMENT, out + done.written);
                // Only the high one is taken: the unit after it may be a character, or begin a
                // pair.
                done.used += 2;
            }
            continue;
        }
        done.written += put_utf8(is_low(unit) ? REPLACEMENT : unit, out + done.written);
        done.used += 2;
    }
    if (last && done.used < size) {
        done.written += put_utf8(REPLACEMENT, out + done.written);
        done.used = size;
    }
    return done;
}

std::size_t utf8_to_utf16(std::string_view text, unsigned char* out)
{
    std::size_t written = 0;
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = static_cast<unsigned char>(text[at]);
        std::size_t length = 1;
        if (c >= 0x80) {
            const utf8_char decoded = decode_utf8(text.data() + at, text.size() - at);
            c = decoded.code_point != 0 ? decoded.code_point : REPLACEMENT;
            // At least one byte is passed, or the loop would not end.
            length = decoded.length != 0 ? decoded.length : 1;
        }
        at += length;
        if (c >= 0x10000) {
            written += put_unit(0xd800 + ((c - 0x10000) >> 10), out + written);
            written += put_unit(0xdc00 + ((c - 0x10000) & 0x3ff), out + written);
        } else {
            written += put_unit(c, out + written);
        }
    }
    return written;
}
