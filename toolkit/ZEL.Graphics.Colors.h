// Colours as the system stores them: 0x00BBGGRR, plus two markers that are no colour at
// all. The standard colour names ("clRed", …) convert both ways. Portable.
#pragma once

#include <cstdint>
#include <string>

#include "ZEL.Graphics.Types.h"  // TZELColor

constexpr TZELColor clBlack = 0x000000;
constexpr TZELColor clMaroon = 0x000080;
constexpr TZELColor clGreen = 0x008000;
constexpr TZELColor clOlive = 0x008080;
constexpr TZELColor clNavy = 0x800000;
constexpr TZELColor clPurple = 0x800080;
constexpr TZELColor clTeal = 0x808000;
constexpr TZELColor clGray = 0x808080;
constexpr TZELColor clSilver = 0xC0C0C0;
constexpr TZELColor clRed = 0x0000FF;
constexpr TZELColor clLime = 0x00FF00;
constexpr TZELColor clYellow = 0x00FFFF;
constexpr TZELColor clBlue = 0xFF0000;
constexpr TZELColor clFuchsia = 0xFF00FF;
constexpr TZELColor clAqua = 0xFFFF00;
constexpr TZELColor clWhite = 0xFFFFFF;
constexpr TZELColor clMoneyGreen = 0xC0DCC0;
constexpr TZELColor clSkyBlue = 0xF0CAA6;
constexpr TZELColor clCream = 0xF0FBFF;
constexpr TZELColor clMedGray = 0xA4A0A0;
// "No colour": nothing is drawn in it.
constexpr TZELColor clNone = 0x1FFFFFFF;
// "Not set": whoever draws chooses the colour (a style falls back to its source).
constexpr TZELColor clDefault = 0x20000000;

constexpr TZELColor RGBToColor(uint8_t R, uint8_t G, uint8_t B) noexcept {
  return static_cast<TZELColor>(R | (G << 8) | (B << 16));
}

// The standard colour names, compared ignoring ASCII case ("clred" is clRed). The markers
// clNone and clDefault have names too.
bool IdentToColor(const std::u16string& AIdent, TZELColor& AColor);
// The name of a standard colour, or an empty string.
std::u16string ColorToIdent(TZELColor AColor);
