// The console on POSIX systems: the texts follow the locale's character
// set. The key read is in key_read_posix.cpp.
#include <clocale>
#include <cstring>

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

bool console_of_its_own()
{
    return false;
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
    const bool carried = translated &&
                         encoding != text_encoding::gbk_ascii_signs &&
                         std::setlocale(LC_CTYPE, "") != nullptr &&
                         encoding_for_codeset(nl_langinfo(CODESET)) == encoding;
    std::setlocale(LC_MESSAGES, carried ? "" : "C");
    return std::strerror(error);
}
