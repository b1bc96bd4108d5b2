/*
 * Puts button sub-controls inside windowed controls. TZELCustomButton is the IZELButtonOwner of
 * its sub-controls. It passes them the client rectangle and enabled state in CalculateLayout,
 * paints them in order, sends mouse input to each and keys to the main one. A sub-control's click
 * comes back as the control's Click. TZELButton adds a drop-down strip for split buttons, a
 * default look tied to the form's focused button, and a popup menu opened by the arrow or by F4
 * and Alt+Down. Check and radio boxes toggle on click and can size their height to the caption.
 */
#include "ZEL.UI.Buttons.h"

#include <algorithm>

#include "ZEL.UI.Forms.h"
#include "ZEL.UI.ImageList.h"

namespace {

// Lets each constructor pass a maker for its own sub-control class through the single
// TSubControlMaker parameter.
template <typename T>
std::unique_ptr<TZELCustomButtonSubControl> MakeSubControl(IZELButtonOwner& AButton) {
  return std::make_unique<T>(AButton);
}

}  // namespace

// ---- TZELCustomButton

TZELCustomButton::TZELCustomButton(TZELComponent* AOwner, std::unique_ptr<TZELStyleButton> AStyle,
                                   TSubControlMaker AMakeSubControl)
    : TZELControl(AOwner), FStyle(std::move(AStyle)), FSubControl(AMakeSubControl(*this)) {
  // The default size is 115 × 25, scaled.
  SetBounds(0, 0, ZELScaleValue(115), ZELScaleValue(25));
  SetTabStop(true);
  // Clicks come back through the virtual Click, so derived buttons handle them in their own way.
  FSubControl->OnClick = [this](TZELCustomButtonSubControl&) { Click(); };
}

TZELCustomButton::~TZELCustomButton() {
  // The window goes before the sub-controls its painting and input reach.
  DestroyHandle();
}

void TZELCustomButton::SetShowCaption(bool AValue) {
  if (FShowCaption == AValue) return;
  FShowCaption = AValue;
  TextChanged();
}

void TZELCustomButton::TextChanged() {
  // A hidden caption becomes an empty string, so nothing is drawn or measured for it.
  if (FSubControl) FSubControl->SetCaption(FShowCaption ? Caption() : std::u16string());
}

void TZELCustomButton::CalculateLayout() {
  // Uses the enabled state of the whole tree, so a disabled parent also disables the sub-control.
  if (FSubControl) FSubControl->Calculate(ClientRect(), IsEnabledInTree());
}

// The order matters: layout first, because AdjustSize reads the measured size, then the repaint.
void TZELCustomButton::FullRefresh() {
  if (!FSubControl) return;
  CalculateLayout();
  AdjustSize();
  Invalidate();
}

void TZELCustomButton::FocusChanged(bool AFocused) {
  if (FSubControl) FSubControl->SetFocused(AFocused);
}

void TZELCustomButton::Paint(HDC ADC) {
  for (TZELCustomButtonSubControl* sub : SubControls()) sub->Draw(ADC);
}

void TZELCustomButton::MouseDown(TMouseButton AButton, TShiftState, const TZELPoint& APoint) {
  if (FFocusOnClick && AButton == mbLeft && CanFocus() && !Focused()) SetFocus();
  for (TZELCustomButtonSubControl* sub : SubControls()) sub->MouseDown(AButton, APoint);
}

void TZELCustomButton::MouseMove(TShiftState, const TZELPoint& APoint) {
  for (TZELCustomButtonSubControl* sub : SubControls()) sub->MouseMove(APoint);
}

void TZELCustomButton::MouseUp(TMouseButton AButton, TShiftState, const TZELPoint& APoint) {
  for (TZELCustomButtonSubControl* sub : SubControls()) sub->MouseUp(AButton, APoint);
}

void TZELCustomButton::MouseLeave() {
  for (TZELCustomButtonSubControl* sub : SubControls()) {
    // The point (-1,-1) is passed as a pointer position outside each part, so hover clears there
    // and a hover-leave fade can start.
    sub->MouseMove({-1, -1});
    sub->Invalidate();
  }
}

// Keys go only to the main sub-control. TZELButton handles the drop strip's keys itself.
void TZELCustomButton::KeyDown(uint16_t& AKey, TShiftState AShift) { FSubControl->KeyDown(AKey, AShift); }

void TZELCustomButton::KeyUp(uint16_t& AKey, TShiftState AShift) { FSubControl->KeyUp(AKey, AShift); }

bool TZELCustomButton::DialogChar(char16_t ACharacter) {
  return IsEnabledInTree() && FSubControl->DialogChar(ACharacter);
}

HCURSOR TZELCustomButton::Cursor(const TZELPoint&) { return ::LoadCursorW(nullptr, IDC_HAND); }

// ---- TZELButton

