// The console on Windows: the console runtime's own key read, and the
// console's code page for the texts.
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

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
void write_console_bytes(std::FILE* out, std::string_view gbk)
{
    if (!is_console(handle_of(out))) {
        write_bytes(out, gbk);
        return;
    }
    std::fflush(out);
    DWORD written = 0;
    WriteFile(handle_of(out), gbk.data(), static_cast<DWORD>(gbk.size()),
              &written, nullptr);
}

// The longest start of text, at most limit bytes, that ends with a whole
// character: a GBK lead byte keeps its trail byte.
std::size_t whole_characters(std::string_view text, std::size_t limit)
{
    std::size_t n = 0;
    while (n < text.size()) {
        const auto byte = static_cast<BYTE>(text[n]);
        const std::size_t length =
            IsDBCSLeadByteEx(GBK_CODE_PAGE, byte) && n + 1 < text.size() ? 2 : 1;
        if (n + length > limit)
            break;
        n += length;
    }
    return n;
}

// For a console that shows another code page: the same characters, handed
// over as UTF-16, so no console setting needs changing (or restoring). A
// text of any length goes in pieces that each fit the buffer: every
// character of code page 936 is one UTF-16 unit, so a piece of at most as
// many bytes as the buffer has units always fits.
void write_wide(std::FILE* out, std::string_view gbk)
{
    HANDLE console = handle_of(out);
    if (!is_console(console)) {
        write_bytes(out, gbk);
        return;
    }
    std::fflush(out);
    std::array<wchar_t, 1024> wide{};
    while (!gbk.empty()) {
        const std::size_t piece = whole_characters(gbk, wide.size());
        const int length =
            MultiByteToWideChar(GBK_CODE_PAGE, 0, gbk.data(), static_cast<int>(piece),
                                wide.data(), static_cast<int>(wide.size()));
        DWORD written = 0;
        if (length > 0)
            WriteConsoleW(console, wide.data(), static_cast<DWORD>(length),
                          &written, nullptr);
        gbk.remove_prefix(piece);
    }
}

// The longest start of utf8, at most limit bytes, that ends with a whole
// character (or with a byte that is no character's part).
std::size_t whole_utf8_characters(std::string_view utf8, std::size_t limit)
{
    if (utf8.size() <= limit)
        return utf8.size();
    std::size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xc0U) == 0x80U)
        --n;
    return n > 0 ? n : limit;
}

// A value the wide command line gave, in UTF-8: a console is given its
// characters as UTF-16, whatever code page it shows; redirected output
// is GBK, as the texts around the value are. A character of n UTF-8 bytes
// is at most n UTF-16 units, each at most two GBK bytes.
void write_utf8(std::FILE* out, std::string_view utf8)
{
    HANDLE console = handle_of(out);
    const bool to_console = is_console(console);
    if (to_console)
        std::fflush(out);
    std::array<wchar_t, 512> wide{};
    std::array<char, 2 * wide.size()> gbk{};
    while (!utf8.empty()) {
        const std::size_t piece = whole_utf8_characters(utf8, wide.size());
        const int length =
            MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(piece),
                                wide.data(), static_cast<int>(wide.size()));
        utf8.remove_prefix(piece);
        if (length <= 0)
            continue;
        if (to_console) {
            DWORD written = 0;
            WriteConsoleW(console, wide.data(), static_cast<DWORD>(length), &written, nullptr);
            continue;
        }
        const int bytes = WideCharToMultiByte(GBK_CODE_PAGE, 0, wide.data(), length, gbk.data(),
                                              static_cast<int>(gbk.size()), nullptr, nullptr);
        if (bytes > 0)
            write_bytes(out, {gbk.data(), static_cast<std::size_t>(bytes)});
    }
}

}  // namespace

// Redirected output is a GBK file, as held. A console that shows code page
// 936 takes the GBK bytes as held too; any other is given the characters.
// Each write looks at its own stream, which may be a console when the
// other is redirected.
console_output open_console_output()
{
    if (GetConsoleOutputCP() == GBK_CODE_PAGE)
        return {text_encoding::gbk, write_console_bytes, write_utf8};
    return {text_encoding::gbk, write_wide, write_utf8};
}

bool console_of_its_own()
{
    std::array<DWORD, 2> attached{};
    DWORD mode = 0;
    return GetConsoleProcessList(attached.data(), static_cast<DWORD>(attached.size())) == 1 &&
           GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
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
