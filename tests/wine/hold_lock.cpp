// Holds the record's lock as another drill ending would: opens the file
// named by its argument, takes the lock, says so on standard output, and
// keeps it until a line (or the end) arrives on standard input.
#include <cstdio>

#include "platform/record_file.h"

int main(int argc, char** argv)
{
    record_file file;
    if (argc != 2 || open_record_file(argv[1], file) != 0 ||
        lock_record_file(file, true) != 0)
        return 1;
    std::puts("locked");
    std::fflush(stdout);
    std::getchar();
    return close_record_file(file) == 0 ? 0 : 1;
}
