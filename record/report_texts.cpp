/*
 * Holds the report's wording as constant data, each entry an English text beside a Chinese one
 * that both_encodings builds from a single literal. The report picks a form with in_language, by
 * the console's language and encoding, and put_template then swaps the numbered marks for values;
 * damaged_row goes through write_template instead, with lettered marks.
 */
#include "record/report_texts.h"

constexpr report_texts REPORT_TEXTS = {
    // no_drills
    {"%1 has no drills in the record yet.\n",
     both_encodings<"记录里还没有%1的练习。\n">()},
    // empty_record
    {"The record holds no drills yet.\n",
     both_encodings<"记录里还没有练习。\n">()},
    // summary
    {"  %1 drills, from %2 to %3; best score %4\n",
     both_encodings<"  练习 %1 次，从 %2 到 %3；最高分 %4\n">()},
    // summary_one_day
    {"  %1 drills, all on %2; best score %4\n",
     both_encodings<"  练习 %1 次，都在 %2；最高分 %4\n">()},
    // summary_one
    {"  1 drill, on %2; score %4\n", both_encodings<"  练习 1 次，在 %2；得分 %4\n">()},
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
    // addition
    {"addition", both_encodings<"加法">()},
    // subtraction
    {"subtraction", both_encodings<"减法">()},
    // multiplication
    {"multiplication", both_encodings<"乘法">()},
    // division
    {"division", both_encodings<"除法">()},
    // seconds
    {"%1 s", both_encodings<"%1 秒">()},
    // allowed
    {"  Facts the latest drill's settings allow: %1\n",
     both_encodings<"  按最近一次练习的设置能出的题：%1 道\n">()},
    // states
    {"    %1 mastered, %2 learning, %3 missed, %4 new\n",
     both_encodings<"    已掌握 %1，在学 %2，答错 %3，没做过 %4\n">()},
    // due_today
    {"    %1 due for practice today\n", both_encodings<"    今天该复习：%1 道\n">()},
    // missed_most
    {"  Missed most often:\n", both_encodings<"  最常答错的题：\n">()},
    // missed_none
    {"  Missed most often: none\n", both_encodings<"  最常答错的题：没有\n">()},
    // missed_once
    {"once\n", both_encodings<"1 次\n">()},
    // missed_times
    {"%1 times\n", both_encodings<"%1 次\n">()},
    // grid_title
    {"  Times tables: %1 mastered  %2 learning  %3 missed  %4 new\n",
     both_encodings<"  乘法表：%1 已掌握  %2 在学  %3 答错  %4 没做过\n">()},
    // damaged_row
    {"%p: %v: line %n is damaged and was skipped; the rest is reported\n",
     both_encodings<"%p：%v：第 %n 行已损坏，已跳过；其余照常报告\n">()},
};
