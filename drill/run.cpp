// A whole drill: its ten questions, asked as drawn or as planned, the
// verdict, and the closing key.
#include "drill/drill.h"
#include "platform/stream.h"
#include "text/voice.h"
#include "text/write.h"

namespace {

// Asks the questions next gives, one by one, until the last or until the
// output is lost.
template <typename next_question>
void ask_questions(drill_state& state, drill_io& io, next_question next)
{
    do {
        state.score += ask_question(next(), io);
        ++state.question_no;
    } while (state.question_no != QUESTION_COUNT && !stream_failed(io.out));
}

}  // namespace

const char* verdict_for(int score)
{
    for (const verdict_row& row : VERDICT_TABLE) {
        if (score > row.more_than)
            return row.text;
    }
    return VERDICT_OTHERWISE;
}

int run_drill(drill_io io, const drill_settings& settings)
{
    drill_state state{};
    if (io.source == nullptr) {
        ask_questions(state, io, [&] {
            return make_question(state.question_log, state.question_no, io.gen,
                                 settings, io.speaker.output.encoding);
        });
    } else {
        // Spaced, the ten are chosen together before the first is asked.
        std::array<question, QUESTION_COUNT> planned{};
        plan_questions(*io.source, io.gen, settings, io.speaker.output.encoding,
                       state.question_log, planned);
        ask_questions(state, io, [&] {
            return planned[static_cast<std::size_t>(state.question_no)];
        });
    }

    write_line(io.out, verdict_for(state.score));
    // With the output lost (a full disk, a closed pipe) the learner sees
    // nothing, so there is nothing to wait for; why is said at once.
    // A drill is kept in the record only once its verdict has been seen.
    if (output_delivered(io.speaker, io.out)) {
        if (io.observer.drill_ended != nullptr)
            io.observer.drill_ended(io.observer.context);
        io.read_key();
    }
    return state.score;
}
