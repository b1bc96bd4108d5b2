// The installation folder: its one normal form, and the folders that can never be one.
//
// A destination is taken literally (no variable in it is expanded), made absolute against
// the current folder, given its long names and normalised. It is refused when it is the
// root of a drive or share, a system folder, a bare Program Files folder, the folder of
// the users' profiles, a user's profile or one of the users' own shell folders (Desktop,
// Documents, AppData, ...), when it lies inside the Windows folder, or when it holds one of
// those folders. Folders below a user's folder are fine ("Documents\ORVU Portable\"). The
// same answer says which folders must never be removed with their contents. Windows only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How much of the tree at a protected folder is protected.
enum class TProtectedScope : uint8_t {
  Folder,          // the folder itself (and so every folder that holds it)
  FolderAndBelow,  // the folder and everything below it
};

struct TProtectedFolder {
  std::u16string Path;  // any form: compared once normalised, letter case ignored
  std::u16string What;  // for messages: "the Windows folder", "a user's Documents folder"
  TProtectedScope Scope = TProtectedScope::Folder;
};
using TProtectedFolders = std::vector<TProtectedFolder>;

// The longest path the file functions take: 32,767 characters with the terminating zero and
// the "\\?\UNC\" prefix that long paths are given. And the longest name of one folder or
// file that the file systems in use hold.
constexpr size_t kMaxPathLength = 32767 - 1 - 8;
constexpr size_t kMaxNameLength = 255;

// Why AFolder can neither be a destination nor be removed with its contents, or empty when
// it can: not a full path, a name Windows refuses, a drive or share root, one of
// AProtected, inside one protected with its subfolders, or holding one of them. Pure: no
// disk, no system call; paths are compared whole name by whole name once normalised.
std::u16string DestinationRefusal(const std::u16string& AFolder, const TProtectedFolders& AProtected);

// Why AFolder cannot hold names of up to ALongestName characters below it (a file's path
// relative to the folder), or empty when it can: a folder name or a whole path longer
// than the file systems take. Pure.
std::u16string DestinationLengthRefusal(const std::u16string& AFolder, size_t ALongestName);

// A path as messages show it: whole up to 200 characters, else its beginning and its end
// around "...", so that a message stays readable whatever the path's length.
std::u16string PathForMessage(const std::u16string& APath);

// The message that ends a run for a refused destination, in English (it can come before a
// language is loaded): Setup cannot install into "<folder>": <reason>.
std::u16string DestinationRefusalMessage(const std::u16string& AFolder, const std::u16string& AReason);

// The destination's normal form: APath as it stands, made absolute (GetFullPathNameW,
// against the current folder), 8.3 short names replaced by long ones where the folders
// exist, normalised with one trailing backslash. Empty stays empty.
std::u16string NormalizeDestination(const std::u16string& APath);

// The folders that are protected on this computer: the system's, the Program Files
// folders, ProgramData, the folder of the profiles, every profile in the registry's
// profile list with its well-known subfolders, the current user's and the common shell
// folders. In their normal form.
TProtectedFolders GatherProtectedFolders();

// Where AFolder really leads when one of its existing folders is a link (junction or
// symbolic link), in normal form; empty when it leads nowhere else.
std::u16string LinkedPath(const std::u16string& AFolder);

// DestinationRefusal of AFolder and, when it leads through a link, of where it leads.
std::u16string ProtectedFolderRefusal(const std::u16string& AFolder, const TProtectedFolders& AProtected);

// A folder never to be removed with its contents: ProtectedFolderRefusal against the
// folders gathered now.
bool IsProtectedFolder(const std::u16string& AFolder);
