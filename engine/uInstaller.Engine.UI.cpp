#include "uInstaller.Engine.UI.h"

#include <memory>

#include "ZEL.Classes.Streams.h"
#include "ZEL.Classes.StringList.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.MUI.h"
#include "ZEL.Platform.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.CommandLine.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.h"

namespace {

// Preselects the user's interface language, else English (1033), else the first file.
std::u16string SelectLanguageStandIn(TZELStringList& ALanguages, bool /*AAuto*/) {
  if (ALanguages.Count() == 0) return u"english.ini";
  const int32_t user = ::GetUserDefaultUILanguage();
  int english = -1;
  for (int i = 0; i < ALanguages.Count(); ++i) {
    TZELIniFile ini;
    try {
      std::unique_ptr<TMemoryStream> stream = Installer()->Resources().FileStream(ALanguages.Strings(i));
      ini.LoadFromStream(*stream);
    } catch (const Exception&) {
      continue;
    }
    TZELLocalizationInfo info;
    LangGetInfo(ini, info);
    if (info.LangID == user) return ALanguages.Strings(i);
    if (info.LangID == 1033 && english < 0) english = i;
  }
  return ALanguages.Strings(english >= 0 ? english : 0);
}

void ShowErrorReportStandIn(const std::u16string& AReport, const std::u16string& ACaption) {
  // The documented failure is 0; Wine answers with the dialog box's failure, -1.
  if (::MessageBoxW(nullptr, WStr(AReport), WStr(ACaption), MB_OK | MB_ICONWARNING | MB_TASKMODAL) <= 0) {
    const DWORD code = ::GetLastError();
    throw EOSError(u"Cannot show the message box: " + SysErrorMessage(code), code);
  }
}

int ConfirmFileLockStandIn(const std::u16string& AText) {
  const int answer = ::MessageBoxW(nullptr, WStr(AText), L"Setup",
                                   MB_ABORTRETRYIGNORE | MB_ICONWARNING | MB_DEFBUTTON2 | MB_TASKMODAL);
  return answer == IDABORT ? mrAbort : answer == IDIGNORE ? mrIgnore : mrRetry;
}

// Until the wizard exists: run the action list, then show what went wrong.
void RunWizardStandIn() {
  TInstaller& installer = *Installer();
  installer.Run(true);
  if (installer.ErrorLog().Count() > 0) ShowErrorReportSafely(installer.ErrorLog().Text(), u"Setup");
}

// The message of the exception being handled; empty for one that carries none, or when
// even the copy fails.
std::u16string CurrentExceptionMessage() noexcept {
  try {
    throw;
  } catch (const Exception& E) {
    try {
      return E.Message();
    } catch (...) {
      return {};
    }
  } catch (const std::exception& E) {
    try {
      return Utf8ToU16(E.what());
    } catch (...) {
      return {};
    }
  } catch (...) {
    return {};
  }
}

// The text without the line breaks at its end.
std::u16string WithoutFinalLineBreaks(std::u16string AText) {
  while (!AText.empty() && (AText.back() == u'\r' || AText.back() == u'\n')) AText.pop_back();
  return AText;
}

// A console shows UTF-16 as it is; a file or a pipe gets UTF-8.
void WriteToStandardError(const std::u16string& AText) {
  const HANDLE output = ::GetStdHandle(STD_ERROR_HANDLE);
  if (!output || output == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  DWORD mode = 0;
  if (::GetConsoleMode(output, &mode)) {
    ::WriteConsoleW(output, WStr(AText), static_cast<DWORD>(AText.size()), &written, nullptr);
    return;
  }
  const std::string bytes = U16ToUtf8(AText);
  ::WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

void WriteErrorReport(const std::u16string& AReport, const std::u16string& ACaption,
                      const std::u16string& AWhyNoWindow) noexcept {
  try {
    std::u16string text = ACaption + u": " + WithoutFinalLineBreaks(AReport) + u"\r\n";
    if (NoPromptRun())
      text += u"(No error dialog: the run was started with /SILENT /NOPROMPT)\r\n";
    else
      text += u"(The error dialog could not be shown" +
              (AWhyNoWindow.empty() ? u")\r\n" : u": " + WithoutFinalLineBreaks(AWhyNoWindow) + u")\r\n");
    ::OutputDebugStringW(WStr(text));
    WriteToStandardError(text);
  } catch (...) {
    // Not even the text could be made (memory): the fixed part at least.
    ::OutputDebugStringW(L"The setup program could not show its error report.\r\n");
  }
}

bool NoPromptRun() {
  const std::u16string commandLine = HostCommandLine();
  if (!FindCmdLineSwitch(commandLine, u"NOPROMPT") || !FindCmdLineSwitch(commandLine, u"SILENT")) return false;
  const TInstaller* installer = Installer();
  // Without an installer the start-up failed before the mode was known: the caller asked
  // for no prompts, and nothing else can be known.
  return !installer || installer->Mode() == imUninstall || (installer->ModeAttributes() & imaSilent) != 0;
}

void ShowErrorReportSafely(const std::u16string& AReport, const std::u16string& ACaption) noexcept {
  std::u16string whyNoWindow;
  try {
    if (NoPromptRun()) {
      WriteErrorReport(AReport, ACaption, u"");
      return;
    }
    InstallerUI().ShowErrorReport(AReport, ACaption);
    return;
  } catch (...) {
    whyNoWindow = CurrentExceptionMessage();
  }
  WriteErrorReport(AReport, ACaption, whyNoWindow);
}

TInstallerUI& InstallerUI() {
  static TInstallerUI ui{SelectLanguageStandIn, ShowErrorReportStandIn, ConfirmFileLockStandIn, RunWizardStandIn,
                         [] {}};
  return ui;
}
