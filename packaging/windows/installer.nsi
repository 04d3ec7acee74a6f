; The Windows installer, for the one who installs for a family or a class:
; no administrator is needed, as the program, its Start menu items and its
; uninstaller are the user's own, like the practice records they keep.
; Its pages: the licence, the folder, the learners' names, then the
; install. Each learner gets a shortcut that keeps their record; an
; install over an earlier one keeps the learners it had. The uninstaller
; takes away what the installer made and never the records.
;
; cpack builds it through NSIS.template.in, which defines the three values
; below; by hand:
;   makensis -DDRILL_VERSION=1.0.0 -DDRILL_FILES=folder -DDRILL_INSTALLER=out.exe installer.nsi
; where folder holds what the zip holds (the two programs, README.txt,
; LICENSE.txt).
;
; Silently: /S, with /D=folder for another folder and /LEARNERS=name,name
; for learners (added to those an earlier install has). A name the drill
; would refuse ends it before anything is installed, with status 2.

Unicode true
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma

!include LogicLib.nsh
!include nsDialogs.nsh
!include WinMessages.nsh
!include MUI2.nsh
!include x64.nsh

!define MENU "$SMPROGRAMS\drill"
!define RECORDS "$LOCALAPPDATA\drill"
!define SETTINGS_KEY "Software\drill"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\drill"
; Every text NSIS holds is cut at NSIS_MAX_STRLEN characters (1024): the
; box of names takes no more than fits, whole.
!define LEARNERS_MAX 1000

Name "drill ${DRILL_VERSION}"
BrandingText "drill ${DRILL_VERSION}"
OutFile "${DRILL_INSTALLER}"
InstallDir "$LOCALAPPDATA\Programs\drill"
InstallDirRegKey HKCU "${SETTINGS_KEY}" "InstallFolder"

; The learners, each name followed by a line feed, in the order given.
Var learners
; What the list takes in the page's box, a line each (a name and CR LF).
Var learners_size
Var learners_box
; The learners an earlier install kept, as it kept them.
Var kept_learners

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${DRILL_FILES}/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
Page custom learners_page learners_page_done
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(records_stay)"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE_3LINES
!define MUI_FINISHPAGE_TEXT "$(records_kept)"
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"
!include /CHARSET=UTF8 "${__FILEDIR__}/texts.nsh"


;--------------------------------------------------------------------
; Texts
;
; Lists are texts of lines, each ending in a line feed. Each function here
; and under Names says what it takes and gives, and gives back as they
; were the registers it uses besides; the pages' and the install's
; functions, which call them, keep nothing.
;
; LogicLib's == compares as Windows sorts text (lstrcmpi), which passes
; over characters of no weight (a soft hyphen, a zero-width space) and
; takes "ß" for "ss": so a text's end is found by its length, a separator
; by its character, and two names are compared character by character.

; ${If} ${Empty} $0: whether $0 holds no character at all.
!macro _Empty _a _b _t _f
    !insertmacro _LOGICLIB_TEMP
    StrLen $_LOGICLIB_TEMP `${_b}`
    IntCmp $_LOGICLIB_TEMP 0 `${_t}` `${_f}` `${_f}`
!macroend
!define Empty `"" Empty`

; ${If} $0 ${Same} $1: the same characters, taking no heed of case, as
; Windows compares file names.
!macro _Same _a _b _t _f
    !insertmacro _LOGICLIB_TEMP
    Push `${_b}`
    Push `${_a}`
    System::Call 'kernel32::CompareStringOrdinal(w s, i -1, w s, i -1, i 1) i .s'
    Pop $_LOGICLIB_TEMP
    IntCmp $_LOGICLIB_TEMP 2 `${_t}` `${_f}` `${_f}`
!macroend
!define Same `Same`

; $0 with the spaces at its ends taken away.
Function trimmed
    Push $9
    ${DoUntil} ${Empty} $0
        StrCpy $9 $0 1
        ${IfThen} $9 != " " ${|} ${Break} ${|}
        StrCpy $0 $0 "" 1
    ${Loop}
    ${DoUntil} ${Empty} $0
        StrCpy $9 $0 "" -1
        ${IfThen} $9 != " " ${|} ${Break} ${|}
        StrCpy $0 $0 -1
    ${Loop}
    Pop $9
FunctionEnd

