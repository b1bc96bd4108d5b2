/*
 * Implements the page base classes and the ordered page list. A page is built in two steps: the
 * constructor leaves it hidden, then Construct sets its names and runs DoConstruct, which for
 * TInstallerPage creates the controls and then loads every text from the page's language section.
 * The Add helpers give each control to FAddedControls, parent it to the page and name it, so
 * LoadTexts can find it. The list navigates by position and skips pages whose CanShow is false.
 */
#include "uInstaller.Engine.Pages.h"

#include <algorithm>
#include <string_view>

#include "ZEL.UI.Buttons.h"
#include "ZEL.UI.Labels.h"
#include "uInstaller.Engine.Resources.h"
#include "uInstaller.Engine.h"

namespace {

// Class names begin with "TInstaller"; the rest names the page and its language section.
constexpr std::u16string_view kClassPrefix = u"TInstaller";

// 11 points at 96 dots per inch, as a character height.
constexpr int32_t kHeadingFontHeight = -15;

// Labels and the button family show a fixed text that the language file gives.
bool HasLocalizedCaption(TZELComponent& AComponent) {
  // Any other component, such as a memo or a progress bar, keeps its caption even when it has a
  // name.
  return dynamic_cast<TZELLabel*>(&AComponent) || dynamic_cast<TZELButton*>(&AComponent) ||
         dynamic_cast<TZELCheckBox*>(&AComponent) || dynamic_cast<TZELRadioBox*>(&AComponent);
}

}  // namespace

// ---- TInstallerCustomPage

TInstallerCustomPage::TInstallerCustomPage() : TZELControl(nullptr) { SetVisible(false); }

TInstallerCustomPage::~TInstallerCustomPage() { DestroyHandle(); }

void TInstallerCustomPage::Construct(const std::u16string& AClassName) {
  FClassName = AClassName;
  // Drops the first ten characters without checking them: "TInstallerPageWelcome" gives
  // "PageWelcome", and a name shorter than the prefix gives an empty name instead of throwing.
  SetName(AClassName.substr(std::min(AClassName.size(), kClassPrefix.size())));
  // DoConstruct runs after the name is set, because LoadPageString uses the name as its section.
  DoConstruct();
}

void TInstallerCustomPage::StateChanged() {
  // With a null Installer(), nothing is sent.
  if (TInstaller* installer = Installer()) installer->Notify(INSTALLER_EVENT_NAVIGATION, 0);
}

void TInstallerCustomPage::Paint(HDC ADC) {
  TZELBrushHandle white(::CreateSolidBrush(RGB(255, 255, 255)));
  const RECT r = ToRECT(ClientRect());
  ::FillRect(ADC, &r, white.Get());
}

// ---- TInstallerPage

TInstallerPage::~TInstallerPage() {
  // The windows go first, so no control is destroyed while its window still paints.
  DestroyHandle();
  while (!FAddedControls.empty()) FAddedControls.pop_back();
}

std::u16string TInstallerPage::LoadPageString(const std::u16string& AKey) const {
  // The section is the page's component name.
  return Installer()->Resources().LoadString(Name(), AKey);
}

void TInstallerPage::DoConstruct() {
  // The controls come first, so the caption pass in LoadTexts finds them.
  CreateControls();
  LoadTexts();
}

void TInstallerPage::LoadTexts() {
  FTitle = LoadPageString(u"Title");
  FDescription = LoadPageString(u"Description");
  ForEachComponent([this](TZELComponent& AComponent) {
    // Unnamed components, such as the install page's action label, and types without a localized
    // caption are skipped; the cast holds because each caption type is a control.
    if (AComponent.Name().empty() || !HasLocalizedCaption(AComponent)) return;
    static_cast<TZELControl&>(AComponent).SetCaption(LoadPageString(AComponent.Name()));
  });
}

void TInstallerPage::PlaceControl(TZELControl& AControl, const TZELRect& ABounds, const std::u16string& AName) {
  // Ownership moves to FAddedControls before parenting, so the page destructor frees the control.
  FAddedControls.emplace_back(&AControl);
  AControl.SetParent(this);
  // ABounds' Right and Bottom carry the width and height here, under AddControl's (left, top,
  // width, height) rule.
  AControl.SetBounds(ABounds.Left, ABounds.Top, ABounds.Right, ABounds.Bottom);
  AControl.SetName(AName);
}

TZELCheckBox& TInstallerPage::AddCheckBox(const TZELRect& ABounds, const std::u16string& AName,
                                          std::function<void(TZELControl&)> AOnClick) {
  TZELCheckBox& box = AddControl<TZELCheckBox>(ABounds, AName);
  box.OnClick = std::move(AOnClick);
  return box;
}

TZELRadioBox& TInstallerPage::AddRadioBox(const TZELRect& ABounds, const std::u16string& AName,
                                          std::function<void(TZELControl&)> AOnClick) {
  TZELRadioBox& box = AddControl<TZELRadioBox>(ABounds, AName);
  box.OnClick = std::move(AOnClick);
  return box;
}

TZELLabel& TInstallerPage::AddLabel(const TZELRect& ABounds, const std::u16string& AName, bool AWordWrap) {
  TZELLabel& label = AddControl<TZELLabel>(ABounds, AName);
  if (AWordWrap) {
    label.Style().SetWordWrap(true);
    label.SetAlignmentVert(taAlignTop);
  }
  // Transparent, so the page's white background shows through.
  label.SetTransparent(true);
  return label;
}

TZELLabel& TInstallerPage::AddHeading(const TZELRect& ABounds, const std::u16string& AName) {
  TZELLabel& label = AddLabel(ABounds, AName, false);
  label.Font().SetName(u"Segoe UI Semibold");
  label.Font().SetHeight(kHeadingFontHeight);
  return label;
}

// ---- TInstallerWizardPageList

void TInstallerWizardPageList::Add(const TInstallerPageClass& APageClass) { FPages.Add(APageClass.Create()); }

TInstallerCustomPage* TInstallerWizardPageList::First() const { return Count() > 0 ? FPages.GetItem(0) : nullptr; }

TInstallerCustomPage* TInstallerWizardPageList::Last() const {
  return Count() > 0 ? FPages.GetItem(Count() - 1) : nullptr;
}

int32_t TInstallerWizardPageList::IndexOf(TInstallerCustomPage* APage) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (FPages.GetItem(i) == APage) return i;
  return -1;
}

TInstallerCustomPage* TInstallerWizardPageList::Next(TInstallerCustomPage* APage) const {
  // An unknown page has index -1, so Next searches from the first page and Prev, starting at -2,
  // finds nothing.
  for (int32_t i = IndexOf(APage) + 1; i < Count(); ++i)
    if (FPages.GetItem(i)->CanShow()) return FPages.GetItem(i);
  return nullptr;
}

TInstallerCustomPage* TInstallerWizardPageList::Prev(TInstallerCustomPage* APage) const {
  for (int32_t i = IndexOf(APage) - 1; i >= 0; --i)
    if (FPages.GetItem(i)->CanShow()) return FPages.GetItem(i);
  return nullptr;
}

bool TInstallerWizardPageList::CanNext(TInstallerCustomPage* APage) const {
  // Also needs a showable page after this one: on the last showable page, CanNext is false
  // whatever the page answers.
  return APage && APage->CanNext() && Next(APage);
}

bool TInstallerWizardPageList::CanPrev(TInstallerCustomPage* APage) const {
  return APage && APage->CanBack() && Prev(APage);
}
