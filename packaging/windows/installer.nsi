; The Windows installer. By default it installs Tarvelin for the current user
; alone, without administrator rights, in %LOCALAPPDATA%\Programs\Tarvelin.
; With administrator rights it can install for every user of the computer
; (/ALLUSERS, or the choice on its first page) in %ProgramFiles%\Tarvelin,
; optionally with a greeting for all of them in %ProgramData%\Tarvelin.
; Either kind has a Start menu shortcut, an entry in Apps & features and, if
; chosen, a greeting at login. Its uninstaller removes the kind it belongs to
; and keeps the user's settings and the greeting for all users unless told.
;
; makensis -DVERSION=<version> -DTARGET=amd64-unicode|x86-unicode -DPROGRAM=<tarvelin.exe>
;          -DICON=<tarvelin.ico> -DLANGUAGES=<languages.nsh> -DOUTFILE=<setup.exe>
;          [-DSIGN=<script>] installer.nsi
;
; It speaks English and the languages LANGUAGES brings (nsis_strings.py makes
; it from the translations), and so does its uninstaller: each speaks the
; user's Windows display language, English where it has not that one.
;
; With SIGN, the script signs the uninstaller and the installer as they are
; written (it is given the file's name and signs it in place).
;
; Silent use: setup.exe /S [/ALLUSERS [/GREETING=<file>]] [/AUTOSTART=0|1];
;             uninstall.exe /S [/REMOVESETTINGS=0|1] [/REMOVEGREETING=0|1].
; Without /AUTOSTART, an install over an earlier one of its kind keeps its
; login choice. The installer's exit statuses: 0 installed, 2 a switch with
; a value it does not take, 3 a Windows older than 10, 4 /ALLUSERS without
; administrator rights.
;
; A user is greeted at login once: while the install for all users greets
; at login, an install for one user writes no login greeting of its own, and
; an install for all users that greets removes the one of the user who runs it.

Unicode true
Target ${TARGET}
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel user

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh
!include WinVer.nsh
!include x64.nsh
!include nsDialogs.nsh

!define PUBLISHER "The Tarvelin contributors"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvelin"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
; $APPDATA is the user's folder, or %ProgramData% in the context of all users.
!define SETTINGS_DIR "$APPDATA\Tarvelin"
; The 64-bit installer installs into the 64-bit Program Files and registry.
!if "${TARGET}" == "amd64-unicode"
    !define MACHINE_DIR "$PROGRAMFILES64\Tarvelin"
    !define REG_VIEW 64
!else
    !define MACHINE_DIR "$PROGRAMFILES\Tarvelin"
    !define REG_VIEW default
!endif

Name "Tarvelin"
OutFile "${OUTFILE}"
!ifdef SIGN
    !uninstfinalize '"${SIGN}" "%1"' = 0
    !finalize '"${SIGN}" "%1"' = 0
!endif
InstallDir "$LOCALAPPDATA\Programs\Tarvelin"
; An upgrade goes where the earlier version is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Tarvelin ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "Tarvelin"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "Tarvelin Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}.0.0"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\tarvelin.exe"

Page custom UsersPage UsersPageLeave
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; ---- What it says -------------------------------------------------------------

; In English here; po/tarvelin.pot takes them to the translators (a comment
; starting "TRANSLATORS:" with them), and LANGUAGES brings them back.

LangString UsersTitle ${LANG_ENGLISH} "Choose Users"
LangString UsersSubtitle ${LANG_ENGLISH} "Choose for whom Tarvelin is installed."
; TRANSLATORS: the two choices of one page; & marks an access key, another
; letter in each than in the page's Next and Back.
LangString ForMe ${LANG_ENGLISH} "Install for &me only"
LangString ForAll ${LANG_ENGLISH} "Install for &all users of this computer"
LangString AutostartForMe ${LANG_ENGLISH} "Greet me when I log in"
LangString AutostartForMeByMachine ${LANG_ENGLISH} "Greet me when I log in (every user is greeted already)"
LangString AutostartForAll ${LANG_ENGLISH} "Greet every user when they log in"
LangString RemoveSettings ${LANG_ENGLISH} "Also remove my settings"
LangString RemoveGreeting ${LANG_ENGLISH} "Also remove the greeting for all users"
LangString NeedsWindows10 ${LANG_ENGLISH} "Tarvelin needs Windows 10 or later."
LangString NeedsAdmin ${LANG_ENGLISH} "Installing Tarvelin for all users needs administrator rights: run the installer as administrator."
LangString UninstallNeedsAdmin ${LANG_ENGLISH} "Tarvelin is installed for all users: uninstalling it needs administrator rights."
; TRANSLATORS: $R1 is a switch's name, such as /AUTOSTART; $R2 the value it was given.
LangString TakesZeroOrOne ${LANG_ENGLISH} "$R1 takes 0 or 1, not $\"$R2$\"."
; TRANSLATORS: $R2 is the value /ALLUSERS was given.
LangString TakesNoValue ${LANG_ENGLISH} "/ALLUSERS takes no value, not $\"$R2$\"."
; TRANSLATORS: $R2 is what /GREETING names.
LangString NoGreetingFile ${LANG_ENGLISH} "/GREETING names no file: $\"$R2$\"."
LangString GreetingForAllOnly ${LANG_ENGLISH} "A greeting given with /GREETING is for all users: install for all users of this computer."
; TRANSLATORS: $Greeting is the greeting's file; $APPDATA\Tarvelin a folder.
LangString GreetingNotCopied ${LANG_ENGLISH} "Could not copy the greeting $\"$Greeting$\" to $\"$APPDATA\Tarvelin$\"."
!include "${LANGUAGES}"

; ---- Choices ------------------------------------------------------------------

Var AllUsers ; 1 for an install for all users
Var IsAdmin ; 1 with administrator rights
Var UserDir ; the folder of an install for the user, or the one /D= names
Var OwnDir ; 1 when /D= names the folder
Var Autostart ; /AUTOSTART's value
Var Greeting ; the file /GREETING= names
Var ForMeButton
Var ForAllButton

; A switch that takes 0 or 1: $R1 its name; gives its value in $R2, "" when
; it is not given. Any other value stops with status 2.
!macro ZeroOrOne UN NAME
    StrCpy $R1 "${NAME}"
    ClearErrors
    ${${UN}GetOptions} $R0 "${NAME}=" $R2
    ${If} ${Errors}
        StrCpy $R2 ""
    ${ElseIf} $R2 != "0"
    ${AndIf} $R2 != "1"
        MessageBox MB_ICONSTOP|MB_OK "$(TakesZeroOrOne)" /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
!macroend

!macro ReadAccountType
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 == "Admin"
        StrCpy $IsAdmin 1
    ${EndIf}
!macroend

; $0: the command of the login greeting for all users, in either registry
; view, "" when there is none.
Function MachineGreeting
    SetRegView 32
    ReadRegStr $0 HKLM "${RUN_KEY}" "Tarvelin"
    ${If} $0 == ""
    ${AndIf} ${RunningX64}
        SetRegView 64
        ReadRegStr $0 HKLM "${RUN_KEY}" "Tarvelin"
    ${EndIf}
    SetRegView ${REG_VIEW}
FunctionEnd

; ---- Installing ---------------------------------------------------------------

Section "Tarvelin" ProgramSection
    SectionIn RO
    SetOutPath "$INSTDIR"
    File "/oname=tarvelin.exe" "${PROGRAM}"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Tarvelin.lnk" "$INSTDIR\tarvelin.exe"
SectionEnd

; Chosen here, written below: an install that leaves it unticked also takes an
; earlier version's login greeting away.
Section "$(AutostartForMe)" AutostartSection
SectionEnd

Section "-Login and Apps & features"
    ${If} ${SectionIsSelected} ${AutostartSection}
        WriteRegStr SHCTX "${RUN_KEY}" "Tarvelin" '"$INSTDIR\tarvelin.exe"'
        ; The greeting for all users stands for this user's own.
        ${If} $AllUsers == 1
            DeleteRegValue HKCU "${RUN_KEY}" "Tarvelin"
        ${EndIf}
    ${Else}
        DeleteRegValue SHCTX "${RUN_KEY}" "Tarvelin"
    ${EndIf}

    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Tarvelin"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\tarvelin.exe",0'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The greeting every user sees until they save their own.
Section "-Greeting for all users"
    ${If} $Greeting != ""
        CreateDirectory "${SETTINGS_DIR}"
        System::Call 'kernel32::CopyFileW(w "$Greeting", w "${SETTINGS_DIR}\tarvelin.dat", i 0) i .r0'
        ${If} $0 == 0
            MessageBox MB_ICONSTOP|MB_OK "$(GreetingNotCopied)" /SD IDOK
            Abort
        ${EndIf}
    ${EndIf}
SectionEnd

; Where the install goes, what its login choice is and where $SMPROGRAMS,
; $APPDATA and SHCTX point, for the kind $AllUsers chooses.
Function ApplyUsers
    StrCpy $INSTDIR $UserDir
    ${If} $AllUsers == 1
        SetShellVarContext all
        ${If} $OwnDir != 1
            StrCpy $INSTDIR "${MACHINE_DIR}"
            ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
            ${If} $0 != ""
                StrCpy $INSTDIR $0
            ${EndIf}
        ${EndIf}
        SectionSetText ${AutostartSection} "$(AutostartForAll)"
    ${Else}
        SetShellVarContext current
        SectionSetText ${AutostartSection} "$(AutostartForMe)"
    ${EndIf}

    !insertmacro ClearSectionFlag ${AutostartSection} ${SF_RO}
    !insertmacro SelectSection ${AutostartSection}
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "UninstallString"
    ReadRegStr $1 SHCTX "${RUN_KEY}" "Tarvelin"
    ${If} $0 != ""
    ${AndIf} $1 == ""
        !insertmacro UnselectSection ${AutostartSection}
    ${EndIf}
    ${If} $Autostart == "1"
        !insertmacro SelectSection ${AutostartSection}
    ${ElseIf} $Autostart == "0"
        !insertmacro UnselectSection ${AutostartSection}
    ${EndIf}

    ${If} $AllUsers != 1
        Call MachineGreeting
        ${If} $0 != ""
            !insertmacro UnselectSection ${AutostartSection}
            !insertmacro SetSectionFlag ${AutostartSection} ${SF_RO}
            SectionSetText ${AutostartSection} "$(AutostartForMeByMachine)"
        ${EndIf}
    ${EndIf}
FunctionEnd

; Shown to an administrator alone; the others install for themselves.
Function UsersPage
    ${If} $IsAdmin != 1
        Abort
    ${EndIf}
    !insertmacro MUI_HEADER_TEXT "$(UsersTitle)" "$(UsersSubtitle)"
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateFirstRadioButton} 0 0 100% 12u "$(ForMe)"
    Pop $ForMeButton
    ${NSD_CreateAdditionalRadioButton} 0 18u 100% 12u "$(ForAll)"
    Pop $ForAllButton
    ${If} $AllUsers == 1
        ${NSD_Check} $ForAllButton
        ${NSD_SetFocus} $ForAllButton
    ${Else}
        ${NSD_Check} $ForMeButton
        ${NSD_SetFocus} $ForMeButton
    ${EndIf}
    nsDialogs::Show
