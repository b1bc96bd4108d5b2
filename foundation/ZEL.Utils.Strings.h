// Conversions of configuration and attribute text, and the natural order of names.
#pragma once

#include <cstdint>
#include <string>

// Integer text: optional leading blanks, an optional sign, then decimal digits, or
// hexadecimal digits after "$", "x" or "0x"; nothing may follow. Decimal text must fit the
// type; hexadecimal text may use every bit of it ("$FFFFFFFF" is -1 as a 32-bit integer).
// Text that does not convert leaves AValue alone and returns false.
bool TryStrToInt(const std::u16string& AText, int32_t& AValue) noexcept;
bool TryStrToInt64(const std::u16string& AText, int64_t& AValue) noexcept;
int32_t StrToIntDef(const std::u16string& AText, int32_t ADefault) noexcept;
int64_t StrToInt64Def(const std::u16string& AText, int64_t ADefault) noexcept;

// The value of a hexadecimal digit of either case; -1 for any other character.
int HexDigitValue(char16_t c) noexcept;

// Floating-point text with ADecimalSeparator as decimal point (the full stop unless told):
// blanks around it, an optional sign, digits with at most one decimal point, an optional
// exponent. Infinities, NaN and values out of range do not convert.
bool TryStrToFloat(const std::u16string& AText, double& AValue,
                   const std::u16string& ADecimalSeparator = u".") noexcept;
// The shortest text that reads back as the same value, with a full stop.
std::u16string FloatToStr(double AValue);

// Natural order: runs of ASCII digits compare by numeric value, other characters one by
// one ignoring case; "file2" sorts before "file10". Texts that differ only in leading
// zeros or case are ordered by the case-insensitive comparison, then by code units.
int CompareLogical(const std::u16string& A, const std::u16string& B);
