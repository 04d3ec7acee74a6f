#include "drill/texts.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/stream.h"

namespace {

// The texts are held as GBK (code page 936), written as held for a console
// that shows that code page. The UTF-8 forms are derived from them at
// compile time, so the two can never drift apart.
//
// 输入计算结果:
constexpr std::string_view GBK_ENTER_RESULT =
    "\xca\xe4\xc8\xeb\xbc\xc6\xcb\xe3\xbd\xe1\xb9\xfb:";
// 回答正确!
constexpr std::string_view GBK_CORRECT = "\xbb\xd8\xb4\xf0\xd5\xfd\xc8\xb7!";
// 错误,请重新回答:
constexpr std::string_view GBK_WRONG_TRY_AGAIN =
    "\xb4\xed\xce\xf3,\xc7\xeb\xd6\xd8\xd0\xc2\xbb\xd8\xb4\xf0:";
// 错误,正确答案: (followed by the result and a line feed)
constexpr std::string_view GBK_WRONG_ANSWER_IS =
    "\xb4\xed\xce\xf3,\xd5\xfd\xc8\xb7\xb4\xf0\xb0\xb8: ";

struct gbk_char {
    unsigned char lead;
    unsigned char trail;
    char32_t code_point;
};

// Every two-byte character the texts use, and nothing more.
constexpr std::array<gbk_char, 16> GBK_CHARS = {{
    {0xca, 0xe4, U'\u8f93'},  // 输
    {0xc8, 0xeb, U'\u5165'},  // 入
    {0xbc, 0xc6, U'\u8ba1'},  // 计
    {0xcb, 0xe3, U'\u7b97'},  // 算
    {0xbd, 0xe1, U'\u7ed3'},  // 结
    {0xb9, 0xfb, U'\u679c'},  // 果
    {0xbb, 0xd8, U'\u56de'},  // 回
    {0xb4, 0xf0, U'\u7b54'},  // 答
    {0xd5, 0xfd, U'\u6b63'},  // 正
    {0xc8, 0xb7, U'\u786e'},  // 确
    {0xb4, 0xed, U'\u9519'},  // 错
    {0xce, 0xf3, U'\u8bef'},  // 误
    {0xc7, 0xeb, U'\u8bf7'},  // 请
    {0xd6, 0xd8, U'\u91cd'},  // 重
    {0xd0, 0xc2, U'\u65b0'},  // 新
    {0xb0, 0xb8, U'\u6848'},  // 案
}};

// Room for the longest text and its NUL: each two-byte GBK character here
// lies in U+0800..U+FFFF and so takes three bytes in UTF-8.
struct utf8_text {
    std::array<char, 48> bytes{};
    std::size_t size = 0;
    bool complete = true;  // false if a character is missing or room ran out
};

constexpr char32_t code_point_of(unsigned char lead, unsigned char trail)
{
    for (const gbk_char& c : GBK_CHARS) {
        if (c.lead == lead && c.trail == trail)
            return c.code_point;
    }
    return 0;
}

constexpr char low_byte(char32_t value)
{
    return static_cast<char>(static_cast<unsigned char>(value & 0xffU));
}

constexpr utf8_text to_utf8(std::string_view gbk)
{
    utf8_text out;
    for (std::size_t i = 0; i < gbk.size(); ++i) {
        if (out.size + 3 >= out.bytes.size()) {
            out.complete = false;
            break;
        }
        const auto lead = static_cast<unsigned char>(gbk[i]);
        if (lead < 0x80) {
            out.bytes[out.size++] = gbk[i];
            continue;
        }
        unsigned char trail = 0;
        if (++i < gbk.size())
            trail = static_cast<unsigned char>(gbk[i]);
        const char32_t cp = code_point_of(lead, trail);
        if (cp < 0x800 || cp > 0xffff)
            out.complete = false;
        out.bytes[out.size++] = low_byte(0xe0U | (cp >> 12U));
        out.bytes[out.size++] = low_byte(0x80U | ((cp >> 6U) & 0x3fU));
        out.bytes[out.size++] = low_byte(0x80U | (cp & 0x3fU));
    }
    return out;
}

constexpr auto UTF8_ENTER_RESULT = to_utf8(GBK_ENTER_RESULT);
constexpr auto UTF8_CORRECT = to_utf8(GBK_CORRECT);
constexpr auto UTF8_WRONG_TRY_AGAIN = to_utf8(GBK_WRONG_TRY_AGAIN);
constexpr auto UTF8_WRONG_ANSWER_IS = to_utf8(GBK_WRONG_ANSWER_IS);

static_assert(UTF8_ENTER_RESULT.complete && UTF8_CORRECT.complete &&
                  UTF8_WRONG_TRY_AGAIN.complete &&
                  UTF8_WRONG_ANSWER_IS.complete,
              "a GBK character of the texts is missing from GBK_CHARS");

// String literals, and zero-filled arrays with room to spare: all of them
// NUL-terminated.
constexpr drill_texts GBK_TEXTS = {
    GBK_ENTER_RESULT.data(),
    GBK_CORRECT.data(),
    GBK_WRONG_TRY_AGAIN.data(),
    GBK_WRONG_ANSWER_IS.data(),
};

constexpr drill_texts UTF8_TEXTS = {
    UTF8_ENTER_RESULT.bytes.data(),
    UTF8_CORRECT.bytes.data(),
    UTF8_WRONG_TRY_AGAIN.bytes.data(),
    UTF8_WRONG_ANSWER_IS.bytes.data(),
};

}  // namespace
const drill_texts& texts_for(text_encoding encoding)
{
    return encoding == text_encoding::utf8 ? UTF8_TEXTS : GBK_TEXTS;
}

char* put_decimal(char* at, int value)
{
    std::array<char, 10> digits{};
    unsigned magnitude = value < 0 ? 0U - static_cast<unsigned>(value)
                                   : static_cast<unsigned>(value);
    std::size_t count = 0;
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
    std::fputs(text, out);
    stream_putc('\n', out);
}

void write_text_line(const console_output& output, std::FILE* out,
                     const char* text)
{
    output.write(out, text);
    stream_putc('\n', out);
}
