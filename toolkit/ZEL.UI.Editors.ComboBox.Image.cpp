/*
 * Implements a combo box whose items each carry an image index, a text and a tag, and which draws
 * the selected item's picture in front of its text. Each change to the item list raises Changed,
 * which the combo box turns into ItemsChanged. A linked image list recalculates the layout when it
 * changes; Calculate places the picture and moves the text past it, and PaintContent draws the
 * picture before the base content.
 */
#include "ZEL.UI.Editors.ComboBox.Image.h"

#include "ZEL.UI.ImageList.h"

// ---- items

void TZELImageComboBoxItem::Assign(const TZELImageComboBoxItem& ASource) {
  FImageIndex = ASource.FImageIndex;
  FText = ASource.FText;
  FTag = ASource.FTag;
}

TZELImageComboBoxItem& TZELImageComboBoxItems::Add(const std::u16string& AText, int32_t AImageIndex) {
  // The item is added first and filled in after, and Changed fires once it is complete.
  FItems.emplace_back();
  FItems.back().SetText(AText);
  FItems.back().SetImageIndex(AImageIndex);
  Changed();
  return FItems.back();
}

TZELImageComboBoxItem* TZELImageComboBoxItems::FindByData(intptr_t AData) {
  // Returns the first item with the given Data, or nullptr.
  for (auto& item : FItems)
    if (item.Data() == AData) return &item;
  return nullptr;
}

int32_t TZELImageComboBoxItems::IndexOf(const TZELImageComboBoxItem* AItem) const {
  // Matches by address, so only an item held in this list is found.
  for (size_t i = 0; i < FItems.size(); ++i)
    if (&FItems[i] == AItem) return static_cast<int32_t>(i);
  return -1;
}

void TZELImageComboBoxItems::Delete(int32_t AIndex) {
  FItems.erase(FItems.begin() + AIndex);
  Changed();
}

void TZELImageComboBoxItems::Clear() {
  FItems.clear();
  Changed();
}

// ---- TZELImageComboBox

TZELImageComboBox::TZELImageComboBox(TZELComponent* AOwner) : TZELBasicComboBox(AOwner) {
  FItems.OnChange = [this] {
    // The shown text follows the item only when the index moves; an edited item's new
    // text shows on the next selection.
    ItemsChanged();
  };
}

TZELImageComboBox::~TZELImageComboBox() {
  // Detaches the change handler and the image-list link, so neither can call back into a destroyed
  // control.
  FItems.OnChange = nullptr;
  if (FImages) FImages->RemoveChangeLink(this);
}

void TZELImageComboBox::SetImages(TZELImageList* AValue) {
  // Setting the same list again does nothing; otherwise the old link is dropped before the new one
  // is made.
  if (FImages == AValue) return;
  if (FImages) FImages->RemoveChangeLink(this);
  FImages = AValue;
  if (FImages) FImages->AddChangeLink(this, [this] { Calculate(); });
  Calculate();
}

void TZELImageComboBox::Calculate() {
  TZELBasicComboBox::Calculate();
  if (!FImages) {
    FImageRect = {};
    return;
  }
  TZELRect text = TextRect();
  // The picture is centred vertically in the text area: a text area 20 high and images 16 high
  // give top + 2. The text then starts 2 scaled pixels past it.
  FImageRect = RectBounds(text.Left, text.Top + (RectHeight(text) - FImages->Height()) / 2, FImages->Width(),
                          FImages->Height());
  text.Left = FImageRect.Right + ZELScaleValue(2);
  SetTextRect(text);
}

TZELRect TZELImageComboBox::DropDownArea() {
  // The picture stands in the text's place: a press on it opens the list too.
  const TZELRect text = TextRect();
  // With no images the picture rectangle is empty and only the text area counts.
  return RectIsEmpty(FImageRect) ? text : TZELRect{FImageRect.Left, text.Top, text.Right, text.Bottom};
}

void TZELImageComboBox::PaintContent(HDC ADC) {
  // Draws only with an image list and a selected item, passing the control's enabled state.
  if (FImages && ItemIndex() >= 0)
    FImages->Draw(ADC, FImageRect.Left, FImageRect.Top, FItems[ItemIndex()].ImageIndex(), IsEnabledInTree());
  TZELBasicComboBox::PaintContent(ADC);
}
