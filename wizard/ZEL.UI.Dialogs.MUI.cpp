/*
 * Implements the language dialog base: a 220 by 75 form centred on the work area, holding an image
 * combo box and an OK button. Populate empties the list and the image list, then lets the subclass
 * load each language file into one INI object. For each file it reads the name, identifier and
 * icon through LangGetInfo and adds an item tagged with the file's position, then preselects
 * through SelectDefault. TLanguageIcon turns icon-file bytes into 16 by 16 32-bit pixels for the
 * image list, and SelectedIndex maps the chosen item back to its file position.
 */
#include "ZEL.UI.Dialogs.MUI.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ZEL.Classes.Streams.h"
#include "ZEL.FileFormats.INI.h"
#include "ZEL.Graphics.Win32.h"
#include "ZEL.MUI.h"

namespace {

constexpr int32_t kIconSize = 16;
constexpr int32_t kEnglishUS = 0x0409;
constexpr int32_t kClientWidth = 220;
constexpr int32_t kClientHeight = 75;

// The pixels of an icon of the image list's size, read from the bytes of an icon file.
class TLanguageIcon : public IZELIcon {
 public:
  void LoadFromStream(TStream& AStream) override {
    Clear();
    // Only the bytes from the current position to the end are read; fewer than the 6 header bytes,
    // or more than 1 MiB (1 << 20), are refused.
    const int64_t size = AStream.Size() - AStream.Position();
    if (size < 6 || size > (1 << 20)) throw Exception(u"The language icon has no icon header");
    std::vector<BYTE> bytes(static_cast<size_t>(size));
    AStream.ReadBuffer(bytes.data(), size);
    // Values in icon files are little-endian: word(4) on bytes 03 00 gives 3.
    auto word = [&](size_t AAt) { return static_cast<uint32_t>(bytes[AAt] | (bytes[AAt + 1] << 8)); };
    auto dword = [&](size_t AAt) { return word(AAt) | (word(AAt + 2) << 16); };
    const uint32_t count = word(4);
    // Reserved 0, type 1 and count 16-byte directory entries after the header; e.g. count 3 needs
    // 6 + 48 = 54 bytes.
    if (word(0) != 0 || word(2) != 1 || count == 0 || 6 + 16 * static_cast<size_t>(count) > bytes.size())
      throw Exception(u"The language icon has no icon header");
    // The picture nearest to the list's size.
    size_t best = 0;
    int bestDistance = 1 << 30;
    for (uint32_t i = 0; i < count; ++i) {
      const size_t entry = 6 + 16 * static_cast<size_t>(i);
      // In the icon directory a width byte of 0 means 256.
      const int width = bytes[entry] ? bytes[entry] : 256;
      // Strict < keeps the first of equal distances; widths 48, 32, 24 pick the 24 (distance 8).
      if (std::abs(width - kIconSize) < bestDistance) {
        bestDistance = std::abs(width - kIconSize);
        best = entry;
      }
    }
    // Each directory entry holds its image's byte length at +8 and its offset at +12.
    const uint32_t length = dword(best + 8), offset = dword(best + 12);
    // The check compares length with size minus offset, so the sum offset + length is never formed
    // and cannot overflow.
    if (offset >= bytes.size() || length > bytes.size() - offset) throw Exception(u"The language icon is truncated");
    const TZELIconHandle icon(::CreateIconFromResourceEx(bytes.data() + offset, length, TRUE, 0x00030000, kIconSize,
                                                         kIconSize, LR_DEFAULTCOLOR));
    // Clear ran first, so on any throw the pixels stay empty.
    if (!icon || !ReadPixels(icon.Get())) throw Exception(u"The language icon cannot be read");
  }
  void Clear() override { FPixels.clear(); }
  bool Empty() const noexcept { return FPixels.empty(); }
  const TZELRGBQuad* Pixels() const noexcept { return FPixels.data(); }

 private:
  // Colour and mask as 32-bit rows, top row first; icons without alpha take it from the mask.
  bool ReadPixels(HICON AIcon) {
    ICONINFO info{};
    if (!::GetIconInfo(AIcon, &info)) return false;
    TZELBitmapHandle color(info.hbmColor), mask(info.hbmMask);
    if (!color.Valid() || !mask.Valid()) return false;
    BITMAPINFO format = TopDownBitmapFormat(kIconSize, kIconSize);
    std::vector<TZELRGBQuad> pixels(kIconSize * kIconSize), masks(kIconSize * kIconSize);
    TZELWindowDC screen;
    // GetDIBits answers the number of rows copied; anything short of all 16 counts as failure.
    if (::GetDIBits(screen.Get(), color.Get(), 0, kIconSize, pixels.data(), &format, DIB_RGB_COLORS) != kIconSize ||
        ::GetDIBits(screen.Get(), mask.Get(), 0, kIconSize, masks.data(), &format, DIB_RGB_COLORS) != kIconSize)
      return false;
    // With every alpha at 0 the colour bitmap carries no alpha, so the AND mask decides it: a set
    // mask bit (transparent) gives 0, a clear one 255.
    const bool hasAlpha = std::any_of(pixels.begin(), pixels.end(), [](const TZELRGBQuad& P) { return P.A != 0; });
    if (!hasAlpha)
      for (size_t i = 0; i < pixels.size(); ++i) pixels[i].A = masks[i].R ? 0 : 255;
    FPixels = std::move(pixels);
    return true;
  }

