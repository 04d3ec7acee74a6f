; The installer's own words, in English and in Simplified Chinese; NSIS
; shows the language of the system's display, English where it is neither.
; The menu items' names are defines as well, so that a new install takes
; away the other language's (an install in Chinese over one in English).

; The drill's Chinese complaints end their parts with it.
!define FULLWIDTH_COLON "："

!define EN_DRILL "Arithmetic drill"
!define ZH_DRILL "算术练习"
!define EN_CLASS "Arithmetic drill (the same questions)"
!define ZH_CLASS "算术练习（同样的题）"
!define EN_PROGRESS "Arithmetic drill progress"
!define ZH_PROGRESS "算术练习进度"
!define EN_RECORDS "Practice records"
!define ZH_RECORDS "练习记录"
!define EN_UNINSTALL "Uninstall arithmetic drill"
!define ZH_UNINSTALL "卸载算术练习"

LangString menu_drill ${LANG_ENGLISH} "${EN_DRILL}"
LangString menu_drill ${LANG_SIMPCHINESE} "${ZH_DRILL}"
LangString menu_class ${LANG_ENGLISH} "${EN_CLASS}"
LangString menu_class ${LANG_SIMPCHINESE} "${ZH_CLASS}"
LangString menu_progress ${LANG_ENGLISH} "${EN_PROGRESS}"
LangString menu_progress ${LANG_SIMPCHINESE} "${ZH_PROGRESS}"
LangString menu_records ${LANG_ENGLISH} "${EN_RECORDS}"
LangString menu_records ${LANG_SIMPCHINESE} "${ZH_RECORDS}"
LangString menu_uninstall ${LANG_ENGLISH} "${EN_UNINSTALL}"
LangString menu_uninstall ${LANG_SIMPCHINESE} "${ZH_UNINSTALL}"

LangString tip_drill ${LANG_ENGLISH} "Ten sums to answer, three tries each, new ones every time"
LangString tip_drill ${LANG_SIMPCHINESE} "做十道算术题，每题三次机会，每次的题都不一样"
LangString tip_class ${LANG_ENGLISH} "The same ten sums every time, for a class to do together"
LangString tip_class ${LANG_SIMPCHINESE} "每次都是同样的十道题，适合全班一起做"
LangString tip_progress ${LANG_ENGLISH} "Each learner's progress, as a page in the browser"
LangString tip_progress ${LANG_SIMPCHINESE} "用浏览器看每个孩子的学习进度"
LangString tip_records ${LANG_ENGLISH} "The practice records, to open in a spreadsheet"
LangString tip_records ${LANG_SIMPCHINESE} "练习记录，可以用电子表格打开"
LangString tip_learner ${LANG_ENGLISH} "The arithmetic drill, kept in this learner's practice record"
LangString tip_learner ${LANG_SIMPCHINESE} "算术练习，记进这个孩子的练习记录"

LangString learners_title ${LANG_ENGLISH} "Learners"
LangString learners_title ${LANG_SIMPCHINESE} "孩子的名字"
LangString learners_subtitle ${LANG_ENGLISH} "Who practises on this computer?"
LangString learners_subtitle ${LANG_SIMPCHINESE} "谁在这台电脑上练习？"
LangString learners_text ${LANG_ENGLISH} "Type each learner's name on a line of its own. Each learner gets a shortcut of their own in the Start menu: their drills are kept in their practice record, and the drill asks again what they have yet to master. Leave this empty for none; you can run the installer again to add a name."
LangString learners_text ${LANG_SIMPCHINESE} "每行写一个孩子的名字。每个孩子在开始菜单里有一个自己的快捷方式：练习记进自己的练习记录，还没掌握的题会再出。不需要的话留空；以后可以再运行一次安装程序来添加名字。"
LangString bad_name ${LANG_ENGLISH} "This name cannot be used; please change it:"
LangString bad_name ${LANG_SIMPCHINESE} "这个名字不能用，请改一下："

LangString records_stay ${LANG_ENGLISH} "The program and its Start menu items will be removed. The practice records stay, in $LOCALAPPDATA\drill."
LangString records_stay ${LANG_SIMPCHINESE} "将删除程序和开始菜单里的快捷方式。练习记录会保留，在 $LOCALAPPDATA\drill 里。"
LangString records_kept ${LANG_ENGLISH} "The arithmetic drill has been removed.$\r$\n$\r$\nThe practice records have been kept, in $LOCALAPPDATA\drill: the learners' drills are there if you install it again. To remove them as well, delete that folder."
LangString records_kept ${LANG_SIMPCHINESE} "算术练习已经删除。$\r$\n$\r$\n练习记录保留了下来，在 $LOCALAPPDATA\drill 里：再次安装后，孩子们的练习都还在。如果也不要这些记录，请删除这个文件夹。"