TZELButton::TZELButton(TZELComponent* AOwner)
    : TZELCustomButton(AOwner, std::make_unique<TZELStyleButton>(), MakeSubControl<TZELButtonSubControl>) {
  // The strip is created after the base constructor, so layout runs again at the end of this
  // constructor to place it.
  FDropDownSubControl = std::make_unique<TZELButtonSubControl>(*this);
  FDropDownSubControl->SetPart(msbpDropRight);
  FDropDownSubControl->SetHasArrow(true);
  FDropDownSubControl->OnClick = [this](TZELCustomButtonSubControl&) {
    if (OnDropDownClick)
      OnDropDownClick(*this);
    else
      ShowDropDownMenu();
  };
  CalculateLayout();
}

TZELButton::~TZELButton() {
  DestroyHandle();
  // Reports the loss of focus to the parent form.
  if (TZELForm* form = ParentForm()) form->ButtonFocusChanged(*this, false);
}

std::vector<TZELCustomButtonSubControl*> TZELButton::SubControls() {
  // Only a split button paints the drop strip and passes input to it.
  if (FKind == sbkDropDownButton && FDropDownSubControl) return {&MainSubControl(), FDropDownSubControl.get()};
  return {&MainSubControl()};
}

void TZELButton::SetDefault(bool AValue) {
  if (FDefault == AValue) return;
  FDefault = AValue;
  RefreshDefaultLook();
}

void TZELButton::RefreshDefaultLook() {
  const TZELForm* form = ParentForm();
  // The default look shows only while the form reports no focused button. Example: with another
  // button focused, the default button draws normal.
  MainSubControl().SetDefault(FDefault && !(form && form->FocusedButton()));
}

void TZELButton::SetImageIndex(int32_t AValue) {
  MainSubControl().SetImageIndex(AValue);
  FullRefresh();
}

void TZELButton::SetImages(TZELImageList* AValue) {
  if (FImages == AValue) return;
  FImages = AValue;
  FullRefresh();
}

void TZELButton::SetKind(TZELButtonKind AValue) {
  if (FKind == AValue) return;
  FKind = AValue;
  FullRefresh();
}

void TZELButton::CalculateLayout() {
  if (!FDropDownSubControl) {
    TZELCustomButton::CalculateLayout();
    return;
  }
  const TZELRect client = ClientRect();
  const bool enabled = IsEnabledInTree();
  TZELButtonSubControl& main = MainSubControl();
  main.SetHasArrow(FKind == sbkDropDown);
  main.SetPart(FKind == sbkDropDownButton ? msbpDropMain : msbpButton);
  if (FKind == sbkDropDownButton) {
    // The strip is as wide as its texture, but never wider than the client area; the main part
    // gets the rest.
    const int32_t strip = std::min(FDropDownSubControl->TextureSize().Width, RectWidth(client));
    main.Calculate({client.Left, client.Top, client.Right - strip, client.Bottom}, enabled);
    FDropDownSubControl->Calculate({client.Right - strip, client.Top, client.Right, client.Bottom}, enabled);
  } else {
    main.Calculate(client, enabled);
    // Outside split mode the strip has zero width at the right edge, so it contains no point.
    FDropDownSubControl->Calculate({client.Right, client.Top, client.Right, client.Bottom}, enabled);
  }
}

void TZELButton::FocusChanged(bool AFocused) {
  TZELCustomButton::FocusChanged(AFocused);
  // Focus is always shown on the main part, never on the strip.
  if (FDropDownSubControl) FDropDownSubControl->SetFocused(false);
  if (TZELForm* form = ParentForm()) form->ButtonFocusChanged(*this, AFocused);
}

namespace {

// The command of the menu's default item; 0 when it has none, or when that item is
// disabled or opens a submenu (nothing to click then).
UINT DefaultMenuCommand(HMENU AMenu) {
  if (!AMenu) return 0;
  // With TRUE the result is a position; (UINT)-1 means no default item.
  const UINT position = ::GetMenuDefaultItem(AMenu, TRUE, 0);
  if (position == static_cast<UINT>(-1)) return 0;
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU;
  if (!::GetMenuItemInfoW(AMenu, position, TRUE, &info)) return 0;
  if (info.hSubMenu || (info.fState & MFS_DISABLED)) return 0;
  return info.wID;
}

}  // namespace

void TZELButton::Click() {
  if (!IsEnabledInTree()) return;
  // OnClick or a modal result uses the ordinary click. Otherwise a split button runs the menu's
  // default command or opens the menu, and other buttons open the menu.
  if (OnClick || FModalResult != 0) {
    TZELControl::Click();
  } else if (FKind == sbkDropDownButton) {
    // The main part of a split button stands for the menu's default item.
    if (const UINT command = DefaultMenuCommand(FDropDownMenu)) {
      if (OnDropDownMenuCommand) OnDropDownMenuCommand(*this, command);
    } else {
      ShowDropDownMenu();
    }
  } else {
    ShowDropDownMenu();
  }
  // The modal result is applied after any handlers have run.
  if (FModalResult != 0)
    if (TZELForm* form = ParentForm()) form->SetModalResult(FModalResult);
}

