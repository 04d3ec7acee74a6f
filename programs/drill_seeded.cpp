// drill_seeded: the arithmetic drill seeded from the calendar clock, so
// runs started in different seconds ask different questions.
#include <cstdlib>
#include <ctime>

#include "drill/drill.h"

int main()
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    const drill_io io = standard_drill_io();
    run_drill(io);
    return exit_status(io);
}
