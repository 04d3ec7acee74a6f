// The texts of --help, of usage errors and of failures, in English and in
// Chinese, as templates: %p stands for the program's name, %o for an
// option as it was spelt, %v for the value or argument complained of, %n
// for a number.
#include "drill/help_texts.h"

// Holds the program's messages as English and Chinese pairs, the Chinese in both encodings that
// in_encoding chooses between. in_language picks one text, and write_template copies it up to each
// percent sign, then puts a value in place of that sign and the letter after it. A letter it
// doesn't know yields the number, so a literal percent sign can't be written by doubling it.
// Entries are matched to help_texts members by position alone: two swapped entries would still
// compile and print the wrong message. For too_small, addition alone allows 6 questions at range 2
// and 10 at range 3, so smallest_range gives 3.
constexpr help_texts HELP_TEXTS = {
    // usage
    {
        "Usage: %p [OPTION]...\n"
        "Ask ten arithmetic questions, three tries each, then give a verdict.\n"
        "With no options: addition and subtraction from 0 to 50.\n"
        "\n"
        "  -r, --range=N  numbers up to N (divisor and answer for /),\n"
        "                 N from 1 to 1000 (default 50)\n"
        "  -o, --ops=OPS  the kinds of sum, one or more of + - x (or *) / (default +-);\n"
        "                 a kind given twice comes twice as often\n"
        "  -h, --help     show this help and exit\n"
        "      --version  show the version and exit\n"
        "\n"
        "Examples:\n"
        "  %p -r 10         sums up to 10, for a young learner\n"
        "  %p -r 10 -o x    the times tables up to 10 x 10\n",
        both_encodings<
            "用法：%p [选项]...\n"
            "给孩子出十道算术题，每题有三次机会，答完给出评语。\n"
            "不带选项时，出 0 到 50 以内的加减法。\n"
            "\n"
            "  -r, --range=N  题目里的数最大是 N（除法里是除数和商），\n"
            "                 N 从 1 到 1000（默认 50）\n"
            "  -o, --ops=OPS  出哪几种题：+ 加法，- 减法，x 或 * 乘法，/ 除法，可以组合\n"
            "                 （默认 +-）；同一种写两遍，就出得多一倍\n"
            "  -h, --help     显示这份说明，然后退出\n"
            "      --version  显示版本号，然后退出\n"
            "\n"
            "例子：\n"
            "  %p -r 10         10 以内的加减法，适合刚上学的孩子\n"
            "  %p -r 10 -o x    乘法口诀，从 0 × 0 到 10 × 10\n">(),
    },
    // unknown_option
    {
        "%p: unrecognized option '%v'\n",
        both_encodings<"%p：无法识别的选项“%v”\n">(),
    },
    // operand
    {
        "%p: unexpected argument '%v'\n",
        both_encodings<"%p：多余的参数“%v”\n">(),
    },
    // needs_value
    {
        "%p: option '%o' needs a value\n",
        both_encodings<"%p：选项“%o”后面要跟一个值\n">(),
    },
    // given_twice
    {
        "%p: option '%o' may be given only once\n",
        both_encodings<"%p：选项“%o”只能给一次\n">(),
    },
    // bad_range
    {
        "%p: option '%o': '%v' is not a whole number from 1 to 1000\n",
        both_encodings<"%p：选项“%o”：“%v”不是 1 到 1000 之间的整数\n">(),
    },
    // bad_ops
    {
        "%p: option '%o': '%v' is not one or more of + - x /\n",
        both_encodings<"%p：选项“%o”：“%v”应由 + - x / 中的一个或几个组成\n">(),
    },
    // too_small
    {
        "%p: option '%o': %v is too small for ten different questions of these kinds; it takes at least %n\n",
        both_encodings<"%p：选项“%o”：范围 %v 太小，出不了十道不同的题，至少要 %n\n">(),
    },
    // try_help
    {
        "Try '%p --help' for more information.\n",
        both_encodings<"请用“%p --help”查看用法。\n">(),
    },
    // cannot_read
    {
        "%p: cannot read standard input: %v\n",
        both_encodings<"%p：无法读取标准输入：%v\n">(),
    },
    // cannot_write
    {
        "%p: cannot write to standard output: %v\n",
        both_encodings<"%p：无法写入标准输出：%v\n">(),
    },
};
