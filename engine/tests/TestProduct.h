// The test product: answers the installed-version questions from a table the test fills,
// or, by default, from the destination on disk; its run is a list of action classes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "uInstaller.Engine.ProductInfo.h"

struct TTestInstallation {
  bool CanUpdate = false;
  bool Portable = false;
  int32_t VersionId = 0;
};

struct TTestProductState {
  // Installations by destination folder (as DestPath holds it). Folders not listed hold
  // an updatable installation when they contain "Uninstall.exe".
  std::map<std::u16string, TTestInstallation> Installations;
  // The run; empty: extraction when installing, the uninstall marker when uninstalling.
  std::vector<TInstallerActionClass> Actions;
  std::vector<TInstallerPageClass> Pages;
  int LoadInstalledInfoCalls = 0;
};

TTestProductState& TestProductState();

class TTestProductInfo : public TInstallerProductInfo {
public:
  bool InstalledCanUpdate() override { return Current().CanUpdate; }
  bool InstalledPortable() override { return Current().Portable; }
  int32_t InstalledVersionId() override { return Current().VersionId; }
  void PopulateActions(const TInstallerAddActionProc& AAddAction) override;
  void PopulatePages(TInstallerPageList& AList) override;
  void LoadInstalledInfo() override;

private:
  TTestInstallation Current();
  TTestInstallation FInstalled;
};

// Writes "uninstalled.txt" into the destination with the process's command line.
class TTestUninstallMarker : public TInstallerAction {
protected:
  void DoExecute() override;
};
