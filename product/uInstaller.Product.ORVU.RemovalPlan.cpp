/*
 * Turns snapshots of folder trees and recorded names into a removal plan without touching the
 * disk. Each snapshot indexes its entries by path key, so that Find and PassesThroughLink can look
 * them up. The planner's AddRecorded and AddOwnFolder add to one shared FPlan and FRoots, in any
 * order and as often as needed. Plan then copies that state, merges the roots that name the same
 * path and runs Check. Check drops repeats and anything outside the roots or protected, and puts
 * the folders deepest first.
 */
#include "uInstaller.Product.ORVU.RemovalPlan.h"

#include <algorithm>
#include <unordered_set>

#include "ZEL.Platform.h"
#include "ZEL.Utils.Paths.h"

namespace {

// The relative folders on the way to ARelative, outermost first ("a\b\c" gives "a", "a\b").
std::vector<std::u16string> ParentFolders(const std::u16string& ARelative) {
  std::vector<std::u16string> folders;
  const std::vector<std::u16string> parts = ZELPaths::SplitPath(ARelative);
  std::u16string folder;
  // The loop stops before the last part, so the name itself is never listed: a bare "a" gives no
  // folders.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    folder += parts[i];
    folders.push_back(folder);
    folder += u'\\';
  }
  return folders;
}

// Counts the path's parts: "C:\a\b\" and "C:\a\c" both give the same depth if SplitPath ignores
// the trailing separator. It orders the folders in Check.
size_t Depth(const std::u16string& APath) { return ZELPaths::SplitPath(APath).size(); }

}  // namespace

TRemovalSnapshot::TRemovalSnapshot(const std::u16string& ARoot, const std::vector<TRemovalEntry>& AEntries)
    : FRoot(ZELPaths::NormalizeFolderPath(ARoot)), FEntries(AEntries) {
  // emplace does not overwrite, so when two entries share a key (names differing only in letter
  // case) the first one's kind is the one Find reports.
  for (const TRemovalEntry& entry : FEntries) FKinds.emplace(ZELPaths::PathKey(entry.Name), entry.Kind);
}

bool TRemovalSnapshot::Find(const std::u16string& ARelative, TRemovalEntryKind& AKind) const {
  const auto found = FKinds.find(ZELPaths::PathKey(ARelative));
  if (found == FKinds.end()) return false;
  AKind = found->second;
  return true;
}

bool TRemovalSnapshot::PassesThroughLink(const std::u16string& ARelative) const {
  for (const std::u16string& folder : ParentFolders(ARelative)) {
    TRemovalEntryKind kind;
    // A parent missing from the snapshot does not count as a link here; only a parent recorded as
    // a file or a link does.
    if (Find(folder, kind) && kind != TRemovalEntryKind::Folder) return true;
  }
  return false;
}

TRemovalPlanner::TRemovalPlanner(TRemovalProtectedTest AIsProtected) : FIsProtected(std::move(AIsProtected)) {}

void TRemovalPlanner::AddFolderChain(const TRemovalSnapshot& ASnapshot, const std::u16string& ARelativeFolder) {
  // The root comes first, so every recorded or own folder also offers its root for removal once
  // empty.
  FPlan.Folders.push_back(ASnapshot.Root());
  // The added "\x" makes ParentFolders include ARelativeFolder itself: "a\b" gives "Root\a\" and
  // "Root\a\b\".
  for (const std::u16string& folder : ParentFolders(ARelativeFolder + u"\\x"))
    FPlan.Folders.push_back(ASnapshot.Root() + folder + u'\\');
}

void TRemovalPlanner::AddRecorded(const TRemovalSnapshot& ASnapshot, const std::vector<std::u16string>& ANames) {
  FRoots.push_back(ASnapshot.Root());
  FPlan.Folders.push_back(ASnapshot.Root());
  for (const std::u16string& name : ANames) {
    if (!ZELPaths::IsSafeRelativeName(name)) {
      FPlan.Kept.push_back(name + u": the name leads out of the folder");
      continue;
    }
    const std::u16string relative = ZELPaths::NormalizePath(name);
    const std::u16string full = ASnapshot.Root() + relative;
    if (ASnapshot.PassesThroughLink(relative)) {
      FPlan.Kept.push_back(full + u": the path passes through a link");
      continue;
    }
    TRemovalEntryKind kind;
    const bool found = ASnapshot.Find(relative, kind);
    // A name that turns out to be a link or a folder is never deleted as a file, and its parents
    // are not queued either.
    if (found && kind != TRemovalEntryKind::File) {
      FPlan.Kept.push_back(full + (kind == TRemovalEntryKind::Link ? u": a link" : u": a folder"));
      continue;
    }
    // When the name is not found, no file is queued, but its folder chain still is.
    if (found) FPlan.Files.push_back(full);
    // A file already gone (the player's libraries go before) still leaves its folders to tidy.
    const std::vector<std::u16string> parents = ParentFolders(relative);
    if (!parents.empty()) AddFolderChain(ASnapshot, parents.back());
  }
}

