#include "uInstaller.Product.ORVU.Pages.h"

#include <algorithm>

#include "ZEL.FileFormats.INI.h"
#include "ZEL.Platform.h"
#include "ZEL.UI.Buttons.h"
#include "ZEL.UI.Dialogs.ShellFolderBrowser.h"
#include "ZEL.UI.Editors.h"
#include "ZEL.UI.Labels.h"
#include "uInstaller.Engine.Pages.Standard.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.h"
#include "uInstaller.Product.ORVU.h"

namespace {

// The page is laid out for this width; warnings keep 40 pixels from either side and
// 20 from the bottom edge.
constexpr int32_t kPageWidth = 640;
constexpr int32_t kWarningSideMargin = 40;
constexpr int32_t kWarningBottomMargin = 20;
constexpr int32_t kWarningGap = 4;
constexpr int32_t kBrowseButtonWidth = 100;

const std::u16string kSectionCommon = u"Common";
const std::u16string kSectionIntegration = u"Integration";

// The last folder name of a path that ends with a backslash ("C:\A\B\" gives "B").
std::u16string LastFolderName(std::u16string APath) {
  while (!APath.empty() && APath.back() == u'\\') APath.pop_back();
  const size_t slash = APath.find_last_of(u"\\/:");
  return slash == std::u16string::npos ? APath : APath.substr(slash + 1);
}

// A language text with its one "%s" replaced; what is put in is not expanded.
std::u16string FormatS(const std::u16string& AFormat, const std::u16string& AArgument) {
  const size_t at = AFormat.find(u"%s");
  return at == std::u16string::npos ? AFormat : AFormat.substr(0, at) + AArgument + AFormat.substr(at + 2);
}

// Sets a flag for the lifetime of the guard, also when an exception leaves the scope.
class TFlagGuard {
public:
  explicit TFlagGuard(bool& AFlag) : FFlag(AFlag) { FFlag = true; }
  ~TFlagGuard() { FFlag = false; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
  bool& FFlag;
};

}  // namespace

// ---- TInstallerPageSetup

TInstallerPageSetup::TInstallerPageSetup()
    : FolderBrowser([](HWND AOwner, const std::u16string& AStartPath, std::u16string& APath) {
        return TZELShellFolderBrowser::Execute(AOwner, AStartPath, APath);
      }) {}

TInstallerPageSetup::~TInstallerPageSetup() = default;

void TInstallerPageSetup::CreateControls() {
  TInstallerPage::CreateControls();
  AddHeading({40, 30, 540, 20}, u"LB1");
  FPathEdit = &AddControl<TZELEdit>({60, 70, 540, 21}, u"PathEdit");
  FPathEdit->SetAutoHeight(false);
  FPathEdit->SetHeight(21);
  TZELEditButton& browse = FPathEdit->AddButton(LoadPageString(u"Browse"));
  browse.SetWidth(kBrowseButtonWidth);
  browse.OnClick = [this](TZELEditButton&) { BrowseClick(); };
  FPathEdit->OnChange = [this](TZELEdit&) { PathEditChange(); };
  FUpdateMode = &AddCheckBox({60, 100, 540, 17}, u"CB1", [this](TZELControl&) { UpdateModeClick(); });
  AddHeading({40, 130, 540, 20}, u"LB2");
  FVersionPortable = &AddRadioBox({60, 170, 540, 16}, u"CB3", [this](TZELControl&) { EditionClick(); });
  AddLabel({79, 192, 500, 48}, u"CB3Hint", true).SetEnabled(false);
  FVersionCustom = &AddRadioBox({60, 228, 540, 16}, u"CB2", [this](TZELControl&) { EditionClick(); });
}

// A folder the engine refuses (a drive, a system or user folder, one too long) is never
// passed on: the run would refuse it too.
bool TInstallerPageSetup::CanNext() {
  const TInstaller& installer = *Installer();
  return !installer.DestPath().empty() && installer.DestPathRefusal().empty();
}

void TInstallerPageSetup::Prepare() {
  TInstallerPageLabelsBehind::Prepare();
  UpdateState();
  // The edition's hint reaches down over the ordinary edition's button.
  SendLabelsToBack();
}

void TInstallerPageSetup::UpdateState() {
  TInstaller& installer = *Installer();
  StateChanged();
  // While the user types, the field keeps exactly what was typed.
  if (!FPathEditChanging) FPathEdit->SetText(installer.DestPath());
  FUpdateMode->SetChecked(installer.ModeUpdate());
  FUpdateMode->SetVisible(installer.ProductInfo().InstalledCanUpdate());
  const bool outsideProgramFiles = !installer.DestPathIsInProgramFiles();
  if (installer.ModeUpdate()) {
    // The edition of a copy being updated is the installed one.
    const bool portable = outsideProgramFiles && installer.ProductInfo().InstalledPortable();
    FVersionPortable->SetEnabled(false);
    FVersionCustom->SetEnabled(false);
    (portable ? FVersionPortable : FVersionCustom)->SetChecked(true);
  } else {
    FVersionPortable->SetEnabled(outsideProgramFiles);
    FVersionCustom->SetEnabled(true);
    (installer.ModePortable() ? FVersionPortable : FVersionCustom)->SetChecked(true);
  }
  UpdateWarnings();
}

void TInstallerPageSetup::UpdateWarnings() {
  FWarnings.clear();
  FWarningKeys.clear();
  TInstaller& installer = *Installer();
  // Lowest, next to the buttons it disables.
  if (!installer.DestPathRefusal().empty()) AddWarning(u"W4", installer.DestPathRefusal());
  if (installer.ModeUpdate())
    AddWarning(u"W1");
  else if (installer.DestPathIsInProgramFiles())
    AddWarning(u"W2");
  if (!installer.ModePortable() && !installer.ModeUpdate()) {
    std::u16string registeredPath;
    if (installer.ProductInfo().InstalledVersionId() >= 1 || TProductInfoORVU::GetPathOfInstalledVersion(registeredPath))
      AddWarning(u"W3");
  }
}

void TInstallerPageSetup::AddWarning(const std::u16string& AKey, const std::u16string& AArgument) {
  auto warning = std::make_unique<TZELValidationLabel>(this);
  warning->SetIcon(vliWarning);
  warning->Font().SetStyle(fsBold);
  warning->SetTransparent(true);
  // Sized to its text: wrapped to the page's width, as high as its lines (at least the
  // glyph), so a long translation is never cut off.
  warning->SetAutoSize(false);
  warning->Style().SetWordWrap(true);
  warning->SetAlignmentVert(taAlignTop);
  warning->SetCaption(FormatS(LoadPageString(AKey), AArgument));
  warning->SetBounds(kWarningSideMargin, 0, kPageWidth - 2 * kWarningSideMargin, 1);
  const int32_t glyphHeight = warning->Style().ValidationGlyphs().FrameSize().Height;
  warning->SetHeight(std::max(warning->TextSize().Height, glyphHeight));
  // The first warning lies lowest; the next ones stack above it.
  const int32_t bottom = FWarnings.empty() ? kWarningBottomMargin : 0;
  warning->SetMargins({kWarningSideMargin, kWarningGap, kWarningSideMargin, bottom});
  warning->SetAlign(alBottom);
  warning->SetParent(this);
  FWarnings.push_back(std::move(warning));
  FWarningKeys.push_back(AKey);
}

void TInstallerPageSetup::PathEditChange() {
  TFlagGuard changing(FPathEditChanging);
  SetPath(FPathEdit->Text());
}

void TInstallerPageSetup::SetPath(const std::u16string& AValue) {
  TInstaller& installer = *Installer();
  if (AValue == installer.DestPath()) return;
  installer.SetDestPath(AValue);
  UpdateState();
}

void TInstallerPageSetup::BrowseClick() {
  TInstaller& installer = *Installer();
  std::u16string folder;
  const HWND owner = HandleAllocated() ? ::GetAncestor(Handle(), GA_ROOT) : nullptr;
  if (!FolderBrowser || !FolderBrowser(owner, installer.DestPath(), folder) || folder.empty()) return;
  folder = IncludeTrailingBackslash(folder);
  // Choosing a parent folder installs into a sub-folder named after the product.
  const std::u16string product = installer.ProductInfo().Name();
  if (ZELPlatform::SameTextIgnoreCase(LastFolderName(folder), product))
    SetPath(folder);
  else
    SetPath(folder + product);
}

void TInstallerPageSetup::UpdateModeClick() {
  Installer()->SetModeUpdate(FUpdateMode->Checked());
  UpdateState();
}

void TInstallerPageSetup::EditionClick() {
  Installer()->SetModePortable(FVersionPortable->Checked());
  UpdateState();
}

// ---- TInstallerPageIntegration

namespace {

struct TIntegrationSwitch {
  const char16_t* Name;
  const char16_t* Key;
};

// In the order the switches are written.
constexpr TIntegrationSwitch kIntegrationSwitches[] = {
    {u"CB1", u"SCDesktop"},          {u"CB2", u"SCStartMenuGroup"},    {u"CB3", u"AssociateWithFiles"},
    {u"CB4", u"IntegrateToWindows"}, {u"CB5", u"RegisterContextMenu"},
};

}  // namespace

void TInstallerPageIntegration::CreateControls() {
  TInstallerPage::CreateControls();
  const auto save = [this](TZELControl&) { SaveOptions(); };
  AddHeading({40, 30, 540, 20}, u"LB1");
  FCB1 = &AddCheckBox({60, 70, 540, 16}, u"CB1", save);
  FCB2 = &AddCheckBox({60, 90, 540, 16}, u"CB2", save);
  AddHeading({40, 120, 540, 20}, u"LB2");
  FCB4 = &AddCheckBox({60, 160, 540, 16}, u"CB4", save);
  AddLabel({79, 180, 540, 48}, u"CB4Hint", true).SetEnabled(false);
  FCB3 = &AddCheckBox({60, 230, 540, 16}, u"CB3", save);
  FCB5 = &AddCheckBox({60, 250, 540, 16}, u"CB5", save);
}

TZELCheckBox& TInstallerPageIntegration::CheckBox(int32_t AIndex) const {
  TZELCheckBox* const boxes[] = {FCB1, FCB2, FCB3, FCB4, FCB5};
  if (AIndex < 1 || AIndex > 5) throw EListError(u"No integration check box " + IntToStr(AIndex));
  return *boxes[AIndex - 1];
}

bool TInstallerPageIntegration::CanShow() { return !Installer()->ModePortable(); }

void TInstallerPageIntegration::Prepare() {
  TInstallerPage::Prepare();
  TInstaller& installer = *Installer();
  const bool byDefault = !installer.ModePortable();
  for (int32_t i = 0; i < 5; ++i)
    CheckBox(i + 1).SetChecked(installer.Config().ReadBool(kSectionIntegration, kIntegrationSwitches[i].Key, byDefault));
}

void TInstallerPageIntegration::SaveOptions() {
  TZELIniFile& config = Installer()->Config();
  for (int32_t i = 0; i < 5; ++i)
    config.WriteBool(kSectionIntegration, kIntegrationSwitches[i].Key, CheckBox(i + 1).Checked());
}

// ---- TInstallerPageUninstallParams

void TInstallerPageUninstallParams::CreateControls() {
  TInstallerPage::CreateControls();
  const auto save = [this](TZELControl&) { SaveOptions(); };
  FRemoveBackups = &AddCheckBox({44, 40, 480, 17}, u"CB1", save);
  FRemoveContent = &AddCheckBox({44, 65, 480, 17}, u"CB2", save);
}

void TInstallerPageUninstallParams::Prepare() {
  TInstallerPage::Prepare();
  TZELIniFile& config = Installer()->Config();
  FRemoveBackups->SetChecked(config.ReadBool(kSectionCommon, u"RemoveBackups", false));
  FRemoveContent->SetChecked(config.ReadBool(kSectionCommon, u"RemoveContent", false));
}

void TInstallerPageUninstallParams::SaveOptions() {
  TZELIniFile& config = Installer()->Config();
  config.WriteBool(kSectionCommon, u"RemoveBackups", FRemoveBackups->Checked());
  config.WriteBool(kSectionCommon, u"RemoveContent", FRemoveContent->Checked());
}
