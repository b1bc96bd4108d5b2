/*
 * Gives actions their access to the installer singleton and drives their progress. The persistent
 * base forwards every shared object to Installer(). An action's Execute runs the subclass's
 * DoExecute, then reports 100 and pauses, and SetProgress calls the handler only when the value
 * changes. The action list averages its actions' progress. The engine's four pages sit in a fixed
 * table indexed by TInstallerEnginePage, which the wizard fills and the engine reads.
 */
#include "uInstaller.Engine.Classes.h"

#include <array>

#include "uInstaller.Engine.Extract.h"
#include "uInstaller.Engine.Helpers.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.h"

// Each accessor asks Installer() on every call, so the installer singleton must exist when it is
// used.
TZELIniFile& TInstallerPersistent::Config() { return Installer()->Config(); }
TInstallerProductInfo& TInstallerPersistent::ProductInfo() { return Installer()->ProductInfo(); }
TInstallerResources& TInstallerPersistent::Resources() { return Installer()->Resources(); }
TInstallerScript& TInstallerPersistent::Script() { return Installer()->Resources().Script(); }

void TInstallerAction::Execute() {
  // If DoExecute raises, neither the 100 nor the pause happens. Otherwise the action counts as
  // complete even if it never set its progress.
  DoExecute();
  SetProgress(100);
  Pause(300);
}

std::u16string TInstallerAction::ExpandString(const std::u16string& AText) {
  return Resources().ExpandString(AText);
}

std::u16string TInstallerAction::ExpandPath(const std::u16string& APath) { return Resources().ExpandPath(APath); }

void TInstallerAction::ExtractFile(const TInstallerScriptFile& AFile) {
  Installer()->ExtractHelper().ExtractFile(AFile);
}

std::u16string TInstallerAction::LoadString(const std::u16string& AKey) {
  return Resources().LoadString(u"Common", AKey);
}

void TInstallerAction::MakePath(const std::u16string& APath) { Installer()->ExtractHelper().MakePath(APath); }

void TInstallerAction::SetStatusText(const std::u16string& AText) {
  Installer()->Notify(INSTALLER_EVENT_STATUS, AText);
}

void TInstallerAction::SetProgress(int32_t AValue) {
  // A repeated value, such as the 100 from Execute after DoExecute already reached 100, calls no
  // handler.
  if (AValue == FProgress) return;
  FProgress = AValue;
  if (FOnProgress) FOnProgress(this);
}

int32_t TInstallerActionList::Progress() const {
  if (Count() == 0) return 0;
  // The sum is 64-bit and the division truncates: 100, 50 and 0 give 150 / 3 = 50, and 100, 0 and
  // 0 give 33.
  int64_t sum = 0;
  for (TInstallerAction* action : *this) sum += action->Progress();
  return static_cast<int32_t>(sum / Count());
}

namespace {

std::array<TInstallerPageClass, 4>& EnginePages() {
  // Entries start empty, one for each enumerator from Install to UninstallFinish.
  static std::array<TInstallerPageClass, 4> pages;
  return pages;
}

}  // namespace

void RegisterInstallerEnginePage(TInstallerEnginePage APage, TInstallerPageClass APageClass) {
  // Registering a page again replaces the earlier class.
  EnginePages()[static_cast<size_t>(APage)] = std::move(APageClass);
}

const TInstallerPageClass& InstallerEnginePage(TInstallerEnginePage APage) {
  const TInstallerPageClass& page = EnginePages()[static_cast<size_t>(APage)];
  // An entry the wizard never registered has no factory and is reported here.
  if (!page) throw EInvalidOperation(u"The wizard has registered no page class for the engine's pages");
  return page;
}