FunctionEnd

Function UsersPageLeave
    ${NSD_GetState} $ForAllButton $0
    ${If} $0 == ${BST_CHECKED}
        StrCpy $AllUsers 1
    ${ElseIf} $Greeting != ""
        MessageBox MB_ICONEXCLAMATION|MB_OK "$(GreetingForAllOnly)"
        Abort
    ${Else}
        StrCpy $AllUsers ""
    ${EndIf}
    Call ApplyUsers
FunctionEnd

Function .onInit
    ${IfNot} ${AtLeastWin10}
        MessageBox MB_ICONSTOP|MB_OK "$(NeedsWindows10)" /SD IDOK
        SetErrorLevel 3
        Quit
    ${EndIf}
    SetRegView ${REG_VIEW}

    ; $INSTDIR is the earlier install's folder, the default one or /D='s.
    StrCpy $UserDir $INSTDIR
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == ""
        StrCpy $0 "$LOCALAPPDATA\Programs\Tarvelin"
    ${EndIf}
    ${If} $0 != $INSTDIR
        StrCpy $OwnDir 1
    ${EndIf}

    ${GetParameters} $R0
    !insertmacro ZeroOrOne "" "/AUTOSTART"
    StrCpy $Autostart $R2

    ClearErrors
    ${GetOptions} $R0 "/ALLUSERS" $R2
    ${IfNot} ${Errors}
        ${If} $R2 != ""
            MessageBox MB_ICONSTOP|MB_OK "$(TakesNoValue)" /SD IDOK
            SetErrorLevel 2
            Quit
        ${EndIf}
        StrCpy $AllUsers 1
    ${EndIf}

    ClearErrors
    ${GetOptions} $R0 "/GREETING=" $R2
    ${IfNot} ${Errors}
        GetFullPathName $Greeting $R2
        ${If} $Greeting == ""
        ${OrIfNot} ${FileExists} $Greeting
        ${OrIf} ${FileExists} "$Greeting\*.*"
            MessageBox MB_ICONSTOP|MB_OK "$(NoGreetingFile)" /SD IDOK
            SetErrorLevel 2
            Quit
        ${EndIf}
        ${If} $AllUsers != 1
            MessageBox MB_ICONSTOP|MB_OK "$(GreetingForAllOnly)" /SD IDOK
            SetErrorLevel 2
            Quit
        ${EndIf}
    ${EndIf}

    !insertmacro ReadAccountType
    ${If} $AllUsers == 1
    ${AndIf} $IsAdmin != 1
        MessageBox MB_ICONSTOP|MB_OK "$(NeedsAdmin)" /SD IDOK
        SetErrorLevel 4
        Quit
    ${EndIf}
    Call ApplyUsers
