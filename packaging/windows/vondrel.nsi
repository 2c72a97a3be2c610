; The Windows installer: the install folder as built (scripts/windows-package.sh hands its file
; lists in), a Start menu entry, objects list files (*.qvl) and plan files (*.qvp) opened by a
; double click, and an uninstaller listed among the installed programs that removes exactly what
; was installed.
; makensis -DVERSION=... -DOUTFILE=... -DFILES=install.nsh -DUNFILES=uninstall.nsh -DICON=...
Unicode true
; Only 64-bit Windows runs the program; the 64-bit stub also runs where 32-bit Wine is missing.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include LogicLib.nsh

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vondrel"
; The file types, for all users as the rest of the install is.
!define CLASSES "Software\Classes"
; SHChangeNotify's event for a changed file association, and its flag for no item.
!define SHCNE_ASSOCCHANGED 0x08000000
!define SHCNF_IDLIST 0

; A file type opened by the program: the extension names its ProgID, which carries the name that
; Explorer shows, the program's icon and the command a double click runs. The ProgID is also
; offered under "Open with", so that it stays one click away if another program takes the
; extension over.
!macro AddFileType EXTENSION PROGID NAME MIME
  WriteRegStr HKLM "${CLASSES}\${EXTENSION}" "" "${PROGID}"
  WriteRegStr HKLM "${CLASSES}\${EXTENSION}" "Content Type" "${MIME}"
  WriteRegStr HKLM "${CLASSES}\${EXTENSION}\OpenWithProgids" "${PROGID}" ""
  WriteRegStr HKLM "${CLASSES}\${PROGID}" "" "${NAME}"
  WriteRegStr HKLM "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\vondrel.exe,0"
  WriteRegStr HKLM "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\vondrel.exe" "%1"'
!macroend

; The ProgID is ours alone; of the extension only what still names it goes, so that a program
; that took the extension over keeps it, and the key goes only when nothing else is left in it.
!macro RemoveFileType EXTENSION PROGID MIME
  DeleteRegKey HKLM "${CLASSES}\${PROGID}"
  DeleteRegValue HKLM "${CLASSES}\${EXTENSION}\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKLM "${CLASSES}\${EXTENSION}\OpenWithProgids"
  ReadRegStr $0 HKLM "${CLASSES}\${EXTENSION}" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue HKLM "${CLASSES}\${EXTENSION}" ""
  ${EndIf}
  ReadRegStr $0 HKLM "${CLASSES}\${EXTENSION}" "Content Type"
  ${If} $0 == "${MIME}"
    DeleteRegValue HKLM "${CLASSES}\${EXTENSION}" "Content Type"
  ${EndIf}
  DeleteRegKey /ifempty HKLM "${CLASSES}\${EXTENSION}"
!macroend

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
  !insertmacro AddFileType ".qvl" "Quelvane.Vondrel.ObjectsList" "Vondrel objects list" \
    "application/x-vondrel-objects-list"
  !insertmacro AddFileType ".qvp" "Quelvane.Vondrel.Plan" "Vondrel plan" "application/x-vondrel-plan"
  ; Explorer shows the new types' names and icons without a restart.
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i ${SHCNF_IDLIST}, p 0, p 0)'
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  ; Our files by name, never the whole folder: it may be one the user chose and filled.
  !include "${UNFILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Vondrel.lnk"
  DeleteRegKey HKLM "${KEY}"
  !insertmacro RemoveFileType ".qvl" "Quelvane.Vondrel.ObjectsList" \
    "application/x-vondrel-objects-list"
  !insertmacro RemoveFileType ".qvp" "Quelvane.Vondrel.Plan" "application/x-vondrel-plan"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i ${SHCNF_IDLIST}, p 0, p 0)'
SectionEnd
