// GBK and UTF-8 on POSIX systems, through iconv: a name typed in a GB
// console arrives in the locale's GB code, or in GBK where the drill
// speaks GBK.
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>

#include <iconv.h>
#include <langinfo.h>

#include "platform/charset.h"
#include "platform/locale_charset.h"

namespace {

// The locale's own code where it is a GB one, which GB18030's four-byte
// characters need; GBK wherever else the drill speaks GBK.
const char* source_charset()
{
    if (std::setlocale(LC_CTYPE, "") == nullptr)
        return "GBK";
    const char* codeset = nl_langinfo(CODESET);
    return is_one_of(std::string_view(codeset), GB_NAMES) ? codeset : "GBK";
}

bool is_ascii(std::string_view text)
{
    return std::ranges::all_of(
        text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// iconv_open's failure is (iconv_t) -1, a pointer made from an integer.
bool opened(iconv_t convert)
{
    return convert != reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
}

// Where the C library has no converter, a name still shows its ASCII and
// one '?' for each other character, rather than nothing.
long long ascii_or_marks(std::string_view text, char* out, std::size_t size)
{
    std::size_t n = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xc0U) == 0x80U)
            continue;
        if (n == size)
            break;
        out[n++] = byte < 0x80U ? c : '?';
    }
    return static_cast<long long>(n);
}

}  // namespace

namespace {

const char* gbk()
{
    return "GBK";
}

const char* utf8()
{
    return "UTF-8";
}

// The whole text converted, or -1. ASCII is the same in every GB code and
// in UTF-8, and needs no conversion module (which a minimal system may
// lack), nor the charsets looked up.
long long convert_strictly(const char* (*to)(), const char* (*from)(), std::string_view text,
                           char* out, std::size_t size)
{
    if (is_ascii(text)) {
        if (text.size() > size)
            return -1;
        std::memcpy(out, text.data(), text.size());
        return static_cast<long long>(text.size());
    }
    iconv_t convert = iconv_open(to(), from());
    if (!opened(convert))
        return -1;
    char* in = const_cast<char*>(text.data());  // iconv does not write it
    std::size_t in_left = text.size();
    char* at = out;
    std::size_t out_left = size;
    const std::size_t done = iconv(convert, &in, &in_left, &at, &out_left);
    iconv_close(convert);
    if (done == static_cast<std::size_t>(-1) || in_left != 0)
        return -1;
    return at - out;
}

}  // namespace

long long gbk_to_utf8(std::string_view text, char* out, std::size_t size)
{
    return convert_strictly(utf8, source_charset, text, out, size);
}

long long utf8_to_gbk(std::string_view text, char* out, std::size_t size)
{
    if (is_ascii(text)) {
        const std::size_t n = text.size() < size ? text.size() : size;
        std::memcpy(out, text.data(), n);
        return static_cast<long long>(n);
    }
    iconv_t convert = iconv_open("GBK", "UTF-8");
    if (!opened(convert))
        return ascii_or_marks(text, out, size);
    char* in = const_cast<char*>(text.data());  // iconv does not write it
    std::size_t in_left = text.size();
    char* at = out;
    std::size_t out_left = size;
    while (in_left > 0 &&
           iconv(convert, &in, &in_left, &at, &out_left) == static_cast<std::size_t>(-1)) {
        if (errno != EILSEQ || out_left == 0)
            break;
        // A character GBK lacks: one '?' for all its bytes.
        *at++ = '?';
        --out_left;
        std::size_t skip = 1;
        while (skip < in_left && (static_cast<unsigned char>(in[skip]) & 0xc0U) == 0x80U)
            ++skip;
        in += skip;
        in_left -= skip;
    }
    iconv_close(convert);
    return at - out;
}

long long record_gbk_to_utf8(std::string_view text, char* out, std::size_t size)
{
    return convert_strictly(utf8, gbk, text, out, size);
}

long long utf8_to_record_gbk(std::string_view text, char* out, std::size_t size)
{
    return convert_strictly(gbk, utf8, text, out, size);
}
