// The update tasks: removal of the old shell menu, uninstall entries and shortcuts,
// migration of profiles, and removal of the player's registrations.
#include <windows.h>
#include <shlobj.h>

#include "ZEL.Classes.StringList.h"
#include "ZEL.Platform.h"
#include "ZEL.Utils.Paths.h"
#include "ZEL.Utils.Shell.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.ProductInfo.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.Uninstall.h"
#include "uInstaller.Engine.h"
#include "uInstaller.Product.ORVU.Actions.h"
#include "uInstaller.Product.ORVU.h"

namespace {

// Moves AFrom to ATo in AFolder unless the source is missing or the target exists.
void RenameFile(const std::u16string& AFolder, const std::u16string& AFrom, const std::u16string& ATo) {
  // AFolder is prefixed directly, so it must end with a backslash.
  const std::u16string from = AFolder + AFrom, to = AFolder + ATo;
  // An existing target wins and is never overwritten; the move's own result is ignored.
  if (!FileExists(from) || FileExists(to)) return;
  ::MoveFileW(WStr(LongPathName(from)), WStr(LongPathName(to)));
}

}  // namespace

void TInstallerUpdateTaskRemoveShellMenu::Update(TZELStringList*) {
  const std::u16string dest = Installer()->DestPath();
  for (const char16_t* name : {u"System\\orvu_menu32.dll", u"System\\orvu_menu64.dll"}) {
    const std::u16string file = dest + name;
    if (!FileExists(file)) continue;
    // Unregistered first, while the file is still there.
    TInstallerActiveX::Unregister(file);
    SafeDeleteFile(file);
  }
}

void TInstallerUpdateTaskRemoveUninstallInfo::Update(TZELStringList*) {
  const std::u16string dest = Installer()->DestPath();
  // Both names are checked, and an entry is removed only when its recorded path lies inside this
  // destination. An installation elsewhere keeps its entry.
  for (const char16_t* name : {u"ORVU3", u"ORVU"}) {
    std::u16string path;
    if (!TInstallerProgramsRepository::GetApplicationPath(name, path)) continue;
    if (ZELPaths::IsPathInside(dest, path)) TInstallerProgramsRepository::UninstallUnregister(name);
  }
}

void TInstallerUpdateTaskRemoveShortcuts::RemoveShortcuts(const std::u16string& AName) {
  // With an empty name the paths below would be the special folders themselves, and RemovePath
  // would take a whole Start Menu folder.
  if (AName.empty()) return;
  SafeDeleteFile(GetSpecialFolderPath(CSIDL_DESKTOP) + AName + u".lnk");
  SafeDeleteFile(GetSpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY) + AName + u".lnk");
  // false: the whole group folder goes, not only when it is empty.
  TSetupHelper::RemovePath(GetSpecialFolderPath(CSIDL_STARTMENU) + AName + u"\\", false);
  TSetupHelper::RemovePath(GetSpecialFolderPath(CSIDL_COMMON_PROGRAMS) + AName + u"\\", false);
  TSetupHelper::RemovePath(GetSpecialFolderPath(CSIDL_COMMON_STARTMENU) + AName + u"\\", false);
}

void TInstallerUpdateTaskRemoveShortcuts::Update(TZELStringList*) {
  RemoveShortcuts(u"ORVU");
  // Installations older than the current major also used the "ORVU3" names.
  if (ProductInfo().InstalledVersionId() < ORVUVersionCurrentMajor) RemoveShortcuts(u"ORVU3");
}

void TInstallerUpdateTaskUpdateConfigs::Update(TZELStringList* AFilesToDelete) {
  // The old profile is copied, not moved, so it stays where the backup and the deletion list can
  // reach it.
  TSetupHelper::CopyDir(FProfile->PathOld(), FProfile->PathNew(), false);
  // Listed files that lie in the new profile are dropped, so the copy just made is not deleted
  // afterwards.
  if (AFilesToDelete) TSetupHelper::ExcludeFilesWithPath(*AFilesToDelete, FProfile->PathNew());
  if (ProductInfo().InstalledVersionId() < ORVUVersionCurrentMajor) UpdateFrom3600To4000(AFilesToDelete);
}

void TInstallerUpdateTaskUpdateConfigs::UpdateFrom3600To4000(TZELStringList* AFilesToDelete) {
  const std::u16string& profile = FProfile->PathNew();
  // This is the installation's own configuration in the destination, not the profile's.
  RenameFile(Installer()->DestPath(), u"ORVU3.ini", u"ORVU.ini");
  RenameFile(profile, u"ORVU3-cat.db", u"ORVU-cat.db");
  RenameFile(profile, u"orvu3_menu.ini", u"ORVU-ContextMenu.ini");
  RenameFile(profile, u"ORVU3.ini", u"ORVU.ini");
  RenameFile(profile, u"ORVU3ac.ini", u"ORVUac.ini");
  RenameFile(profile, u"ORVU3qzr.ini", u"ORVUqzr.ini");
  // With no list the renames still happen, but the leftovers are not queued.
  if (!AFilesToDelete) return;
  // Only files that exist are queued for deletion.
  for (const char16_t* name : {u"ORVU3-SkinLayout.ini", u"ORVU3.bak", u"ORVU3ac.bak", u"ORVU3qzr.bak"})
    if (FileExists(profile + name)) AFilesToDelete->Add(profile + name);
}

void TInstallerUpdateTaskRemoveFromRegistry::Update(TZELStringList*) {
  // The player removes its own registrations, and the call waits for it to finish.
  ExecuteAndWait(u"\"" + Installer()->DestPath() + u"ORVU.exe\" /REG=UALL");
  // The uninstall entry goes under the product's current name.
  TInstallerProgramsRepository::UninstallUnregister(ProductInfo().Name());
}
