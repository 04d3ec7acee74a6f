#include <cstring>

#include "drill/drill.h"

namespace {

constexpr std::array<char, 2> OPERATOR_SYMBOLS = {'+', '-'};

// Always three draws, in this order, whether or not the candidate is kept,
// so that a given sequence of values always yields the same questions.
question draw_candidate(generator gen)
{
    question q{};
    q.left = gen.draw(gen.context) % OPERAND_MODULUS;
    q.right = gen.draw(gen.context) % OPERAND_MODULUS;
    q.op_index = gen.draw(gen.context) % 2;
    q.expected = q.op_index == 0 ? q.left + q.right : q.left - q.right;
    return q;
}

bool in_range(const question& q)
{
    return q.expected >= 0 && q.expected <= RESULT_MAX;
}

void format_text(question& q)
{
    std::snprintf(q.text.data(), q.text.size(), "%d %c %d = \n", q.left,
                  OPERATOR_SYMBOLS[static_cast<std::size_t>(q.op_index)],
                  q.right);
}

// Only the slots below question_no belong to this run so far.
bool asked_before(const question_log_slots& log, std::size_t question_no)
{
    for (std::size_t k = 0; k < question_no; ++k) {
        if (std::strcmp(log[k].data(), log[question_no].data()) == 0)
            return true;
    }
    return false;
}

}  // namespace

question make_question(question_log_slots& question_log, int question_no,
                       generator gen)
{
    for (;;) {
        question q = draw_candidate(gen);
        if (!in_range(q))
            continue;
        format_text(q);
        const auto slot = static_cast<std::size_t>(question_no);
        question_log[slot] = q.text;
        if (!asked_before(question_log, slot))
            return q;
    }
}
