// Links the wizard's windows into the engine: the language dialog, the error dialog, the
// locked-file question and the wizard itself replace the engine's plain stand-ins when
// this unit is part of the program.
#include "uInstaller.Engine.UI.h"
#include "uInstaller.Wizard.h"

namespace {

[[maybe_unused]] const bool kRegistered = [] {
  TInstallerUI& ui = InstallerUI();
  ui.SelectLanguage = &WizardSelectLanguage;
  ui.ShowErrorReport = &WizardShowErrorReport;
  ui.ConfirmFileLock = &WizardConfirmFileLock;
  ui.RunWizard = &WizardRun;
  ui.CloseWindows = &WizardCloseWindows;
  return true;
}();

}  // namespace
