// The console on Windows: the console runtime's own key read, and the
// console's code page for the texts.
#include <array>
#include <cstring>

#include <conio.h>
#include <io.h>
#include <windows.h>

#include "platform/console.h"
#include "platform/locale_environment.h"

namespace {

constexpr UINT GBK_CODE_PAGE = 936;

// The console (or file) behind a stream: standard output or standard error.
HANDLE handle_of(std::FILE* stream)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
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
    if (!is_console(handle_of(out))) {
        write_bytes(out, gbk);
        return;
    }
    std::fflush(out);
    DWORD written = 0;
    WriteFile(handle_of(out), gbk, static_cast<DWORD>(std::strlen(gbk)),
              &written, nullptr);
}

// For a console that shows another code page: the same characters, handed
// over as UTF-16, so no console setting needs changing (or restoring).
void write_wide(std::FILE* out, const char* gbk)
{
    if (!is_console(handle_of(out))) {
        write_bytes(out, gbk);
        return;
    }
    std::array<wchar_t, 1024> wide{};
    const int length = MultiByteToWideChar(GBK_CODE_PAGE, 0, gbk, -1,
                                           wide.data(),
                                           static_cast<int>(wide.size()));
    std::fflush(out);
    DWORD written = 0;
    if (length > 1)  // the count includes the NUL
        WriteConsoleW(handle_of(out), wide.data(),
                      static_cast<DWORD>(length - 1), &written, nullptr);
}

}  // namespace

// Redirected output is a GBK file, as held. A console that shows code page
// 936 takes the GBK bytes as held too; any other is given the characters.
// Each write looks at its own stream, which may be a console when the
// other is redirected.
console_output open_console_output()
{
    if (GetConsoleOutputCP() == GBK_CODE_PAGE)
        return {text_encoding::gbk, write_console_bytes};
    return {text_encoding::gbk, write_wide};
}

bool messages_in_chinese()
{
    if (const char* name = locale_from_environment("LC_MESSAGES"))
        return names_chinese(name);
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
}

// The C runtime's reasons are in English only.
const char* system_reason(int error, bool /*translated*/,
                          text_encoding /*encoding*/)
{
    return std::strerror(error);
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
