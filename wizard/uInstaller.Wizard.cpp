/*
 * Implements the engine's user interface hooks: language choice, error dialogs, the locked-file
 * question, closing windows and the wizard's message loop. WizardRun stores its form in a shared
 * slot that the other functions read for an owner window and caption, falling back to no owner and
 * "Setup" when no form is set. Both that slot and the exception handler are reset when WizardRun
 * leaves, also by an exception.
 */
#include "uInstaller.Wizard.h"

#include <memory>
#include <set>

#include "ORVUErrorDialog.h"
#include "ZEL.UI.Application.h"
#include "ZEL.UI.Dialogs.h"
#include "ZEL.Win32.h"
#include "uInstaller.LanguageDialog.h"
#include "uInstaller.Main.h"
#include "uInstaller.Engine.h"

namespace {

// The wizard's window while it runs: owner of the questions asked meanwhile.
TInstallerForm*& RunningForm() {
  static TInstallerForm* form = nullptr;
  return form;
}

}  // namespace

std::u16string WizardSelectLanguage(TZELStringList& ALanguages, bool AAuto) {
  return TInstallerLanguageDialog::Select(ALanguages, AAuto);
}

void WizardShowErrorReport(const std::u16string& AReport, const std::u16string& ACaption) {
  ShowErrorReport(AReport, ACaption, nullptr);
}

int WizardConfirmFileLock(const std::u16string& AText) {
  TInstallerForm* form = RunningForm();
  HWND owner = form && form->HandleAllocated() ? form->Handle() : nullptr;
  TZELMessageDialog dialog(AText, mtWarning, {mbAbort, mbRetry, mbIgnore}, mbRetry, owner);
  dialog.SetCaption(form ? form->Caption() : std::u16string(u"Setup"));
  const int32_t result = dialog.ShowModal();
  // The dialog has no close box; closed nonetheless (by another program, at shutdown), it
  // stops the run rather than retry for ever or skip the file unasked.
  return result == mrRetry || result == mrIgnore ? result : mrAbort;
}

void WizardReportFailure(const std::exception& AError) noexcept {
  // Kept for the program's lifetime, so each distinct message is reported at most once; later
  // repeats only reach the debugger output.
  static std::set<std::u16string> shown;
  static bool showing = false;
  try {
    const auto* error = dynamic_cast<const Exception*>(&AError);
    const std::u16string message = error ? error->Message() : Utf8ToU16(AError.what());
    if (showing || !shown.insert(message).second) {
      ::OutputDebugStringW(WStr(message));
      // Returning here skips the reset below, so a failure raised while a report is open leaves
      // the outer report's flag set.
      return;
    }
    showing = true;
    TInstallerForm* form = RunningForm();
    ShowErrorReport(message, form ? form->Caption() : std::u16string(u"Setup"),
                    form && form->HandleAllocated() ? form->Handle() : nullptr);
  } catch (...) {
    ::OutputDebugStringW(L"The failure report could not be shown");
  }
  // Reached after a report was shown or failed to show, so a dialog that threw does not block
  // later reports.
  showing = false;
}

void WizardCloseWindows() {
  TInstallerLanguageDialog::CloseShown();
  if (TInstallerForm* form = RunningForm()) form->Abandon();
}

void WizardRun() {
  ZELSetExceptionHandler(&WizardReportFailure);
  struct TResetHandler {
    ~TResetHandler() { ZELSetExceptionHandler(nullptr); }
  } resetHandler;
  auto form = std::make_unique<TInstallerForm>();
  RunningForm() = form.get();
  // Declared after form, so it is destroyed first and the slot is cleared before the window is
  // freed.
  struct TForget {
    ~TForget() { RunningForm() = nullptr; }
  } forget;
  // A start-up that failed before the window existed leaves nothing to show.
  const auto failed = [] { return Installer() && Installer()->StartupFailed(); };
  if (!form->Closed() && !failed()) form->ShowAndActivate();
  MSG msg;
  while (!form->Closed() && !failed()) {
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    // Zero means WM_QUIT and -1 an error; both end the loop even while the form is still open.
    if (got <= 0) break;
    ZELDispatchMessage(msg);
  }
}
