// Colours as the system stores them: 0x00BBGGRR, plus two markers that are no colour at
// all. The standard colour names ("clRed", …) convert both ways. Portable.
#pragma once

#include <cstdint>
#include <string>

using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
// "No colour": nothing is drawn in it.
constexpr TColor clNone = 0x1FFFFFFF;
// "Not set": whoever draws chooses the colour (a style falls back to its source).
constexpr TColor clDefault = 0x20000000;

constexpr TColor RGBToColor(uint8_t R, uint8_t G, uint8_t B) noexcept {
  return static_cast<TColor>(R | (G << 8) | (B << 16));
}
constexpr uint8_t ColorRed(TColor C) noexcept { return static_cast<uint8_t>(C); }
constexpr uint8_t ColorGreen(TColor C) noexcept { return static_cast<uint8_t>(C >> 8); }
constexpr uint8_t ColorBlue(TColor C) noexcept { return static_cast<uint8_t>(C >> 16); }

// The standard colour names, compared ignoring ASCII case ("clred" is clRed). The markers
// clNone and clDefault have names too.
bool IdentToColor(const std::u16string& AIdent, TColor& AColor);
// The name of a standard colour, or an empty string.
std::u16string ColorToIdent(TColor AColor);
