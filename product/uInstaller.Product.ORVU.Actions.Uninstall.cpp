// The uninstall actions: undo the player's integration, then delete the recorded files,
// the folders left empty and, as chosen, the backups and the profiles.
#include <windows.h>

#include <algorithm>

#include "ZEL.Classes.StringList.h"
#include "ZEL.Classes.Streams.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.Utils.FileSystem.h"
#include "ZEL.Utils.Paths.h"
#include "ZEL.Utils.UserAccounts.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.h"
#include "uInstaller.Product.ORVU.Actions.h"
#include "uInstaller.Product.ORVU.Removal.h"

namespace {

// The folders of the player's own content that a removal of everything takes along, when the
// installation put them there (a recorded file lies in them).
const char16_t* const ContentFolders[] = {u"Plugins\\", u"Icons\\", u"System\\Data\\", u"System\\Encoders\\",
                                          u"Skins\\"};

bool HoldsRecordedFile(const std::vector<std::u16string>& ANames, const std::u16string& AFolder) {
  for (const std::u16string& name : ANames)
    if (ZELPaths::IsSafeRelativeName(name) && ZELPaths::IsPathInside(AFolder, name)) return true;
  return false;
}

}  // namespace

TInstallerActionUninstallIntegration::TInstallerActionUninstallIntegration()
    : FTask(std::make_unique<TInstallerUpdateTaskList>(true)) {
  FTask->Add(std::make_unique<TInstallerUpdateTaskRemoveShellMenu>());
  FTask->Add(std::make_unique<TInstallerUpdateTaskRemoveShortcuts>());
  FTask->Add(std::make_unique<TInstallerUpdateTaskRemoveFromRegistry>());
}

TInstallerActionUninstallIntegration::~TInstallerActionUninstallIntegration() = default;

void TInstallerActionUninstallIntegration::DoExecute() {
  SetStatusText(LoadString(u"A9"));
  const int count = FTask->Count();
  for (int i = 0; i < count; ++i) {
    CheckRunCancelled();
    FTask->GetItem(i)->Update(nullptr);
    SetProgress(::MulDiv(100, i + 1, count));
  }
}

TRemovalPlan TInstallerActionUninstallFiles::BuildPlan() {
  const std::u16string dest = Installer()->DestPath();
  const bool removeBackups = Config().ReadBool(u"Common", u"RemoveBackups", false);
  const bool removeContent = Config().ReadBool(u"Common", u"RemoveContent", false);
  const TRemovalSnapshot snapshot = SnapshotFolder(dest);
  TRemovalPlanner planner(ProtectedFromRemoval());
  std::vector<std::u16string> names = RecordedNames();
  planner.AddRecorded(snapshot, names);
  if (removeBackups) planner.AddOwnFolder(snapshot, u"!Backup\\");
  if (!removeContent) return planner.Plan();
  planner.AddOwnFolder(snapshot, u"Profile\\");
  if (removeBackups)
    for (const char16_t* folder : ContentFolders)
      if (HoldsRecordedFile(names, folder)) planner.AddOwnFolder(snapshot, folder);
  TZELIniFile ini;
  ini.LoadFromFile(dest + u"ORVU.ini");
  if (!ini.ReadBool(u"System", u"UserMode", false)) return planner.Plan();
  const std::unique_ptr<TZELUserAccountInfoList> accounts = EnumerateUserAccounts();
  for (int i = 0; i < accounts->Count(); ++i) {
    const TZELUserAccountInfo* account = accounts->GetItem(i);
    const std::u16string profile = TInstallerProfileHelper::GetProfilePathForNewVersion(account);
    // Only the player's own folder below the account's application data.
    const std::u16string appData = ZELPaths::NormalizeFolderPath(account->PathAppData());
    const std::u16string relative = ZELPaths::NormalizePath(profile);
    if (account->PathAppData().empty() || !ZELPaths::IsPathInside(appData, profile) ||
        !ZELPaths::IsSafeRelativeName(relative.substr(std::min(relative.size(), appData.size()))) ||
        PathPassesThroughLink(appData, profile))
      continue;
    planner.AddOwnFolder(SnapshotFolder(profile), u"");
  }
  return planner.Plan();
}

std::vector<std::u16string> TInstallerActionUninstallFiles::RecordedNames() {
  std::unique_ptr<TMemoryStream> stream = Resources().FileStream(u"Uninstall.ini");
  TZELIniFile ini;
  ini.LoadFromStream(*stream);
  std::vector<std::u16string> names = ReadRecordedNames(ini);
  // What the setup wrote beside the recorded files: the uninstaller's own data (the list
  // names only the program) and the installation's configuration.
  names.push_back(u"Uninstall.dat");
  names.push_back(u"ORVU.ini");
  return names;
}

void TInstallerActionUninstallFiles::DoExecute() {
  if (Installer()->DestPath().empty()) return;  // nothing to resolve the recorded names against
  const TRemovalPlan plan = BuildPlan();
  SetStatusText(LoadString(u"A9"));
  const int total = static_cast<int>(plan.Files.size() + plan.Folders.size());
  int done = 0;
  CarryOutRemovalPlan(plan, [&] { SetProgress(::MulDiv(100, ++done, total)); });
}