; The first part of $8 in $7, and $8 made the rest after it: up to the
; first of the characters in $5 (a comma, or a line's ends), or the text's
; end.
Function first_part
    Push $6
    System::Call 'shlwapi::StrCSpnW(w r8, w r5) i .r6'
    StrCpy $7 $8 $6
    IntOp $6 $6 + 1
    StrCpy $8 $8 "" $6
    Pop $6
FunctionEnd

; The first line of list $8 in $7, and $8 made the rest.
Function first_line
    Push $5
    StrCpy $5 "$\r$\n"
    Call first_part
    Pop $5
FunctionEnd

; Whether $1 is a line of list $0: $9 is 1 if it is, else 0, taking no
; heed of case, so that no two learners are one shortcut.
Function has_line
    Push $7
    Push $8
    StrCpy $9 0
    StrCpy $8 $0
    ${DoUntil} ${Empty} $8
        Call first_line
        ${If} $7 ${Same} $1
            StrCpy $9 1
            ${Break}
        ${EndIf}
    ${Loop}
    Pop $8
    Pop $7
FunctionEnd

; The names in $8 added to the learners, each trimmed, unless it is empty
; or there already: $8 is the text of a page's box ($5 its line ends), or
; the names of /LEARNERS= ($5 ","). $8 is left empty. A name that would
; make the list longer than the page's box holds, a line each, is left
; out, and sets the error flag.
Function add_learners
    Push $0
    Push $1
    Push $7
    Push $9
    ${DoUntil} ${Empty} $8
        Call first_part
        StrCpy $0 $7
        Call trimmed
        StrCpy $1 $0
        StrCpy $0 $learners
        Call has_line
        ${IfNot} ${Empty} $1
        ${AndIf} $9 == 0
            StrLen $9 $1
            IntOp $9 $9 + 2
            IntOp $9 $9 + $learners_size
            ${If} $9 > ${LEARNERS_MAX}
                SetErrors
            ${Else}
                StrCpy $learners "$learners$1$\n"
                StrCpy $learners_size $9
            ${EndIf}
        ${EndIf}
    ${Loop}
    Pop $9
    Pop $7
    Pop $1
    Pop $0
FunctionEnd

; $0 as one argument of a command line, as CommandLineToArgvW reads it
; back: in quotes, each quote marked, the backslashes before a quote or
; the end doubled.
Function quoted
    Push $5
    Push $6
    Push $7
    Push $8
    Push $9
    StrCpy $9 '"'
    StrCpy $8 ""
    StrCpy $6 0
    StrLen $5 $0
    ${DoWhile} $6 < $5
        StrCpy $7 $0 1 $6
        IntOp $6 $6 + 1
        ${If} $7 == "\"
            StrCpy $8 "$8\"
        ${ElseIf} $7 == '"'
            StrCpy $9 '$9$8$8\"'
            StrCpy $8 ""
        ${Else}
            StrCpy $9 "$9$8$7"
            StrCpy $8 ""
        ${EndIf}
    ${Loop}
    StrCpy $0 '$9$8$8"'
    Pop $9
    Pop $8
    Pop $7
    Pop $6
    Pop $5
FunctionEnd

; In $0, the arguments that start a drill kept in learner $1's record.
Function learner_arguments
    StrCpy $0 $1
    Call quoted
    StrCpy $0 "--learner $0"
FunctionEnd


;--------------------------------------------------------------------
; Names

; Whether $1 may be a learner's name, by the drill's own rule: it reads
; --learner, refusing a name it would not keep (status 2, and why), then
; answers --version. $2 is empty if it may, else the drill's words.
; A drill that cannot be started (kept from running in the temporary
; folder) refuses nothing: the learner's shortcut says it then.
Function check_name
    Push $0
    Push $7
    Push $8
    Call learner_arguments
    ; A drill that never started leaves its status ("error") and no output.
    Push "drill:no output"
    nsExec::ExecToStack '"$PLUGINSDIR\drill_seeded.exe" $0 --version'
    Pop $2
    Pop $8
    ${If} $8 == "drill:no output"
        StrCpy $8 ""
    ${Else}
        Pop $7
    ${EndIf}
    ${If} $2 == 2
        Call first_line
        StrCpy $2 $7
        Call reason_of
    ${Else}
        StrCpy $2 ""
    ${EndIf}
    Pop $8
    Pop $7
    Pop $0
FunctionEnd

; The reason in $2, the drill's complaint of a name ("drill_seeded: option
; '--learner': '=x' is not a name: REASON"): what follows its last colon,
; as the name is shown beside it.
Function reason_of
    Push $6
    Push $7
    StrLen $6 $2
    ${DoWhile} $6 > 0
        IntOp $6 $6 - 1
        StrCpy $7 $2 2 $6
        ${If} $7 == ": "
            IntOp $6 $6 + 2
            ${Break}
        ${EndIf}
        StrCpy $7 $2 1 $6
        ${If} $7 == "${FULLWIDTH_COLON}"
            IntOp $6 $6 + 1
            ${Break}
        ${EndIf}
    ${Loop}
    StrCpy $2 $2 "" $6
    Pop $7
    Pop $6
FunctionEnd

; The first learner who cannot have a shortcut: $1 the name and $2 why,
; or $2 empty if all can. A name the drill refuses cannot, nor one whose
; shortcut would be another's ("Ann/Lee" and "Ann:Lee"). The learners in
; the first $3 characters of the list, which an earlier install kept, are
; not asked of the drill again: a drill whose rule grew stricter says so
; when the shortcut starts it, and a silent install goes on.
Function check_learners
    Push $0
    Push $4
    Push $6
    Push $7
    Push $8
    Push $9
    StrCpy $8 $learners
    StrCpy $4 ""
    StrCpy $2 ""
    StrLen $6 $learners
    ${DoUntil} ${Empty} $8
        StrLen $7 $8
        IntOp $9 $6 - $7
        Call first_line
        StrCpy $1 $7
        ${If} $9 >= $3
            Call check_name
            ${IfThen} $2 != "" ${|} ${Break} ${|}
        ${EndIf}
        Push $1
        Call learner_shortcut
        StrCpy $1 $0
        StrCpy $0 $4
        Call has_line
        StrCpy $4 "$4$1$\n"
        Pop $1
        ${If} $9 == 1
            StrCpy $2 "$(same_shortcut)"
            ${Break}
        ${EndIf}
    ${Loop}
    Pop $9
    Pop $8
    Pop $7
    Pop $6
    Pop $4
    Pop $0
FunctionEnd

; In $8, the names of /LEARNERS= (empty if not given): the command line
; read as the drill reads its own (CommandLineToArgvW), so that quotes
; around the option or its value, and a quote within a name, read alike.
; The error flag is set if the command line is longer than NSIS keeps,
; which would cut a name short.
Function learners_option
    Push $0
    Push $1
    Push $2
    Push $3
    Push $9
    StrCpy $8 ""
    StrCpy $9 $CMDLINE
    StrLen $0 $9
    IntOp $0 $0 + 1
    ${IfThen} $0 >= ${NSIS_MAX_STRLEN} ${|} SetErrors ${|}
    System::Call 'shell32::CommandLineToArgvW(w r9, *i .r1) p .r0'
    ${If} $0 P<> 0
        StrCpy $2 1
        ${DoWhile} $2 < $1
            IntOp $3 $2 * ${NSIS_PTR_SIZE}
            IntPtrOp $3 $0 + $3
            System::Call '*$3(p .r3)'
            System::Call 'kernel32::lstrcpynW(w .r9, p r3, i ${NSIS_MAX_STRLEN})'
            StrCpy $3 $9 10
            ${If} $3 == "/LEARNERS="
                StrCpy $8 $9 "" 10
            ${EndIf}
            IntOp $2 $2 + 1
        ${Loop}
        System::Call 'kernel32::LocalFree(p r0)'
    ${EndIf}
    Pop $9
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd

Function .onInit
    ; A drill to check the names with, saying why in the installer's
    ; language.
    InitPluginsDir
    SetOutPath $PLUGINSDIR
    File "${DRILL_FILES}/drill_seeded.exe"
    ${If} $LANGUAGE == ${LANG_SIMPCHINESE}
        System::Call 'kernel32::SetEnvironmentVariable(t "LC_ALL", t "zh_CN")'
    ${Else}
        System::Call 'kernel32::SetEnvironmentVariable(t "LC_ALL", t "C")'
    ${EndIf}

    ${IfNot} ${RunningX64}
        MessageBox MB_OK|MB_ICONSTOP "$(needs_64_bits)" /SD IDOK
        SetErrorLevel 1
        Abort
    ${EndIf}

    ; The learners an earlier install kept, then those /LEARNERS= adds.
    StrCpy $learners ""
    StrCpy $learners_size 0
    StrCpy $5 "$\r$\n"
    ReadRegStr $kept_learners HKCU "${SETTINGS_KEY}" "Learners"
    StrCpy $8 $kept_learners
    Call add_learners
    StrLen $3 $learners
    ClearErrors
    Call learners_option
    StrCpy $5 ","
    Call add_learners
    ${If} ${Errors}
        MessageBox MB_OK|MB_ICONEXCLAMATION "$(too_many)" /SD IDOK
        ${If} ${Silent}
            SetErrorLevel 2
            Abort
        ${EndIf}
    ${EndIf}
    ${If} ${Silent}
        Call check_learners
        ${If} $2 != ""
            SetErrorLevel 2
            Abort
        ${EndIf}
    ${EndIf}
FunctionEnd


;--------------------------------------------------------------------
; The learners' page

Function learners_page
    !insertmacro MUI_HEADER_TEXT "$(learners_title)" "$(learners_subtitle)"
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateLabel} 0 0 100% 40u "$(learners_text)"
    Pop $0
    nsDialogs::CreateControl EDIT \
        ${DEFAULT_STYLES}|${WS_TABSTOP}|${WS_VSCROLL}|${ES_MULTILINE}|${ES_WANTRETURN}|${ES_AUTOVSCROLL} \
        ${WS_EX_CLIENTEDGE} 0 44u 100% 90u ""
    Pop $learners_box
    SendMessage $learners_box ${EM_SETLIMITTEXT} ${LEARNERS_MAX} 0
    ; The names so far, a line each, as the box shows lines.
    StrCpy $8 $learners
    StrCpy $0 ""
    ${DoUntil} ${Empty} $8
        Call first_line
        StrCpy $0 "$0$7$\r$\n"
    ${Loop}
    ${NSD_SetText} $learners_box $0
    nsDialogs::Show
