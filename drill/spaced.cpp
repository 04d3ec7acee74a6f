// A drill whose questions a learner's record spaces: the facts due again
// come back, between questions drawn as every drill draws them.
#include <algorithm>

#include "drill/drill.h"

namespace {

constexpr auto slot(int k)
{
    return static_cast<std::size_t>(k);
}

// The drawn questions, in the order drawn, go into chosen after the due
// facts: each is checked against them all, so no question comes twice,
// even one drawn before a due fact that is asked after it.
void draw_rest(const question_source& source, generator gen,
               const drill_settings& settings, text_encoding encoding, int due,
               question_log_slots& log, std::array<question, QUESTION_COUNT>& chosen)
{
    const long long drawn = QUESTION_COUNT - due;
    const long long new_facts = std::min({NEW_FACTS_MAX, drawn, source.new_count});
    const long long not_due = std::min(drawn - new_facts, source.not_due_count);
    for (int k = due; k < QUESTION_COUNT; ++k) {
        const long long nth = k - due;
        if (nth < new_facts)
            chosen[slot(k)] = make_question(log, k, gen, settings, encoding, source,
                                            fact_class::new_fact);
        else if (nth < new_facts + not_due)
            chosen[slot(k)] = make_question(log, k, gen, settings, encoding, source,
                                            fact_class::not_due);
        else  // where the settings leave nothing else
            chosen[slot(k)] = make_question(log, k, gen, settings, encoding);
    }
}

}  // namespace

void plan_questions(const question_source& source, generator gen,
                    const drill_settings& settings, text_encoding encoding,
                    question_log_slots& question_log,
                    std::array<question, QUESTION_COUNT>& questions)
{
    const int due = std::clamp(source.due_count, 0, QUESTION_COUNT);
    std::array<question, QUESTION_COUNT> chosen{};
    question_log_slots log{};
    for (int k = 0; k < due; ++k) {
        chosen[slot(k)] = question_of(source.due[slot(k)], encoding);
        log[slot(k)] = chosen[slot(k)].text;
    }
    draw_rest(source, gen, settings, encoding, due, log, chosen);

    // A drawn one first, then a due one, while both last.
    const int drawn = QUESTION_COUNT - due;
    int next_due = 0;
    int next_drawn = 0;
    for (int k = 0; k < QUESTION_COUNT; ++k) {
        const bool take_drawn =
            next_drawn < drawn && (next_due == due || next_drawn <= next_due);
        questions[slot(k)] =
            take_drawn ? chosen[slot(due + next_drawn++)] : chosen[slot(next_due++)];
        question_log[slot(k)] = questions[slot(k)].text;
    }
}
