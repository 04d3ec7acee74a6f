#include "text/drill_texts.h"

#include "text/encoded_text.h"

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