  std::vector<TZELRGBQuad> FPixels;
};

}  // namespace

TZELCustomLanguageDialog::TZELCustomLanguageDialog() : FEditor(this), FOkButton(this) {
  SetName(u"LanguageDialog");
  SetCaption(u"Select Language");
  SetBorderStyle(bsDialog);
  SetStayOnTop(true);
  Font().SetName(u"Segoe UI");
  Font().SetHeight(-11);
  SetClientSize(kClientWidth, kClientHeight);
  RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  SetBounds(work.left + (work.right - work.left - Width()) / 2, work.top + (work.bottom - work.top - Height()) / 2,
            Width(), Height());

  FEditor.SetParent(this);
  // The combo box spans 220-16 = 204 pixels between 8-pixel margins.
  FEditor.SetBounds(8, 8, kClientWidth - 16, 21);
  FEditor.SetImages(&FImages);
  FEditor.SetTabOrder(0);

  FOkButton.SetParent(this);
  // The button is 220-120 = 100 wide at left 60, and its top 75-8-25 = 42 leaves an 8-pixel bottom
  // margin.
  FOkButton.SetBounds(60, kClientHeight - 8 - 25, kClientWidth - 120, 25);
  FOkButton.SetCaption(u"OK");
  FOkButton.SetModalResult(mrOk);
  FOkButton.SetDefault(true);
  FOkButton.SetTabOrder(1);
  FOkButton.OnClick = [this](TZELControl&) { SetModalResult(mrOk); };
}

TZELCustomLanguageDialog::~TZELCustomLanguageDialog() {
  FEditor.SetImages(nullptr);
  DestroyHandle();
}

void TZELCustomLanguageDialog::HandleCreated() {
  TZELForm::HandleCreated();
  // A language must be chosen: no title-bar close box.
  ::EnableMenuItem(::GetSystemMenu(Handle(), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
}

void TZELCustomLanguageDialog::Populate() {
  TZELIniFile ini;
  TLanguageIcon icon;
  TZELImageComboBoxItems& items = FEditor.Items();
  items.Clear();
  FImages.Clear();
  EnumLanguages(ini, [&](int32_t AIndex) {
    TZELLocalizationInfo info;
    LangGetInfo(ini, info, &icon);
    int32_t image = -1;
    // An icon the image list refuses still leaves the language listed, only without an image.
    if (!icon.Empty()) {
      try {
        image = FImages.Add(icon.Pixels());
      } catch (const std::exception&) {
        image = -1;
      }
    }
    // The tag is the enumeration position, not the list position: with the first file skipped,
    // English is item 0 but carries tag 1.
    TZELImageComboBoxItem& item = items.Add(info.Name, image);
    item.SetData(info.LangID);
    item.SetTag(AIndex);
    // Emptied after each file, so a file without an icon cannot inherit the previous file's
    // pixels.
    icon.Clear();
  });
  items.Changed();
  SelectDefault();
}

void TZELCustomLanguageDialog::SelectDefault() {
  TZELImageComboBoxItems& items = FEditor.Items();
  // The identifier must match exactly: a preferred 1033 ignores 2057, and with Russian and English
  // listed a preferred 1031 falls to English at index 1.
  const int32_t preferred = PreferredLanguage();
  int32_t found = -1;
  for (int32_t i = 0; i < items.Count() && found < 0; ++i)
    if (items[i].Data() == preferred) found = i;
  for (int32_t i = 0; i < items.Count() && found < 0; ++i)
    if (items[i].Data() == kEnglishUS) found = i;
  // An empty list keeps -1, so nothing is selected.
  if (found < 0 && items.Count() > 0) found = 0;
  FEditor.SetItemIndex(found);
}

int32_t TZELCustomLanguageDialog::SelectedIndex() {
  const int32_t index = FEditor.ItemIndex();
  // Answers the item's tag, not its list position; no selection, or an index outside the list,
  // gives -1.
  return index >= 0 && index < FEditor.Items().Count() ? FEditor.Items()[index].Tag() : -1;
}
