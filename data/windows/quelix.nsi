; The installer for Windows: the program and the screen saver for the current user, no
; administrator needed, with an uninstaller. makensis -DVERSION=... -DFILES=... -DOUTFILE=...
; A 64-bit installer, like the program it installs.
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"

Name "Quelix ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quelix"
InstallDirRegKey HKCU "Software\Quelix" "InstallFolder"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quelix"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Quelix" program
    SectionIn RO
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File "${FILES}\quelix.exe"
    File "${FILES}\quelix.scr"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateDirectory "$SMPROGRAMS\Quelix"
    CreateShortcut "$SMPROGRAMS\Quelix\Quelix.lnk" "$INSTDIR\quelix.exe"
    CreateShortcut "$SMPROGRAMS\Quelix\Quelix screen saver settings.lnk" "$INSTDIR\quelix.scr" "/c"
    WriteRegStr HKCU "Software\Quelix" "InstallFolder" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quelix"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The screen saver the desktop starts: Windows lists a saver kept elsewhere than its own
; folder once it is the chosen one.
Section "Use as the screen saver" saver
    WriteRegStr HKCU "Control Panel\Desktop" "SCRNSAVE.EXE" "$INSTDIR\quelix.scr"
    WriteRegStr HKCU "Control Panel\Desktop" "ScreenSaveActive" "1"
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    ; Where the installer put it, however the uninstaller was started.
    ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $0 HKCU "Control Panel\Desktop" "SCRNSAVE.EXE"
    StrCmp $0 "$1\quelix.scr" 0 +2
        DeleteRegValue HKCU "Control Panel\Desktop" "SCRNSAVE.EXE"
    Delete "$INSTDIR\quelix.exe"
    Delete "$INSTDIR\quelix.scr"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Quelix\Quelix.lnk"
    Delete "$SMPROGRAMS\Quelix\Quelix screen saver settings.lnk"
    RMDir "$SMPROGRAMS\Quelix"
    DeleteRegKey HKCU "Software\Quelix"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
