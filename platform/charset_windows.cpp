// GBK and UTF-8 on Windows, through the system's code page 936 rather
// than the runtime's locale.
#include <array>
#include <cstddef>
#include <cstring>

#include <windows.h>

#include "platform/charset.h"

namespace {

constexpr UINT GBK_CODE_PAGE = 936;

}  // namespace

// The arguments are UTF-8 here, so this serves only a GBK text from
// elsewhere. A GBK character of n bytes is at most n UTF-16 units and at
// least n UTF-8 bytes, so a text longer than size never fits.
long long gbk_to_utf8(std::string_view text, char* out, std::size_t size)
{
    std::array<wchar_t, 1024> wide{};
    if (text.empty())
        return 0;
    if (text.size() > size || text.size() > wide.size())
        return -1;
    const int units = MultiByteToWideChar(GBK_CODE_PAGE, MB_ERR_INVALID_CHARS, text.data(),
                                          static_cast<int>(text.size()), wide.data(),
                                          static_cast<int>(wide.size()));
    if (units <= 0)
        return -1;
    const std::size_t room = size < 4 * wide.size() ? size : 4 * wide.size();
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, out,
                                          static_cast<int>(room), nullptr, nullptr);
    return bytes > 0 ? bytes : -1;
}

namespace {

// How many bytes the UTF-8 character that begins with lead takes (1 for a
// byte that begins none, which the conversion then refuses).
std::size_t utf8_length(unsigned char lead)
{
    if (lead >= 0xf0U)
        return 4;
    if (lead >= 0xe0U)
        return 3;
    return lead >= 0xc0U ? 2 : 1;
}

// UTF-8 to GBK a character at a time, so that one GBK lacks (a surrogate
// pair's too) is told apart; Windows' nearest look-alikes are not taken
// for it. A character GBK lacks is a '?' where strict is not set, -1 where
// it is; so is one that does not fit.
long long utf8_to_code_page_936(std::string_view text, char* out, std::size_t size, bool strict)
{
    std::size_t written = 0;
    while (!text.empty()) {
        const std::size_t length = utf8_length(static_cast<unsigned char>(text[0]));
        if (length > text.size())
            return -1;
        std::array<wchar_t, 2> wide{};
        const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                              static_cast<int>(length), wide.data(),
                                              static_cast<int>(wide.size()));
        if (units <= 0)
            return -1;
        std::array<char, 2> gbk{};
        BOOL lacked = FALSE;
        const int bytes = WideCharToMultiByte(GBK_CODE_PAGE, WC_NO_BEST_FIT_CHARS, wide.data(),
                                              units, gbk.data(), static_cast<int>(gbk.size()),
                                              strict ? nullptr : "?", &lacked);
        const bool missing = lacked || bytes <= 0;
        if (missing && strict)
            return -1;
        const std::size_t n = missing ? 1 : static_cast<std::size_t>(bytes);
        if (written + n > size)
            return strict ? -1 : static_cast<long long>(written);
        std::memcpy(out + written, missing ? "?" : gbk.data(), n);
        written += n;
        text.remove_prefix(length);
    }
    return static_cast<long long>(written);
}

}  // namespace

// One '?' for a character GBK lacks, as iconv makes it on POSIX.
long long utf8_to_gbk(std::string_view text, char* out, std::size_t size)
{
    return utf8_to_code_page_936(text, out, size, false);
}

// Code page 936 is what gbk_to_utf8 reads on Windows already.
long long record_gbk_to_utf8(std::string_view text, char* out, std::size_t size)
{
    return gbk_to_utf8(text, out, size);
}

long long utf8_to_record_gbk(std::string_view text, char* out, std::size_t size)
{
    return utf8_to_code_page_936(text, out, size, true);
}
