// Conversions between the GB code a console speaks and UTF-8, the form a
// record keeps names in. Each is a whole text at once, into a buffer the
// caller gives; nothing is allocated.
#pragma once

#include <cstddef>
#include <string_view>

// Converts text from the GB code the console speaks (GBK, or the locale's
// GB18030 or GB2312) to UTF-8, at most size bytes of it into out. Returns
// the bytes written, or -1 if text is not valid there or does not fit.
long long gbk_to_utf8(std::string_view text, char* out, std::size_t size);

// Converts UTF-8 text to GBK, at most size bytes of it into out, a
// character GBK does not have as '?' (every character past ASCII, where
// the C library has no converter). Returns the bytes written, or -1 if
// text is not UTF-8.
long long utf8_to_gbk(std::string_view text, char* out, std::size_t size);

// The same two for a record a spreadsheet saved in GBK (code page 936),
// whatever the console speaks, and strictly: -1 where text is not valid in
// its code, a character has no place in the other, or it does not fit.
long long record_gbk_to_utf8(std::string_view text, char* out, std::size_t size);
long long utf8_to_record_gbk(std::string_view text, char* out, std::size_t size);
