// The locale names the environment gives, read as setlocale(category, "")
// would read them: the same rule on every platform.
#pragma once

#include <cstdlib>
#include <string_view>

// The first of LC_ALL, the category's own variable and LANG that is set
// and not empty; nullptr if none is.
inline const char* locale_from_environment(const char* category_variable)
{
    for (const char* variable : {"LC_ALL", category_variable, "LANG"}) {
        const char* name = std::getenv(variable);
        if (name != nullptr && name[0] != '\0')
            return name;
    }
    return nullptr;
}

// Whether the locale's language is Chinese: the name is language, then
// perhaps _territory, .codeset and @modifier (or -region, as Windows
// writes it), so "zh_TW" is and "zhx_CN" is not.
inline bool names_chinese(const char* locale)
{
    const std::string_view name = locale;
    return name.starts_with("zh") &&
           (name.size() == 2 ||
            std::string_view("_.@-").find(name[2]) != std::string_view::npos);
}
