// What a removal may delete, decided as data before anything is touched. A snapshot of each
// folder tree (links recorded as links, never entered) and the rules give the plan: the
// files the installation recorded, the product's own folders with what they hold, and the
// folders on the way that the removal may leave empty. Portable: tested natively from tables
// of folder trees; the Windows side takes the snapshots and carries the plan out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

enum class TRemovalEntryKind : uint8_t { File, Folder, Link };

struct TRemovalEntry {
  std::u16string Name;  // relative to the snapshot's root, parts separated by '\'
  TRemovalEntryKind Kind;
};

// A folder tree as it was found: every entry below the root, links as entries of their own.
class TRemovalSnapshot {
public:
  TRemovalSnapshot(const std::u16string& ARoot, const std::vector<TRemovalEntry>& AEntries);
  const std::u16string& Root() const noexcept { return FRoot; }  // normal form, trailing '\'
  const std::vector<TRemovalEntry>& Entries() const noexcept { return FEntries; }
  // The kind of the entry at ARelative; false when there is none.
  bool Find(const std::u16string& ARelative, TRemovalEntryKind& AKind) const;
  // Whether a folder on the way to ARelative (not ARelative itself) is a link or no folder.
  bool PassesThroughLink(const std::u16string& ARelative) const;

private:
  std::u16string FRoot;
  std::vector<TRemovalEntry> FEntries;
  std::unordered_map<std::u16string, TRemovalEntryKind> FKinds;  // upper-cased relative names
};

struct TRemovalPlan {
  std::vector<std::u16string> Roots;    // the folders the plan stays inside
  std::vector<std::u16string> Files;    // full paths, deleted in this order
  std::vector<std::u16string> Folders;  // full paths with '\', removed when empty, deepest first
  std::vector<std::u16string> Kept;     // what the rules kept, each "path: reason"
};

// A folder that is never removed, empty or not (a system or user folder).
using TRemovalProtectedTest = std::function<bool(const std::u16string& AFolder)>;

class TRemovalPlanner {
public:
  explicit TRemovalPlanner(TRemovalProtectedTest AIsProtected);
  // Files the installation recorded, relative to the snapshot's root. A name that leads out
  // of the folder, passes through a link, or names a link or a folder is kept; the folders
  // on the way to a recorded name, up to the root, may go once empty.
  void AddRecorded(const TRemovalSnapshot& ASnapshot, const std::vector<std::u16string>& ANames);
  // A folder of the product's own ("!Backup\", "Profile\"; empty: the root) with every file
  // in it and its subfolders; links in it stay, and so do the folders that hold them.
  void AddOwnFolder(const TRemovalSnapshot& ASnapshot, const std::u16string& AFolder);
  // The plan, checked: every path lies inside the root of a snapshot it came from, no
  // folder is protected, duplicates are dropped (the first kept), folders deepest first.
  TRemovalPlan Plan() const;
  // Drops from APlan what lies outside ARoots, passes a protected folder's test or repeats.
  static void Check(TRemovalPlan& APlan, const std::vector<std::u16string>& ARoots,
                    const TRemovalProtectedTest& AIsProtected);

private:
  void AddFolderChain(const TRemovalSnapshot& ASnapshot, const std::u16string& ARelativeFolder);

  TRemovalProtectedTest FIsProtected;
  std::vector<std::u16string> FRoots;
  TRemovalPlan FPlan;
};
