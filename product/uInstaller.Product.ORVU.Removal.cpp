#include "uInstaller.Product.ORVU.Removal.h"

#include <windows.h>

#include <memory>

#include "ZEL.Classes.Streams.h"
#include "ZEL.Classes.StringList.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.SysUtils.h"
#include "ZEL.Utils.FileSystem.h"
#include "ZEL.Utils.Paths.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Classes.h"
#include "uInstaller.Engine.Destination.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.RunLog.h"
#include "uInstaller.Package.h"

namespace {

// The plan's roots with where each really leads, found once for the whole removal; a root
// that is a link or cannot be opened leads nowhere, and nothing below it is deleted.
using TResolvedRoots = std::vector<std::pair<std::u16string, std::u16string>>;

TResolvedRoots ResolveRoots(const TRemovalPlan& APlan) {
  TResolvedRoots roots;
  for (const std::u16string& root : APlan.Roots)
    roots.emplace_back(root, IsLinkPath(root) ? std::u16string() : ResolvedPath(root));
  return roots;
}

// Nothing on the way has become a link since the snapshot, and what the system reaches
// through the path lies inside its root (a file link may not show as one in a listing).
bool StillSafe(const TResolvedRoots& ARoots, const std::u16string& APath) {
  const std::pair<std::u16string, std::u16string>* found = nullptr;
  for (const auto& root : ARoots)  // the deepest root that holds the path
    if (ZELPaths::IsPathInside(root.first, APath) && (!found || root.first.size() > found->first.size()))
      found = &root;
  if (!found || found->second.empty() || PathPassesThroughLink(found->first, APath)) return false;
  const std::u16string resolved = ResolvedPath(APath);
  if (resolved.empty()) return PathAttributes(APath) != INVALID_FILE_ATTRIBUTES;  // held open without sharing
  return ZELPaths::IsPathInside(found->second, resolved);
}

}  // namespace

TRemovalSnapshot SnapshotFolder(const std::u16string& AFolder) {
  const std::u16string root = ZELPaths::NormalizeFolderPath(AFolder);
  std::vector<TRemovalEntry> entries;
  if (!IsLinkPath(root))
    WalkFolder(root, [&](const std::u16string& APath, const TZELFolderEntry& AEntry) {
      const TRemovalEntryKind kind = AEntry.IsLink()     ? TRemovalEntryKind::Link
                                     : AEntry.IsFolder() ? TRemovalEntryKind::Folder
                                                         : TRemovalEntryKind::File;
      entries.push_back({ZELPaths::NormalizePath(APath.substr(root.size())), kind});
      return true;
    });
  return TRemovalSnapshot(root, entries);
}

std::vector<std::u16string> ReadRecordedNames(TZELIniFile& AIni) {
  TZELStringList keys;
  AIni.ReadKeys(u"Uninstall", keys);
  const int32_t count = std::min<int32_t>(AIni.ReadInteger(u"Uninstall", u"Count", 0), keys.Count());
  std::vector<std::u16string> names;
  for (int32_t i = 0; i < count; ++i) {
    std::u16string name = AIni.ReadString(u"Uninstall", IntToStr(i), u"");
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

bool ReadInstalledRecord(const std::u16string& ADest, std::vector<std::u16string>& ANames) {
  ANames.clear();
  const std::u16string data = ADest + u"Uninstall.dat";
  if (!FileExists(data) || IsLinkPath(data)) return false;
  try {
    TORVUPackageReader package(data);
    std::unique_ptr<TMemoryStream> stream;
    if (!package.ExtractFile(u"Uninstall.ini", stream)) return false;
    stream->SetPosition(0);
    TZELIniFile ini;
    ini.LoadFromStream(*stream);
    ANames = ReadRecordedNames(ini);
    return true;
  } catch (const Exception&) {
    return false;  // a damaged record names nothing: only what is known to be ours goes
  }
}

TRemovalProtectedTest ProtectedFromRemoval() {
  return [folders = GatherProtectedFolders()](const std::u16string& AFolder) {
    return !ProtectedFolderRefusal(AFolder, folders).empty();
  };
}

void CarryOutRemovalPlan(const TRemovalPlan& APlan, const std::function<void()>& AStep) {
  const TResolvedRoots roots = ResolveRoots(APlan);
  for (const std::u16string& file : APlan.Files) {
    CheckRunCancelled();
    if (StillSafe(roots, file))
      SafeDeleteFile(file);
    else if (PathAttributes(file) != INVALID_FILE_ATTRIBUTES)
      RunLog(u"File left (a link on its way, or it leads out of its folder): " + file);
    if (AStep) AStep();
  }
  for (const std::u16string& folder : APlan.Folders) {
    CheckRunCancelled();
    // RemoveDirectoryW removes only an empty folder: one that holds something of the user's stays.
    if (PathAttributes(folder) == INVALID_FILE_ATTRIBUTES) {
      // Gone already (or never there): nothing to say.
    } else if (!StillSafe(roots, folder)) {
      RunLog(u"Folder left (a link on its way, or it leads out of its folder): " + folder);
    } else if (::RemoveDirectoryW(WStr(LongPathName(ZELPaths::NormalizePath(folder))))) {
      RunLog(u"Folder removed: " + folder);
    } else {
      RunLog(u"Folder left: " + folder + u": " + SysErrorMessage(::GetLastError()));
    }
    if (AStep) AStep();
  }
}
