// The console on POSIX systems: the texts follow the locale's character
// set. The key read is in key_read_posix.cpp.
#include <clocale>

#include <langinfo.h>

#include "platform/console.h"
#include "platform/locale_charset.h"
#include "platform/locale_environment.h"

// The texts follow the locale's character set, as a terminal does. The C
// locale, the usual one for scripts and services, is known without loading.
console_output open_console_output()
{
    const char* name = locale_from_environment("LC_CTYPE");
    if (name == nullptr)
        return {text_encoding::gbk, write_bytes};
    if (names_c_locale(name) || std::setlocale(LC_CTYPE, "") == nullptr)
        return {encoding_for_locale_name(name), write_bytes};
    return {encoding_for_codeset(nl_langinfo(CODESET)), write_bytes};
}

bool messages_in_chinese()
{
    const char* name = locale_from_environment("LC_MESSAGES");
    return name != nullptr && names_chinese(name);
}
