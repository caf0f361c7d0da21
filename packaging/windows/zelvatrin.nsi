; The Windows installer: a per-user install that needs no administrator rights, with a
; Start-menu entry, "Open with" for .gcode files, an entry in Apps & features with an
; uninstaller, and a silent mode (/S).
;
;   makensis -DVERSION=<version> -DSTAGE=<folder with the programs> -DICON=<.ico> -DOUTFILE=<setup.exe> zelvatrin.nsi

Unicode true
; A 64-bit installer: the programs are 64-bit, and Debian's wine64 runs nothing else.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define APPNAME "Zelvatrin"
!define PUBLISHER "The Zelvatrin developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APPNAME}"
!define APP_KEY "Software\Classes\Applications\zelvatrin.exe"
!define PROGID "Zelvatrin.gcode"

Name "${APPNAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APPNAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
Icon "${ICON}"
UninstallIcon "${ICON}"
ShowInstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Zelvatrin"
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File "${STAGE}\zelvatrin.exe"
    File "${STAGE}\zelvatrin-cli.exe"
    File "${STAGE}\README.txt"
    File "${STAGE}\LICENSE.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortcut "$SMPROGRAMS\${APPNAME}.lnk" "$INSTDIR\zelvatrin.exe" "" "$INSTDIR\zelvatrin.exe" 0

    ; "Open with" for .gcode files, without taking the files over from another program.
    WriteRegStr HKCU "${APP_KEY}" "FriendlyAppName" "${APPNAME}"
    WriteRegStr HKCU "${APP_KEY}\DefaultIcon" "" "$INSTDIR\zelvatrin.exe,0"
    WriteRegStr HKCU "${APP_KEY}\shell\open\command" "" '"$INSTDIR\zelvatrin.exe" "%1"'
    WriteRegStr HKCU "${APP_KEY}\SupportedTypes" ".gcode" ""
    WriteRegStr HKCU "Software\Classes\${PROGID}" "" "G-code"
    WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\zelvatrin.exe,0"
    WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\zelvatrin.exe" "%1"'
    WriteRegStr HKCU "Software\Classes\.gcode\OpenWithProgids" "${PROGID}" ""

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APPNAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zelvatrin.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there goes: the configuration folder in Documents stays, with
; the profiles the user made.
Section "Uninstall"
    SetShellVarContext current
    Delete "$INSTDIR\zelvatrin.exe"
    Delete "$INSTDIR\zelvatrin-cli.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${APPNAME}.lnk"
    DeleteRegKey HKCU "${APP_KEY}"
    DeleteRegKey HKCU "Software\Classes\${PROGID}"
    DeleteRegValue HKCU "Software\Classes\.gcode\OpenWithProgids" "${PROGID}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
