// One question put to the learner: its three attempts and their points.
#include <cerrno>
#include <string_view>

#include "drill/answer_input.h"
#include "drill/drill.h"
#include "platform/stream.h"
#include "text/decimal.h"
#include "text/drill_texts.h"
#include "text/voice.h"
#include "text/write.h"

namespace {

constexpr std::array<int, MAX_ATTEMPTS> ATTEMPT_POINTS = {10, 7, 5};

// The learner must see everything so far before being asked to type; if
// that cannot be written, nobody is there to answer and nothing is read.
bool answered_right(const question& q, drill_io& io)
{
    if (stream_flush(io.out) != 0 || stream_failed(io.out))
        return false;
    const bool failed_before = io.in.failed;
    const attempt entered = read_attempt(io.in, io.speaker.output.encoding);
    // Said once, as it happens, while errno still tells why; the remaining
    // attempts then fail at once, as at the end of the input.
    if (!failed_before && io.in.failed) {
        const int error = errno;
        say(io.speaker, MESSAGES.cannot_read, {reason_value(io.speaker, error)});
    }
    if (entered.read && io.observer.attempt_read != nullptr)
        io.observer.attempt_read(io.observer.context, entered);
    return entered.number && *entered.number == q.expected;
}

// × and ÷ are not ASCII, so the text goes out the way the console takes
// texts; its line feed goes through the stream, which gives a Windows
// console the line end it expects.
void write_question(const question& q, const drill_io& io)
{
    std::string_view text = q.text.data();
    text.remove_suffix(1);  // the text ends in '\n'
    write_text_line(io.speaker.output, io.out, text);
    stream_putc('\n', io.out);
}

int put_to_learner(const question& q, drill_io& io)
{
    const drill_texts& texts = texts_for(io.speaker.output.encoding);
    write_question(q, io);
    write_text_line(io.speaker.output, io.out, texts.enter_result);
    if (io.observer.question_shown != nullptr)
        io.observer.question_shown(io.observer.context, q);

    for (std::size_t n = 0; n < ATTEMPT_POINTS.size(); ++n) {
        if (n > 0)
            write_text_line(io.speaker.output, io.out, texts.wrong_try_again);
        if (answered_right(q, io)) {
            write_text_line(io.speaker.output, io.out, texts.correct);
            return ATTEMPT_POINTS[n];
        }
    }
    io.speaker.output.write(io.out, texts.wrong_answer_is);
    std::array<char, 16> result{};
    put_decimal(result.data(), q.expected);
    write_line(io.out, result.data());
    return 0;
}

}  // namespace

int ask_question(const question& q, drill_io& io)
{
    const int points = put_to_learner(q, io);
    if (io.observer.question_ended != nullptr)
        io.observer.question_ended(io.observer.context, points);
    return points;
}
