/*
 * Converts between standard colour names and values by a linear search of one table, where the
 * first match wins in both directions.
 */
#include "ZEL.Graphics.Colors.h"

#include <iterator>

namespace {

struct TColorName {
  const char16_t* Name;
  TZELColor Color;
};

constexpr TColorName kColorNames[] = {
    {u"clBlack", clBlack},   {u"clMaroon", clMaroon},   {u"clGreen", clGreen},
    {u"clOlive", clOlive},   {u"clNavy", clNavy},       {u"clPurple", clPurple},
    {u"clTeal", clTeal},     {u"clGray", clGray},       {u"clSilver", clSilver},
    {u"clRed", clRed},       {u"clLime", clLime},       {u"clYellow", clYellow},
    {u"clBlue", clBlue},     {u"clFuchsia", clFuchsia}, {u"clAqua", clAqua},
    {u"clWhite", clWhite},   {u"clMoneyGreen", clMoneyGreen}, {u"clSkyBlue", clSkyBlue},
    {u"clCream", clCream},   {u"clMedGray", clMedGray}, {u"clNone", clNone},
    {u"clDefault", clDefault},
    // Aliases; the first name of a colour above is the one ColorToIdent gives.
    {u"clLtGray", clSilver}, {u"clDkGray", clGray},
};

// Only A to Z are folded; other characters must match exactly.
char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// True only when both texts have the same length and match ignoring ASCII case; an empty text
// matches no name.
bool SameAsciiText(const std::u16string& A, const char16_t* B) {
  size_t i = 0;
  for (; i < A.size(); ++i) {
    if (B[i] == 0 || AsciiLower(A[i]) != AsciiLower(B[i])) return false;
  }
  return B[i] == 0;
}

}  // namespace

bool IdentToColor(const std::u16string& AIdent, TZELColor& AColor) {
  for (const auto& entry : kColorNames) {
    if (SameAsciiText(AIdent, entry.Name)) {
      AColor = entry.Color;
      return true;
    }
  }
  return false;
}

std::u16string ColorToIdent(TZELColor AColor) {
  for (const auto& entry : kColorNames) {
    // clSilver and clGray come before their aliases, so they are the names returned.
    if (entry.Color == AColor) return entry.Name;
  }
  return {};
}
