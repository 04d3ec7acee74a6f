// libFuzzer target: arbitrary bytes as the learner's input to a whole drill,
// in memory, with a fixed generator, once with the texts (and the reading
// of fullwidth forms) in GBK and once in UTF-8. It checks what a learner
// relies on from the output alone, with its own reading of the transcript.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "drill/drill.h"
#include "drill/texts.h"

namespace {

// A generator like the C library's, restarted for every input so that a
// given input always meets the same questions.
struct lcg {
    std::uint32_t state = 1;
};

int draw_lcg(void* context)
{
    auto* g = static_cast<lcg*>(context);
    g->state = g->state * 1103515245U + 12345U;
    return static_cast<int>((g->state >> 16U) & 0x7fffU);
}

int key_reads = 0;

int fake_read_key()
{
    ++key_reads;
    return 'k';
}

[[noreturn]] void fail(const char* what, std::string_view rest)
{
    std::fprintf(stderr, "invariant broken: %s at \"%.*s\"\n", what,
                 static_cast<int>(rest.size() > 80 ? 80 : rest.size()),
                 rest.data());
    std::abort();
}

// Reads the transcript front to back.
struct transcript {
    std::string_view rest;

    bool take(std::string_view text)
    {
        if (!rest.starts_with(text))
            return false;
        rest.remove_prefix(text.size());
        return true;
    }

    void expect(std::string_view text, const char* what)
    {
        if (!take(text))
            fail(what, rest);
    }

    int number(const char* what)
    {
        int value = 0;
        std::size_t n = 0;
        for (; n < rest.size() && n < 3 && rest[n] >= '0' && rest[n] <= '9'; ++n)
            value = value * 10 + (rest[n] - '0');
        if (n == 0)
            fail(what, rest);
        rest.remove_prefix(n);
        return value;
    }
};

std::string_view expected_verdict(int score)
{
    if (score >= 90)
        return "\nSMART\n";
    if (score >= 80)
        return "\nGOOD\n";
    if (score >= 70)
        return "\nOK\n";
    if (score >= 60)
        return "\nPASS\n";
    return "\nTRY AGAIN\n";
}

// One question's share of the transcript; returns its points.
int check_question(transcript& t, std::array<int, QUESTION_COUNT>& asked, int k,
                   const drill_texts& texts)
{
    const int left = t.number("left operand");
    const bool plus = t.take(" + ");
    if (!plus)
        t.expect(" - ", "operator");
    const int right = t.number("right operand");
    t.expect(" = \n\n", "question ending");
    const int result = plus ? left + right : left - right;
    if (left > 50 || right > 50 || result < 0 || result > 50)
        fail("question out of range", t.rest);
    const int key = (left * 51 + right) * 2 + (plus ? 0 : 1);
    for (int j = 0; j < k; ++j) {
        if (asked[static_cast<std::size_t>(j)] == key)
            fail("question repeated", t.rest);
    }
    asked[static_cast<std::size_t>(k)] = key;

    t.expect(texts.enter_result, "prompt");
    t.expect("\n", "prompt line end");
    constexpr std::array<int, 3> POINTS = {10, 7, 5};
    for (const int points : POINTS) {
        if (t.take(texts.correct)) {
            t.expect("\n", "feedback line end");
            return points;
        }
        if (points != POINTS.back()) {
            t.expect(texts.wrong_try_again, "feedback");
            t.expect("\n", "feedback line end");
        }
    }
    t.expect(texts.wrong_answer_is, "third miss");
    if (t.number("shown result") != result)
        fail("wrong result shown", t.rest);
    t.expect("\n", "third miss line end");
    return 0;
}

std::array<char, 8192> output;

void run_and_check(const std::uint8_t* data, std::size_t size,
                   text_encoding encoding)
{
    // fmemopen needs at least one byte; an empty file stands for none.
    std::FILE* in = size > 0
        ? fmemopen(const_cast<std::uint8_t*>(data), size, "r")
        : std::fopen("/dev/null", "r");
    output.fill('\0');
    std::FILE* out = fmemopen(output.data(), output.size(), "w");
    if (in == nullptr || out == nullptr)
        std::abort();

    lcg gen;
    key_reads = 0;
    const drill_io io = {in, out, stderr, {encoding, write_bytes},
                         {draw_lcg, &gen}, fake_read_key, "fuzz_drill"};
    const int score = run_drill(io);
    std::fclose(out);
    std::fclose(in);

    transcript t{std::string_view(output.data())};
    std::array<int, QUESTION_COUNT> asked{};
    int sum = 0;
    for (int k = 0; k < QUESTION_COUNT; ++k)
        sum += check_question(t, asked, k, texts_for(encoding));
    if (sum != score || score > 100)
        fail("score is not the sum of the points", t.rest);
    t.expect(expected_verdict(sum), "verdict");
    if (!t.rest.empty())
        fail("output after the verdict", t.rest);
    if (key_reads != 1)
        fail("the key was not read exactly once", t.rest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    run_and_check(data, size, text_encoding::gbk);
    run_and_check(data, size, text_encoding::utf8);
    return 0;
}
