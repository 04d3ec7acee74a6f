// The console on Windows: the console runtime's own key read, and the
// console's code page for the texts.
#include <array>
#include <cstring>

#include <conio.h>
#include <windows.h>

#include "platform/console.h"

namespace {

constexpr UINT GBK_CODE_PAGE = 936;

HANDLE standard_output()
{
    return GetStdHandle(STD_OUTPUT_HANDLE);
}

bool is_console(HANDLE handle)
{
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// The C runtime would pass a console the bytes through its own locale,
// which for the "C" locale mangles every byte above 0x7f, so texts go to
// the console directly; stdio is flushed first to keep the order.
void write_console_bytes(std::FILE* out, const char* gbk)
{
    std::fflush(out);
    DWORD written = 0;
    WriteFile(standard_output(), gbk, static_cast<DWORD>(std::strlen(gbk)),
              &written, nullptr);
}

// For a console that shows another code page: the same characters, handed
// over as UTF-16, so no console setting needs changing (or restoring).
void write_wide(std::FILE* out, const char* gbk)
{
    std::array<wchar_t, 64> wide{};
    const int length = MultiByteToWideChar(GBK_CODE_PAGE, 0, gbk, -1,
                                           wide.data(),
                                           static_cast<int>(wide.size()));
    std::fflush(out);
    DWORD written = 0;
    if (length > 1)  // the count includes the NUL
        WriteConsoleW(standard_output(), wide.data(),
                      static_cast<DWORD>(length - 1), &written, nullptr);
}

}  // namespace

// Redirected output is a GBK file, as held. A console that shows code page
// 936 takes the GBK bytes as held too; any other is given the characters.
console_output open_console_output()
{
    if (!is_console(standard_output()))
        return {text_encoding::gbk, write_bytes};
    if (GetConsoleOutputCP() == GBK_CODE_PAGE)
        return {text_encoding::gbk, write_console_bytes};
    return {text_encoding::gbk, write_wide};
}

int read_key()
{
    // Without a console there is nobody to press a key.
    HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE)
        return -1;
    // Only a key pressed once the verdict is shown counts.
    FlushConsoleInputBuffer(input);
    CloseHandle(input);
    return _getch();
}
