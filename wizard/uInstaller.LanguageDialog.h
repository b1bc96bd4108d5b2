// TInstallerLanguageDialog: the language dialog over the language files of the setup
// package. Windows only.
#pragma once

#include <string>

#include "ZEL.UI.Dialogs.MUI.h"

class TZELStringList;

class TInstallerLanguageDialog : public TZELCustomLanguageDialog {
 public:
  // Lists the files of ALanguages (names in the setup package) and preselects one.
  explicit TInstallerLanguageDialog(TZELStringList& ALanguages);

  // Shows the dialog unless AAuto, and returns the chosen file's name: the selection when
  // the dialog ends, however it ends; "english.ini" when nothing is selected.
  static std::u16string Select(TZELStringList& ALanguages, bool AAuto);
  // Ends the dialog that Select shows, if one shows, as if it were closed.
  static void CloseShown();

 protected:
  void EnumLanguages(TZELIniFile& AIniFile, const TEnumProc& AProc) override;

 private:
  TZELStringList& FLanguages;
};
