// The console on POSIX systems: the texts follow the locale's character
// set. The key read is in key_read_posix.cpp.
#include <algorithm>
#include <clocale>
#include <cstring>
#include <string_view>

#include <langinfo.h>

#include "platform/console.h"
#include "platform/locale_environment.h"

namespace {

bool names_c_locale(const char* name)
{
    if (name == nullptr)
        return true;
    const std::string_view locale = name;
    return locale == "C" || locale == "POSIX";
}

bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (lower(a[k]) != lower(b[k]))
            return false;
    }
    return true;
}

// A locale that is not installed still names its character set: the part
// after the dot and before any @, or the whole name (macOS sends
// LC_CTYPE=UTF-8 over ssh).
bool names_utf8(std::string_view locale)
{
    const std::size_t dot = locale.find('.');
    if (dot != std::string_view::npos)
        locale.remove_prefix(dot + 1);
    const std::string_view codeset(locale.data(),
                                   std::min(locale.find('@'), locale.size()));
    return equal_ignoring_case(codeset, "UTF-8") ||
           equal_ignoring_case(codeset, "utf8");
}

// The drill's texts are already in the locale's character set: GB2312 is
// a part of GBK, and GB18030 holds GBK whole.
bool codeset_carries(text_encoding encoding)
{
    const std::string_view codeset = nl_langinfo(CODESET);
    if (encoding == text_encoding::utf8)
        return codeset == "UTF-8";
    return codeset == "GBK" || codeset == "GB18030" || codeset == "GB2312";
}

}  // namespace

// The texts follow the locale's character set, as a terminal does. The C
// locale, the usual one for scripts and services, is known without loading.
console_output open_console_output()
{
    const char* name = locale_from_environment("LC_CTYPE");
    if (names_c_locale(name))
        return {text_encoding::gbk, write_bytes};
    const bool utf8 = std::setlocale(LC_CTYPE, "") != nullptr
        ? std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0
        : names_utf8(name);
    return {utf8 ? text_encoding::utf8 : text_encoding::gbk, write_bytes};
}

bool messages_in_chinese()
{
    const char* name = locale_from_environment("LC_MESSAGES");
    return name != nullptr && names_chinese(name);
}

// The locale's messages are loaded only now that a failure is to be said,
// so that a run without one loads no more locale data than its texts need.
// strerror converts its translation to LC_CTYPE's character set, which is
// taken from the environment too and must be the one the drill writes in.
const char* system_reason(int error, bool translated, text_encoding encoding)
{
    const bool carried = translated && std::setlocale(LC_CTYPE, "") != nullptr &&
                         codeset_carries(encoding);
    std::setlocale(LC_MESSAGES, carried ? "" : "C");
    return std::strerror(error);
}
