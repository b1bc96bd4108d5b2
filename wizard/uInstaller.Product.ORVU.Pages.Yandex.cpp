/*
 * Formats string arguments into "%" specifiers and defines a setup page with four option check
 * boxes, whose states live in the "Common" section of the engine's configuration. CreateControls
 * builds the heading, the check boxes and two link labels. LoadTexts fills the labels by
 * formatting page strings with addresses. Prepare reads the four switches, defaulting to true, and
 * writes them straight back, and each click writes them again. Paint draws a logo at the top right
 * of the page.
 */
#include "uInstaller.Product.ORVU.Pages.Yandex.h"

#include <algorithm>

#include "ZEL.FileFormats.INI.h"
#include "ZEL.Graphics.GdiplusImage.h"
#include "ZEL.UI.Buttons.h"
#include "ZEL.UI.Labels.h"
#include "ZEL.Utils.Strings.h"
#include "uInstaller.Engine.Pages.Standard.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.h"
#include "uInstaller.Product.ORVU.h"

namespace {

// Prepare reads these keys and SaveOptions writes them, both in the same section.
const std::u16string kSection = u"Common";
const std::u16string kKeyBrowser = u"YandexInstallBrowser";
const std::u16string kKeyExtensions = u"YandexInstallExtensions";
const std::u16string kKeyManager = u"YandexInstallManager";
const std::u16string kKeyShortcuts = u"YandexInstallShortcuts";

constexpr int32_t kLogoRightMargin = 10;

bool IsDigit(char16_t C) { return C >= u'0' && C <= u'9'; }

// Links open with the same rule as the licence viewer's.
void OpenLink(TZELBBLabel&, const std::u16string&, const std::u16string& ALink, bool& AHandled) {
  // Setting AHandled tells the label that the link has been acted on here.
  AHandled = true;
  OpenLinkTarget(ALink);
}

}  // namespace

namespace {

// One specifier after its "%": [index ":"] ["-"] [width] ["." precision] type, where width
// and precision are digits or "*" (the next argument, read as a number).
struct TSpecifier {
  size_t End = 0;  // just after the type character
  // The argument this specifier prints; NextIndex is the one that a following specifier without an
  // index takes.
  size_t Index = 0;
  size_t NextIndex = 0;
  bool LeftJustify = false;
  // -1 means the specifier gave no width or precision.
  int32_t Width = -1;
  int32_t Precision = -1;
};

// Returns the position after the digits: AAt itself, with AValue 0, when none are there. The value
// stops growing once it reaches 100000, so it never exceeds 999999.
size_t ReadDigits(const std::u16string& AText, size_t AAt, int32_t& AValue) {
  AValue = 0;
  size_t i = AAt;
  while (i < AText.size() && IsDigit(AText[i]) && AValue < 100000) AValue = AValue * 10 + (AText[i++] - u'0');
  while (i < AText.size() && IsDigit(AText[i])) ++i;  // an absurd number stays capped
  return i;
}

// A width or precision: digits, or "*" taking the argument at AIndex (which moves on).
bool ReadNumber(const std::u16string& AFormat, size_t& AAt, size_t& AIndex,
                const std::vector<std::u16string>& AArguments, int32_t& AValue) {
  if (AAt < AFormat.size() && AFormat[AAt] == u'*') {
    // "*" uses up one argument read as an integer, and fails when none is left or the text is not
    // a number.
    if (AIndex >= AArguments.size() || !TryStrToInt(AArguments[AIndex], AValue)) return false;
    ++AIndex;
    ++AAt;
    return true;
  }
  AAt = ReadDigits(AFormat, AAt, AValue);
  return true;
}

// Parses the string specifier whose "%" stands at AAt; false when it is malformed, of
// another kind, or has no argument.
bool ParseSpecifier(const std::u16string& AFormat, size_t AAt, size_t ANext,
                    const std::vector<std::u16string>& AArguments, TSpecifier& ASpec) {
  size_t j = AAt + 1;
  size_t index = ANext;
  // An explicit index: digits followed by ":".
  int32_t value = 0;
  // Digits count as an index only when ":" follows them. In "%12s" j stays put, so the 12 is read
  // again as the width.
  if (const size_t k = ReadDigits(AFormat, j, value); k > j && k < AFormat.size() && AFormat[k] == u':') {
    index = static_cast<size_t>(value);
    j = k + 1;
  }
  if (j < AFormat.size() && AFormat[j] == u'-') {
    ASpec.LeftJustify = true;
    ++j;
  }
  if (j < AFormat.size() && (AFormat[j] == u'*' || IsDigit(AFormat[j]))) {
    // A "*" width takes the current argument, so "%*s" with {"4", "ab"} pads the second argument
    // to 4 characters.
    if (!ReadNumber(AFormat, j, index, AArguments, ASpec.Width)) return false;
    if (ASpec.Width < 0) {  // a negative width from "*" justifies to the left
      ASpec.LeftJustify = true;
      ASpec.Width = -ASpec.Width;
    }
  }
  if (j < AFormat.size() && AFormat[j] == u'.') {
    ++j;
    if (!ReadNumber(AFormat, j, index, AArguments, ASpec.Precision)) return false;
    // A negative precision from "*" becomes 0, which prints an empty string.
    ASpec.Precision = std::max(ASpec.Precision, 0);
  }
  // Only an "s" or "S" type is accepted, and only with its argument present; anything else leaves
  // the "%" to be copied as text.
  if (j >= AFormat.size() || (AFormat[j] != u's' && AFormat[j] != u'S') || index >= AArguments.size()) return false;
  ASpec.End = j + 1;
  ASpec.Index = index;
  ASpec.NextIndex = index + 1;
  return true;
}

}  // namespace

