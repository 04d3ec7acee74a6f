/*
 * Supplies the learner's texts in the run's encoding, both encodings being built at compile time,
 * and writes numbers and lines.
 */
#include "drill/texts.h"

#include <array>
#include <cstddef>

#include "drill/encoded_text.h"
#include "platform/stream.h"

namespace {

constexpr encoded_text ENTER_RESULT = both_encodings<"输入计算结果:">();
constexpr encoded_text CORRECT = both_encodings<"回答正确!">();
constexpr encoded_text WRONG_TRY_AGAIN = both_encodings<"错误,请重新回答:">();
// followed by the result and a line feed
constexpr encoded_text WRONG_ANSWER_IS = both_encodings<"错误,正确答案: ">();

}  // namespace

drill_texts texts_for(text_encoding encoding)
{
    return {
        in_encoding(ENTER_RESULT, encoding),
        in_encoding(CORRECT, encoding),
        in_encoding(WRONG_TRY_AGAIN, encoding),
        in_encoding(WRONG_ANSWER_IS, encoding),
    };
}

char* put_decimal(char* at, int value)
{
    std::array<char, 10> digits{};
    // Negating as unsigned keeps INT_MIN defined: its magnitude, 2147483648, does not fit an int
    // but fills the ten digits.
    unsigned magnitude = value < 0 ? 0U - static_cast<unsigned>(value)
                                   : static_cast<unsigned>(value);
    std::size_t count = 0;
    // Digits come lowest first, so 120 is stored as 0, 2, 1 and copied out backwards; testing last
    // gives 0 its one digit.
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10U);
        magnitude /= 10U;
    } while (magnitude != 0);
    if (value < 0)
        *at++ = '-';
    while (count > 0)
        *at++ = digits[--count];
    return at;
}

void write_line(std::FILE* out, const char* text)
{
    write_bytes(out, text);
    stream_putc('\n', out);
}

void write_text_line(const console_output& output, std::FILE* out,
                     std::string_view text)
{
    output.write(out, text);
    // The line feed is the same byte in either encoding, so it needs no conversion.
    stream_putc('\n', out);
}
