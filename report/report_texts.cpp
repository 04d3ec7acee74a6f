/*
 * Fills the one table of the progress report's wording, pairing each English template with its
 * Chinese counterpart. The English is a plain literal, while the Chinese goes through
 * both_encodings, which yields a UTF-8 and a GBK form from one source string. The table is a
 * constant built at compile time, so no start-up order matters to its readers. Both templates of a
 * pair use the same value letters, since one set of values has to serve either language.
 */
#include "report/report_texts.h"

// The entries are matched to the members of report_texts by position alone, so their order must
// follow the header's. Every member has the same type, so swapping the last two would still
// compile and put "learner" over the due column. The header's extern declaration gives this
// constant external linkage; without it, constexpr would keep it private to this file. Texts that
// make a whole line carry their own line break, while headings and pieces such as seconds have
// none, as more follows them.
constexpr report_texts REPORT_TEXTS = {
    // no_drills
    {"%w has no drills in the record yet.\n",
     both_encodings<"记录里还没有%w的练习。\n">()},
    // empty_record
    {"The record holds no drills yet.\n",
     both_encodings<"记录里还没有练习。\n">()},
    // only_damaged
    {"No drill in the record can be read: all %n of its rows are damaged.\n",
     both_encodings<"记录里没有能读的练习：%n 行全都已损坏。\n">()},
    // summary
    {"  %n drills, from %f to %t; best score %b\n",
     both_encodings<"  练习 %n 次，从 %f 到 %t；最高分 %b\n">()},
    // summary_one_day
    {"  %n drills, all on %f; best score %b\n",
     both_encodings<"  练习 %n 次，都在 %f；最高分 %b\n">()},
    // summary_one
    {"  1 drill, on %f; score %b\n", both_encodings<"  练习 1 次，在 %f；得分 %b\n">()},
    // last_drills
    {"  The last drills:\n", both_encodings<"  最近的练习：\n">()},
    // kind_column
    {"Kind of sum", both_encodings<"题型">()},
    // asked_column
    {"asked", both_encodings<"题数">()},
    // right_column
    {"right at once", both_encodings<"一次答对">()},
    // median_column
    {"median time", both_encodings<"用时中位数">()},
    // seconds
    {"%v s", both_encodings<"%v 秒">()},
    // allowed
    {"  Facts the last ten drills' settings allow: %n\n",
     both_encodings<"  按最近十次练习的设置能出的题：%n 道\n">()},
    // states
    {"    %m mastered, %l learning, %x missed, %e new\n",
     both_encodings<"    已掌握 %m，在学 %l，答错 %x，没做过 %e\n">()},
    // own_pace
    {"    fluent at this learner's own pace: right at once within %v s\n",
     both_encodings<"    按这个孩子自己的速度：一次答对、用时不超过 %v 秒就算熟练\n">()},
    // due_today
    {"    %n due for practice today\n", both_encodings<"    今天该复习：%n 道\n">()},
    // missed_most
    {"  Missed most often:\n", both_encodings<"  最常答错的题：\n">()},
    // missed_none
    {"  Missed most often: none\n", both_encodings<"  最常答错的题：没有\n">()},
    // missed_once
    {"once", both_encodings<"1 次">()},
    // missed_times
    {"%n times", both_encodings<"%n 次">()},
    // grid_title
    {"  Times tables: %m mastered  %l learning  %x missed  %e new\n",
     both_encodings<"  乘法表：%m 已掌握  %l 在学  %x 答错  %e 没做过\n">()},
    // weeks_title
    {"  Facts mastered at the end of each week:\n",
     both_encodings<"  每周结束时已掌握的题：\n">()},
    // week_column
    {"week of", both_encodings<"星期一">()},
    // mastered_column
    {"mastered", both_encodings<"已掌握">()},
    // change_column
    {"change", both_encodings<"变化">()},
    // drills_column
    {"drills", both_encodings<"练习">()},
    // minutes_column
    {"minutes", both_encodings<"分钟">()},
    // overview_title
    {"%n learners, by their first drill:\n",
     both_encodings<"%n 个孩子，按第一次练习的先后：\n">()},
    // last_drill_column
    {"last drill", both_encodings<"最近练习">()},
    // week_change_column
    {"7 days", both_encodings<"近七天">()},
    // due_column
    {"due", both_encodings<"该复习">()},
    // learner_column
    {"learner", both_encodings<"名字">()},
};
