/*
 * Builds the pop-up list of combo boxes and turns the keyboard, the wheel and that list into
 * selections. TZELCustomComboBox makes a TZELComboBoxPopupForm holding a tree list, styles the
 * list from the control, has the subclass fill it through FillList and sizes it to at most
 * FDropDownListSize rows. TZELBasicComboBox keeps FItemIndex within -1 ... ItemCount() - 1,
 * mirrors it in the shown text and in the open list's focused row, and raises OnSelect when keys,
 * the wheel or a chosen row change it. A chosen row leads back to its item through the row's Tag,
 * which FillList sets to the item index.
 */
#include "ZEL.UI.Editors.ComboBox.h"

#include "ZEL.UI.ImageList.h"

// ---- TZELComboBoxPopupForm

TZELComboBoxPopupForm::TZELComboBoxPopupForm(HWND AOwnerHandle) : TZELCustomPopupForm(AOwnerHandle) {
  auto list = std::make_unique<TZELTreeList>(this);
  list->SetWantsReturn(true);
  SetControl(std::move(list));
}

bool TZELComboBoxPopupForm::DialogKey(uint16_t AKey, TShiftState AShift) {
  // Only Shift, Alt and Ctrl are compared; any other bits of the shift state are masked out, so
  // they never stop a key from matching.
  const TShiftState modifiers = AShift & (ssShift | ssAlt | ssCtrl);
  if ((AKey == VK_F4 && modifiers == 0) || ((AKey == VK_UP || AKey == VK_DOWN) && modifiers == ssAlt)) {
    ClosePopup();
    return true;
  }
  return TZELCustomPopupForm::DialogKey(AKey, AShift);
}

// ---- TZELCustomComboBox

TZELCustomComboBox::TZELCustomComboBox(TZELComponent* AOwner) : TZELCustomDropDown(AOwner) {}

TZELCustomComboBox::~TZELCustomComboBox() = default;

TZELTreeList* TZELCustomComboBox::PopupList() {
  auto* popup = dynamic_cast<TZELComboBoxPopupForm*>(PopupForm());
  // Also nullptr while a closed pop-up still exists and waits for its posted freeing.
  return popup && popup->Popuped() ? &popup->List() : nullptr;
}

std::unique_ptr<TZELCustomPopupForm> TZELCustomComboBox::CreatePopup() {
  // The pop-up's owner is the root window of the control, not the control itself.
  auto popup = std::make_unique<TZELComboBoxPopupForm>(::GetAncestor(Handle(), GA_ROOT));
  TZELTreeList& list = popup->List();
  list.Font().Assign(Font());
  list.Style().Assign(FStyleTable);
  list.StyleEditor().Assign(Style());
  list.ScrollBar().Style().Assign(FStyleScrollBox);
  // The list is filled before the emptiness check below, so that check sees the subclass's rows.
  FillList(list);
  if (list.RowCount() == 0) return nullptr;  // an empty pop-up would only take the keyboard away
  // The handler keeps this; the pop-up is owned by the control's FDropDown, which the drop-down's
  // destructor resets.
  list.OnChoose = [this](TZELTreeList& AList, int32_t ARow) { ListChosen(AList, ARow); };
  return popup;
}

int32_t TZELCustomComboBox::PopupHeight(TZELCustomPopupForm& APopup) {
  auto& list = static_cast<TZELComboBoxPopupForm&>(APopup).List();
  // Example: 30 rows with a list size of 8 give the height of 8 rows plus the padding; 3 rows give
  // 3 rows. No rows give 0, and Popup then uses the scaled minimum height.
  const int32_t rows = std::min(list.RowCount(), FDropDownListSize);
  return rows == 0 ? 0 : list.RowsHeight(rows) + list.VerticalPadding();
}

// ---- TZELBasicComboBox

TZELBasicComboBox::TZELBasicComboBox(TZELComponent* AOwner) : TZELCustomComboBox(AOwner) {}

