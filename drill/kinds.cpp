#include "drill/kinds.h"

std::optional<op_kind> kind_of(char op)
{
    for (const kind_rule& rule : KINDS) {
        if (rule.letters.find(op) != std::string_view::npos)
            return rule.kind;
    }
    return std::nullopt;
}

bool valid_ops(std::string_view ops)
{
    for (const char op : ops) {
        if (!kind_of(op))
            return false;
    }
    return !ops.empty();
}
