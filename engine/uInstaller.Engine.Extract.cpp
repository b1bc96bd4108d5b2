/*
 * Writes the script's Components entries to their destinations. DoExecute takes the entries of the
 * chosen language family from GetFileList and passes each one to ExtractFile. It checks for a
 * cancel before each entry and again before CreateUninstaller runs. For one entry, ExtractFile
 * creates the folder and opens the member; CreateTargetStream then either creates the destination,
 * finds the same bytes already in place, or renames the file in use to ".bak" and tries again, by
 * asking the user or by timed retries. WriteTarget copies in blocks and EntryEnded records the
 * outcome, while FTargetFileName and FFileLockConfirmationResult carry the entry's state between
 * these steps.
 */
#include "uInstaller.Engine.Extract.h"

#include <windows.h>

#include <algorithm>

#include "ZEL.Classes.Streams.h"
#include "ZEL.Classes.StringList.h"
#include "ZEL.Platform.h"
#include "ZEL.Utils.FileSystem.h"
#include "ZEL.Utils.MD5.h"
#include "ZEL.Utils.Paths.h"
#include "ZEL.Utils.Strings.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.RunLog.h"
#include "uInstaller.Engine.Script.h"
#include "uInstaller.Engine.UI.h"
#include "uInstaller.Engine.h"

namespace {

// A language text with its one "%s" replaced.
std::u16string FormatS(const std::u16string& AFormat, const std::u16string& AArg) {
  // Only the first "%s" is replaced, and a text without one comes back unchanged: "Cannot create
  // %s" with "C:\a" gives "Cannot create C:\a".
  const size_t pos = AFormat.find(u"%s");
  if (pos == std::u16string::npos) return AFormat;
  return AFormat.substr(0, pos) + AArg + AFormat.substr(pos + 2);
}

std::u16string CommonString(const std::u16string& AKey) {
  return Installer()->Resources().LoadString(u"Common", AKey);
}

// The file created for writing, or nullptr with AWhy (when given) saying why not.
std::unique_ptr<TZELFileStream> TryCreate(const std::u16string& AFileName, std::u16string* AWhy = nullptr) {
  try {
    // Only EStreamError becomes nullptr; any other exception from the open reaches the caller.
    return std::make_unique<TZELFileStream>(AFileName, TZELFileStream::TFileAccess::Create);
  } catch (const EStreamError& E) {
    if (AWhy) *AWhy = E.Message();
    return nullptr;
  }
}

// Whether the file in place holds the member's bytes: the MD5 digests of both, each read
// block by block; files of different sizes differ without being read.
bool SameContent(TStream& ASource, const std::u16string& ATarget) {
  TZELFileStream existing(ATarget, TZELFileStream::TFileAccess::OpenRead);
  // The size test comes first, so a file of another size is never hashed; an exception from
  // opening the target for reading reaches the caller instead of a false.
  if (existing.Size() != ASource.Size()) return false;
  // The source is rewound before hashing; CopyInBlocks rewinds it again, so no later copy depends
  // on where hashing left it.
  ASource.SetPosition(0);
  return CalcStreamMD5(ASource) == CalcStreamMD5(existing);
}

}  // namespace

void TInstallerExtractHelper::MakePath(const std::u16string& APath) {
  // The message is built once, from the path as given, so both failures name it the same way.
  const std::u16string error = FormatS(CommonString(u"E3"), APath);
  if (APath.empty()) throw Exception(error);
  std::u16string path = APath;
  // Trailing separators are stripped except the one after a drive: "C:\a\b\" becomes "C:\a\b",
  // while "C:\" stays as it is.
  while (path.size() > 1 && (path.back() == u'\\' || path.back() == u'/') && path[path.size() - 2] != u':')
    path.pop_back();
  if (DirectoryExists(path)) return;
  // Each missing level from the top: "C:\a\b" creates "C:\a", then "C:\a\b".
  size_t start = 0;
  // For "\\srv\share\x", start lands on the backslash after "share", so the loop begins below the
  // share; a path with no separator after the server or the share leaves nothing for the loop.
  if (path.rfind(u"\\\\", 0) == 0) {  // \\server\share\ is the root of a network path
    start = path.find_first_of(u"\\/", 2);
    start = start == std::u16string::npos ? path.size() : path.find_first_of(u"\\/", start + 1);
  } else if (path.size() >= 2 && path[1] == u':') {
    // After a drive the search starts past "C:", so the first level tried is "C:\a"; a relative
    // path starts at 0.
    start = 2;
  }
  // When no separator is left, find_first_of gives npos, substr then takes the whole path, and the
  // npos ends the loop after that last level.
  for (size_t pos = start; pos != std::u16string::npos && pos < path.size();) {
    pos = path.find_first_of(u"\\/", pos + 1);
    const std::u16string level = path.substr(0, pos);
    // A bare drive such as "C:" is never created; CreateDirectoryW's result is not looked at,
    // since the check after the loop decides.
    if (!level.empty() && level.back() != u':' && !DirectoryExists(level))
      ::CreateDirectoryW(WStr(LongPathName(level)), nullptr);
  }
  if (!DirectoryExists(path)) throw Exception(error);
}

