// drill_fixed: the arithmetic drill with the generator left unseeded, so
// every run asks the same ten questions in the same order.
#include "app/program.h"

int main(int argc, char** argv)
{
    return drill_main(argc, argv, "drill_fixed", [] {});
}
