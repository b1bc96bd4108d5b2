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
#include "uInstaller.Engine.Destination.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Package.h"

namespace {

bool IsLink(const std::u16string& APath) {
  const DWORD attributes = PathAttributes(APath);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The root of APlan that holds APath (the deepest one), or empty.
std::u16string RootOf(const TRemovalPlan& APlan, const std::u16string& APath) {
  std::u16string found;
  for (const std::u16string& root : APlan.Roots)
    if (ZELPaths::IsPathInside(root, APath) && root.size() > found.size()) found = root;
  return found;
}

// Nothing on the way has become a link since the snapshot, and what the system reaches
// through the path lies inside the root (a file link may not show as one in a listing).
bool StillSafe(const TRemovalPlan& APlan, const std::u16string& APath) {
  const std::u16string root = RootOf(APlan, APath);
  if (root.empty() || IsLink(root) || PathPassesThroughLink(root, APath)) return false;
  const std::u16string resolved = ResolvedPath(APath);
  if (resolved.empty()) return PathAttributes(APath) != INVALID_FILE_ATTRIBUTES;  // held open without sharing
  const std::u16string resolvedRoot = ResolvedPath(root);
  return !resolvedRoot.empty() && ZELPaths::IsPathInside(resolvedRoot, resolved);
}

}  // namespace

TRemovalSnapshot SnapshotFolder(const std::u16string& AFolder) {
  const std::u16string root = ZELPaths::NormalizeFolderPath(AFolder);
  std::vector<TRemovalEntry> entries;
  if (!IsLink(root))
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
  if (!FileExists(data) || IsLink(data)) return false;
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
  for (const std::u16string& file : APlan.Files) {
    if (StillSafe(APlan, file)) SafeDeleteFile(file);
    if (AStep) AStep();
  }
  for (const std::u16string& folder : APlan.Folders) {
    if (StillSafe(APlan, folder)) ::RemoveDirectoryW(WStr(LongPathName(ZELPaths::NormalizePath(folder))));
    if (AStep) AStep();
  }
}
