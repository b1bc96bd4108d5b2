// Folder helpers, profiles, closing the player, configuration, integration, shortcuts and
// the partner offer.
#include "uInstaller.Product.ORVU.Actions.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

#include "ZEL.Classes.StringList.h"
#include "ZEL.Classes.Streams.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.Platform.h"
#include "ZEL.Utils.FileSystem.h"
#include "ZEL.Utils.Paths.h"
#include "ZEL.Utils.Shell.h"
#include "ZEL.Utils.WindowsVersion.h"
#include "ZEL.Utils.UserAccounts.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.ProductInfo.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.RunLog.h"
#include "uInstaller.Engine.Script.h"
#include "uInstaller.Engine.UI.h"
#include "uInstaller.Engine.h"
#include "uInstaller.Product.ORVU.Removal.h"
#include "uInstaller.Product.ORVU.h"

using ZELPlatform::SameTextIgnoreCase;
using ZELPlatform::UpperCase;

namespace {

std::u16string Long(const std::u16string& APath) { return LongPathName(APath); }

// Strips trailing separators but keeps a lone character, so "C:\Music\" becomes "C:\Music".
std::u16string WithoutBackslash(std::u16string APath) {
  while (APath.size() > 1 && (APath.back() == u'\\' || APath.back() == u'/')) APath.pop_back();
  return APath;
}

// Copies the tree, overwriting files; links are neither copied nor entered. Stops at the
// first failure.
bool CopyTree(const std::u16string& ASource, const std::u16string& ATarget) {
  std::vector<TZELFolderEntry> entries;
  // A missing source, or one that cannot be listed, counts as a failure, so CopyDir throws.
  if (!DirectoryExists(ASource) || !ListFolder(ASource, entries)) return false;
  for (const TZELFolderEntry& entry : entries) {
    if (entry.IsSystem() || entry.IsLink()) continue;
    // The target is created only once an entry worth copying turns up, so an empty source yields
    // no target folder. The DirectoryExists fallback covers a folder that already exists.
    if (::SHCreateDirectoryExW(nullptr, WStr(ATarget), nullptr) != ERROR_SUCCESS && !DirectoryExists(ATarget))
      return false;
    if (entry.IsFolder()) {
      // Paths stay backslash-terminated because names are appended to them directly.
      if (!CopyTree(ASource + entry.Name + u"\\", ATarget + entry.Name + u"\\")) return false;
      continue;
    }
    const std::u16string from = ASource + entry.Name, to = ATarget + entry.Name;
    // FALSE lets existing target files be overwritten; long path names let deep trees copy.
    if (!::CopyFileW(WStr(Long(from)), WStr(Long(to)), FALSE)) {
      RunLog(u"File not copied: " + from + u" -> " + to + u": " + SysErrorMessage(::GetLastError()));
      return false;
    }
    RunLog(u"File copied: " + from + u" -> " + to);
  }
  return true;
}

}  // namespace

// TSetupHelper

void TSetupHelper::CopyDir(const std::u16string& ASourcePath, const std::u16string& ATargetPath,
                           bool ARemoveSourceOnSuccess) {
  // Copying a folder onto itself, compared ignoring case, does nothing.
  if (SameTextIgnoreCase(ASourcePath, ATargetPath)) return;
  if (!CopyTree(ASourcePath, ATargetPath))
    throw Exception(u"Cannot copy \"" + ASourcePath + u"\" to \"" + ATargetPath + u"\"");
  // The source goes only after the whole tree has copied; false removes the entire tree, not just
  // an empty folder.
  if (ARemoveSourceOnSuccess) RemovePath(ASourcePath, false);
}

void TSetupHelper::ExcludeFilesWithPath(TZELStringList& AFiles, const std::u16string& APath) {
  // Walks backwards so each Delete leaves the entries not yet visited in place.
  for (int i = AFiles.Count() - 1; i >= 0; --i)
    if (ZELPaths::IsPathInside(APath, AFiles.Strings(i))) AFiles.Delete(i);
}

void TSetupHelper::RemovePath(const std::u16string& APath, bool AOnlyIfEmpty) {
  if (APath.empty()) return;
  // Only an empty folder goes: RemoveDirectoryW fails on a non-empty one, and its result is
  // ignored.
  if (AOnlyIfEmpty) {
    ::RemoveDirectoryW(WStr(Long(WithoutBackslash(APath))));
    return;
  }
  // The tree as a checked plan: its files and folders, never what a link inside leads to;
  // a folder that is itself a link, or a folder of the system or the user, stays.
  const TRemovalProtectedTest isProtected = ProtectedFromRemoval();
  // A protected path stays entirely, not just its top folder.
  if (isProtected(APath)) return;
  TRemovalPlanner planner(isProtected);
  // The empty relative name makes the whole snapshot the planner's own folder.
  planner.AddOwnFolder(SnapshotFolder(APath), u"");
  CarryOutRemovalPlan(planner.Plan());
}

