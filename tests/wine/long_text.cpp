// Writes one long text through the console, as the drill writes its
// texts: 40 lines of 38 characters 错 and a line feed. A line is 77 bytes,
// so the characters start at even offsets in one line and at odd ones in
// the next: a piece of a fixed size ends inside a character somewhere.
#include <array>
#include <cstdio>

#include "text/encoded_text.h"
#include "platform/console.h"

namespace {

constexpr int LINES = 40;
constexpr int CHARACTERS_PER_LINE = 38;

std::array<char, LINES * (CHARACTERS_PER_LINE * 2 + 1) + 1> text{};

}  // namespace

int main()
{
    const char* character = both_encodings<"错">().gbk;
    std::size_t at = 0;
    for (int line = 0; line < LINES; ++line) {
        for (int k = 0; k < CHARACTERS_PER_LINE; ++k) {
            text[at++] = character[0];
            text[at++] = character[1];
        }
        text[at++] = '\n';
    }
    const console_output output = open_console_output();
    output.write(stdout, text.data());
    return std::fflush(stdout) == 0 ? 0 : 1;
}
