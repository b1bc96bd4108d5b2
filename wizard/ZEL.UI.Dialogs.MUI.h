// ZEL.UI.Dialogs.MUI: the language dialog's reusable base. It lists language files by the
// names and icons of their headers, preselects the user's interface language and answers
// the position of the chosen file. Where the files come from is the subclass's business.
// Windows only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "ZEL.UI.Buttons.h"
#include "ZEL.UI.Editors.ComboBox.Image.h"
#include "ZEL.UI.Forms.h"
#include "ZEL.UI.ImageList.h"

class TZELIniFile;

class TZELCustomLanguageDialog : public TZELForm {
 public:
  using TEnumProc = std::function<void(int32_t AIndex)>;

  TZELCustomLanguageDialog();
  ~TZELCustomLanguageDialog() override;

  // Fills the list from EnumLanguages and selects the default; the final class's
  // constructor calls it (the virtual enumeration is reachable only then).
  void Populate();
  // The tag (enumeration position) of the selected item, or -1.
  int32_t SelectedIndex();

  // Items: text = the language's name, data = its language identifier, tag = the file's
  // position, image = its icon (-1 without one).
  TZELImageComboBox& Editor() noexcept { return FEditor; }
  TZELImageList& Images() noexcept { return FImages; }
  TZELButton& OkButton() noexcept { return FOkButton; }

 protected:
  // For each available language file: load it into AIniFile and call AProc with its position.
  virtual void EnumLanguages(TZELIniFile& AIniFile, const TEnumProc& AProc) = 0;
  // The user's interface language, else English (United States), else the first item.
  virtual void SelectDefault();
  // The language the dialog prefers; the user's interface language unless replaced.
  virtual int32_t PreferredLanguage() { return ::GetUserDefaultUILanguage(); }
  void HandleCreated() override;

 private:
  TZELImageList FImages{16, 16};  // before the combo box: it points at it
  TZELImageComboBox FEditor;
  TZELButton FOkButton;
};
