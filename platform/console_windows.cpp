// The console on Windows: the console runtime's own key read.
#include <conio.h>

#include "platform/console.h"

text_encoding console_text_encoding()
{
    return text_encoding::gbk;
}

int read_key()
{
    return _getch();
}