FunctionEnd

Function learners_page_done
    ${NSD_GetText} $learners_box $8
    StrCpy $learners ""
    StrCpy $learners_size 0
    StrCpy $5 "$\r$\n"
    Call add_learners
    StrCpy $3 0
    Call check_learners
    ${If} $2 != ""
        MessageBox MB_OK|MB_ICONEXCLAMATION "$(bad_name)$\r$\n$\r$\n$1$\r$\n$\r$\n$2"
        Abort
    ${EndIf}
FunctionEnd


;--------------------------------------------------------------------
; Shortcuts

; In $0, the shortcut of learner $1: the name, with each character a file
; name cannot hold made "_", after "_" where Windows would take it for a
; device's (CON, COM1: the part before the first dot), and before " (2)"
; where it is a menu item's.
Function learner_shortcut
    Push $6
    Push $7
    Push $5
    StrCpy $0 ""
    StrCpy $6 0
    StrLen $5 $1
    ${DoWhile} $6 < $5
        StrCpy $7 $1 1 $6
        IntOp $6 $6 + 1
        ${Switch} $7
        ${Case} "\"
        ${Case} "/"
        ${Case} ":"
        ${Case} "*"
        ${Case} "?"
        ${Case} '"'
        ${Case} "<"
        ${Case} ">"
        ${Case} "|"
            StrCpy $7 "_"
        ${EndSwitch}
        StrCpy $0 "$0$7"
    ${Loop}
    StrCpy $5 "."
    System::Call 'shlwapi::StrCSpnW(w r0, w r5) i .r6'
    StrCpy $7 $0 $6
    ${Switch} $7
    ${Case} "CON"
    ${Case} "PRN"
    ${Case} "AUX"
    ${Case} "NUL"
    ${Case} "COM1"
    ${Case} "COM2"
    ${Case} "COM3"
    ${Case} "COM4"
    ${Case} "COM5"
    ${Case} "COM6"
    ${Case} "COM7"
    ${Case} "COM8"
    ${Case} "COM9"
    ${Case} "LPT1"
    ${Case} "LPT2"
    ${Case} "LPT3"
    ${Case} "LPT4"
    ${Case} "LPT5"
    ${Case} "LPT6"
    ${Case} "LPT7"
    ${Case} "LPT8"
    ${Case} "LPT9"
    ${Case} "${COM_1}"
    ${Case} "${COM_2}"
    ${Case} "${COM_3}"
    ${Case} "${LPT_1}"
    ${Case} "${LPT_2}"
    ${Case} "${LPT_3}"
    ${Case} "CONIN$$"
    ${Case} "CONOUT$$"
        StrCpy $0 "_$0"
    ${EndSwitch}
    ${Switch} $0
    ${Case} "${EN_DRILL}"
    ${Case} "${ZH_DRILL}"
    ${Case} "${EN_CLASS}"
    ${Case} "${ZH_CLASS}"
    ${Case} "${EN_PROGRESS}"
    ${Case} "${ZH_PROGRESS}"
    ${Case} "${EN_RECORDS}"
    ${Case} "${ZH_RECORDS}"
    ${Case} "${EN_UNINSTALL}"
    ${Case} "${ZH_UNINSTALL}"
        StrCpy $0 "$0 (2)"
    ${EndSwitch}
    StrCpy $0 "${MENU}\$0.lnk"
    Pop $5
    Pop $7
    Pop $6
