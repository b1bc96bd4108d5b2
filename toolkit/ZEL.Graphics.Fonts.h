// TZELFont: a font description (face, height, style, colour, quality) and the system fonts
// made from it, one per style combination, created on first use. Windows only.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <string>

#include "ZEL.Graphics.Colors.h"
#include "ZEL.Graphics.Win32.h"

class TZELFont {
public:
  TZELFont() = default;
  TZELFont(const TZELFont& ASource) { Assign(ASource); }
  TZELFont& operator=(const TZELFont& ASource) {
    Assign(ASource);
    return *this;
  }

  void Assign(const TZELFont& ASource);
  const std::u16string& Name() const noexcept { return FName; }
  void SetName(const std::u16string& AValue);
  // Pixels; negative: the height of the characters, positive: of the character cells.
  int32_t Height() const noexcept { return FHeight; }
  void SetHeight(int32_t AValue);
  TFontStyles Style() const noexcept { return FStyle; }
  void SetStyle(TFontStyles AValue);
  TZELColor Color() const noexcept { return FColor; }
  void SetColor(TZELColor AValue);
  TZELFontQuality Quality() const noexcept { return FQuality; }
  void SetQuality(TZELFontQuality AValue);

  // The system font of this description in the given style (owned by the font).
  HFONT Handle(TFontStyles AStyle);
  HFONT Handle() { return Handle(FStyle); }

  // Called after every change.
  std::function<void(TZELFont&)> OnChange;

private:
  void Changed();

  std::u16string FName = u"Segoe UI";
  int32_t FHeight = -11;
  TFontStyles FStyle = 0;
  TZELColor FColor = clBlack;
  TZELFontQuality FQuality = fqDefault;
  std::array<TZELFontHandle, 16> FHandles;
};