bool CopyInBlocks(TStream& ASource, TStream& ADest, TStopCheck AStop) {
  ASource.SetPosition(0);
  int64_t left = ASource.Size();
  // One buffer for the whole copy: a member of any size passes through it.
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[static_cast<size_t>(std::min(std::max<int64_t>(left, 1), ExtractBlockSize))]);
  while (left > 0) {
    // The stop is asked before each block, never after the last: 2.5 MiB goes as 1, 1 and 0.5 MiB
    // with three asks, and a stop after the third still returns true.
    if (AStop()) return false;
    const int64_t block = std::min(left, ExtractBlockSize);
    ASource.ReadBuffer(buffer.get(), block);
    ADest.WriteBuffer(buffer.get(), block);
    left -= block;
  }
  return true;
}

void TInstallerExtractHelper::ExtractFile(const TInstallerScriptFile& AFile) {
  TInstallerResources& resources = Installer()->Resources();
  const std::u16string target = resources.ExpandPath(AFile.DestFileName());
  // Target and outcome are set before anything can fail, so an exception from MakePath or the open
  // leaves LastOutcome at None and LastTarget naming this entry.
  FTargetFileName = target;
  FLastOutcome = TExtractOutcome::None;
  MakePath(ExtractFilePath(target));
  std::unique_ptr<TStream> source = resources.OpenFileStream(AFile.FileName());
  // Seen before the destination is opened: a file in place is not truncated for nothing.
  CheckRunCancelled();
  std::unique_ptr<TZELFileStream> file = CreateTargetStream(target, *source);
  if (!file) {
    // Nothing opened: the same bytes were in place, or the user chose to go on without it.
    EntryEnded(FFileLockConfirmationResult == mrRetry ? TExtractOutcome::Kept : TExtractOutcome::Skipped);
    return;
  }
  WriteTarget(std::move(file), *source);
}

void TInstallerExtractHelper::WriteTarget(std::unique_ptr<TZELFileStream> AFile, TStream& ASource) {
  // Closed first so the deletion does not meet a file this process still holds; the outcome is
  // recorded before the caller sees the exception.
  const auto deleteCutShort = [&] {
    AFile.reset();  // closed before it is deleted
    SafeDeleteFile(FTargetFileName);
    EntryEnded(TExtractOutcome::CutShort);
  };
  bool whole = false;
  try {
    whole = CopyInBlocks(ASource, *AFile, FStopCheck);
  } catch (...) {
    deleteCutShort();
    throw;
  }
  if (!whole) {
    deleteCutShort();
    throw ERunCancelled();
  }
  // The file is closed before Written is recorded.
  AFile.reset();
  EntryEnded(TExtractOutcome::Written);
}

void TInstallerExtractHelper::EntryEnded(TExtractOutcome AOutcome) noexcept {
  FLastOutcome = AOutcome;
  // None writes no line; it is only the state ExtractFile resets to before each entry.
  switch (AOutcome) {
    case TExtractOutcome::Written: RunLog(u"File written: " + FTargetFileName); break;
    case TExtractOutcome::Kept: RunLog(u"File kept (identical): " + FTargetFileName); break;
    case TExtractOutcome::Skipped: RunLog(u"File skipped (in use, the user chose to ignore it): " + FTargetFileName); break;
    case TExtractOutcome::CutShort: RunLog(u"File cut short and deleted: " + FTargetFileName); break;
    case TExtractOutcome::None: break;
  }
}

std::unique_ptr<TZELFileStream> TInstallerExtractHelper::CreateTargetStream(const std::u16string& ATarget,
                                                                           TStream& ASource) {
  // Set here too, since the question in ConfirmFileLock names it.
  FTargetFileName = ATarget;
  FFileLockConfirmationResult = mrRetry;
  if (std::unique_ptr<TZELFileStream> file = TryCreate(ATarget)) return file;

  // Identical bytes need no new copy: nullptr comes back with the answer still mrRetry.
  if (SameContent(ASource, ATarget)) return nullptr;  // the same file is already in place

  const std::u16string backup = ATarget + u".bak";
  // MoveFileW does not replace an existing file, so an existing ".bak" makes the rename fail; a
  // failed rename is not logged, and the tries below meet the file in place.
  if (::MoveFileW(WStr(LongPathName(ATarget)), WStr(LongPathName(backup))))
    RunLog(u"File in use, renamed to \"" + backup + u"\": " + ATarget);
  // Timed retries end in a file or an exception, never in nullptr.
  if (NoPromptRun()) return RetryWithoutAsking(ATarget);
  std::unique_ptr<TZELFileStream> file;
  for (;;) {
    file = TryCreate(ATarget);
    if (file) break;
    ConfirmFileLock();
    // A run cancelled meanwhile leaves the file in place (and its ".bak") as they are.
    CheckRunCancelled();
    if (FFileLockConfirmationResult != mrRetry) break;
  }
  // mrAbort fails the run naming the file; any other answer returns nullptr, which ExtractFile
  // reports as Skipped.
  if (!file && FFileLockConfirmationResult == mrAbort) throw Exception(FormatS(CommonString(u"E1"), ATarget));
  return file;
}