FunctionEnd

!macro drill_forget_item english chinese
    Delete "${MENU}\${english}.lnk"
    Delete "${MENU}\${chinese}.lnk"
!macroend

; The menu's own items, in this install's language; the other language's
; go first.
Function make_menu
    CreateDirectory "${MENU}"
    !insertmacro drill_forget_item "${EN_DRILL}" "${ZH_DRILL}"
    !insertmacro drill_forget_item "${EN_CLASS}" "${ZH_CLASS}"
    !insertmacro drill_forget_item "${EN_PROGRESS}" "${ZH_PROGRESS}"
    !insertmacro drill_forget_item "${EN_RECORDS}" "${ZH_RECORDS}"
    !insertmacro drill_forget_item "${EN_UNINSTALL}" "${ZH_UNINSTALL}"
    SetOutPath $INSTDIR
    CreateShortCut "${MENU}\$(menu_drill).lnk" "$INSTDIR\drill_seeded.exe" "" \
        "" "" SW_SHOWNORMAL "" "$(tip_drill)"
    CreateShortCut "${MENU}\$(menu_class).lnk" "$INSTDIR\drill_fixed.exe" "" \
        "" "" SW_SHOWNORMAL "" "$(tip_class)"
    CreateShortCut "${MENU}\$(menu_progress).lnk" "$INSTDIR\drill_fixed.exe" \
        "--report --open" "" "" SW_SHOWMINIMIZED "" "$(tip_progress)"
    CreateShortCut "${MENU}\$(menu_records).lnk" "${RECORDS}" "" \
        "" "" SW_SHOWNORMAL "" "$(tip_records)"
    CreateShortCut "${MENU}\$(menu_uninstall).lnk" "$INSTDIR\Uninstall.exe"