// Profiles

TInstallerProfileInfo* TInstallerProfileInfoList::Add(const std::u16string& AName, const std::u16string& APathNew,
                                                      const std::u16string& APathOld) {
  return TZELObjectList<TInstallerProfileInfo>::Add(std::make_unique<TInstallerProfileInfo>(AName, APathNew, APathOld));
}

void TInstallerProfileInfoList::Populate() {
  // A profile is listed only when its previous-version folder exists; the new path may not exist
  // yet.
  auto consider = [this](const std::u16string& AName, const TZELUserAccountInfo* AAccount) {
    const std::u16string pathNew = TInstallerProfileHelper::GetProfilePathForNewVersion(AAccount);
    const std::u16string pathOld = TInstallerProfileHelper::GetProfilePathForPrevVersion(AAccount);
    if (DirectoryExists(pathOld)) Add(AName, pathNew, pathOld);
  };
  // Portable: a single profile with no account, which GetProfilePath maps to the destination's
  // Profile folder.
  if (Installer()->ModePortable()) {
    consider(u"SingleUser", nullptr);
    return;
  }
  const std::unique_ptr<TZELUserAccountInfoList> accounts = EnumerateUserAccounts();
  // Each account yields at most one entry, named after the account.
  for (int i = 0; i < accounts->Count(); ++i) consider(accounts->GetItem(i)->Name(), accounts->GetItem(i));
}

std::u16string TInstallerProfileHelper::GetProfilePath(const TZELUserAccountInfo* AAccount, int32_t AVersion) {
  // No account means the portable profile inside the destination, whatever the version.
  if (!AAccount) return Installer()->DestPath() + u"Profile\\";
  // From the current major on, the folder is named after the product; older versions used "ORVU3".
  // An older installed version thus gives different old and new paths, which the configuration
  // update copies between.
  const std::u16string folder = AVersion >= ORVUVersionCurrentMajor ? TInstallerPersistent::ProductInfo().Name() : u"ORVU3";
  return AAccount->PathAppData() + folder + u"\\";
}

std::u16string TInstallerProfileHelper::GetProfilePathForNewVersion(const TZELUserAccountInfo* AAccount) {
  return GetProfilePath(AAccount, TInstallerPersistent::ProductInfo().VersionId());
}

std::u16string TInstallerProfileHelper::GetProfilePathForPrevVersion(const TZELUserAccountInfo* AAccount) {
  return GetProfilePath(AAccount, TInstallerPersistent::ProductInfo().InstalledVersionId());
}

// Closing the player

namespace {

// Both the close loop and FindPlayerWindow search these classes in this order.
const wchar_t* const PlayerWindowClasses[] = {L"TORVU2MainW",      L"TORVU2EditorForm",       L"TORVUQZRForm",
                                              L"TORVULibMainForm", L"TORVUConverterMainForm", L"TORVUMainForm",
                                              L"TORVU3MainWindow"};

// A window that is still there, for a message: its class and its process.
std::u16string DescribeWindow(HWND AWindow, const wchar_t* AClass) {
  DWORD processId = 0;
  ::GetWindowThreadProcessId(AWindow, &processId);
  // Only the process id is known here, not its name.
  return u"window \"" + U16(AClass) + u"\" of process " + IntToStr(processId);
}

// The first player window still there, described; empty when none is.
std::u16string FindPlayerWindow() {
  // Only the first window of each class is tried, so the first match in class order wins.
  for (const wchar_t* name : PlayerWindowClasses)
    if (const HWND window = ::FindWindowExW(nullptr, nullptr, name, nullptr)) return DescribeWindow(window, name);
  return {};
}

}  // namespace

