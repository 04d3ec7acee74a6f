// UTF-16 as Excel's "Unicode text" saves a record: little-endian, begun
// with its byte order mark, tabs between the fields. The reader reads it
// as UTF-8, and a drill's rows go into it as UTF-16 again.
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr std::string_view UTF16_MARK = "\xff\xfe";

struct utf16_converted {
    std::size_t written;  // UTF-8 bytes put at out
    std::size_t used;     // bytes of raw taken
};

// Converts raw, UTF-16LE, to UTF-8 at out, which has room for 3 bytes for
// every 2 of raw. A unit cut short, or a high surrogate whose low one is
// still to come, is left for the next call unless last says there is no
// more; then, as a lone surrogate always is, it becomes U+FFFD.
utf16_converted utf16_to_utf8(const unsigned char* raw, std::size_t size, char* out,
                              bool last);

// Converts UTF-8 text to UTF-16LE at out, which has room for 2 bytes for
// every byte of text; returns the bytes written. What is not UTF-8
// becomes U+FFFD.
std::size_t utf8_to_utf16(std::string_view text, unsigned char* out);
