#include <string_view>

#include "drill/drill.h"
#include "drill/encoded_text.h"
#include "drill/texts.h"

namespace {

// The signs taught at school, and the ones for a console that can show
// neither form of × and ÷.
struct op_sign {
    encoded_text school;
    std::string_view ascii;
};
constexpr std::array<op_sign, OP_KIND_COUNT> OP_SIGNS = {{
    {both_encodings<"+">(), "+"},
    {both_encodings<"-">(), "-"},
    {both_encodings<"×">(), "x"},
    {both_encodings<"÷">(), "/"},
}};

std::string_view sign_in(op_kind kind, text_encoding encoding)
{
    const op_sign& sign = OP_SIGNS[static_cast<std::size_t>(kind)];
    if (encoding == text_encoding::gbk_ascii_signs)
        return sign.ascii;
    return in_encoding(sign.school, encoding);
}

// Always three draws, in this order, whether or not the candidate is kept,
// so that a given sequence of values always yields the same questions: the
// first two make the numbers, the third picks the kind from ops as given.
// Each kind's rule, with n the range:
//   a + b and a - b: a and b from 0 to n; kept if the result is too;
//   a × b:           a and b from 0 to n; always kept;
//   a ÷ b:           the quotient (first) from 0 to n and the divisor
//                    (second) from 1 to n, so that it comes out exact.
question draw_candidate(generator gen, const drill_settings& settings)
{
    const int n = settings.range;
    const int first = gen.draw(gen.context);
    const int second = gen.draw(gen.context);
    const int third = gen.draw(gen.context);
    const auto pick = static_cast<std::size_t>(third) % settings.ops.size();
    // The settings hold only valid ops; addition stands in for any other.
    const op_kind kind = kind_of(settings.ops[pick]).value_or(op_kind::addition);

    question q{};  // zero-filled, text included
    q.op_index = kind;
    q.left = first % (n + 1);
    q.right = second % (n + 1);
    switch (kind) {
    case op_kind::addition: q.expected = q.left + q.right; break;
    case op_kind::subtraction: q.expected = q.left - q.right; break;
    case op_kind::multiplication: q.expected = q.left * q.right; break;
    case op_kind::division:
        q.right = second % n + 1;
        q.expected = q.left;
        q.left = q.expected * q.right;
        break;
    }
    return q;
}

bool in_range(const question& q, const drill_settings& settings)
{
    switch (q.op_index) {
    case op_kind::addition:
    case op_kind::subtraction:
        return q.expected >= 0 && q.expected <= settings.range;
    case op_kind::multiplication:
    case op_kind::division: break;
    }
    return true;
}

// The text "%d %s %d = \n" gives, built by hand: printf would be most of
// the cost of a whole drill. The longest, "1000000 ÷ 1000 = \n", just fits.
// Inline, so that the drill's own make_question keeps it inlined beside
// question_of's call.
inline void format_text(question& q, text_encoding encoding)
{
    char* at = put_decimal(q.text.data(), q.left);
    *at++ = ' ';
    for (const char c : sign_in(q.op_index, encoding))
        *at++ = c;
    *at++ = ' ';
    at = put_decimal(at, q.right);
    for (const char c : {' ', '=', ' ', '\n'})
        *at++ = c;
}

constexpr std::size_t digits(long value)
{
    return value < 10 ? 1 : 1 + digits(value / 10);
}
static_assert(digits(long{RANGE_MAX} * RANGE_MAX) + 1 + 2 + 1 +
                      digits(RANGE_MAX) + 4 + 1 <=
                  QUESTION_TEXT_SIZE,
              "the longest question text does not fit");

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

// How many different questions one kind allows with numbers up to n.
long count_of_kind(op_kind kind, long n)
{
    switch (kind) {
    case op_kind::addition:
    case op_kind::subtraction: return (n + 1) * (n + 2) / 2;
    case op_kind::multiplication: return (n + 1) * (n + 1);
    case op_kind::division: return n * (n + 1);
    }
    return 0;
}

}  // namespace

question make_question(question_log_slots& question_log, int question_no,
                       generator gen, const drill_settings& settings,
                       text_encoding encoding)
{
    for (;;) {
        question q = draw_candidate(gen, settings);
        if (!in_range(q, settings))
            continue;
        format_text(q, encoding);
        const auto slot = static_cast<std::size_t>(question_no);
        question_log[slot] = q.text;
        if (!asked_before(question_log, slot))
            return q;
    }
}

// The first candidate that keeps to the rules and is of the class wanted:
// each candidate takes its three draws whichever test it fails. Built on
// the drill's own make_question, which stays as it was.
question make_question(question_log_slots& question_log, int question_no,
                       generator gen, const drill_settings& settings,
                       text_encoding encoding, const question_source& source,
                       fact_class wanted)
{
    for (;;) {
        const question q =
            make_question(question_log, question_no, gen, settings, encoding);
        if (source.classify(source.context, {q.left, q.op_index, q.right}) == wanted)
            return q;
    }
}

question question_of(const fact& f, text_encoding encoding)
{
    question q{};
    q.left = f.left;
    q.right = f.right;
    q.op_index = f.kind;
    switch (f.kind) {
    case op_kind::addition: q.expected = f.left + f.right; break;
    case op_kind::subtraction: q.expected = f.left - f.right; break;
    case op_kind::multiplication: q.expected = f.left * f.right; break;
    case op_kind::division: q.expected = f.right == 0 ? 0 : f.left / f.right; break;
    }
    format_text(q, encoding);
    return q;
}

std::optional<op_kind> kind_of(char op)
{
    switch (op) {
    case '+': return op_kind::addition;
    case '-': return op_kind::subtraction;
    case 'x':
    case '*': return op_kind::multiplication;
    case '/': return op_kind::division;
    default: return std::nullopt;
    }
}

bool valid_ops(std::string_view ops)
{
    for (const char op : ops) {
        if (!kind_of(op))
            return false;
    }
    return !ops.empty();
}

// A kind named twice (or as x and *) adds no new questions.
long question_count(const drill_settings& settings)
{
    std::array<bool, OP_KIND_COUNT> named{};
    long count = 0;
    for (const char op : settings.ops) {
        const std::optional<op_kind> kind = kind_of(op);
        if (!kind || named[static_cast<std::size_t>(*kind)])
            continue;
        named[static_cast<std::size_t>(*kind)] = true;
        count += count_of_kind(*kind, settings.range);
    }
    return count;
}

int smallest_range(std::string_view ops)
{
    for (int n = RANGE_MIN; n <= RANGE_MAX; ++n) {
        if (question_count({n, ops}) >= QUESTION_COUNT)
            return n;
    }
    return 0;
}