UINT TZELButton::ShowDropDownMenu() {
  // Returns 0 when no menu, window or enabled state allows the menu to open.
  if (!FDropDownMenu || !HandleAllocated() || !IsEnabledInTree()) return 0;
  RECT bounds{};
  ::GetWindowRect(Handle(), &bounds);
  TPMPARAMS params{};
  params.cbSize = sizeof(params);
  params.rcExclude = bounds;  // the menu never covers the button
  TZELButtonSubControl& shown = FKind == sbkDropDownButton ? *FDropDownSubControl : MainSubControl();
  // The part that opened the menu looks pressed while it is open. Update paints that before the
  // menu's own loop starts.
  shown.SetDown(true);
  Update();
  // The system's menu: it closes on a click elsewhere only while its owner is in front.
  if (TZELForm* form = ParentForm(); form && form->HandleAllocated()) ::SetForegroundWindow(form->Handle());
  // A system menu opens at the button's left edge, 1 pixel below it.
  const UINT command = static_cast<UINT>(::TrackPopupMenuEx(
      FDropDownMenu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_VERTICAL | TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTBUTTON,
      bounds.left, bounds.bottom + 1, Handle(), &params));
  shown.SetDown(false);
  if (command != 0 && OnDropDownMenuCommand) OnDropDownMenuCommand(*this, command);
  return command;
}

void TZELButton::KeyDown(uint16_t& AKey, TShiftState AShift) {
  // The drop keys are F4 with no modifier, or Down with Alt only.
  const bool dropKey = (AKey == VK_F4 && (AShift & (ssShift | ssAlt | ssCtrl)) == 0) ||
                       (AKey == VK_DOWN && (AShift & (ssShift | ssAlt | ssCtrl)) == ssAlt);
  if (FKind == sbkDropDownButton && dropKey) {
    FDropDownSubControl->SetPressed(true);
    return;
  }
  TZELCustomButton::KeyDown(AKey, AShift);
}

void TZELButton::KeyUp(uint16_t& AKey, TShiftState AShift) {
  // Releasing either key after a drop-key press opens the menu through the strip's click.
  if (FKind == sbkDropDownButton && FDropDownSubControl->IsPressed() && (AKey == VK_F4 || AKey == VK_DOWN)) {
    FDropDownSubControl->SetPressed(false);
    if (FDropDownSubControl->OnClick) FDropDownSubControl->OnClick(*FDropDownSubControl);
    return;
  }
  TZELCustomButton::KeyUp(AKey, AShift);
}

// ---- check and radio boxes

TZELCustomCheckBox::TZELCustomCheckBox(TZELComponent* AOwner, std::unique_ptr<TZELStyleButton> AStyle)
    : TZELCustomButton(AOwner, std::move(AStyle), MakeSubControl<TZELCheckBoxSubControl>) {
  FullRefresh();  // the height follows the caption from the start
}

void TZELCustomCheckBox::SetAutoSize(bool AValue) {
  if (FAutoSize == AValue) return;
  FAutoSize = AValue;
  FullRefresh();
}

void TZELCustomCheckBox::SetShowCheckMark(bool AValue) {
  CheckSubControl().SetShowCheckMark(AValue);
  // Without a glyph the box is neither a tab stop nor focused by clicking.
  SetTabStop(AValue);
  SetFocusOnClick(AValue);
}

void TZELCustomCheckBox::AdjustSize() {
  if (!FAutoSize) return;
  const int32_t height = CheckSubControl().GetAutoHeight();
  // The height changes only when it differs.
  if (height != Height()) SetHeight(height);
}

void TZELCustomCheckBox::SetStateWithNotify(bool AChecked) {
  // Sets the value and fires the ordinary click without toggling.
  SetCheckedValue(AChecked);
  TZELControl::Click();
}

void TZELCustomCheckBox::Click() {
  // Only boxes that show a check mark toggle; a caption-only box just reports the click.
  if (ShowCheckMark()) ToggleState();
  TZELControl::Click();
}

HCURSOR TZELCustomCheckBox::Cursor(const TZELPoint& APoint) {
  // The hand cursor shows only when clicking does something.
  return ShowCheckMark() ? TZELCustomButton::Cursor(APoint) : ::LoadCursorW(nullptr, IDC_ARROW);
}

TZELCheckBox::TZELCheckBox(TZELComponent* AOwner)
    : TZELCustomCheckBox(AOwner, std::make_unique<TZELStyleCheckBox>()) {}

TZELRadioBox::TZELRadioBox(TZELComponent* AOwner)
    : TZELCustomCheckBox(AOwner, std::make_unique<TZELStyleRadioBox>()) {}

void TZELRadioBox::SetCheckedValue(bool AValue) {
  // A radio box can't be unchecked this way, and checking one that is already checked does
  // nothing.
  if (!AValue || Checked()) return;
  // Every other radio box with the same parent is cleared directly on its sub-control, which fires
  // no click for it.
  if (TZELControl* parent = Parent())
    for (int32_t i = 0; i < parent->ControlCount(); ++i)
      if (auto* other = dynamic_cast<TZELRadioBox*>(parent->Controls(i)); other && other != this)
        other->CheckSubControl().SetChecked(false);
  CheckSubControl().SetChecked(true);
}