// Each pass finds every window of every class and sends WM_CLOSE once per handle. It then pauses
// 100 ms and stops when a pass finds none or FWaitTime has passed.
void TInstallerActionCloseApplications::DoExecute() {
  SetStatusText(LoadString(u"A8"));
  FPasses = 0;
  FRequests = 0;
  // Windows already asked: asking again would ask the player's own questions again.
  std::vector<HWND> asked;
  const DWORD start = ::GetTickCount();
  std::u16string stayed;
  for (;;) {
    // A cancel ends the wait at the next pass or request: the player is left as it is.
    CheckRunCancelled();
    ++FPasses;
    // Cleared on each pass so it reflects only windows still present in this one.
    stayed.clear();
    for (const wchar_t* name : PlayerWindowClasses) {
      for (HWND window = ::FindWindowExW(nullptr, nullptr, name, nullptr); window;
           window = ::FindWindowExW(nullptr, window, name, nullptr)) {
        // The first window found is kept for the final message.
        if (stayed.empty()) stayed = DescribeWindow(window, name);
        // A window already asked is not asked again, but it still counts as staying.
        if (std::find(asked.begin(), asked.end(), window) != asked.end()) continue;
        CheckRunCancelled();
        asked.push_back(window);
        ++FRequests;
        DWORD_PTR result = 0;
        ::SendMessageTimeoutW(window, WM_CLOSE, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, CloseApplicationsSendTimeout,
                              &result);
      }
    }
    ::Sleep(100);
    // Unsigned difference: right across the tick count's wrap-around.
    if (stayed.empty() || ::GetTickCount() - start >= FWaitTime) break;
  }
  // The last pass ended with the time: a window may have gone during its pause.
  if (!stayed.empty()) stayed = FindPlayerWindow();
  // Only a run without prompts fails; otherwise the action returns with the player possibly still
  // open.
  if (!stayed.empty() && NoPromptRun())
    throw Exception(u"The player did not close within " + IntToStr(FWaitTime / 1000) + u" s: " + stayed);
}

// Configuration

void TInstallerActionConfig::DoExecute() {
  SetStatusText(LoadString(u"A6"));
  TInstaller& installer = *Installer();
  TZELIniFile ini(installer.DestPath() + u"ORVU.ini", true);
  // The Integration section is copied wholesale from the installer's configuration.
  ini.SetSectionData(u"Integration", installer.Config().GetSectionData(u"Integration"));
  // Clearing System first leaves only the keys written below. The uninstaller later reads UserMode
  // from here.
  ini.DeleteSection(u"System");
  ini.WriteBool(u"System", u"UserMode", !installer.ModePortable());
  ini.WriteString(u"System", u"DefaultLang", Resources().LangID() + u".lng");
  ini.WriteInteger(u"System", u"Version", TInstallerPersistent::ProductInfo().VersionId());
  // Saved here rather than by the destructor, which could only swallow a failure.
  ini.SetAutoSave(false);
  if (ini.UpdateFile())
    RunLog(u"File written: " + ini.FileName());
  else
    LogError(u"Cannot write the player's configuration \"" + ini.FileName() + u"\"");
}

// Integration

std::u16string TInstallerActionIntegrate::AssociateSwitch(bool AWindows8OrLater, bool AAuto) {
  // Only Windows 8 or later without automatic mode gets " /REG=R /SHOWREGUI"; every other case
  // gets " /REG=R ".
  return AWindows8OrLater && !AAuto ? u" /REG=R /SHOWREGUI" : u" /REG=R ";
}

void TInstallerActionIntegrate::DoExecute() {
  TInstaller& installer = *Installer();
  const std::u16string exe = installer.DestPath() + u"ORVU.exe";
  // Without the program there is nothing to register.
  if (!FileExists(exe)) return;
  TZELIniFile& config = installer.Config();
  // Quoted: with a blank in the folder, Windows would first try to start what precedes it.
  const std::u16string program = u"\"" + exe + u"\"";
  // Each of the three steps runs when its key is missing, since the defaults are true.
  if (config.ReadBool(u"Integration", u"RegisterContextMenu", true)) ExecuteAndWait(program + u" /REG=MENU");
  if (config.ReadBool(u"Integration", u"IntegrateToWindows", true)) ExecuteAndWait(program + u" /REG=I");
  if (config.ReadBool(u"Integration", u"AssociateWithFiles", true))
    ExecuteAndWait(program + AssociateSwitch(IsWindowsVersionOrLater(6, 2), (installer.ModeAttributes() & imaAuto) != 0));
}

// Shortcuts

TInstallerActionShortcuts::TInstallerActionShortcuts() : FAllowGroups(std::make_unique<TZELStringList>()) {}
TInstallerActionShortcuts::~TInstallerActionShortcuts() = default;

