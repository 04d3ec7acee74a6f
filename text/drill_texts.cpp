/*
 * Builds at compile time one set of string views for each text_encoding value, so that picking a
 * run's wording is a single array lookup. texts_for hands back a reference into that static table,
 * which stays valid for the whole run.
 */
#include "text/drill_texts.h"

#include <array>
#include <cstddef>

#include "text/encoded_text.h"

namespace {

constexpr encoded_text ENTER_RESULT = both_encodings<"输入计算结果:">();
constexpr encoded_text CORRECT = both_encodings<"回答正确!">();
constexpr encoded_text WRONG_TRY_AGAIN = both_encodings<"错误,请重新回答:">();
// followed by the result and a line feed
constexpr encoded_text WRONG_ANSWER_IS = both_encodings<"错误,正确答案: ">();

constexpr drill_texts texts_in(text_encoding encoding)
{
    // Filled by position, and the four members share one type, so two swapped lines would still
    // compile. Each view's length stops at the first NUL, which leaves out the GBK form's zero
    // padding: CORRECT is 13 bytes in UTF-8 and 9 in GBK.
    return {
        in_encoding(ENTER_RESULT, encoding),
        in_encoding(CORRECT, encoding),
        in_encoding(WRONG_TRY_AGAIN, encoding),
        in_encoding(WRONG_ANSWER_IS, encoding),
    };
}

// By text_encoding's values.
constexpr std::array<drill_texts, 3> TEXTS = {
    texts_in(text_encoding::gbk), texts_in(text_encoding::utf8),
    texts_in(text_encoding::gbk_ascii_signs)};
// texts_for uses the enumerator's value as the index, so a renumbering without this check would
// pick another encoding's bytes. The gbk and gbk_ascii_signs rows hold the same bytes, since
// in_encoding tells only utf8 apart.
static_assert(static_cast<int>(text_encoding::gbk) == 0 &&
                  static_cast<int>(text_encoding::utf8) == 1 &&
                  static_cast<int>(text_encoding::gbk_ascii_signs) == 2,
              "TEXTS is in text_encoding's order");

}  // namespace

const drill_texts& texts_for(text_encoding encoding)
{
    return TEXTS[static_cast<std::size_t>(encoding)];
}
