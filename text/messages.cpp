/*
 * Holds the wording of the programs' messages as one constant table, with an English template and
 * a Chinese one side by side in each entry. The Chinese literal is turned into its UTF-8 and GBK
 * forms while the program is built, so a lookup at run time only chooses a pointer. in_language
 * makes that choice: English ignores the encoding, while Chinese goes on through in_encoding to
 * one of the two forms. The templates come back with their % marks still in place, to be filled in
 * by whoever writes them out.
 */
#include "text/messages.h"

// The header's extern declaration must come first: a constexpr object would otherwise be private
// to this file, and other users of MESSAGES would not link. Entries are matched to the struct's
// members by position alone and share one type, so a swapped pair compiles and says the wrong
// thing, and one left off the end leaves null pointers. Both languages of an entry must carry the
// same % marks. A Chinese character with no row in GBK_CHARS stops the build. Limits such as 1 to
// 1000 are plain text, repeated in both languages. The last three entries are fragments, without
// program name or line feed.
constexpr messages MESSAGES = {
    // usage
    {
        "Usage: %p [OPTION]...\n"
        "Ask ten arithmetic questions, three tries each, then give a verdict.\n"
        "With no options: addition and subtraction from 0 to 50.\n"
        "\n"
        "  -r, --range=N       numbers up to N (divisor and answer for /),\n"
        "                      N from 1 to 1000 (default 50)\n"
        "  -o, --ops=OPS       the kinds of sum, one or more of + - x (or *) /\n"
        "                      (default +-); a kind given twice comes twice as often\n"
        "  -l, --learner=NAME  keep this drill in NAME's practice record, and choose\n"
        "                      its questions by it: a sum missed comes back at the\n"
        "                      next drill, one known after 1, 3, 7, 15, then 30 days\n"
        "      --record=FILE   keep the record in FILE, in a folder that exists,\n"
        "                      instead of the default one (see the manual's FILES)\n"
        "      --report        print the progress in the record (NAME's with -l)\n"
        "                      and start no drill\n"
        "      --html=FILE     with --report: write it as a web page to FILE (- for\n"
        "                      standard output), to open, print or send\n"
        "      --open          with --report: write the page (to FILE, or report.html\n"
        "                      beside the default record) and open it in the browser\n"
        "  -h, --help          show this help and exit\n"
        "      --version       show the version and exit\n"
        "\n"
        "Examples:\n"
        "  %p -r 10         sums up to 10, for a young learner\n"
        "  %p -r 10 -o x    the times tables up to 10 x 10\n"
        "  %p -l Ming       a drill kept in Ming's record\n"
        "  %p --report      how each learner in the record is doing\n"
        "  %p --report --html progress.html\n"
        "                   the same as a page, with charts, for a browser\n",
        both_encodings<
            "用法：%p [选项]...\n"
            "给孩子出十道算术题，每题有三次机会，答完给出评语。\n"
            "不带选项时，出 0 到 50 以内的加减法。\n"
            "\n"
            "  -r, --range=N       题目里的数最大是 N（除法里是除数和商），\n"
            "                      N 从 1 到 1000（默认 50）\n"
            "  -o, --ops=OPS       出哪几种题：+ 加法，- 减法，x 或 * 乘法，/ 除法，\n"
            "                      可以组合（默认 +-）；同一种写两遍，就出得多一倍\n"
            "  -l, --learner=NAME  把这次练习记进 NAME 的练习记录，并按记录出题：答错的题\n"
            "                      下次再出，熟练的题隔 1、3、7、15、30 天再出\n"
            "      --record=FILE   记录存在 FILE 里（文件夹要已经存在），\n"
            "                      不用默认的记录（见使用手册的 FILES 一节）\n"
            "      --report        显示记录里的学习进度（加 -l 只看 NAME 的），\n"
            "                      不出题\n"
            "      --html=FILE     和 --report 一起用：把报告写成网页，存进 FILE\n"
            "                      （- 是标准输出），可以打开、打印或者发给别人\n"
            "      --open          和 --report 一起用：写好网页（存进 FILE，或者默认记录\n"
            "                      旁边的 report.html），用浏览器打开\n"
            "  -h, --help          显示这份说明，然后退出\n"
            "      --version       显示版本号，然后退出\n"
            "\n"
            "例子：\n"
            "  %p -r 10         10 以内的加减法，适合刚上学的孩子\n"
            "  %p -r 10 -o x    乘法口诀，从 0 × 0 到 10 × 10\n"
            "  %p -l 小明       这次练习记进小明的练习记录\n"
            "  %p --report      看看记录里每个学生学得怎么样\n"
            "  %p --report --html progress.html\n"
            "                   同样的报告写成带图表的网页，用浏览器打开\n">(),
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
        "%p: cannot read standard input: %s\n",
        both_encodings<"%p：无法读取标准输入：%s\n">(),
    },
    // cannot_write
    {
        "%p: cannot write to standard output: %s\n",
        both_encodings<"%p：无法写入标准输出：%s\n">(),
    },
    // bad_learner
    {
        "%p: option '%o': '%v' is not a name: 1 to 40 characters, no control characters, no space at either end\n",
        both_encodings<"%p：选项“%o”：“%v”不能作名字：要 1 到 40 个字，不含控制字符，首尾不能是空格\n">(),
    },
    // formula_learner
    {
        "%p: option '%o': '%v' is not a name: a name may not begin with =, +, - or @, which a spreadsheet runs as a formula\n",
        both_encodings<"%p：选项“%o”：“%v”不能作名字：名字不能以 =、+、- 或 @ 开头，电子表格会把它当作公式\n">(),
    },
    // invisible_learner
    {
        "%p: option '%o': '%v' is not a name: it holds characters that do not show (zero-width, direction or line marks), or nothing that shows\n",
        both_encodings<"%p：选项“%o”：“%v”不能作名字：里面有看不见的字符（零宽、方向或换行标记），或者没有看得见的字\n">(),
    },
    // space_learner
    {
        "%p: option '%o': '%v' is not a name: it holds a space other than the ordinary one (a no-break, ideographic, wide or narrow space), which looks the same; use an ordinary space\n",
        both_encodings<"%p：选项“%o”：“%v”不能作名字：里面有不是普通空格的空格（全角空格、不换行空格等），看着一样，不是同一个字；请用普通的半角空格\n">(),
    },
    // value_learner
    {
        "%p: option '%o': '%v' is not a name: a spreadsheet that opens the record would take it for a number, a date, a time, an amount or TRUE/FALSE, and save it as another name\n",
        both_encodings<"%p：选项“%o”：“%v”不能作名字：电子表格打开记录时会把它当作数字、日期、时间或者 TRUE/FALSE，再存一次就成了另一个名字\n">(),
    },
    // record_needs_learner
    {
        "%p: option '%o' keeps a learner's record: give --learner too\n",
        both_encodings<"%p：选项“%o”是给学生的练习记录用的，请同时用 --learner 给出名字\n">(),
    },
    // ops_too_long
    {
        "%p: option '%o' is too long to keep in a practice record: at most 1000 signs\n",
        both_encodings<"%p：选项“%o”太长，练习记录里最多保存 1000 个符号\n">(),
    },
    // no_home
    {
        "%p: there is no home folder to keep the practice record in (HOME is not set, or names no folder); choose a file with --record\n",
        both_encodings<"%p：找不到主文件夹（没有设置 HOME，或者它指的文件夹不存在），无法保存练习记录；请用 --record 指定一个文件\n">(),
    },
    // cannot_open_record
    {
        "%p: cannot keep the practice record '%v': %s\n",
        both_encodings<"%p：无法使用练习记录“%v”：%s\n">(),
    },
    // not_a_record
    {
        "%p: '%v' is not a practice record, which begins with the line started,learner,program,range,ops,question_no,question,answer,attempts,points,seconds; it is left as it is\n",
        both_encodings<"%p：“%v”不是练习记录（练习记录的第一行是 started,learner,program,range,ops,question_no,question,answer,attempts,points,seconds），文件没有改动\n">(),
    },
    // cannot_append
    {
        "%p: could not add this drill to the practice record '%v': %s; the record is as it was\n",
        both_encodings<"%p：无法把这次练习写进练习记录“%v”：%s；记录保持原样\n">(),
    },
    // cannot_cut_back
    {
        "%p: could not add this drill to the practice record '%v': %s; nor cut it back, so its last line may be part of a row\n",
        both_encodings<"%p：无法把这次练习写进练习记录“%v”：%s；也没能恢复原样，最后一行可能不完整\n">(),
    },
    // record_gone
    {
        "%p: the practice record '%v' is gone since the drill began (its disk taken out, or the file moved or deleted); this drill was not kept, and nothing was written\n",
        both_encodings<"%p：练习开始以后，练习记录“%v”不见了（磁盘被拔出，或者文件被移走、删除）；这次练习没有记下，什么也没有写\n">(),
    },
    // name_not_in_gbk
    {
        "%p: the practice record '%v' was saved by a spreadsheet in GBK, which has no place for a character of the name '%w'; save it again as CSV UTF-8, or choose another record with --record\n",
        both_encodings<"%p：练习记录“%v”被电子表格存成了 GBK 编码，名字“%w”里有 GBK 没有的字；请把它另存为“CSV UTF-8”，或者用 --record 另选一个记录\n">(),
    },
    // record_text_unknown
    {
        "%p: the practice record '%v' was saved again while the drill went on, in a character set that is neither UTF-8 nor GBK; this drill was not kept, and the record is as it was (save it again as CSV UTF-8)\n",
        both_encodings<"%p：练习的时候，练习记录“%v”被重新保存成了既不是 UTF-8 也不是 GBK 的编码；这次练习没有记下，记录保持原样（请把它另存为“CSV UTF-8”）\n">(),
    },
    // cannot_read_record
    {
        "%p: cannot read the practice record '%v': %s\n",
        both_encodings<"%p：无法读取练习记录“%v”：%s\n">(),
    },
    // html_needs_report
    {
        "%p: option '%o' writes the report as a page, and needs --report\n",
        both_encodings<"%p：选项“%o”是把报告写成网页，要和 --report 一起用\n">(),
    },
    // window_closes
    {
        "Press any key to close this window.\n",
        both_encodings<"按任意键关闭这个窗口。\n">(),
    },
    // open_needs_report
    {
        "%p: option '%o' opens the report's page, and needs --report\n",
        both_encodings<"%p：选项“%o”是打开报告的网页，要和 --report 一起用\n">(),
    },
    // open_needs_file
    {
        "%p: option '%o' opens the page's file, and '--html -' writes none\n",
        both_encodings<"%p：选项“%o”要打开网页文件，“--html -”不写文件\n">(),
    },
    // page_not_opened
    {
        "%p: no browser could be started for the page; it is at '%v'\n",
        both_encodings<"%p：没能用浏览器打开网页；网页在“%v”\n">(),
    },
    // no_page_folder
    {
        "%p: cannot write the page: there is no folder '%v'\n",
        both_encodings<"%p：无法写网页：文件夹“%v”不存在\n">(),
    },
    // cannot_write_page
    {
        "%p: cannot write the page '%v': %s\n",
        both_encodings<"%p：无法写网页“%v”：%s\n">(),
    },
    // report_with_settings
    {
        "%p: option '%o' sets up a drill, and --report starts none\n",
        both_encodings<"%p：选项“%o”是给练习用的，--report 不出题\n">(),
    },
    // waiting_for_record
    {
        "%p: waiting for the practice record '%v', which another program has locked\n",
        both_encodings<"%p：练习记录“%v”正被别的程序锁定，等它用完\n">(),
    },
    // damaged_row_skipped
    {
        "%p: %v: line %l is damaged and was skipped; the drill goes on\n",
        both_encodings<"%p：%v：第 %l 行已损坏，已跳过；练习照常进行\n">(),
    },
    // damaged_rows_skipped
    {
        "%p: %v: %n damaged rows were skipped, the first of them line %l; the drill goes on\n",
        both_encodings<"%p：%v：有 %n 行已损坏，已跳过，第一个是第 %l 行；练习照常进行\n">(),
    },
    // damaged_row_reported
    {
        "%p: %v: line %l is damaged and was skipped; the rest is reported\n",
        both_encodings<"%p：%v：第 %l 行已损坏，已跳过；其余照常报告\n">(),
    },
    // not_regular_file
    {
        "not a regular file",
        both_encodings<"不是普通文件">(),
    },
    // keeps_no_locks
    {
        "its file system keeps no locks, so a drill's rows could mix with another's; keep the record on another disk",
        both_encodings<"它所在的文件系统不支持文件锁，两次练习的记录可能混在一起；请把记录放在别的磁盘上">(),
    },
    // record_in_use
    {
        "another program (a spreadsheet, say) has it open; close it there, then start the drill again",
        both_encodings<"另一个程序（例如电子表格）正打开着它；请先在那里关掉它，再重新开始练习">(),
    },
};
