// The command line on Windows: the runtime's argv holds the arguments in
// the ANSI code page, where a Chinese name or folder is lost outside a
// Chinese system, so they are read again from the wide command line.
#include <array>
#include <cstddef>
#include <cstdlib>

#include <windows.h>
#include <shellapi.h>

#include "platform/arguments.h"

namespace {

constexpr UINT GBK_CODE_PAGE = 936;

int utf8_size(const wchar_t* wide)
{
    return WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
}

// The arguments in UTF-8 after argv[0], in one block that lives for the
// program: the pointers, then the NUL-terminated texts.
char** utf8_arguments(wchar_t** wide, int count, char* first)
{
    std::size_t bytes = 0;
    for (int k = 1; k < count; ++k) {
        const int size = utf8_size(wide[k]);
        if (size <= 0)
            return nullptr;
        bytes += static_cast<std::size_t>(size);
    }
    const std::size_t pointers = static_cast<std::size_t>(count) + 1;
    auto** arguments = static_cast<char**>(std::malloc(pointers * sizeof(char*) + bytes));
    if (arguments == nullptr)
        return nullptr;
    char* text = reinterpret_cast<char*>(arguments + pointers);
    arguments[0] = first;
    for (int k = 1; k < count; ++k) {
        const int size = utf8_size(wide[k]);
        WideCharToMultiByte(CP_UTF8, 0, wide[k], -1, text, size, nullptr, nullptr);
        arguments[k] = text;
        text += size;
    }
    arguments[count] = nullptr;
    return arguments;
}

}  // namespace

void use_wide_arguments(int& argc, char**& argv)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return;
    char** arguments = count >= 1 ? utf8_arguments(wide, count, argv[0]) : nullptr;
    LocalFree(wide);
    if (arguments == nullptr)
        return;
    argc = count;
    argv = arguments;
}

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
