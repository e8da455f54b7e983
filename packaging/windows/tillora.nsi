; The setup program of Tillora for Windows, made by tools/windows:
;   makensis -DVERSION=1.0 -DSTAGE=build-windows/stage -DOUTFILE=setup.exe tillora.nsi
; It installs the staged bin\ and share\tillora\ into Program Files; the
; program keeps its own folder (settings, payment records, log) in the
; user's local data folder, which the uninstaller leaves alone.
; Silent: /S installs (add /AUTOSTART to start Tillora with every sign-in),
; uninstall.exe /S removes.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tillora"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "Tillora ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tillora"
InstallDirRegKey HKLM "Software\Tillora" "InstallDir"
RequestExecutionLevel admin

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\bin\Tillora.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Section "Tillora" SectionProgram
    SectionIn RO
    SetShellVarContext all
    ; An update replaces the whole program, never the user's folder.
    RMDir /r "$INSTDIR\bin"
    RMDir /r "$INSTDIR\share"
    SetOutPath "$INSTDIR\bin"
    File /r "${STAGE}\bin\*.*"
    SetOutPath "$INSTDIR\share\tillora"
    File /r "${STAGE}\share\tillora\*.*"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Tillora.lnk" "$INSTDIR\bin\Tillora.exe"
    WriteRegStr HKLM "Software\Tillora" "InstallDir" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tillora"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\Tillora.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    DeleteRegValue HKLM "${RUN_KEY}" "Tillora"
SectionEnd

Section /o "开机自动启动" SectionAutostart
    WriteRegStr HKLM "${RUN_KEY}" "Tillora" '"$INSTDIR\bin\Tillora.exe"'
SectionEnd

Function .onInit
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/AUTOSTART" $1
    IfErrors +2
    SectionSetFlags ${SectionAutostart} ${SF_SELECTED}
FunctionEnd

Section "Uninstall"
    SetShellVarContext all
    DeleteRegValue HKLM "${RUN_KEY}" "Tillora"
    Delete "$SMPROGRAMS\Tillora.lnk"
    RMDir /r "$INSTDIR\bin"
    RMDir /r "$INSTDIR\share"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "Software\Tillora"
SectionEnd
