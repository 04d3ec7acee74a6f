// The texts of --help and of usage errors, in English and in Chinese. The
// Chinese ones are held in both of the drill's encodings; the unit tests
// check that each pair holds the same characters.
#include "drill/help_texts.h"

namespace {

constexpr help_text USAGE_HEAD = {
    "Usage: ",
    "用法：",
    "\xd3\xc3\xb7\xa8\xa3\xba",
};

constexpr help_text USAGE_BODY = {
    " [OPTION]...\n"
    "Ask ten arithmetic questions, three tries each, then give a verdict.\n"
    "With no options: addition and subtraction from 0 to 50.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n",
    " [选项]...\n"
    "给孩子出十道算术题，每题有三次机会，答完给出评语。\n"
    "不带选项时，出 0 到 50 以内的加减法。\n"
    "\n"
    "  -h, --help     显示这份说明，然后退出\n"
    "      --version  显示版本号，然后退出\n",
    " [\xd1\xa1\xcf\xee]...\n"
    "\xb8\xf8\xba\xa2\xd7\xd3\xb3\xf6\xca\xae\xb5\xc0\xcb\xe3\xca\xf5\xcc\xe2\xa3\xac\xc3\xbf\xcc\xe2\xd3\xd0\xc8\xfd\xb4\xce\xbb\xfa\xbb\xe1\xa3\xac\xb4\xf0\xcd\xea\xb8\xf8\xb3\xf6\xc6\xc0\xd3\xef\xa1\xa3\n"
    "\xb2\xbb\xb4\xf8\xd1\xa1\xcf\xee\xca\xb1\xa3\xac\xb3\xf6 0 \xb5\xbd 50 \xd2\xd4\xc4\xda\xb5\xc4\xbc\xd3\xbc\xf5\xb7\xa8\xa1\xa3\n"
    "\n"
    "  -h, --help     \xcf\xd4\xca\xbe\xd5\xe2\xb7\xdd\xcb\xb5\xc3\xf7\xa3\xac\xc8\xbb\xba\xf3\xcd\xcb\xb3\xf6\n"
    "      --version  \xcf\xd4\xca\xbe\xb0\xe6\xb1\xbe\xba\xc5\xa3\xac\xc8\xbb\xba\xf3\xcd\xcb\xb3\xf6\n",
};

constexpr help_text UNKNOWN_OPTION = {
    ": unrecognized option '",
    "：无法识别的选项“",
    "\xa3\xba\xce\xde\xb7\xa8\xca\xb6\xb1\xf0\xb5\xc4\xd1\xa1\xcf\xee\xa1\xb0",
};

constexpr help_text OPERAND = {
    ": unexpected argument '",
    "：多余的参数“",
    "\xa3\xba\xb6\xe0\xd3\xe0\xb5\xc4\xb2\xce\xca\xfd\xa1\xb0",
};

constexpr help_text QUOTE_END = {
    "'\n",
    "”\n",
    "\xa1\xb1\n",
};

}  // namespace

const help_texts HELP_TEXTS = {
    USAGE_HEAD,
    USAGE_BODY,
    UNKNOWN_OPTION,
    OPERAND,
    QUOTE_END,
};
