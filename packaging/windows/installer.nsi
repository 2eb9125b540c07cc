; The Windows installer: Tarvelin for the current user alone, without
; administrator rights, in %LOCALAPPDATA%\Programs\Tarvelin, with a Start
; menu shortcut, an entry in Apps & features and, if chosen, a greeting at
; every login. Its uninstaller keeps the user's settings unless told.
;
; makensis -DVERSION=<version> -DTARGET=amd64-unicode|x86-unicode -DPROGRAM=<tarvelin.exe>
;          -DICON=<tarvelin.ico> -DOUTFILE=<setup.exe> [-DSIGN=<script>] installer.nsi
;
; With SIGN, the script signs the uninstaller and the installer as they are
; written (it is given the file's name and signs it in place).
;
; Silent use: setup.exe /S [/AUTOSTART=0|1]; uninstall.exe /S [/REMOVESETTINGS=1].
; Without /AUTOSTART, an install over an earlier one keeps its login choice.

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

!define PUBLISHER "The Tarvelin contributors"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvelin"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define SETTINGS_DIR "$APPDATA\Tarvelin"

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

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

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
Section "Greet me when I log in" AutostartSection
SectionEnd

Section "-Login and Apps & features"
    ${If} ${SectionIsSelected} ${AutostartSection}
        WriteRegStr HKCU "${RUN_KEY}" "Tarvelin" '"$INSTDIR\tarvelin.exe"'
    ${Else}
        DeleteRegValue HKCU "${RUN_KEY}" "Tarvelin"
    ${EndIf}

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Tarvelin"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\tarvelin.exe",0'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; A value that is neither 0 nor 1 stops the installer with status 2, an
; older Windows with status 3.
Function .onInit
    ${IfNot} ${AtLeastWin10}
        MessageBox MB_ICONSTOP|MB_OK "Tarvelin needs Windows 10 or later." /SD IDOK
        SetErrorLevel 3
        Quit
    ${EndIf}

    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "UninstallString"
    ReadRegStr $1 HKCU "${RUN_KEY}" "Tarvelin"
    ${If} $0 != ""
    ${AndIf} $1 == ""
        !insertmacro UnselectSection ${AutostartSection}
    ${EndIf}

    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/AUTOSTART=" $1
    ${IfNot} ${Errors}
        ${If} $1 == "1"
            !insertmacro SelectSection ${AutostartSection}
        ${ElseIf} $1 == "0"
            !insertmacro UnselectSection ${AutostartSection}
        ${Else}
            MessageBox MB_ICONSTOP|MB_OK "/AUTOSTART takes 0 or 1, not $\"$1$\"." /SD IDOK
            SetErrorLevel 2
            Quit
        ${EndIf}
    ${EndIf}
FunctionEnd

; ---- Uninstalling -------------------------------------------------------------

Section "un.Tarvelin"
    SectionIn RO
    DeleteRegValue HKCU "${RUN_KEY}" "Tarvelin"
    Delete "$SMPROGRAMS\Tarvelin.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    Delete "$INSTDIR\tarvelin.exe"
    Delete "$INSTDIR\uninstall.exe"
    ; Only an empty folder: it may hold what the user put there.
    RMDir "$INSTDIR"
SectionEnd

; The settings file, and the lock and half-written files its saves leave.
Section /o "un.Also remove my settings" RemoveSettingsSection
    Delete "${SETTINGS_DIR}\tarvelin.dat"
    Delete "${SETTINGS_DIR}\.tarvelin.dat.lock"
    Delete "${SETTINGS_DIR}\.tarvelin.dat.*.tmp"
    RMDir "${SETTINGS_DIR}"
SectionEnd

Function un.onInit
    ${un.GetParameters} $0
    ClearErrors
    ${un.GetOptions} $0 "/REMOVESETTINGS=" $1
    ${IfNot} ${Errors}
        ${If} $1 == "1"
            !insertmacro SelectSection ${RemoveSettingsSection}
        ${ElseIf} $1 != "0"
            MessageBox MB_ICONSTOP|MB_OK "/REMOVESETTINGS takes 0 or 1, not $\"$1$\"." /SD IDOK
            SetErrorLevel 2
            Quit
        ${EndIf}
    ${EndIf}
FunctionEnd
