; The Windows installer: both programs and the README under Program Files, a Start-menu shortcut
; with the game's icon, and an entry under the installed apps whose uninstaller takes all of it
; away again. `/S` runs either without a window. packaging/windows/package.cmake runs makensis
; with these defined:
;   VERSION       the project's version, x.y.z
;   FILE_VERSION  the same as the four numbers Windows' version resources take, x.y.z.0
;   PROGRAMS      the folder with game-client.exe, game-server.exe and README.txt
;   ICON          game-client.ico
;   PUBLISHER, COPYRIGHT and OUTFILE
Unicode true
; A 64-bit installer for 64-bit programs: Program Files and the registry are then the 64-bit
; ones, with no WOW64 redirection to undo.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestSupportedOS Win10
ManifestDPIAware true

!include "MUI2.nsh"

!define PRODUCT "Game Client"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\GameClient"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; Program Files and the machine's uninstall entries are the administrator's.
RequestExecutionLevel admin

VIProductVersion "${FILE_VERSION}"
VIFileVersion "${FILE_VERSION}"
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey FileDescription "${PRODUCT} ${VERSION} setup"
VIAddVersionKey CompanyName "${PUBLISHER}"
VIAddVersionKey LegalCopyright "${COPYRIGHT}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; No "run the game now" on the last page: the installer runs as administrator, and so would the
; game it started.
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The shortcut goes to the Start menu of every user, as the programs are installed for every user.
Function .onInit
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  File "${PROGRAMS}/game-client.exe"
  File "${PROGRAMS}/game-server.exe"
  File "${PROGRAMS}/README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\game-client.exe" "" "$INSTDIR\game-client.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayName "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" Publisher "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\game-client.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S'
  ; Nothing to change or repair: the entry offers only Uninstall.
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoRepair 1
  SectionGetSize 0 $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" EstimatedSize $0
SectionEnd

; Only what the installer put there: a folder the user chose that holds other files stays, with
; those files.
Section "Uninstall"
  Delete "${SHORTCUT}"
  Delete "$INSTDIR\game-client.exe"
  Delete "$INSTDIR\game-server.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
