// drill_seeded: the arithmetic drill seeded from the calendar clock, so
// runs started in different seconds ask different questions.
#include <cstdlib>
#include <ctime>

#include "app/program.h"

int main(int argc, char** argv)
{
    return drill_main(argc, argv, "drill_seeded", [] {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
    });
}
