// The command line on Windows: the runtime's argv holds the arguments in
// the ANSI code page, where a Chinese name or folder is lost outside a
// Chinese system, so they are read again from the wide command line.
#include <cstddef>
#include <cstdlib>

#include <windows.h>
#include <shellapi.h>

#include "platform/arguments.h"

namespace {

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