FunctionEnd

; ---- Uninstalling -------------------------------------------------------------

; $SMPROGRAMS and SHCTX are those of the kind installed (un.onInit).
Section "un.Tarvelin"
    SectionIn RO
    DeleteRegValue SHCTX "${RUN_KEY}" "Tarvelin"
    Delete "$SMPROGRAMS\Tarvelin.lnk"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    Delete "$INSTDIR\tarvelin.exe"
    Delete "$INSTDIR\uninstall.exe"
    ; Only an empty folder: it may hold what the user put there.
    RMDir "$INSTDIR"
SectionEnd

; The settings file, and the lock and half-written files its saves leave.
Section /o "un.$(RemoveSettings)" RemoveSettingsSection
    SetShellVarContext current
    Delete "${SETTINGS_DIR}\tarvelin.dat"
    Delete "${SETTINGS_DIR}\.tarvelin.dat.lock"
    Delete "${SETTINGS_DIR}\.tarvelin.dat.*.tmp"
    RMDir "${SETTINGS_DIR}"
SectionEnd

; Offered by the install for all users alone (un.onInit).
Section /o "un.$(RemoveGreeting)" RemoveGreetingSection
    SetShellVarContext all
    Delete "${SETTINGS_DIR}\tarvelin.dat"
    RMDir "${SETTINGS_DIR}"
SectionEnd

; The kind installed is the one whose Apps & features entry names this folder
; (however the path to it is spelt).
Function un.onInit
    SetRegView ${REG_VIEW}
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    GetFullPathName /SHORT $0 $0
    GetFullPathName /SHORT $1 $INSTDIR
    ${If} $0 != ""
    ${AndIf} $0 == $1
        StrCpy $AllUsers 1
        !insertmacro ReadAccountType
        ${If} $IsAdmin != 1
            MessageBox MB_ICONSTOP|MB_OK "$(UninstallNeedsAdmin)" /SD IDOK
            SetErrorLevel 4
            Quit
        ${EndIf}
        SetShellVarContext all
    ${Else}
        SectionSetText ${RemoveGreetingSection} ""
    ${EndIf}

    ${un.GetParameters} $R0
    !insertmacro ZeroOrOne "un." "/REMOVESETTINGS"
    ${If} $R2 == "1"
        !insertmacro SelectSection ${RemoveSettingsSection}
    ${EndIf}
    !insertmacro ZeroOrOne "un." "/REMOVEGREETING"
    ${If} $R2 == "1"
    ${AndIf} $AllUsers == 1
        !insertmacro SelectSection ${RemoveGreetingSection}
    ${EndIf}
FunctionEnd