void TZELBasicComboBox::SetItemIndex(int32_t AValue) {
  // Example with 5 items: 9 becomes 4 and -7 becomes -1; with no items both bounds are -1, so
  // every value becomes -1.
  AValue = std::clamp(AValue, -1, ItemCount() - 1);
  if (AValue == FItemIndex) return;
  FItemIndex = AValue;
  // Keeps the focused row of an open list in step with the selection.
  if (TZELTreeList* list = PopupList()) list->SetFocusedRow(AValue);
  SetText(AValue >= 0 ? ItemText(AValue) : std::u16string());
  Invalidate();
}

void TZELBasicComboBox::SetItemIndexWithNotify(int32_t AValue, bool AAlways) {
  const int32_t old = FItemIndex;
  SetItemIndex(AValue);
  // The old value is compared with the clamped one, so a value clamped to the current item raises
  // nothing unless AAlways is set.
  if ((FItemIndex != old || AAlways) && OnSelect) OnSelect(*this);
}

void TZELBasicComboBox::ItemsChanged() {
  const int32_t index = FItemIndex;
  // The field is written directly, not through SetItemIndex, so OnSelect is not raised. Example:
  // index 4 of 5 items, cut to 3 items, becomes 2 and shows item 2's text.
  FItemIndex = std::clamp(FItemIndex, -1, ItemCount() - 1);
  if (FItemIndex != index) SetText(FItemIndex >= 0 ? ItemText(FItemIndex) : std::u16string());
  if (OnChange) OnChange(*this);
  Invalidate();
}

bool TZELBasicComboBox::WantsKey(uint16_t AKey, TShiftState AShift) {
  const TShiftState modifiers = AShift & (ssShift | ssAlt | ssCtrl);
  if (modifiers == 0 && (AKey == VK_UP || AKey == VK_DOWN || AKey == VK_HOME || AKey == VK_END)) return true;
  return TZELCustomComboBox::WantsKey(AKey, AShift);
}

void TZELBasicComboBox::KeyDown(uint16_t& AKey, TShiftState AShift) {
  TZELCustomComboBox::KeyDown(AKey, AShift);
  // The base has already turned F4 and Alt+Down into an open list and zeroed AKey; keys with any
  // modifier are left alone.
  if (AKey == 0 || (AShift & (ssShift | ssAlt | ssCtrl)) || ItemCount() == 0) return;
  int32_t target;
  switch (AKey) {
    // Example: from -1 both Up and Down go to 0; at either end the target equals the index, so
    // nothing is raised.
    case VK_UP: target = std::max(FItemIndex - 1, 0); break;
    case VK_DOWN: target = std::min(FItemIndex + 1, ItemCount() - 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = ItemCount() - 1; break;
    default: return;
  }
  SetItemIndexWithNotify(target, false);
  AKey = 0;
}

bool TZELBasicComboBox::MouseWheel(int32_t ADelta, TShiftState, const TZELPoint&) {
  if (ItemCount() == 0 || ADelta == 0 || !IsEnabledInTree()) return false;
  // A turn away from the user goes up the list.
  const int32_t target = ADelta > 0 ? std::max(FItemIndex - 1, 0) : std::min(FItemIndex + 1, ItemCount() - 1);
  SetItemIndexWithNotify(target, false);
  return true;
}

void TZELBasicComboBox::FillList(TZELTreeList& AList) {
  AList.SetImages(ItemImages());
  // The row's tag is the item index, which ListChosen reads back.
  for (int32_t i = 0; i < ItemCount(); ++i) AList.AddRow(ItemText(i), ItemImageIndex(i), i);
}

void TZELBasicComboBox::ListChosen(TZELTreeList& AList, int32_t ARow) {
  if (ARow < 0 || ARow >= AList.RowCount()) return;
  const int32_t item = AList.Rows(ARow).Tag;
  // Closed first: PopupList then returns nullptr, so SetItemIndex no longer touches the closing
  // list.
  CloseUp();
  SetItemIndexWithNotify(item, false);
}

void TZELBasicComboBox::PopupShown(TZELCustomPopupForm& APopup) {
  TZELTreeList& list = static_cast<TZELComboBoxPopupForm&>(APopup).List();
  // An index of -1 is passed on as it is when nothing is selected.
  list.SetFocusedRow(FItemIndex);
  list.SetFocus();
}

