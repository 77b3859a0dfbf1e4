; The ZENT4 setup program for Windows (x64), made by `scripts/build.sh windows --target
; package` with Debian's makensis. Defines given by the build: VERSION, STAGE (the staged
; files and their lists), ICON, OUTFILE.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
!include "x64.nsh"

Name "ZENT4 ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\ZENT4"
InstallDirRegKey HKLM "Software\ZENT4" "InstallDir"
RequestExecutionLevel admin
ShowInstDetails show
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "ZENT4"
VIAddVersionKey "FileDescription" "ZENT4 setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "ZENT4"
VIAddVersionKey "LegalCopyright" "ZENT4"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZENT4"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "ZENT4"
  SectionIn RO
  SetShellVarContext all
  !include "${STAGE}/install.nsh"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\ZENT4"
  CreateShortcut "$SMPROGRAMS\ZENT4\ZENT4.lnk" "$INSTDIR\ZENT4.exe" "" "$INSTDIR\zent4.ico" 0
  WriteRegStr HKLM "Software\ZENT4" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "ZENT4"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "ZENT4"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ZENT4.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  !include "${STAGE}/uninstall.nsh"
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\ZENT4\ZENT4.lnk"
  RMDir "$SMPROGRAMS\ZENT4"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\ZENT4"
  RMDir "$INSTDIR"
SectionEnd
