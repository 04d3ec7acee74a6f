#include <string_view>

#include "drill/drill.h"
#include "text/decimal.h"
#include "text/encoded_text.h"

namespace {

std::string_view sign_in(op_kind kind, text_encoding encoding)
{
    const kind_rule& rule = rule_of(kind);
    if (encoding == text_encoding::gbk_ascii_signs)
        return rule.ascii_sign;
    return in_encoding(rule.sign, encoding);
}

// Always three draws, in this order, whether or not the candidate is kept,
// so that a given sequence of values always yields the same questions: the
// first two make the numbers by the kind's rule, the third picks the kind
// from ops as given.
question draw_candidate(generator gen, const drill_settings& settings)
{
    const int first = gen.draw(gen.context);
    const int second = gen.draw(gen.context);
    const int third = gen.draw(gen.context);
    const auto pick = static_cast<std::size_t>(third) % settings.ops.size();
    // The settings hold only valid ops; addition stands in for any other.
    const op_kind kind = kind_of(settings.ops[pick]).value_or(op_kind::addition);
    const kind_rule& rule = rule_of(kind);
    const fact f = rule.drawn(first, second, settings.range);

    question q{};  // zero-filled, text included
    q.kind = kind;
    q.left = f.left;
    q.right = f.right;
    return q;
}

// The text "%d %s %d = \n" gives, built by hand: printf would be most of
// the cost of a whole drill. The longest, "1000000 ÷ 1000 = \n", just fits.
// Inline, so that the drill's own make_question keeps it inlined beside
// question_of's call.
inline void format_text(question& q, text_encoding encoding)
{
    char* at = put_decimal(q.text.data(), q.left);
    *at++ = ' ';
    for (const char c : sign_in(q.kind, encoding))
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

}  // namespace

question make_question(question_log_slots& question_log, int question_no,
                       generator gen, const drill_settings& settings,
                       text_encoding encoding)
{
    for (;;) {
        question q = draw_candidate(gen, settings);
        const kind_rule& rule = rule_of(q.kind);
        if (!rule.allowed(q.left, q.right, settings.range))
            continue;
        q.expected = rule.result(q.left, q.right);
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
        if (source.classify(source.context, {q.left, q.kind, q.right}) == wanted)
            return q;
    }
}

question question_of(const fact& f, text_encoding encoding)
{
    question q{};
    q.left = f.left;
    q.right = f.right;
    q.kind = f.kind;
    q.expected = rule_of(f.kind).result(f.left, f.right);
    format_text(q, encoding);
    return q;
}

// A kind named twice (or as x and *) adds no new questions.
kind_ranges ranges_of(const drill_settings& settings)
{
    kind_ranges ranges{};
    for (const char op : settings.ops) {
        if (const std::optional<op_kind> kind = kind_of(op))
            ranges[static_cast<std::size_t>(*kind)] = settings.range;
    }
    return ranges;
}

long question_count(const kind_ranges& ranges)
{
    long count = 0;
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        if (ranges[k] > 0)
            count += KINDS[k].count(ranges[k]);
    }
    return count;
}

bool in_ranges(const fact& f, const kind_ranges& ranges)
{
    const int range = ranges[static_cast<std::size_t>(f.kind)];
    return range > 0 && numbers_allowed(f, range);
}

long question_count(const drill_settings& settings)
{
    return question_count(ranges_of(settings));
}

int smallest_range(std::string_view ops)
{
    for (int n = RANGE_MIN; n <= RANGE_MAX; ++n) {
        if (question_count({n, ops}) >= QUESTION_COUNT)
            return n;
    }
    return 0;
}
