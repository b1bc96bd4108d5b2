// The wizard's answers to the engine's user interface needs, as plain functions (the
// engine's hook table and the toolkit both name their dialog results, so no unit sees
// both). Windows only.
#pragma once

#include <exception>
#include <string>

class TZELStringList;

// The language dialog, unless AAuto; the chosen file's name.
std::u16string WizardSelectLanguage(TZELStringList& ALanguages, bool AAuto);
// The error dialog, without owner.
void WizardShowErrorReport(const std::u16string& AReport, const std::u16string& ACaption);
// Warning with Abort, Retry (default) and Ignore; the modal result of the answer (3, 4, 5),
// Abort when the dialog is closed without one.
int WizardConfirmFileLock(const std::u16string& AText);
// A failure that ended at a window's boundary while the wizard runs: the error dialog,
// once per distinct message (a failure that repeats on every paint must not bring the
// dialog back for ever, nor may one dialog open over another).
void WizardReportFailure(const std::exception& AError) noexcept;
// Closes the language dialog and the main window, whichever shows, without asking: the
// start-up has failed while they showed.
void WizardCloseWindows();
// Creates the main window and runs the message loop until it closes; failures inside its
// handlers go to WizardReportFailure.
void WizardRun();