FunctionEnd

; A shortcut for each learner. A learner an earlier install had and this
; one has not (taken off the page) loses theirs, and never their record.
; A shortcut that cannot be made is said, and a silent install ends with
; status 1.
Function make_learners_shortcuts
    StrCpy $8 $kept_learners
    ${DoUntil} ${Empty} $8
        Call first_line
        StrCpy $1 $7
        StrCpy $0 $learners
        Call has_line
        ${If} $9 == 0
            Call learner_shortcut
            Delete $0
        ${EndIf}
    ${Loop}
    StrCpy $8 $learners
    ${DoUntil} ${Empty} $8
        Call first_line
        StrCpy $1 $7
        Call learner_arguments
        StrCpy $2 $0
        Call learner_shortcut
        ClearErrors
        CreateShortCut $0 "$INSTDIR\drill_seeded.exe" $2 \
            "" "" SW_SHOWNORMAL "" "$(tip_learner)"
        ${If} ${Errors}
            DetailPrint "$(no_shortcut) $1"
            MessageBox MB_OK|MB_ICONEXCLAMATION "$(no_shortcut) $1" /SD IDOK
            SetErrorLevel 1
        ${EndIf}
    ${Loop}
FunctionEnd


;--------------------------------------------------------------------
; Install and uninstall

Section
    SetOutPath $INSTDIR
    File "${DRILL_FILES}/drill_fixed.exe"
    File "${DRILL_FILES}/drill_seeded.exe"
    File "${DRILL_FILES}/README.txt"
    File "${DRILL_FILES}/LICENSE.txt"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    ; The records' folder, for its menu item to open before a first drill.
    CreateDirectory "${RECORDS}"
    Call make_menu
    Call make_learners_shortcuts

    WriteRegStr HKCU "${SETTINGS_KEY}" "InstallFolder" $INSTDIR
    WriteRegStr HKCU "${SETTINGS_KEY}" "Learners" $learners
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "$(menu_drill) (drill)"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${DRILL_VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The drill developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\drill_seeded.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" $INSTDIR
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only the installer's own files go, one by one: the folder itself only if
; that leaves it empty, whatever folder it was.
Section Uninstall
    Delete "$INSTDIR\drill_fixed.exe"
    Delete "$INSTDIR\drill_seeded.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    ; The uninstaller runs as a copy of itself, started by Uninstall.exe,
    ; which may still be closing when the copy comes to delete it (a slow
    ; or busy machine): wait for it to go, ten seconds at most.
    StrCpy $0 0
    ${Do}
        ClearErrors
        Delete "$INSTDIR\Uninstall.exe"
        ${IfNot} ${Errors}
        ${OrIf} $0 >= 100
            ${Break}
        ${EndIf}
        IntOp $0 $0 + 1
        Sleep 100
    ${Loop}
    RMDir "$INSTDIR"
    RMDir /r "${MENU}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "${SETTINGS_KEY}"
    DetailPrint "$(records_stay)"
SectionEnd
