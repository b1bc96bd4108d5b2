/*
 * Lets the user pick one of the setup package's language files and returns that file's name. The
 * constructor keeps the caller's list and calls Populate, and the dialog base then has
 * EnumLanguages load each file into an INI file and report its index. Select runs the dialog
 * modally and, while it shows, holds it in a static pointer so that CloseShown can end it from
 * elsewhere.
 */
#include "uInstaller.LanguageDialog.h"

#include <windows.h>

#include "ZEL.Classes.Streams.h"
#include "ZEL.Classes.StringList.h"
#include "ZEL.FileFormats.INI.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.h"

// ALanguages must outlive the dialog, since only a reference is kept, and FLanguages is bound
// before Populate can reach EnumLanguages.
TInstallerLanguageDialog::TInstallerLanguageDialog(TZELStringList& ALanguages) : FLanguages(ALanguages) { Populate(); }

void TInstallerLanguageDialog::EnumLanguages(TZELIniFile& AIniFile, const TEnumProc& AProc) {
  for (int32_t i = 0; i < FLanguages.Count(); ++i) {
    std::unique_ptr<TMemoryStream> stream;
    try {
      stream = Installer()->Resources().FileStream(FLanguages.Strings(i));
    } catch (const Exception&) {
      continue;  // a file that cannot be extracted is not offered
    }
    AIniFile.LoadFromStream(*stream);
    stream.reset();
    // AProc gets the position in FLanguages, not a count of loaded files, so a skipped file leaves
    // a gap and Strings(index) in Select still names the right file.
    AProc(i);
  }
}

namespace {

// The dialog Select shows, while it shows.
TInstallerLanguageDialog*& ShownDialog() {
  static TInstallerLanguageDialog* dialog = nullptr;
  return dialog;
}

}  // namespace

void TInstallerLanguageDialog::CloseShown() {
  TInstallerLanguageDialog* dialog = ShownDialog();
  if (!dialog) return;
  dialog->Close();
  // Wakes the dialog's modal loop, which ends when it sees the result.
  if (dialog->HandleAllocated()) ::PostMessageW(dialog->Handle(), WM_NULL, 0, 0);
}

std::u16string TInstallerLanguageDialog::Select(TZELStringList& ALanguages, bool AAuto) {
  TInstallerLanguageDialog dialog(ALanguages);
  if (!AAuto) {
    // TForget clears the pointer on every way out of this block, including when ShowModal raises.
    ShownDialog() = &dialog;
    struct TForget {
      ~TForget() { ShownDialog() = nullptr; }
    } forget;
    dialog.ShowModal();
  }
  // With AAuto the dialog never shows, so this is whatever Populate preselected.
  const int32_t index = dialog.SelectedIndex();
  return index < 0 ? std::u16string(u"english.ini") : ALanguages.Strings(index);
}
