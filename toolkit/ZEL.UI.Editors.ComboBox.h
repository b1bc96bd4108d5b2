// ZEL.UI.Editors.ComboBox: combo boxes that show a list of items in their pop-up.
// TZELCustomComboBox sizes the list; TZELBasicComboBox keeps the selected item and turns
// the keyboard and the wheel into selections (the image combo box holds the items). The
// list inside the pop-up is a TZELTreeList. Windows only.
#pragma once

#include <functional>
#include <string>

#include "ZEL.UI.Editors.DropDown.h"
#include "ZEL.UI.TreeList.h"

class TZELImageList;

// The pop-up of combo boxes: a list without headers or grid lines, with hot tracking and
// incremental search.
class TZELComboBoxPopupForm : public TZELCustomPopupForm {
public:
  explicit TZELComboBoxPopupForm(HWND AOwnerHandle);
  TZELTreeList& List() { return *static_cast<TZELTreeList*>(Control()); }
  // F4 and Alt+Up or Alt+Down close the list, as they opened it.
  bool DialogKey(uint16_t AKey, TShiftState AShift) override;
};

class TZELCustomComboBox : public TZELCustomDropDown {
public:
  explicit TZELCustomComboBox(TZELComponent* AOwner = nullptr);
  ~TZELCustomComboBox() override;

  // Rows the list shows at most; 8 at creation, kept within 1 ... 25.
  int32_t DropDownListSize() const noexcept { return FDropDownListSize; }
  void SetDropDownListSize(int32_t AValue) { FDropDownListSize = std::clamp(AValue, 1, 25); }
  TZELStyleScrollBox& StyleScrollBox() noexcept { return FStyleScrollBox; }
  TZELStyleTreeList& StyleTable() noexcept { return FStyleTable; }
  // The list of the open pop-up, or nullptr.
  TZELTreeList* PopupList();

protected:
  std::unique_ptr<TZELCustomPopupForm> CreatePopup() override;
  int32_t PopupHeight(TZELCustomPopupForm& APopup) override;
  // Fills the pop-up's list.
  virtual void FillList(TZELTreeList& AList) = 0;
  // A row of the list was chosen.
  virtual void ListChosen(TZELTreeList& AList, int32_t ARow) = 0;

private:
  int32_t FDropDownListSize = 8;
  TZELStyleScrollBox FStyleScrollBox;
  TZELStyleTreeList FStyleTable;
};

class TZELBasicComboBox : public TZELCustomComboBox {
public:
  explicit TZELBasicComboBox(TZELComponent* AOwner = nullptr);

  virtual int32_t ItemCount() const = 0;
  virtual std::u16string ItemText(int32_t AIndex) const = 0;
  virtual int32_t ItemImageIndex(int32_t /*AIndex*/) const { return -1; }
  virtual TZELImageList* ItemImages() const { return nullptr; }

  // The selected item, -1 for none; always within -1 ... count - 1.
  int32_t ItemIndex() const noexcept { return FItemIndex; }
  void SetItemIndex(int32_t AValue);
  // Sets the item and raises OnSelect when it changed, or always with AAlways.
  void SetItemIndexWithNotify(int32_t AValue, bool AAlways);
  // The selection changed through the user.
  std::function<void(TZELBasicComboBox&)> OnSelect;

  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  bool WantsKey(uint16_t AKey, TShiftState AShift) override;
  bool MouseWheel(int32_t ADelta, TShiftState AShift, const TZELPoint& AScreenPoint) override;

protected:
  void FillList(TZELTreeList& AList) override;
  void ListChosen(TZELTreeList& AList, int32_t ARow) override;
  void PopupShown(TZELCustomPopupForm& APopup) override;
  // Applies ItemIndex again after the items changed (keeps it within the count).
  void ItemsChanged();

private:
  int32_t FItemIndex = -1;
};
