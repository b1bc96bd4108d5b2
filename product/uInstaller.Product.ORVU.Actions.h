// The player's actions and update tasks: closing the running player, backup and clean-up
// before installing, migration of profiles, configuration, integration, shortcuts, the
// partner offer and the uninstall actions; and the folder helpers they share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZEL.Classes.h"
#include "uInstaller.Engine.Classes.h"
#include "uInstaller.Product.ORVU.RemovalPlan.h"

class TZELStringList;
class TZELUserAccountInfo;

// Folder operations; paths of 260 characters or more get the long-path prefix.
class TSetupHelper {
public:
  // Copies the tree (overwriting files); raises "Cannot copy "%s" to "%s"" on failure.
  static void CopyDir(const std::u16string& ASourcePath, const std::u16string& ATargetPath,
                      bool ARemoveSourceOnSuccess);
  // Drops every entry that begins with APath (letter case ignored).
  static void ExcludeFilesWithPath(TZELStringList& AFiles, const std::u16string& APath);
  // Removes an empty folder, or with AOnlyIfEmpty false the whole tree (stopping at the
  // first entry that cannot be deleted). Links to other folders are removed, never entered.
  static void RemovePath(const std::u16string& APath, bool AOnlyIfEmpty);
};

// One profile of the installed version and where the new version keeps it.
class TInstallerProfileInfo {
public:
  TInstallerProfileInfo(std::u16string AName, std::u16string APathNew, std::u16string APathOld)
      : FName(std::move(AName)), FPathNew(std::move(APathNew)), FPathOld(std::move(APathOld)) {}
  const std::u16string& Name() const noexcept { return FName; }
  const std::u16string& PathNew() const noexcept { return FPathNew; }
  const std::u16string& PathOld() const noexcept { return FPathOld; }

private:
  std::u16string FName;
  std::u16string FPathNew;
  std::u16string FPathOld;
};

class TInstallerProfileInfoList : public TZELObjectList<TInstallerProfileInfo> {
public:
  TInstallerProfileInfoList() : TZELObjectList<TInstallerProfileInfo>(true) {}
  TInstallerProfileInfo* Add(const std::u16string& AName, const std::u16string& APathNew,
                             const std::u16string& APathOld);
  // The profiles of the installed version: the portable one, or one per account.
  void Populate();
};

class TInstallerProfileHelper {
public:
  // With an account: its application data + the product name (or "ORVU3" below 4000);
  // without: the destination's "Profile\".
  static std::u16string GetProfilePath(const TZELUserAccountInfo* AAccount, int32_t AVersion);
  static std::u16string GetProfilePathForNewVersion(const TZELUserAccountInfo* AAccount);
  static std::u16string GetProfilePathForPrevVersion(const TZELUserAccountInfo* AAccount);
};

// Update tasks: one clean-up or migration step each.
class TInstallerUpdateTask : public TInstallerPersistent {
public:
  // AFilesToDelete: the Prepare action's list, or nullptr from the uninstaller.
  virtual void Update(TZELStringList* AFilesToDelete) = 0;
};

class TInstallerUpdateTaskRemoveShellMenu : public TInstallerUpdateTask {
public:
  void Update(TZELStringList* AFilesToDelete) override;
};

class TInstallerUpdateTaskRemoveUninstallInfo : public TInstallerUpdateTask {
public:
  void Update(TZELStringList* AFilesToDelete) override;
};

class TInstallerUpdateTaskRemoveShortcuts : public TInstallerUpdateTask {
public:
  void Update(TZELStringList* AFilesToDelete) override;
  static void RemoveShortcuts(const std::u16string& AName);
};

class TInstallerUpdateTaskUpdateConfigs : public TInstallerUpdateTask {
public:
  explicit TInstallerUpdateTaskUpdateConfigs(TInstallerProfileInfo* AProfile) : FProfile(AProfile) {}
  void Update(TZELStringList* AFilesToDelete) override;
  void UpdateFrom3600To4000(TZELStringList* AFilesToDelete);
  TInstallerProfileInfo* Profile() const noexcept { return FProfile; }

private:
  TInstallerProfileInfo* FProfile;  // not owned
};

class TInstallerUpdateTaskRemoveFromRegistry : public TInstallerUpdateTask {
public:
  void Update(TZELStringList* AFilesToDelete) override;
};

