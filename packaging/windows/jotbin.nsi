; Jotbin's setup for Windows: a per-user install that needs no administrator.
; The programs go to %LOCALAPPDATA%\Programs\Jotbin, with a Start-menu folder
; and an entry in Apps & features; the data stays in %LOCALAPPDATA%\Jotbin2,
; where the mark the setup leaves beside the programs has Jotbin keep it.
; /S installs (and the uninstaller removes) without a question.
;   makensis -DVERSION=0.1.0 -DSTAGE=folder -DICON=jotbin.ico -DLICENSE=file
;            -DOUTFILE=Jotbin-0.1.0-setup.exe jotbin.nsi
Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "WinMessages.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Jotbin"
; Clipboard files open with Jotbin, for this user alone.
!define FILE_TYPE "Jotbin.ClipboardFile"
!define CLASSES "Software\Classes"
!define MARK "Installed by setup.jotbin"

Name "Jotbin ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\Jotbin"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
LicenseData "${LICENSE}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "Jotbin"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Jotbin setup"
VIAddVersionKey /LANG=0 "CompanyName" "The Jotbin developers"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright 2026 The Jotbin developers"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; A running Jotbin ends as at a logout, its typing kept, before its programs
; are replaced or removed: told by its hidden window, then waited for.
!macro EndRunningJotbin un
Function ${un}EndRunningJotbin
    FindWindow $0 "Jotbin.SessionEnd" ""
    ${If} $0 = 0
        Return
    ${EndIf}
    DetailPrint "Ending the running Jotbin, its typing kept"
    SendMessage $0 ${WM_ENDSESSION} 1 0x1 /TIMEOUT=5000
    StrCpy $1 0
    ${Do}
        Sleep 100
        FindWindow $0 "Jotbin.SessionEnd" ""
        IntOp $1 $1 + 1
        ${If} $0 = 0
            ${Break}
        ${EndIf}
    ${LoopUntil} $1 >= 150
    ; Its files may still be held a moment after its window went.
    Sleep 500
FunctionEnd
!macroend
!insertmacro EndRunningJotbin ""
!insertmacro EndRunningJotbin "un."

Section "Jotbin"
    Call EndRunningJotbin
    SetOutPath "$INSTDIR"
    File /r "${STAGE}\*"
    FileOpen $0 "$INSTDIR\${MARK}" w
    FileWrite $0 "Jotbin ${VERSION} was installed here by its setup: its data is kept in %LOCALAPPDATA%\Jotbin2.$\r$\n"
    FileClose $0
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateDirectory "$SMPROGRAMS\Jotbin"
    CreateShortcut "$SMPROGRAMS\Jotbin\Jotbin.lnk" "$INSTDIR\jotbin.exe"
    CreateShortcut "$SMPROGRAMS\Jotbin\Remove Jotbin from System Start Up.lnk" "$INSTDIR\unjot.exe"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Jotbin"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Jotbin developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\jotbin.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"

    WriteRegStr HKCU "${CLASSES}\${FILE_TYPE}" "" "Jotbin clipboard file"
    WriteRegStr HKCU "${CLASSES}\${FILE_TYPE}\DefaultIcon" "" '"$INSTDIR\jotbin.exe",0'
    WriteRegStr HKCU "${CLASSES}\${FILE_TYPE}\shell\open\command" "" '"$INSTDIR\jotbin.exe" "%1"'
    WriteRegStr HKCU "${CLASSES}\.cpb" "" "${FILE_TYPE}"
    WriteRegStr HKCU "${CLASSES}\.cpb\OpenWithProgids" "${FILE_TYPE}" ""
    ; Explorer shows the new icon and opener without a restart.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
    Call un.EndRunningJotbin
    ; The start-at-login shortcut, when it starts the program removed here.
    StrCpy $2 "$APPDATA\Microsoft\Windows\Start Menu\Programs\Startup\Jotbin.lnk"
    ${If} ${FileExists} "$2"
        Push "$2"
        Call un.ShortcutTarget
        Pop $3
        ${If} $3 == "$INSTDIR\jotbin.exe"
            Delete "$2"
            DetailPrint "Removed the start-at-login shortcut $2"
        ${EndIf}
    ${EndIf}

    Delete "$SMPROGRAMS\Jotbin\Jotbin.lnk"
    Delete "$SMPROGRAMS\Jotbin\Remove Jotbin from System Start Up.lnk"
    RMDir "$SMPROGRAMS\Jotbin"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ; The file type, while it is still Jotbin's: a program the user chose
    ; for .cpb files since keeps them.
    ReadRegStr $0 HKCU "${CLASSES}\${FILE_TYPE}\shell\open\command" ""
    ${If} $0 == '"$INSTDIR\jotbin.exe" "%1"'
        DeleteRegKey HKCU "${CLASSES}\${FILE_TYPE}"
        DeleteRegValue HKCU "${CLASSES}\.cpb\OpenWithProgids" "${FILE_TYPE}"
        DeleteRegKey /ifempty HKCU "${CLASSES}\.cpb\OpenWithProgids"
        ReadRegStr $0 HKCU "${CLASSES}\.cpb" ""
        ${If} $0 == "${FILE_TYPE}"
            DeleteRegValue HKCU "${CLASSES}\.cpb" ""
        ${EndIf}
        DeleteRegKey /ifempty HKCU "${CLASSES}\.cpb"
        System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
    ${EndIf}
    ; What the setup put there, and nothing else: the folder goes only when
    ; that leaves it empty.
    Delete "$INSTDIR\${MARK}"
    Delete "$INSTDIR\jotbin.exe"
    Delete "$INSTDIR\unjot.exe"
    Delete "$INSTDIR\*.dll"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    RMDir /r "$INSTDIR\platforms"
    RMDir /r "$INSTDIR\styles"
    RMDir /r "$INSTDIR\HELP"
    RMDir /r "$INSTDIR\Bmps"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DetailPrint "Your settings and clipboard files stay in $LOCALAPPDATA\Jotbin2."
SectionEnd

; The program a shortcut (pushed) starts, as the shell reads it; empty when
; it cannot be read.
Function un.ShortcutTarget
    Exch $4 ; the shortcut
    Push $0
    Push $1
    Push $2
    Push $3
    StrCpy $3 ""
    System::Call "ole32::CoInitialize(p 0)"
    ; IShellLinkW, and its IPersistFile to load the file with.
    System::Call "ole32::CoCreateInstance(g '{00021401-0000-0000-C000-000000000046}', p 0, \
        i 1, g '{000214F9-0000-0000-C000-000000000046}', *p .r1) i .r0"
    ${If} $0 = 0
        System::Call "$1->0(g '{0000010B-0000-0000-C000-000000000046}', *p .r2) i .r0"
        ${If} $0 = 0
            System::Call "$2->5(w r4, i 0) i .r0"
            ${If} $0 = 0
                System::Call "$1->3(w .r3, i ${NSIS_MAX_STRLEN}, p 0, i 0)"
            ${EndIf}
            System::Call "$2->2()"
        ${EndIf}
        System::Call "$1->2()"
    ${EndIf}
    StrCpy $4 $3
    Pop $3
    Pop $2
    Pop $1
    Pop $0
    Exch $4
FunctionEnd
