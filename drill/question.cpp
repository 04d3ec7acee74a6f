#include "drill/drill.h"
#include "drill/texts.h"

namespace {

constexpr std::array<char, 2> OPERATOR_SYMBOLS = {'+', '-'};

// Always three draws, in this order, whether or not the candidate is kept,
// so that a given sequence of values always yields the same questions.
question draw_candidate(generator gen)
{
    question q{};  // zero-filled, text included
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

// The text "%d %c %d = \n" gives, built by hand: printf would be most of
// the cost of a whole drill. Operands below 51 in size leave the text well
// inside its buffer, and the rest of it stays zero.
void format_text(question& q)
{
    char* at = put_decimal(q.text.data(), q.left);
    *at++ = ' ';
    *at++ = OPERATOR_SYMBOLS[static_cast<std::size_t>(q.op_index)];
    *at++ = ' ';
    at = put_decimal(at, q.right);
    for (const char c : {' ', '=', ' ', '\n'})
        *at++ = c;
}

// Only the slots below question_no belong to this run so far. Every text
// is zero-filled past its end, so equal slots are equal strings.
bool asked_before(const question_log_slots& log, std::size_t question_no)
{
    for (std::size_t k = 0; k < question_no; ++k) {
        if (log[k] == log[question_no])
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
