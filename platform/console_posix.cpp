// The console on POSIX systems: the texts follow the locale's character
// set. The key read is in key_read_posix.cpp.
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <langinfo.h>

#include "platform/console.h"

namespace {

// The locale LC_CTYPE would be set from: the first of these that is set
// and not empty.
const char* ctype_locale_name()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* name = std::getenv(variable);
        if (name != nullptr && name[0] != '\0')
            return name;
    }
    return nullptr;
}

bool names_c_locale(const char* name)
{
    if (name == nullptr)
        return true;
    const std::string_view locale = name;
    return locale == "C" || locale == "POSIX";
}

}  // namespace

// The texts follow the locale's character set, as a terminal does. The C
// locale, the usual one for scripts and services, is known without loading.
console_output open_console_output()
{
    if (names_c_locale(ctype_locale_name()) ||
        std::setlocale(LC_CTYPE, "") == nullptr)
        return {text_encoding::gbk, write_bytes};
    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    return {utf8 ? text_encoding::utf8 : text_encoding::gbk, write_bytes};
}
