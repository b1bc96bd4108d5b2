/*
 * Answers the engine's product questions for tests from one process-wide TTestProductState, which
 * a test fills before the run. LoadInstalledInfo counts its calls and copies the installation for
 * DestPath into FInstalled. The Installed* queries read only that copy, so they change only when
 * the engine calls LoadInstalledInfo again. PopulateActions and PopulatePages hand the test's
 * lists to the engine, with a default run when the test lists no actions.
 */
#include "TestProduct.h"

#include <windows.h>

#include "ZEL.Classes.Streams.h"
#include "uInstaller.Engine.Extract.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.h"

TTestProductState& TestProductState() {
  // Function-local static: built on first use and shared by every caller in the process.
  static TTestProductState state;
  return state;
}

TTestInstallation TTestProductInfo::Current() { return FInstalled; }

void TTestProductInfo::LoadInstalledInfo() {
  TTestProductState& state = TestProductState();
  ++state.LoadInstalledInfoCalls;
  const std::u16string& dest = Installer()->DestPath();
  const auto it = state.Installations.find(dest);
  if (it != state.Installations.end()) {
    FInstalled = it->second;
  } else {
    FInstalled = TTestInstallation{};
    // The emptiness check keeps an empty DestPath from testing the bare name "Uninstall.exe". For
    // "C:\T\" with "C:\T\Uninstall.exe" present, the result is CanUpdate true and VersionId 1000.
    FInstalled.CanUpdate = !dest.empty() && FileExists(dest + u"Uninstall.exe");
    if (FInstalled.CanUpdate) FInstalled.VersionId = 1000;
  }
}

void TTestProductInfo::PopulateActions(const TInstallerAddActionProc& AAddAction) {
  const TTestProductState& state = TestProductState();
  if (!state.Actions.empty()) {
    for (const TInstallerActionClass& action : state.Actions) AAddAction(action);
  } else if (Installer()->Mode() == imInstall) {
    AAddAction(ActionClassOf<TInstallerActionExtract>(u"TInstallerActionExtract"));
  } else {
    AAddAction(ActionClassOf<TTestUninstallMarker>(u"TTestUninstallMarker"));
  }
}

void TTestProductInfo::PopulatePages(TInstallerPageList& AList) {
  for (const TInstallerPageClass& page : TestProductState().Pages) AList.Add(page);
}

void TTestUninstallMarker::DoExecute() {
  // The file holds the whole command line as UTF-8, so a test can check the arguments the
  // uninstaller was started with.
  const std::string text = U16ToUtf8(HostCommandLine());
  TZELFileStream file(Installer()->DestPath() + u"uninstalled.txt", TZELFileStream::TFileAccess::Create);
  file.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}