// The extension is the text from the last dot, kept only when no blank, separator or colon follows
// it.
bool TInstallerActionShortcuts::TargetAllowedOnWindows8(const std::u16string& ATarget) {
  std::u16string ext;
  const size_t dot = ATarget.find_last_of(u'.');
  if (dot != std::u16string::npos && ATarget.find_first_of(u" \\/:", dot) == std::u16string::npos)
    ext = ATarget.substr(dot);
  // Compared without case against "*.EXE;": "x.exe" matches. "C:\a.b\Player" gives an empty
  // extension, and "*;" is not found.
  return UpperCase(u"*.exe;").find(UpperCase(u"*" + ext + u";")) != std::u16string::npos;
}

void TInstallerActionShortcuts::DoExecute() {
  SetStatusText(LoadString(u"A2"));
  TInstaller& installer = *Installer();
  const bool portable = installer.ModePortable();
  // Both groups are on by default unless portable.
  if (installer.Config().ReadBool(u"Integration", u"SCDesktop", !portable)) FAllowGroups->Add(u"$DESKTOP");
  if (installer.Config().ReadBool(u"Integration", u"SCStartMenuGroup", !portable)) FAllowGroups->Add(u"$STARTMENU");
  const TInstallerScriptGroup& group = Script().Shortcuts();
  const int count = group.FilesCount();
  for (int i = 0; i < count; ++i) {
    const TInstallerScriptFile* file = group.GetFile(i);
    CreateShortcut(file->DestFileName(), file->FileName());
    SetProgress(::MulDiv(100, i + 1, count));
  }
}

void TInstallerActionShortcuts::CreateShortcut(const std::u16string& AName, const std::u16string& ATarget) {
  // Group tokens are uppercase, so uppercasing the name makes the substring test ignore case.
  const std::u16string upper = UpperCase(AName);
  bool allowed = false;
  for (int i = 0; i < FAllowGroups->Count(); ++i)
    allowed = allowed || upper.find(FAllowGroups->Strings(i)) != std::u16string::npos;
  if (!allowed) return;
  // On Windows 8 or later only .exe targets get shortcuts.
  if (IsWindowsVersionOrLater(6, 2) && !TargetAllowedOnWindows8(ATarget)) return;
  const std::u16string link = ExpandPath(AName);
  const std::u16string folder = ExtractFilePath(link);
  // If the folder cannot be created, the shortcut is skipped without a log entry.
  if (!folder.empty() && !DirectoryExists(folder) &&
      ::SHCreateDirectoryExW(nullptr, WStr(WithoutBackslash(folder)), nullptr) != ERROR_SUCCESS)
    return;
  const std::u16string target = ExpandPath(ATarget);
  // A link already leading to the same target is kept; otherwise it is written again.
  if (FileExists(link) && GetShellLinkTarget(link) == target) {
    RunLog(u"Shortcut kept (it leads to \"" + target + u"\" already): " + link);
    return;
  }
  RunLog((CreateShellLink(link, target) ? u"Shortcut written: " : u"Shortcut not written: ") + link + u" -> " + target);
}

// Partner offer

std::u16string TInstallerActionYandexBarInstall::Arguments(bool ABrowser, bool AExtensions, bool AManager,
                                                           bool AShortcuts) {
  // The options sit between blanks inside the quoted /msicl value. For example, only the manager
  // gives " ILIGHT=1 YABM=y ".
  std::u16string params = u" ";
  // The flag is set when the extensions are not chosen.
  if (!AExtensions) params += u"ILIGHT=1 ";
  if (AManager) params += u"YABM=y ";
  if (ABrowser) params += u"YABROWSER=y ";
  if (AShortcuts) params += u"YAHOMEPAGE=y YAQSEARCH=y ";
  return u"--partner orvu-bm --distr /passive /msicl \"" + params + u"\"";
}

void TInstallerActionYandexBarInstall::DoExecute() {
  TZELIniFile& config = Config();
  const bool browser = config.ReadBool(u"Common", u"YandexInstallBrowser", false);
  const bool extensions = config.ReadBool(u"Common", u"YandexInstallExtensions", false);
  const bool manager = config.ReadBool(u"Common", u"YandexInstallManager", false);
  const bool shortcuts = config.ReadBool(u"Common", u"YandexInstallShortcuts", false);
  // All four default to false, so nothing runs unless one is set.
  if (!browser && !extensions && !manager && !shortcuts) return;
  const std::u16string path = HostTempPath() + u"downloader.exe";
  {
    // Scoped so the memory stream is freed before the program starts.
    std::unique_ptr<TMemoryStream> stream = Resources().FileStream(u"downloader.exe");
    stream->SaveToFile(path);
  }
  const std::u16string arguments = Arguments(browser, extensions, manager, shortcuts);
  ::ShellExecuteW(nullptr, L"open", WStr(path), WStr(arguments), L"", SW_SHOW);
}