std::unique_ptr<TZELFileStream> TInstallerExtractHelper::RetryWithoutAsking(const std::u16string& ATarget) {
  // With the defaults, 30000 ms with 250 ms pauses, this is about 120 tries; why keeps the last
  // try's reason for the message.
  const DWORD start = ::GetTickCount();
  std::u16string why;
  for (;;) {
    if (std::unique_ptr<TZELFileStream> file = TryCreate(ATarget, &why)) return file;
    // Unsigned difference: right across the tick count's wrap-around.
    if (::GetTickCount() - start >= FLockedFileRetryTime) break;
    CheckRunCancelled();
    ::Sleep(LockedFileRetryInterval);
  }
  // Stored so that FileLockConfirmationResult shows the run gave up on this file.
  FFileLockConfirmationResult = mrAbort;
  throw Exception(FormatS(CommonString(u"E1"), ATarget) + u" (" + why + u")");
}

void TInstallerExtractHelper::ConfirmFileLock() {
  Installer()->Synchronize([this] {
    // The answer is left in FFileLockConfirmationResult, which CreateTargetStream reads after this
    // returns.
    FFileLockConfirmationResult = InstallerUI().ConfirmFileLock(FormatS(CommonString(u"QM2"), FTargetFileName));
  });
}

TInstallerWorkList TInstallerActionExtract::GetFileList() {
  TInstallerWorkList list;
  // Capacity only; the list points at the script's entries and owns none of them.
  list.reserve(512);
  TInstallerScriptGroup& components = Script().Components();
  const std::u16string family = Resources().LangFamily();
  for (int i = 0; i < components.FilesCount(); ++i) {
    const TInstallerScriptFile* file = components.GetFile(i);
    if (file->CheckLangFamily(family)) list.push_back(file);
  }
  return list;
}

void TInstallerActionExtract::DoExecute() {
  SetStatusText(LoadString(u"A4"));
  const TInstallerWorkList files = GetFileList();
  const int64_t n = static_cast<int64_t>(files.size());
  for (int64_t i = 0; i < n; ++i) {
    CheckRunCancelled();
    // Set before the entry is written, in 64 bits: 3 entries show 33, 66 and 100; with none, the
    // loop and its division never run.
    SetProgress(static_cast<int32_t>((i + 1) * 100 / n));
    ExtractFile(*files[static_cast<size_t>(i)]);
  }
  // A cancelled extraction writes no uninstaller, as a failed one does not.
  CheckRunCancelled();
  SetStatusText(LoadString(u"A7"));
  CreateUninstaller(Installer()->DestPath() + u"Uninstall.exe", files);
}

void TInstallerFileList::Add(const std::u16string& ASourceFileName, const std::u16string& ADestFileName) {
  TZELObjectList::Add(std::make_unique<TInstallerFileListItem>(ASourceFileName, ADestFileName));
}

void TInstallerFileList::PopulateFilesAndRename(const std::u16string& APath, const std::u16string& AExcludePath,
                                                const std::u16string& APrefix) {
  TZELStringList files;
  FindFiles(APath, AExcludePath, files);
  for (int i = 0; i < files.Count(); ++i) {
    const std::u16string& file = files.Strings(i);
    // The relative part is what lies past APath's length: "C:\src\", "C:\src\a\b.txt" and prefix
    // "app\" give "app\a\b.txt". An APath without its trailing backslash leaves a backslash at the
    // start of that part.
    Add(file, APrefix + file.substr(std::min(APath.size(), file.size())));
  }
}

bool TFileSearchHelper::CanEnterFolder(const std::u16string& APath) const {
  // An empty exclusion lets every folder in; otherwise a folder for which IsPathInside holds
  // against it is not entered.
  return FExcludePath.empty() || !ZELPaths::IsPathInside(FExcludePath, APath);
}

void TFileSearchHelper::Run(const std::u16string& APath, const std::u16string& AExcludePath, TZELStringList& AList) {
  FExcludePath = AExcludePath;
  Search(IncludeTrailingBackslash(APath), AList);
}

void TFileSearchHelper::Search(const std::u16string& APath, TZELStringList& AList) {
  // The root is tested too, so a search starting inside the exclusion lists nothing.
  if (!CanEnterFolder(APath)) return;
  // Links are neither listed nor entered: what they lead to is not the folder's.
  WalkFolder(APath, [&](const std::u16string& APathFound, const TZELFolderEntry& AEntry) {
    if (AEntry.IsFile()) AList.Add(APathFound);
    // True asks WalkFolder to enter that subfolder; files answer false.
    return AEntry.IsFolder() && CanEnterFolder(APathFound);
  });
}

void FindFiles(const std::u16string& APath, const std::u16string& AExcludePath, TZELStringList& AList) {
  // A fresh helper per call keeps one search's exclusion out of the next.
  TFileSearchHelper helper;
  helper.Run(APath, AExcludePath, AList);
}