void TRemovalPlanner::AddOwnFolder(const TRemovalSnapshot& ASnapshot, const std::u16string& AFolder) {
  FRoots.push_back(ASnapshot.Root());
  const std::u16string folder = ZELPaths::NormalizePath(AFolder);
  TRemovalEntryKind kind = TRemovalEntryKind::Folder;
  if (!folder.empty()) {
    // An unsafe name, or one below a link, adds nothing and leaves no Kept note; its root still
    // counts in FRoots.
    if (!ZELPaths::IsSafeRelativeName(folder) || ASnapshot.PassesThroughLink(folder)) return;
    if (!ASnapshot.Find(folder, kind)) return;
    if (kind != TRemovalEntryKind::Folder) {
      FPlan.Kept.push_back(ASnapshot.Root() + folder + u": a link");
      return;
    }
  }
  const std::u16string prefix = folder.empty() ? folder : folder + u'\\';
  const std::u16string upperPrefix = ZELPlatform::UpperCase(prefix);
  for (const TRemovalEntry& entry : ASnapshot.Entries()) {
    const std::u16string relative = ZELPaths::NormalizePath(entry.Name);
    // This is a case-insensitive prefix match. "Profile\" matches "profile\a.ini" but not
    // "Profiles\a.ini", and an empty prefix matches every entry.
    if (ZELPlatform::UpperCase(relative).compare(0, upperPrefix.size(), upperPrefix) != 0) continue;
    // This also skips the contents of a link to a folder, which would otherwise show up as paths
    // below the link.
    if (ASnapshot.PassesThroughLink(relative)) continue;  // below a link: never looked at
    const std::u16string full = ASnapshot.Root() + relative;
    if (entry.Kind == TRemovalEntryKind::File)
      FPlan.Files.push_back(full);
    else if (entry.Kind == TRemovalEntryKind::Folder)
      FPlan.Folders.push_back(full + u'\\');
    else
      FPlan.Kept.push_back(full + u": a link");
  }
  if (folder.empty())
    FPlan.Folders.push_back(ASnapshot.Root());
  else
    AddFolderChain(ASnapshot, folder);
}

void TRemovalPlanner::Check(TRemovalPlan& APlan, const std::vector<std::u16string>& ARoots,
                            const TRemovalProtectedTest& AIsProtected) {
  auto inside = [&](const std::u16string& APath) {
    return std::any_of(ARoots.begin(), ARoots.end(),
                       [&](const std::u16string& ARoot) { return ZELPaths::IsPathInside(ARoot, APath); });
  };
  auto filter = [&](std::vector<std::u16string>& AList, bool AFolders) {
    std::unordered_set<std::u16string> seen;
    std::vector<std::u16string> kept;
    for (const std::u16string& path : AList) {
      // A duplicate is dropped before any test, so it is never reported in Kept twice; the first
      // occurrence decides.
      if (!seen.insert(ZELPaths::PathKey(path)).second) continue;
      // A relative path, or one outside every root, is kept with a reason rather than removed.
      if (!ZELPaths::IsAbsolutePath(path) || !inside(path))
        APlan.Kept.push_back(path + u": outside the folder");
      else if (AFolders && AIsProtected && AIsProtected(path))
        APlan.Kept.push_back(path + u": a folder of the system or of the user");
      else
        kept.push_back(path);
    }
    AList = std::move(kept);
  };
  filter(APlan.Files, false);
  filter(APlan.Folders, true);
  // Deeper folders first; among equals, the later one first, as a reversed sorted list.
  std::stable_sort(APlan.Folders.begin(), APlan.Folders.end(),
                   [](const std::u16string& A, const std::u16string& B) { return Depth(A) > Depth(B); });
}

TRemovalPlan TRemovalPlanner::Plan() const {
  // The plan is built on a copy, so Plan stays const and can be called again after more folders
  // are added.
  TRemovalPlan plan = FPlan;
  plan.Roots.clear();
  for (const std::u16string& root : FRoots)
    if (std::none_of(plan.Roots.begin(), plan.Roots.end(),
                     [&](const std::u16string& AKnown) { return ZELPaths::SamePath(AKnown, root); }))
      plan.Roots.push_back(root);
  // The roots passed here are the merged ones, so a path only needs to be inside one of them.
  Check(plan, plan.Roots, FIsProtected);
  return plan;
}
