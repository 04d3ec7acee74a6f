// Which of the drill's encodings suits a locale's character set, known by
// its name: as nl_langinfo(CODESET) gives it for an installed locale, or
// as the locale's own name spells it when the locale is not installed.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/console.h"

constexpr bool equal_ignoring_case(std::string_view a, std::string_view b)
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

constexpr bool names_c_locale(std::string_view locale)
{
    return locale == "C" || locale == "POSIX";
}

// Each name as the standards spell it and as glibc does, without the
// hyphen ("utf8", as `locale -a` lists zh_CN.utf8), in any case. EUC-CN is
// GB2312 under another name; both are GBK for every character the texts
// use.
constexpr std::array<std::string_view, 2> UTF8_NAMES = {"UTF-8", "UTF8"};
constexpr std::array<std::string_view, 5> GB_NAMES = {"GBK", "GB18030", "GB2312",
                                                      "EUC-CN", "EUCCN"};

constexpr bool is_one_of(std::string_view name, const auto& names)
{
    for (const std::string_view n : names) {
        if (equal_ignoring_case(name, n))
            return true;
    }
    return false;
}

constexpr text_encoding encoding_for_codeset(std::string_view codeset)
{
    if (is_one_of(codeset, UTF8_NAMES))
        return text_encoding::utf8;
    if (is_one_of(codeset, GB_NAMES))
        return text_encoding::gbk;
    return text_encoding::gbk_ascii_signs;
}

// A locale that is not installed still names its character set: the part
// after the dot and before any @, or the whole name (macOS sends
// LC_CTYPE=UTF-8 over ssh). The C locale keeps the GBK console.
constexpr text_encoding encoding_for_locale_name(std::string_view locale)
{
    if (names_c_locale(locale))
        return text_encoding::gbk;
    if (const std::size_t dot = locale.find('.'); dot != std::string_view::npos)
        locale.remove_prefix(dot + 1);
    if (const std::size_t at = locale.find('@'); at != std::string_view::npos)
        locale.remove_suffix(locale.size() - at);
    return encoding_for_codeset(locale);
}