using TInstallerUpdateTaskList = TZELObjectList<TInstallerUpdateTask>;

// Asks the player's windows to close: each window once (a player that asks whether to save
// its changes asks once), each request waiting at most CloseApplicationsSendTimeout ms for
// an answer; then it waits, in passes of 100 ms, until none is left or WaitTime has passed.
// Then the run goes on, and files still in use are dealt with by the later steps; a run
// that may not ask (/SILENT /NOPROMPT) ends instead, naming the window that stayed. A
// cancel ends the wait at the next pass.
constexpr uint32_t CloseApplicationsSendTimeout = 5000;
constexpr uint32_t DefaultCloseApplicationsWaitTime = 30000;

class TInstallerActionCloseApplications : public TInstallerAction {
public:
  // The number of passes made by the last run.
  int Passes() const noexcept { return FPasses; }
  // The close requests sent by the last run.
  int Requests() const noexcept { return FRequests; }
  // In ms; tests shorten it.
  uint32_t WaitTime() const noexcept { return FWaitTime; }
  void SetWaitTime(uint32_t AValue) noexcept { FWaitTime = AValue; }

protected:
  void DoExecute() override;

private:
  int FPasses = 0;
  int FRequests = 0;
  uint32_t FWaitTime = DefaultCloseApplicationsWaitTime;
};

class TInstallerActionPrepare : public TInstallerAction {
public:
  TInstallerActionPrepare();
  ~TInstallerActionPrepare() override;

  static std::u16string BackupPath();
  TInstallerProfileInfoList& ProfileInfoList() noexcept { return *FProfileInfoList; }
  int TaskCount() const noexcept { return FTask->Count(); }
  TInstallerUpdateTask* GetTask(int AIndex) const { return FTask->GetItem(AIndex); }

protected:
  void DoExecute() override;

private:
  void CreateTasks();
  void Backup(TZELStringList& AFilesToDelete);
  void AddOldBackups(TZELStringList& AFilesToDelete);
  void RunTasks(TZELStringList& AFilesToDelete);
  void DeleteFiles(TZELStringList& AFilesToDelete);
  void Step();

  std::unique_ptr<TInstallerProfileInfoList> FProfileInfoList;
  int32_t FProgress = 0;
  std::unique_ptr<TInstallerUpdateTaskList> FTask;
  int32_t FTotalProgress = 0;
};

class TInstallerActionConfig : public TInstallerAction {
protected:
  void DoExecute() override;
};

class TInstallerActionIntegrate : public TInstallerAction {
public:
  // The file association switch: " /REG=R " and, on Windows 8 and later in a run that is
  // not automatic, "/SHOWREGUI".
  static std::u16string AssociateSwitch(bool AWindows8OrLater, bool AAuto);

protected:
  void DoExecute() override;
};

class TInstallerActionShortcuts : public TInstallerAction {
public:
  TInstallerActionShortcuts();
  ~TInstallerActionShortcuts() override;
  // Whether a shortcut to ATarget (unexpanded) is made on Windows 8 and later: programs only.
  static bool TargetAllowedOnWindows8(const std::u16string& ATarget);

protected:
  void DoExecute() override;

private:
  void CreateShortcut(const std::u16string& AName, const std::u16string& ATarget);
  std::unique_ptr<TZELStringList> FAllowGroups;
};

class TInstallerActionYandexBarInstall : public TInstallerAction {
public:
  // The partner program's arguments for the four choices.
  static std::u16string Arguments(bool ABrowser, bool AExtensions, bool AManager, bool AShortcuts);

protected:
  void DoExecute() override;
};

class TInstallerActionUninstallIntegration : public TInstallerAction {
public:
  TInstallerActionUninstallIntegration();
  ~TInstallerActionUninstallIntegration() override;

protected:
  void DoExecute() override;

private:
  std::unique_ptr<TInstallerUpdateTaskList> FTask;
};

class TInstallerActionUninstallFiles : public TInstallerAction {
public:
  // What this uninstallation deletes: the recorded files and, as chosen, the backups and the
  // profiles; the folders on the way go when they are left empty. Nothing is touched.
  TRemovalPlan BuildPlan();

protected:
  void DoExecute() override;

private:
  std::vector<std::u16string> RecordedNames();
};
