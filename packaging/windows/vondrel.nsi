; The Windows installer: the install folder as built (scripts/windows-package.sh hands its file
; lists in), a Start menu entry, and an uninstaller listed among the installed programs that
; removes exactly what was installed.
; makensis -DVERSION=... -DOUTFILE=... -DFILES=install.nsh -DUNFILES=uninstall.nsh -DICON=...
Unicode true
; Only 64-bit Windows runs the program; the 64-bit stub also runs where 32-bit Wine is missing.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vondrel"

Name "Vondrel ${VERSION}"
Caption "Vondrel ${VERSION} Setup"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\Vondrel"
InstallDirRegKey HKLM "${KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Vondrel"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Vondrel ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "Quelvane"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Vondrel developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Vondrel"
  SetShellVarContext all
  !include "${FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Vondrel.lnk" "$INSTDIR\vondrel.exe" "" "$INSTDIR\vondrel.exe" 0
  WriteRegStr HKLM "${KEY}" "DisplayName" "Vondrel"
  WriteRegStr HKLM "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${KEY}" "DisplayIcon" "$INSTDIR\vondrel.exe,0"
  WriteRegStr HKLM "${KEY}" "Publisher" "Quelvane"
  WriteRegStr HKLM "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  ; Our files by name, never the whole folder: it may be one the user chose and filled.
  !include "${UNFILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Vondrel.lnk"
  DeleteRegKey HKLM "${KEY}"
SectionEnd
