// Holds the record as another program would, until a line (or the end)
// arrives on standard input, having said so on standard output:
//   hold_lock PATH           takes the record's lock, as another drill
//                            ending would;
//   hold_lock --open PATH    keeps it open shared for reading only, as a
//                            spreadsheet that has the record open does.
#include <cstdio>
#include <cstring>

#include <windows.h>

#include "platform/record_file.h"

namespace {

void wait_for_a_line()
{
    std::fflush(stdout);
    std::getchar();
}

int hold_open(const char* path)
{
    wchar_t wide[MAX_PATH];
    if (MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, MAX_PATH) == 0)
        return 1;
    HANDLE file = CreateFileW(wide, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    std::puts("open");
    wait_for_a_line();
    return CloseHandle(file) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--open") == 0)
        return hold_open(argv[2]);
    record_file file;
    if (argc != 2 || open_record_file(argv[1], file) != 0 ||
        lock_record_file(file, true) != 0)
        return 1;
    std::puts("locked");
    wait_for_a_line();
    return close_record_file(file) == 0 ? 0 : 1;
}
