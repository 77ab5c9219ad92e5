; The Windows installer (scripts/windows.sh): the program's folder under Program Files, a Start
; menu entry, an uninstaller, and FFmpeg at the helper tool's place. makensis -DVERSION=...
; -DFOLDER=<the deployed folder, FFmpeg in its quelvanesvc\> -DICON=... -DOUTFILE=...
; A 64-bit installer for a 64-bit program (and Wine without its 32-bit part runs it).
Target amd64-unicode
!include "MUI2.nsh"
!include "LogicLib.nsh"

Name "Quelvane"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quelvane"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Quelvane"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Quelvane installer"
VIAddVersionKey "LegalCopyright" "The Quelvane Project, MIT License"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quelvane"
; The one place the program looks for its helper tool.
!define TOOL_DIR "$WINDIR\quelvanesvc"
!define TOOL "${TOOL_DIR}\client.exe"

; What happened to the tool, for the finish page.
Var ToolNote

!insertmacro MUI_PAGE_LICENSE "${FOLDER}\licences\Quelvane.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE_3LINES
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_TEXT "Quelvane is installed.$\r$\n$\r$\n$ToolNote"
!define MUI_FINISHPAGE_RUN "$INSTDIR\quelvane.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

; A tool at its place is this installer's only when it is the very file that it put there, by
; its time and size: anything else there is the user's, whatever put it there.
!macro TOOL_STAMP un
Function ${un}ToolStamp
  StrCpy $R0 ""
  IfFileExists "${TOOL}" 0 done
  GetFileTime "${TOOL}" $R1 $R2
  FileOpen $R3 "${TOOL}" r
  FileSeek $R3 0 END $R4
  FileClose $R3
  StrCpy $R0 "$R1:$R2:$R4"
done:
FunctionEnd

; $R0: 1 when the tool at its place is the one this installer put there.
Function ${un}ToolIsOurs
  Call ${un}ToolStamp
  ReadRegStr $R5 HKLM "${UNINSTALL_KEY}" "ToolStamp"
  ${If} $R0 != ""
  ${AndIf} $R0 == $R5
    StrCpy $R0 1
  ${Else}
    StrCpy $R0 0
  ${EndIf}
FunctionEnd
!macroend
!insertmacro TOOL_STAMP ""
!insertmacro TOOL_STAMP "un."

Section "Quelvane" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  ; The portable folder's copy of the tool goes to the tool's place, not here.
  File /r /x quelvanesvc "${FOLDER}\*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Quelvane.lnk" "$INSTDIR\quelvane.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quelvane"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Quelvane Project"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quelvane.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${If} ${FileExists} "${TOOL}"
    StrCpy $ToolNote "Quelvane uses the client.exe that is at ${TOOL}."
  ${Else}
    StrCpy $ToolNote "FFmpeg is not installed. Quelvane needs it at ${TOOL} (see README.txt in the program's folder)."
  ${EndIf}
SectionEnd

Section "FFmpeg (needed to process videos)" SecTool
  Call ToolIsOurs
  ${If} ${FileExists} "${TOOL}"
  ${AndIf} $R0 != 1
    StrCpy $ToolNote "The client.exe that is at ${TOOL} was not put there by this installer: it is kept, and Quelvane uses it."
    DetailPrint "Kept ${TOOL}: this installer did not put it there"
    Return
  ${EndIf}
  ${If} $R0 == 1
    StrCpy $ToolNote "FFmpeg at ${TOOL}, which Quelvane uses, is updated."
  ${Else}
    StrCpy $ToolNote "FFmpeg is installed at ${TOOL}, where Quelvane looks for it."
  ${EndIf}
  SetOutPath "${TOOL_DIR}"
  File "/oname=client.exe" "${FOLDER}\quelvanesvc\client.exe"
  Call ToolStamp
  WriteRegStr HKLM "${UNINSTALL_KEY}" "ToolStamp" $R0
  SetOutPath "$INSTDIR"
SectionEnd

; A silent install has no finish page to start the program from.
Function .onInstSuccess
  IfSilent 0 +2
    Exec '"$INSTDIR\quelvane.exe"'
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

; Only what the installer put there goes; anything else in the folder stays, and with it the
; folder. The same for the tool's place.
Section "Uninstall"
  Call un.ToolIsOurs
  ${If} $R0 == 1
    Delete "${TOOL}"
    RMDir "${TOOL_DIR}"
  ${EndIf}
  Delete "$SMPROGRAMS\Quelvane.lnk"
  Delete "$INSTDIR\quelvane.exe"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\README.txt"
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\licences"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
