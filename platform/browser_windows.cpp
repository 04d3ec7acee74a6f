#include "platform/browser.h"

#include <array>
#include <cerrno>
#include <cstdint>

#include <windows.h>
#include <shellapi.h>

int open_in_browser(const char* path)
{
    std::array<wchar_t, 4096> wide{};
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.data(),
                            static_cast<int>(wide.size())) <= 0)
        return ENAMETOOLONG;
    // More than 32: the file's handler (the default browser, for .html)
    // was started with it.
    const auto started = reinterpret_cast<std::intptr_t>(
        ShellExecuteW(nullptr, L"open", wide.data(), nullptr, nullptr, SW_SHOWNORMAL));
    return started > 32 ? 0 : PAGE_NOT_OPENED;
}
