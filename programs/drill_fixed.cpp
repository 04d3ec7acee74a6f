// drill_fixed: the arithmetic drill with the generator left unseeded, so
// every run asks the same ten questions in the same order.
#include "drill/drill.h"

int main()
{
    const drill_io io = standard_drill_io();
    run_drill(io);
    return exit_status(io);
}
