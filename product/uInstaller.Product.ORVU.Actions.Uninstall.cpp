// The uninstall actions: undo the player's integration, then delete the recorded files,
// the folders left empty and, as chosen, the backups and the profiles.
#include <windows.h>

#include <unordered_set>

#include "ZEL.Classes.StringList.h"
#include "ZEL.Classes.Streams.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.Platform.h"
#include "ZEL.Utils.UserAccounts.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.h"
#include "uInstaller.Product.ORVU.Actions.h"

namespace {

// Marks a folder entry that goes with its contents.
void* const WithContents = reinterpret_cast<void*>(1);

// Appends the folders below APath, each after its own subfolders; system folders and
// links to other folders are not entered.
void AddSubfolders(const std::u16string& APath, TZELStringList& AFolders) {
  WIN32_FIND_DATAW data;
  const HANDLE find = ::FindFirstFileW(WStr(LongPathName(APath + u"*")), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::u16string name = U16(data.cFileName);
    const DWORD attributes = data.dwFileAttributes;
    if (name == u"." || name == u".." || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_SYSTEM))
      continue;
    const std::u16string folder = APath + name + u"\\";
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) AddSubfolders(folder, AFolders);
    AFolders.Add(folder);
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
}

bool StartsWithText(const std::u16string& AText, const std::u16string& APrefix) {
  return AText.size() >= APrefix.size() && ZELPlatform::SameTextIgnoreCase(AText.substr(0, APrefix.size()), APrefix);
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
    FTask->GetItem(i)->Update(nullptr);
    SetProgress(::MulDiv(100, i + 1, count));
  }
}

bool TInstallerActionUninstallFiles::IsSafeRelativeName(const std::u16string& AName) {
  if (AName.empty() || AName.front() == u'\\' || AName.front() == u'/') return false;
  if (AName.find_first_of(u":*?\"<>|") != std::u16string::npos) return false;
  size_t start = 0;
  while (start <= AName.size()) {
    size_t end = AName.find_first_of(u"\\/", start);
    if (end == std::u16string::npos) end = AName.size();
    const std::u16string part = AName.substr(start, end - start);
    // ".." climbs out; names made of dots and blanks are the same folder to Windows.
    if (!part.empty() && part.find_first_not_of(u". ") == std::u16string::npos) return false;
    start = end + 1;
  }
  return true;
}

void TInstallerActionUninstallFiles::BuildFolderList(TZELStringList& AFolders) {
  TInstaller& installer = *Installer();
  const std::u16string dest = installer.DestPath();
  const bool removeBackups = Config().ReadBool(u"Common", u"RemoveBackups", false);
  const bool removeContent = Config().ReadBool(u"Common", u"RemoveContent", false);
  AddSubfolders(dest, AFolders);
  if (removeBackups) AFolders.AddObject(dest + u"!Backup\\", WithContents);
  if (!removeContent) {
    // Nothing of the installation is left once backups and profiles are gone or absent:
    // an empty folder would only be a leftover.
    if (!TSetupHelper::IsProtectedFolder(dest)) AFolders.Add(dest);
    return;
  }
  if (removeBackups && !TSetupHelper::IsProtectedFolder(dest)) {
    AFolders.AddObject(dest, WithContents);
  } else {
    // A system or user folder chosen as the installation folder keeps whatever else it holds.
    AFolders.AddObject(dest + u"Profile\\", WithContents);
    if (removeBackups || !TSetupHelper::IsProtectedFolder(dest)) AFolders.Add(dest);
  }
  TZELIniFile ini;
  ini.LoadFromFile(dest + u"ORVU.ini");
  if (!ini.ReadBool(u"System", u"UserMode", false)) return;
  const std::unique_ptr<TZELUserAccountInfoList> accounts = EnumerateUserAccounts();
  for (int i = 0; i < accounts->Count(); ++i) {
    const TZELUserAccountInfo* account = accounts->GetItem(i);
    const std::u16string profile = TInstallerProfileHelper::GetProfilePathForNewVersion(account);
    // Only the player's own folder below the account's application data.
    if (StartsWithText(profile, account->PathAppData()) && profile.size() > account->PathAppData().size() + 1 &&
        IsSafeRelativeName(profile.substr(account->PathAppData().size())))
      AFolders.AddObject(profile, WithContents);
  }
}

void TInstallerActionUninstallFiles::BuildFileList(TZELStringList& AFiles) {
  const std::u16string dest = Installer()->DestPath();
  std::unique_ptr<TMemoryStream> stream = Resources().FileStream(u"Uninstall.ini");
  TZELIniFile ini;
  ini.LoadFromStream(*stream);
  const int32_t count = ini.ReadInteger(u"Uninstall", u"Count", 0);
  std::unordered_set<std::u16string> seen;
  for (int32_t i = 0; i < count; ++i) {
    const std::u16string name = ini.ReadString(u"Uninstall", IntToStr(i), u"");
    // A recorded name that would lead out of the installation folder is skipped.
    if (!IsSafeRelativeName(name)) continue;
    if (seen.insert(ZELPlatform::UpperCase(name)).second) AFiles.Add(dest + name);
  }
  // What the setup wrote beside the recorded files: the uninstaller's own data (the list
  // names only the program) and the installation's configuration, which the player's
  // profiles do not hold.
  for (const std::u16string name : {u"Uninstall.dat", u"ORVU.ini"})
    if (seen.insert(ZELPlatform::UpperCase(name)).second) AFiles.Add(dest + name);
}

void TInstallerActionUninstallFiles::DoExecute() {
  if (Installer()->DestPath().empty()) return;  // nothing to resolve the recorded names against
  TZELStringList folders, files;
  BuildFolderList(folders);
  BuildFileList(files);
  SetStatusText(LoadString(u"A9"));
  const int total = files.Count() + folders.Count();
  int done = 0;
  for (int i = 0; i < files.Count(); ++i) {
    SafeDeleteFile(files.Strings(i));
    SetProgress(::MulDiv(100, ++done, total));
  }
  for (int i = 0; i < folders.Count(); ++i) {
    TSetupHelper::RemovePath(folders.Strings(i), folders.Objects(i) != WithContents);
    SetProgress(::MulDiv(100, ++done, total));
  }
}
