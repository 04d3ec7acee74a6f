// The texts of --help, of usage errors and of failures, in English and in Chinese, as
// templates: %p stands for the program's name, %o for an option as it was
// spelt, %v for the value or argument complained of, %n for a number. The
// Chinese ones are held in both of the drill's encodings; the unit tests
// check that each pair holds the same characters.
#include "drill/help_texts.h"

const help_texts HELP_TEXTS = {
    // usage
    {
        "Usage: %p [OPTION]...\n"
        "Ask ten arithmetic questions, three tries each, then give a verdict.\n"
        "With no options: addition and subtraction from 0 to 50.\n"
        "\n"
        "  -r, --range=N  the largest number, from 1 to 1000 (default 50)\n"
        "  -o, --ops=OPS  the kinds of sum, one or more of + - x / (default +-);\n"
        "                 a kind given twice comes twice as often\n"
        "  -h, --help     show this help and exit\n"
        "      --version  show the version and exit\n"
        "\n"
        "Examples:\n"
        "  %p -r 10         sums up to 10, for a young learner\n"
        "  %p -r 10 -o x    the times tables up to 10 x 10\n",
        "用法：%p [选项]...\n"
        "给孩子出十道算术题，每题有三次机会，答完给出评语。\n"
        "不带选项时，出 0 到 50 以内的加减法。\n"
        "\n"
        "  -r, --range=N  题目里最大的数，1 到 1000（默认 50）\n"
        "  -o, --ops=OPS  出哪几种题：+ 加法，- 减法，x 乘法，/ 除法，可以组合\n"
        "                 （默认 +-）；同一种写两遍，就出得多一倍\n"
        "  -h, --help     显示这份说明，然后退出\n"
        "      --version  显示版本号，然后退出\n"
        "\n"
        "例子：\n"
        "  %p -r 10         10 以内的加减法，适合刚上学的孩子\n"
        "  %p -r 10 -o x    乘法口诀，从 0 × 0 到 10 × 10\n",
        "\xd3\xc3\xb7\xa8\xa3\xba%p [\xd1\xa1\xcf\xee]...\n"
        "\xb8\xf8\xba\xa2\xd7\xd3\xb3\xf6\xca\xae\xb5\xc0\xcb\xe3\xca\xf5\xcc\xe2\xa3\xac\xc3\xbf\xcc\xe2\xd3\xd0\xc8\xfd\xb4\xce\xbb\xfa\xbb\xe1\xa3\xac\xb4\xf0\xcd\xea\xb8\xf8\xb3\xf6\xc6\xc0\xd3\xef\xa1\xa3\n"
        "\xb2\xbb\xb4\xf8\xd1\xa1\xcf\xee\xca\xb1\xa3\xac\xb3\xf6 0 \xb5\xbd 50 \xd2\xd4\xc4\xda\xb5\xc4\xbc\xd3\xbc\xf5\xb7\xa8\xa1\xa3\n"
        "\n"
        "  -r, --range=N  \xcc\xe2\xc4\xbf\xc0\xef\xd7\xee\xb4\xf3\xb5\xc4\xca\xfd\xa3\xac" "1 \xb5\xbd 1000\xa3\xa8\xc4\xac\xc8\xcf 50\xa3\xa9\n"
        "  -o, --ops=OPS  \xb3\xf6\xc4\xc4\xbc\xb8\xd6\xd6\xcc\xe2\xa3\xba+ \xbc\xd3\xb7\xa8\xa3\xac- \xbc\xf5\xb7\xa8\xa3\xacx \xb3\xcb\xb7\xa8\xa3\xac/ \xb3\xfd\xb7\xa8\xa3\xac\xbf\xc9\xd2\xd4\xd7\xe9\xba\xcf\n"
        "                 \xa3\xa8\xc4\xac\xc8\xcf +-\xa3\xa9\xa3\xbb\xcd\xac\xd2\xbb\xd6\xd6\xd0\xb4\xc1\xbd\xb1\xe9\xa3\xac\xbe\xcd\xb3\xf6\xb5\xc3\xb6\xe0\xd2\xbb\xb1\xb6\n"
        "  -h, --help     \xcf\xd4\xca\xbe\xd5\xe2\xb7\xdd\xcb\xb5\xc3\xf7\xa3\xac\xc8\xbb\xba\xf3\xcd\xcb\xb3\xf6\n"
        "      --version  \xcf\xd4\xca\xbe\xb0\xe6\xb1\xbe\xba\xc5\xa3\xac\xc8\xbb\xba\xf3\xcd\xcb\xb3\xf6\n"
        "\n"
        "\xc0\xfd\xd7\xd3\xa3\xba\n"
        "  %p -r 10         10 \xd2\xd4\xc4\xda\xb5\xc4\xbc\xd3\xbc\xf5\xb7\xa8\xa3\xac\xca\xca\xba\xcf\xb8\xd5\xc9\xcf\xd1\xa7\xb5\xc4\xba\xa2\xd7\xd3\n"
        "  %p -r 10 -o x    \xb3\xcb\xb7\xa8\xbf\xda\xbe\xf7\xa3\xac\xb4\xd3 0 \xa1\xc1 0 \xb5\xbd 10 \xa1\xc1 10\n",
    },
    // unknown_option
    {
        "%p: unrecognized option '%v'\n",
        "%p：无法识别的选项“%v”\n",
        "%p\xa3\xba\xce\xde\xb7\xa8\xca\xb6\xb1\xf0\xb5\xc4\xd1\xa1\xcf\xee\xa1\xb0%v\xa1\xb1\n",
    },
    // operand
    {
        "%p: unexpected argument '%v'\n",
        "%p：多余的参数“%v”\n",
        "%p\xa3\xba\xb6\xe0\xd3\xe0\xb5\xc4\xb2\xce\xca\xfd\xa1\xb0%v\xa1\xb1\n",
    },
    // needs_value
    {
        "%p: option '%o' needs a value\n",
        "%p：选项“%o”后面要跟一个值\n",
        "%p\xa3\xba\xd1\xa1\xcf\xee\xa1\xb0%o\xa1\xb1\xba\xf3\xc3\xe6\xd2\xaa\xb8\xfa\xd2\xbb\xb8\xf6\xd6\xb5\n",
    },
    // given_twice
    {
        "%p: option '%o' may be given only once\n",
        "%p：选项“%o”只能给一次\n",
        "%p\xa3\xba\xd1\xa1\xcf\xee\xa1\xb0%o\xa1\xb1\xd6\xbb\xc4\xdc\xb8\xf8\xd2\xbb\xb4\xce\n",
    },
    // bad_range
    {
        "%p: option '%o': '%v' is not a whole number from 1 to 1000\n",
        "%p：选项“%o”：“%v”不是 1 到 1000 之间的整数\n",
        "%p\xa3\xba\xd1\xa1\xcf\xee\xa1\xb0%o\xa1\xb1\xa3\xba\xa1\xb0%v\xa1\xb1\xb2\xbb\xca\xc7 1 \xb5\xbd 1000 \xd6\xae\xbc\xe4\xb5\xc4\xd5\xfb\xca\xfd\n",
    },
    // bad_ops
    {
        "%p: option '%o': '%v' is not one or more of + - x /\n",
        "%p：选项“%o”：“%v”应由 + - x / 中的一个或几个组成\n",
        "%p\xa3\xba\xd1\xa1\xcf\xee\xa1\xb0%o\xa1\xb1\xa3\xba\xa1\xb0%v\xa1\xb1\xd3\xa6\xd3\xc9 + - x / \xd6\xd0\xb5\xc4\xd2\xbb\xb8\xf6\xbb\xf2\xbc\xb8\xb8\xf6\xd7\xe9\xb3\xc9\n",
    },
    // too_small
    {
        "%p: option '%o': %v is too small for ten different questions of these kinds; it takes at least %n\n",
        "%p：选项“%o”：范围 %v 太小，出不了十道不同的题，至少要 %n\n",
        "%p\xa3\xba\xd1\xa1\xcf\xee\xa1\xb0%o\xa1\xb1\xa3\xba\xb7\xb6\xce\xa7 %v \xcc\xab\xd0\xa1\xa3\xac\xb3\xf6\xb2\xbb\xc1\xcb\xca\xae\xb5\xc0\xb2\xbb\xcd\xac\xb5\xc4\xcc\xe2\xa3\xac\xd6\xc1\xc9\xd9\xd2\xaa %n\n",
    },
    // try_help
    {
        "Try '%p --help' for more information.\n",
        "请用“%p --help”查看用法。\n",
        "\xc7\xeb\xd3\xc3\xa1\xb0%p --help\xa1\xb1\xb2\xe9\xbf\xb4\xd3\xc3\xb7\xa8\xa1\xa3\n",
    },
    // cannot_read
    {
        "%p: cannot read standard input: %v\n",
        "%p：无法读取标准输入：%v\n",
        "%p\xa3\xba\xce\xde\xb7\xa8\xb6\xc1\xc8\xa1\xb1\xea\xd7\xbc\xca\xe4\xc8\xeb\xa3\xba%v\n",
    },
    // cannot_write
    {
        "%p: cannot write to standard output: %v\n",
        "%p：无法写入标准输出：%v\n",
        "%p\xa3\xba\xce\xde\xb7\xa8\xd0\xb4\xc8\xeb\xb1\xea\xd7\xbc\xca\xe4\xb3\xf6\xa3\xba%v\n",
    },
};
