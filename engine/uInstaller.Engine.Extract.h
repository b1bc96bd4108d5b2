// File extraction: the extraction action, the helper that writes one script entry (with
// the locked-file handling), the file list with renaming and the recursive file search.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZEL.Classes.h"
#include "uInstaller.Engine.Classes.h"

class TStream;
class TMemoryStream;
class TZELFileStream;
class TZELIniFile;
class TZELStringList;
class TInstallerScriptFile;

// How long a run that may not ask (NoPromptRun) tries again to write a file in use before
// it fails the run naming the file.
constexpr uint32_t DefaultLockedFileRetryTime = 30000;
// The pause between two tries.
constexpr uint32_t LockedFileRetryInterval = 250;

// A member is written in blocks of this size, so that a cancel is seen within one block
// even in a member of a gigabyte.
constexpr int64_t ExtractBlockSize = 1 << 20;

// Asked before each block whether to stop: RunCancelled, unless a test replaces it.
using TStopCheck = bool (*)() noexcept;

// Copies ASource from its start to ADest in blocks of ExtractBlockSize, asking AStop before
// each block. False when AStop said stop: ADest then holds only the blocks before it.
bool CopyInBlocks(TStream& ASource, TStream& ADest, TStopCheck AStop);

// How the writing of one Components entry ended.
enum class TExtractOutcome : uint8_t {
  None,       // no entry yet
  Written,    // the whole file is in place
  Kept,       // the destination, in use, already holds the same bytes
  Skipped,    // the destination is in use and the user chose Ignore
  CutShort,   // stopped by a cancel or a write error; the partial file was deleted
};

class TInstallerExtractHelper {
public:
  // Writes one Components entry to its expanded destination. A cancel seen while copying
  // deletes the partial file and raises ERunCancelled.
  void ExtractFile(const TInstallerScriptFile& AFile);
  // How the last ExtractFile ended, and its destination.
  TExtractOutcome LastOutcome() const noexcept { return FLastOutcome; }
  const std::u16string& LastTarget() const noexcept { return FTargetFileName; }
  // Creates the folder and its missing parents; raises "Common"/"E3" on failure.
  void MakePath(const std::u16string& APath);
  int32_t FileLockConfirmationResult() const noexcept { return FFileLockConfirmationResult; }
  // In ms; tests shorten it.
  uint32_t LockedFileRetryTime() const noexcept { return FLockedFileRetryTime; }
  void SetLockedFileRetryTime(uint32_t AValue) noexcept { FLockedFileRetryTime = AValue; }
  // Asked before each block of a copy; tests stop a copy at a block of their choice.
  void SetStopCheck(TStopCheck AValue) noexcept { FStopCheck = AValue; }

private:
  // The destination opened for writing, or nullptr when it is left as it is.
  std::unique_ptr<TZELFileStream> CreateTargetStream(const std::u16string& ATarget, TStream& ASource);
  void ConfirmFileLock();
  // Without a person to ask: tries again until LockedFileRetryTime has passed, then raises
  // "Common"/"E1" with the file and the system's reason.
  std::unique_ptr<TZELFileStream> RetryWithoutAsking(const std::u16string& ATarget);
  // Copies the member into the file just created for it. A copy cut short (a cancel, a
  // write error) deletes that file: it was created here, and half a file is nobody's.
  void WriteTarget(std::unique_ptr<TZELFileStream> AFile, TStream& ASource);
  // Every entry's end passes through here, once: the place for the run log's line about
  // the file (written, kept, skipped, or cut short and deleted).
  void EntryEnded(TExtractOutcome AOutcome) noexcept;

  int32_t FFileLockConfirmationResult = 4;
  TExtractOutcome FLastOutcome = TExtractOutcome::None;
  TStopCheck FStopCheck = &RunCancelled;
  uint32_t FLockedFileRetryTime = DefaultLockedFileRetryTime;
  std::u16string FTargetFileName;
};

using TInstallerWorkList = std::vector<const TInstallerScriptFile*>;

class TInstallerActionExtract : public TInstallerAction {
public:
  // The Components entries of the chosen language family, in script order.
  static TInstallerWorkList GetFileList();
  // Writes Uninstall.dat (with "Uninstall.ini"), copies the program to AFileName and,
  // unless portable, registers the uninstaller.
  static void CreateUninstaller(const std::u16string& AFileName, const TInstallerWorkList& AFiles);
  // Records an expanded path, relative to the destination when it lies there.
  static void AddUninstallEntry(TZELIniFile& AIni, const std::u16string& APath);
  static void SaveUninstallPackage(TZELIniFile& AIni, const std::u16string& AFileName);

protected:
  void DoExecute() override;
};

class TInstallerFileListItem {
public:
  TInstallerFileListItem(std::u16string ASource, std::u16string ADest)
      : FSourceFileName(std::move(ASource)), FDestFileName(std::move(ADest)) {}
  const std::u16string& SourceFileName() const noexcept { return FSourceFileName; }
  const std::u16string& DestFileName() const noexcept { return FDestFileName; }

private:
  std::u16string FSourceFileName;
  std::u16string FDestFileName;
};

class TInstallerFileList : public TZELObjectList<TInstallerFileListItem> {
public:
  void Add(const std::u16string& ASourceFileName, const std::u16string& ADestFileName);
  // Every file below APath (none below AExcludePath), renamed to APrefix + the path
  // relative to APath.
  void PopulateFilesAndRename(const std::u16string& APath, const std::u16string& AExcludePath,
                              const std::u16string& APrefix);
};

class TFileSearchHelper {
public:
  // Appends the full paths of the files below APath, skipping AExcludePath; the files of
  // a folder come before its subfolders, which are searched in natural order.
  void Run(const std::u16string& APath, const std::u16string& AExcludePath, TZELStringList& AList);

private:
  bool CanEnterFolder(const std::u16string& APath) const;
  void Search(const std::u16string& APath, TZELStringList& AList);

  std::u16string FExcludePath;
};

void FindFiles(const std::u16string& APath, const std::u16string& AExcludePath, TZELStringList& AList);
