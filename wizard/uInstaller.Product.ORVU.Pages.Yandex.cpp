#include "uInstaller.Product.ORVU.Pages.Yandex.h"

#include "ZEL.FileFormats.INI.h"
#include "ZEL.Graphics.GdiplusImage.h"
#include "ZEL.UI.Buttons.h"
#include "ZEL.UI.Labels.h"
#include "uInstaller.Engine.Pages.Standard.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.h"
#include "uInstaller.Product.ORVU.h"

namespace {

const std::u16string kSection = u"Common";
const std::u16string kKeyBrowser = u"YandexInstallBrowser";
const std::u16string kKeyExtensions = u"YandexInstallExtensions";
const std::u16string kKeyManager = u"YandexInstallManager";
const std::u16string kKeyShortcuts = u"YandexInstallShortcuts";

constexpr int32_t kLogoRightMargin = 10;

bool IsDigit(char16_t C) { return C >= u'0' && C <= u'9'; }

// Links open with the same rule as the licence viewer's.
void OpenLink(TZELBBLabel&, const std::u16string&, const std::u16string& ALink, bool& AHandled) {
  AHandled = true;
  OpenLinkTarget(ALink);
}

}  // namespace

std::u16string FormatStringArguments(const std::u16string& AFormat, const std::vector<std::u16string>& AArguments) {
  std::u16string result;
  size_t next = 0;
  size_t i = 0;
  while (i < AFormat.size()) {
    const char16_t c = AFormat[i];
    if (c != u'%' || i + 1 >= AFormat.size()) {
      result += c;
      ++i;
      continue;
    }
    if (AFormat[i + 1] == u'%') {
      result += u'%';
      i += 2;
      continue;
    }
    // "%s" or "%<index>:s"
    size_t j = i + 1;
    size_t index = next;
    if (IsDigit(AFormat[j])) {
      size_t value = 0;
      while (j < AFormat.size() && IsDigit(AFormat[j]) && value < 1000) value = value * 10 + (AFormat[j++] - u'0');
      if (j >= AFormat.size() || AFormat[j] != u':') {
        result += c;
        ++i;
        continue;
      }
      ++j;
      index = value;
    }
    if (j < AFormat.size() && (AFormat[j] == u's' || AFormat[j] == u'S') && index < AArguments.size()) {
      result += AArguments[index];
      next = index + 1;
      i = j + 1;
      continue;
    }
    result += c;
    ++i;
  }
  return result;
}

TInstallerPageYandex::TInstallerPageYandex() : FImage(Installer()->Resources().SetupImage(u"yandex_logo.png")) {}

TInstallerPageYandex::~TInstallerPageYandex() = default;

bool TInstallerPageYandex::Available() { return YandexOfferAvailable(); }

void TInstallerPageYandex::CreateControls() {
  TInstallerPage::CreateControls();
  const auto save = [this](TZELControl&) { SaveOptions(); };
  TZELLabel& heading = AddHeading({40, 30, 300, 40}, u"L0");
  heading.Style().SetWordWrap(true);
  heading.SetAlignmentVert(taAlignTop);
  FInstallBrowser = &AddCheckBox({60, 100, 500, 17}, u"CB1", save);
  FInstallExtensions = &AddCheckBox({60, 120, 500, 17}, u"CB2", save);
  FInstallShortcuts = &AddCheckBox({60, 140, 500, 17}, u"CB3", save);
  FInstallManager = &AddCheckBox({60, 160, 500, 17}, u"CB4", save);
  FLabelInfo = &AddControl<TZELBBLabelControl>({40, 280, 500, 20}, u"");
  FLabelLicense = &AddControl<TZELBBLabelControl>({40, 310, 550, 50}, u"");
  for (TZELBBLabelControl* label : {FLabelInfo, FLabelLicense}) {
    label->SetColor(clWhite);
    label->Label().SetWordWrap(true);
    label->Label().OnLinkExecute = OpenLink;
  }
}

void TInstallerPageYandex::LoadTexts() {
  TInstallerPage::LoadTexts();
  FLabelInfo->SetText(FormatStringArguments(LoadPageString(u"L1"), {InfoAddress}));
  FLabelLicense->SetText(
      FormatStringArguments(LoadPageString(u"L2"), {BrowserLicenseAddress, SoftwareLicenseAddress}));
}

void TInstallerPageYandex::Prepare() {
  TInstallerPage::Prepare();
  // The defaults apply only until the page has written its switches once.
  TZELIniFile& config = Installer()->Config();
  FInstallBrowser->SetChecked(config.ReadBool(kSection, kKeyBrowser, true));
  FInstallManager->SetChecked(config.ReadBool(kSection, kKeyManager, true));
  FInstallShortcuts->SetChecked(config.ReadBool(kSection, kKeyShortcuts, true));
  FInstallExtensions->SetChecked(config.ReadBool(kSection, kKeyExtensions, true));
  SaveOptions();
}

void TInstallerPageYandex::SaveOptions() {
  TZELIniFile& config = Installer()->Config();
  config.WriteBool(kSection, kKeyBrowser, FInstallBrowser->Checked());
  config.WriteBool(kSection, kKeyExtensions, FInstallExtensions->Checked());
  config.WriteBool(kSection, kKeyManager, FInstallManager->Checked());
  config.WriteBool(kSection, kKeyShortcuts, FInstallShortcuts->Checked());
}

TZELRect TInstallerPageYandex::ImageRect() const {
  const TZELRect client = ClientRect();
  const auto width = static_cast<int32_t>(FImage->Width());
  const auto height = static_cast<int32_t>(FImage->Height());
  return {client.Right - kLogoRightMargin - width, client.Top, client.Right - kLogoRightMargin, client.Top + height};
}

void TInstallerPageYandex::Paint(HDC ADC) {
  TInstallerPage::Paint(ADC);
  DrawSetupImage(ADC, *FImage, ImageRect());
}
