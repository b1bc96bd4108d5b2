#include "uInstaller.Engine.UI.h"

#include <memory>

#include "ZEL.Classes.Streams.h"
#include "ZEL.Classes.StringList.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.MUI.h"
#include "ZEL.Platform.h"
#include "ZEL.Win32.h"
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
  ::MessageBoxW(nullptr, WStr(AReport), WStr(ACaption), MB_OK | MB_ICONWARNING | MB_TASKMODAL);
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
  if (installer.ErrorLog().Count() > 0)
    InstallerUI().ShowErrorReport(installer.ErrorLog().Text(), u"Setup");
}

}  // namespace

TInstallerUI& InstallerUI() {
  static TInstallerUI ui{SelectLanguageStandIn, ShowErrorReportStandIn, ConfirmFileLockStandIn,
                         RunWizardStandIn};
  return ui;
}
