// Prints every row of the table the GBK forms are made from, and every
// text the drill writes in both forms, for compare_with_iconv.py to check
// against the host's iconv. In hex, one to a line:
//   char <code point> <GBK bytes>
//   text <UTF-8 form> <GBK form>
#include <cstdio>

#include "drill/drill.h"
#include "text/gbk_chars.h"
#include "text/messages.h"
#include "text/drill_texts.h"
#include "tests/every_text.h"

namespace {

void print_hex(const char* bytes)
{
    for (; *bytes != '\0'; ++bytes)
        std::printf("%02x", static_cast<unsigned>(static_cast<unsigned char>(*bytes)));
}

void print_text(const char* utf8, const char* gbk)
{
    std::fputs("text ", stdout);
    print_hex(utf8);
    std::fputs(" ", stdout);
    print_hex(gbk);
    std::fputs("\n", stdout);
}

void print_feedback_texts()
{
    const drill_texts utf8 = texts_for(text_encoding::utf8);
    const drill_texts gbk = texts_for(text_encoding::gbk);
    for (const auto member : EVERY_FEEDBACK_TEXT)
        print_text((utf8.*member).data(), (gbk.*member).data());
}

void print_messages()
{
    for (const auto member : EVERY_MESSAGE) {
        const message_text& t = MESSAGES.*member;
        print_text(t.chinese.utf8, t.chinese.gbk);
    }
    for (const auto member : EVERY_REPORT_TEXT) {
        const message_text& t = REPORT_TEXTS.*member;
        print_text(t.chinese.utf8, t.chinese.gbk);
    }
    for (const auto member : EVERY_REPORT_MARK) {
        const encoded_text& t = REPORT_MARKS.*member;
        print_text(t.utf8, t.gbk);
    }
    print_text(ELLIPSIS.utf8, ELLIPSIS.gbk);
    for (const kind_rule& kind : KINDS) {
        print_text(kind.sign.utf8, kind.sign.gbk);
        print_text(kind.name.chinese.utf8, kind.name.chinese.gbk);
    }
}

// 7 + 5, 7 - 5, 7 × 5 and 42 ÷ 6 (the quotient 7, the divisor 5 % 50 + 1),
// over and over.
int draw_seven_six(void* context)
{
    constexpr int VALUES[] = {7, 5, 0};
    int& next = *static_cast<int*>(context);
    return VALUES[next++ % 3];
}

question question_of(const char* ops, text_encoding encoding)
{
    int next = 0;
    question_log_slots log{};
    return make_question(log, 0, {draw_seven_six, &next}, {DEFAULT_RANGE, ops},
                         encoding);
}

// A question of each kind, for its sign.
void print_questions()
{
    for (const char* ops : {"+", "-", "x", "/"}) {
        print_text(question_of(ops, text_encoding::utf8).text.data(),
                   question_of(ops, text_encoding::gbk).text.data());
    }
}

}  // namespace

int main()
{
    for (const gbk_char& c : GBK_CHARS)
        std::printf("char %x %02x%02x\n", static_cast<unsigned>(c.code_point),
                    static_cast<unsigned>(c.lead), static_cast<unsigned>(c.trail));
    print_feedback_texts();
    print_messages();
    print_questions();
    return std::fflush(stdout) == 0 ? 0 : 1;
}