std::u16string FormatStringArguments(const std::u16string& AFormat, const std::vector<std::u16string>& AArguments) {
  std::u16string result;
  size_t next = 0;
  size_t i = 0;
  while (i < AFormat.size()) {
    const char16_t c = AFormat[i];
    // A "%" at the very end is copied as it is.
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
    TSpecifier spec;
    if (!ParseSpecifier(AFormat, i, next, AArguments, spec)) {
      // Only the "%" is copied; the rest of the specifier follows as plain characters, and next
      // stays unchanged.
      result += c;  // stays as written
      ++i;
      continue;
    }
    std::u16string text = AArguments[spec.Index];
    if (spec.Precision >= 0 && text.size() > static_cast<size_t>(spec.Precision))
      text.resize(static_cast<size_t>(spec.Precision));
    // "%5s" with "ab" yields "   ab"; "%-5.1s" with "ab" yields "a    ".
    const size_t pad = spec.Width > 0 && static_cast<size_t>(spec.Width) > text.size()
                           ? static_cast<size_t>(spec.Width) - text.size()
                           : 0;
    if (!spec.LeftJustify) result.append(pad, u' ');
    result += text;
    if (spec.LeftJustify) result.append(pad, u' ');
    // Unindexed specifiers go on after the last one used, so "%1:s %s" prints argument 1, then
    // argument 2.
    next = spec.NextIndex;
    i = spec.End;
  }
  return result;
}

// The logo is loaded once, here, and sized and drawn from it by ImageRect and Paint.
TInstallerPageYandex::TInstallerPageYandex() : FImage(Installer()->Resources().SetupImage(u"yandex_logo.png")) {}

TInstallerPageYandex::~TInstallerPageYandex() = default;

bool TInstallerPageYandex::Available() { return YandexOfferAvailable(); }

void TInstallerPageYandex::CreateControls() {
  TInstallerPage::CreateControls();
  // A click on any check box writes all four switches.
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
  // Both labels get a white background, word wrap and OpenLink for their links.
  for (TZELBBLabelControl* label : {FLabelInfo, FLabelLicense}) {
    label->SetColor(clWhite);
    label->Label().SetWordWrap(true);
    label->Label().OnLinkExecute = OpenLink;
  }
}

void TInstallerPageYandex::LoadTexts() {
  TInstallerPage::LoadTexts();
  // "L1" takes one argument; in "L2" the browser licence address comes first and the software
  // licence address second.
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
  // Writing straight away puts all four keys in the configuration even if the user never clicks.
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
  // The logo keeps its own size, its right edge 10 pixels from the client's right: a 640-wide
  // client and a 120 by 40 image give {510, 0, 630, 40} when the client starts at 0.
  return {client.Right - kLogoRightMargin - width, client.Top, client.Right - kLogoRightMargin, client.Top + height};
}

void TInstallerPageYandex::Paint(HDC ADC) {
  // The base painting comes first, so the logo is drawn over it.
  TInstallerPage::Paint(ADC);
  DrawSetupImage(ADC, *FImage, ImageRect());
}
