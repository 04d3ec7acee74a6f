/*
 * Checks a string of operation letters against the table behind kind_of.
 */
#include "drill/kinds.h"

bool valid_ops(std::string_view ops)
{
    for (const char op : ops) {
        if (!kind_of(op))
            return false;
    }
    // Empty must fail, as draw_candidate takes a remainder by ops.size().
    return !ops.empty();
}
