// The Prepare action: back up what is about to be replaced, run the update tasks, and
// delete the old files and the folders that became empty.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <unordered_set>

#include "ZEL.Classes.StringList.h"
#include "ZEL.Platform.h"
#include "ZEL.Utils.FileSystem.h"
#include "ZEL.Utils.Paths.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Destination.h"
#include "uInstaller.Engine.Extract.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.ProductInfo.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.RunLog.h"
#include "uInstaller.Engine.Script.h"
#include "uInstaller.Engine.h"
#include "uInstaller.Product.ORVU.Actions.h"
#include "uInstaller.Product.ORVU.Removal.h"
#include "uInstaller.Product.ORVU.h"
#include "uInstaller.Zip.h"

namespace {

constexpr int64_t BackupSizeLimit = 1073741824;  // 1 GiB

// Keeps the first of entries equal ignoring case.
void RemoveDuplicates(TZELStringList& AList) {
  std::unordered_set<std::u16string> seen;
  for (int i = 0; i < AList.Count();)
    if (seen.insert(ZELPlatform::UpperCase(AList.Strings(i))).second)
      ++i;
    else
      AList.Delete(i);
}

int64_t FileSize(const std::u16string& AFileName) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(WStr(LongPathName(AFileName)), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::u16string BackupTimeStamp() {
  SYSTEMTIME t;
  ::GetLocalTime(&t);
  char text[32];
  std::snprintf(text, sizeof(text), "%04u.%02u.%02u %02u-%02u-%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond);
  return Utf8ToU16(text);
}

// A folder holds an installation of the player when its configuration or its program is
// there; other folders' files are never swept away. System and user folders never are.
bool HoldsInstallation(const std::u16string& ADest) {
  if (IsProtectedFolder(ADest)) return false;
  return FileExists(ADest + u"ORVU.ini") || FileExists(ADest + u"ORVU3.ini") || FileExists(ADest + u"ORVU.exe");
}

// What the installation in a folder put there: the files its uninstall data records, its
// uninstaller, its configuration and its portable profile. Anything else in the folder is
// backed up but stays.
class TInstalledFiles {
public:
  explicit TInstalledFiles(const std::u16string& ADest) : FDest(ADest) {
    std::vector<std::u16string> names;
    ReadInstalledRecord(ADest, names);
    for (const char16_t* own : {u"Uninstall.exe", u"Uninstall.dat", u"ORVU.ini", u"ORVU3.ini"}) names.push_back(own);
    for (const std::u16string& name : names)
      if (ZELPaths::IsSafeRelativeName(name)) FNames.insert(ZELPaths::PathKey(name));
  }
  bool Holds(const std::u16string& AFileName) const {
    if (!ZELPaths::IsPathInside(FDest, AFileName)) return false;
    const std::u16string relative = ZELPaths::NormalizePath(AFileName).substr(ZELPaths::NormalizeFolderPath(FDest).size());
    return FNames.count(ZELPaths::PathKey(relative)) != 0 || ZELPaths::IsPathInside(u"Profile\\", relative);
  }

private:
  std::u16string FDest;
  std::unordered_set<std::u16string> FNames;
};

}  // namespace

TInstallerActionPrepare::TInstallerActionPrepare()
    : FProfileInfoList(std::make_unique<TInstallerProfileInfoList>()),
      FTask(std::make_unique<TInstallerUpdateTaskList>(true)) {}

TInstallerActionPrepare::~TInstallerActionPrepare() {
  FProfileInfoList.reset();
  FTask.reset();
}

std::u16string TInstallerActionPrepare::BackupPath() { return Installer()->DestPath() + u"!Backup\\"; }

void TInstallerActionPrepare::DoExecute() {
  TInstaller& installer = *Installer();
  const std::u16string dest = installer.DestPath();
  FProgress = 0;
  TZELStringList files;
  FProfileInfoList->Populate();
  CreateTasks();
  Backup(files);
  if (installer.ModeUpdate()) {
    for (const char16_t* kept : {u"Plugins\\", u"Icons\\", u"System\\Data\\", u"System\\Encoders\\", u"Skins\\"})
      TSetupHelper::ExcludeFilesWithPath(files, dest + kept);
    // The configuration stays: the new version rewrites its own sections and keeps the rest.
    const int config = files.IndexOf(dest + u"ORVU.ini");
    if (config >= 0) files.Delete(config);
  }
  AddOldBackups(files);
  if (ProductInfo().InstalledVersionId() < ORVUVersionWithoutObsoletePlugins)
    for (const char16_t* plugin : {u"Plugins\\orvu_SkyShelf\\", u"Plugins\\orvu_launchpad\\", u"Plugins\\LevelGauge\\",
                                   u"Plugins\\ShuffleDeck\\", u"Plugins\\BlendMaster\\"})
      TFileSearchHelper().Run(dest + plugin, u"", files);
  const TInstallerScriptGroup& components = Script().Components();
  for (int i = 0; i < components.FilesCount(); ++i) files.Add(ExpandPath(components.GetFile(i)->DestFileName()));
  RemoveDuplicates(files);
  RunTasks(files);
  DeleteFiles(files);
}

void TInstallerActionPrepare::CreateTasks() {
  FTask->Add(std::make_unique<TInstallerUpdateTaskRemoveShellMenu>());
  FTask->Add(std::make_unique<TInstallerUpdateTaskRemoveUninstallInfo>());
  FTask->Add(std::make_unique<TInstallerUpdateTaskRemoveShortcuts>());
  if (Installer()->ModeUpdate())
    for (int i = 0; i < FProfileInfoList->Count(); ++i)
      FTask->Add(std::make_unique<TInstallerUpdateTaskUpdateConfigs>(FProfileInfoList->GetItem(i)));
}

void TInstallerActionPrepare::Step() {
  ++FProgress;
  if (FTotalProgress > 0) SetProgress(::MulDiv(100, FProgress, FTotalProgress));
}

void TInstallerActionPrepare::Backup(TZELStringList& AFilesToDelete) {
  TInstaller& installer = *Installer();
  const std::u16string dest = installer.DestPath();
  const std::u16string backupPath = BackupPath();
  const std::u16string program = installer.ModePortable() ? u"" : u"Program\\";
  TInstallerFileList list;
  if (!installer.ModePortable())
    for (int i = 0; i < FProfileInfoList->Count(); ++i) {
      const TInstallerProfileInfo* profile = FProfileInfoList->GetItem(i);
      list.PopulateFilesAndRename(profile->PathOld(), backupPath, u"Profiles\\" + profile->Name() + u"\\");
    }
  if (HoldsInstallation(dest)) {
    list.PopulateFilesAndRename(dest, backupPath, program);
  } else {
    // No installation here: the files of the user's that the new one is about to replace.
    const TInstallerScriptGroup& components = Script().Components();
    std::unordered_set<std::u16string> seen;
    for (int i = 0; i < components.FilesCount(); ++i) {
      const std::u16string target = ZELPaths::NormalizePath(ExpandPath(components.GetFile(i)->DestFileName()));
      if (ZELPaths::IsPathInside(dest, target) && !ZELPaths::IsPathInside(backupPath, target) && FileExists(target) &&
          !PathPassesThroughLink(dest, target) && seen.insert(ZELPlatform::UpperCase(target)).second)
        list.Add(target, program + target.substr(ZELPaths::NormalizeFolderPath(dest).size()));
    }
  }
  const TInstalledFiles installed(dest);
  for (int i = 0; i < list.Count(); ++i) {
    const std::u16string& source = list.GetItem(i)->SourceFileName();
    if (!ZELPaths::IsPathInside(dest, source) || installed.Holds(source)) AFilesToDelete.Add(source);
  }
  FTotalProgress = FTask->Count() + list.Count();
  SetStatusText(LoadString(u"A1"));
  if (list.Count() == 0) return;
  int64_t total = 0;
  for (int i = 0; i < list.Count(); ++i) total += FileSize(list.GetItem(i)->SourceFileName());
  if (total >= BackupSizeLimit) throw Exception(u"Too many files for backup");
  MakePath(backupPath);
  const std::u16string archive =
      backupPath + u"z Before install " + ProductInfo().Version() + u" [" + BackupTimeStamp() + u"].zip";
  auto zip = std::make_unique<TZipBuilder>(archive);
  try {
    for (int i = 0; i < list.Count(); ++i) {
      CheckRunCancelled();
      zip->AddFile(list.GetItem(i)->DestFileName(), list.GetItem(i)->SourceFileName());
      RunLog(u"File backed up: " + list.GetItem(i)->SourceFileName() + u" -> " + list.GetItem(i)->DestFileName());
      Step();
    }
    zip->Close();
    RunLog(u"File written: " + archive);
  } catch (const ERunCancelled&) {
    // A backup cut short restores nothing either; nothing has been deleted yet.
    zip.reset();
    SafeDeleteFile(archive);
    throw;
  } catch (const Exception& E) {
    // A half-written archive (a full disk, say) restores nothing and would count as one of
    // the backups kept, pushing out a whole one at the next update.
    zip.reset();
    SafeDeleteFile(archive);
    // The stream's message does not tell a full disk from other trouble; the free space does.
    std::u16string reason = E.Message();
    ULARGE_INTEGER available{};
    if (::GetDiskFreeSpaceExW(WStr(backupPath), &available, nullptr, nullptr))
      reason += u" (" + IntToStr(static_cast<int64_t>(available.QuadPart)) + u" bytes free on the drive)";
    throw Exception(u"The backup archive \"" + archive + u"\" could not be written: " + reason);
  } catch (...) {
    zip.reset();
    SafeDeleteFile(archive);
    throw;
  }
}

void TInstallerActionPrepare::AddOldBackups(TZELStringList& AFilesToDelete) {
  const std::u16string backupPath = BackupPath();
  TZELStringList backups;
  std::vector<TZELFolderEntry> entries;
  ListFolder(backupPath, entries);
  for (const TZELFolderEntry& entry : entries)
    if (!entry.IsSystem()) backups.Add(backupPath + entry.Name);
  backups.SetIgnoryCase(false);
  backups.Sort();
  for (int i = 0; i + 3 < backups.Count(); ++i) AFilesToDelete.Add(backups.Strings(i));
}

void TInstallerActionPrepare::RunTasks(TZELStringList& AFilesToDelete) {
  SetStatusText(LoadString(u"A5"));
  for (int i = 0; i < FTask->Count(); ++i) {
    CheckRunCancelled();
    FTask->GetItem(i)->Update(&AFilesToDelete);
    Step();
    Pause(50);
  }
}

void TInstallerActionPrepare::DeleteFiles(TZELStringList& AFilesToDelete) {
  SetStatusText(LoadString(u"A3"));
  // Only inside the destination and the profile folders, never through a link; the folders
  // on the way go when they are left empty.
  std::vector<std::u16string> roots{ZELPaths::NormalizeFolderPath(Installer()->DestPath())};
  for (int i = 0; i < FProfileInfoList->Count(); ++i)
    for (const std::u16string& path : {FProfileInfoList->GetItem(i)->PathOld(), FProfileInfoList->GetItem(i)->PathNew()})
      if (!ZELPaths::IsPathInside(roots.front(), path)) roots.push_back(ZELPaths::NormalizeFolderPath(path));
  std::vector<std::vector<std::u16string>> names(roots.size());
  for (int i = 0; i < AFilesToDelete.Count(); ++i) {
    const std::u16string file = ZELPaths::NormalizePath(AFilesToDelete.Strings(i));
    for (size_t r = 0; r < roots.size(); ++r)
      if (ZELPaths::IsPathInside(roots[r], file)) {
        names[r].push_back(file.substr(roots[r].size()));
        break;
      }
  }
  TRemovalPlanner planner(ProtectedFromRemoval());
  for (size_t r = 0; r < roots.size(); ++r)
    if (!names[r].empty()) planner.AddRecorded(SnapshotFolder(roots[r]), names[r]);
  CarryOutRemovalPlan(planner.Plan());
}
