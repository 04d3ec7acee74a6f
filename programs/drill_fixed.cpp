// drill_fixed: the arithmetic drill with the generator left unseeded, so
// every run asks the same ten questions in the same order.
#include "drill/drill.h"

int main()
{
    run_drill(standard_drill_io());
    return 0;
}
