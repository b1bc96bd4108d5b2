// The player's own wizard pages: the setup page (destination, update, edition and the
// warnings about the chosen combination, Next held back for a refused destination), the integration page (shortcuts and shell
// integration switches) and the uninstall options page. Windows only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uInstaller.Engine.Pages.Standard.h"
#include "uInstaller.Engine.Pages.h"

class TZELEdit;
class TZELValidationLabel;

class TInstallerPageSetup : public TInstallerPageLabelsBehind {
public:
  // Opens a modal folder browser owned by AOwner at AStartPath; true with the chosen
  // folder (ending with a backslash) in APath, false when cancelled or refused.
  using TFolderBrowser =
      std::function<bool(HWND AOwner, const std::u16string& AStartPath, std::u16string& APath)>;

  TInstallerPageSetup();
  ~TInstallerPageSetup() override;

  bool CanNext() override;
  void Prepare() override;

  // The Browse button's action.
  void BrowseClick();

  TZELEdit& PathEdit() const noexcept { return *FPathEdit; }
  TZELCheckBox& UpdateMode() const noexcept { return *FUpdateMode; }
  TZELRadioBox& VersionCustom() const noexcept { return *FVersionCustom; }
  TZELRadioBox& VersionPortable() const noexcept { return *FVersionPortable; }
  int32_t WarningCount() const noexcept { return static_cast<int32_t>(FWarnings.size()); }
  TZELValidationLabel& Warning(int32_t AIndex) const { return *FWarnings.at(static_cast<size_t>(AIndex)); }
  // The keys of the warnings shown, bottom first.
  const std::vector<std::u16string>& WarningKeys() const noexcept { return FWarningKeys; }

  // The browser BrowseClick opens; the toolkit's shell folder browser unless replaced.
  TFolderBrowser FolderBrowser;

protected:
  void CreateControls() override;

private:
  // The page string AKey, its "%s" replaced by AArgument.
  void AddWarning(const std::u16string& AKey, const std::u16string& AArgument = {});
  void EditionClick();
  void PathEditChange();
  void SetPath(const std::u16string& AValue);
  void UpdateModeClick();
  void UpdateState();
  void UpdateWarnings();

  TZELEdit* FPathEdit = nullptr;
  bool FPathEditChanging = false;
  TZELCheckBox* FUpdateMode = nullptr;
  TZELRadioBox* FVersionCustom = nullptr;
  TZELRadioBox* FVersionPortable = nullptr;
  // Made after the caption pass, so their texts are set directly; rebuilt on every update.
  std::vector<std::unique_ptr<TZELValidationLabel>> FWarnings;
  std::vector<std::u16string> FWarningKeys;
};

class TInstallerPageIntegration : public TInstallerPage {
public:
  bool CanShow() override;
  void Prepare() override;

  TZELCheckBox& CheckBox(int32_t AIndex) const;  // 1 to 5: FCB1 ... FCB5

protected:
  void CreateControls() override;

private:
  void SaveOptions();

  TZELCheckBox* FCB1 = nullptr;
  TZELCheckBox* FCB2 = nullptr;
  TZELCheckBox* FCB3 = nullptr;
  TZELCheckBox* FCB4 = nullptr;
  TZELCheckBox* FCB5 = nullptr;
};

class TInstallerPageUninstallParams : public TInstallerPage {
public:
  void Prepare() override;

  TZELCheckBox& RemoveBackups() const noexcept { return *FRemoveBackups; }
  TZELCheckBox& RemoveContent() const noexcept { return *FRemoveContent; }

protected:
  void CreateControls() override;

private:
  void SaveOptions();

  TZELCheckBox* FRemoveBackups = nullptr;
  TZELCheckBox* FRemoveContent = nullptr;
};
