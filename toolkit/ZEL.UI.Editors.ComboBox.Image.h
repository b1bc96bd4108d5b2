// ZEL.UI.Editors.ComboBox.Image: TZELImageComboBox, a combo box whose items have a text, a
// picture from an image list, a data value and a tag; the language dialog's list of
// languages is one. Windows only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ZEL.UI.Editors.ComboBox.h"

class TZELImageComboBoxItem {
public:
  // An untyped value for the owner (a language identifier, an index, a pointer).
  intptr_t Data() const noexcept { return FData; }
  void SetData(intptr_t AValue) { FData = AValue; }
  int32_t ImageIndex() const noexcept { return FImageIndex; }
  void SetImageIndex(int32_t AValue) { FImageIndex = AValue; }
  int32_t Tag() const noexcept { return FTag; }
  void SetTag(int32_t AValue) { FTag = AValue; }
  const std::u16string& Text() const noexcept { return FText; }
  void SetText(const std::u16string& AValue) { FText = AValue; }
  // Copies the image index, the text and the tag (not the data).
  void Assign(const TZELImageComboBoxItem& ASource);

private:
  intptr_t FData = 0;
  int32_t FImageIndex = -1;
  int32_t FTag = 0;
  std::u16string FText;
};

class TZELImageComboBoxItems {
public:
  int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
  TZELImageComboBoxItem& operator[](int32_t AIndex) { return FItems.at(static_cast<size_t>(AIndex)); }
  const TZELImageComboBoxItem& operator[](int32_t AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  TZELImageComboBoxItem& Add(const std::u16string& AText, int32_t AImageIndex = -1);
  // The first item holding that data, or nullptr.
  TZELImageComboBoxItem* FindByData(intptr_t AData);
  int32_t IndexOf(const TZELImageComboBoxItem* AItem) const;
  void Delete(int32_t AIndex);
  void Clear();
  // Raised after every change of the list (not of an item's fields: call Changed then).
  std::function<void()> OnChange;
  void Changed() {
    if (OnChange) OnChange();
  }

private:
  std::vector<TZELImageComboBoxItem> FItems;
};

class TZELImageComboBox : public TZELBasicComboBox {
public:
  explicit TZELImageComboBox(TZELComponent* AOwner = nullptr);
  ~TZELImageComboBox() override;

  TZELImageComboBoxItems& Items() noexcept { return FItems; }
  // Not owned; the list must outlive the combo box or be unset first.
  TZELImageList* Images() const noexcept { return FImages; }
  void SetImages(TZELImageList* AValue);
  const TZELRect& ImageRect() const noexcept { return FImageRect; }

  int32_t ItemCount() const override { return FItems.Count(); }
  std::u16string ItemText(int32_t AIndex) const override { return FItems[AIndex].Text(); }
  int32_t ItemImageIndex(int32_t AIndex) const override { return FItems[AIndex].ImageIndex(); }
  TZELImageList* ItemImages() const override { return FImages; }

  void Calculate() override;

protected:
  void PaintContent(HDC ADC) override;
  TZELRect DropDownArea() override;

private:
  TZELImageList* FImages = nullptr;
  TZELImageComboBoxItems FItems;
  TZELRect FImageRect{};
};
