// The bracket-tag parser of formatted text: [b], [i], [u], [s], [color=…] and [url=…]
// (names compared ignoring case), line breaks, and addresses in plain text that become
// links of their own. Portable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZEL.Graphics.Colors.h"
#include "ZEL.Graphics.FormattedText.Text.h"

enum TZELBBCode : uint8_t { bbcBold, bbcItalic, bbcUnderline, bbcStrikeOut, bbcColor, bbcURL };

// The open tags, most recent last, each with the text after "=" in its opening tag.
class TZELBBCodeStack {
public:
  struct TEntry {
    TZELBBCode Code;
    std::u16string Value;
  };
  void Push(TZELBBCode ACode, std::u16string AValue) { FEntries.push_back({ACode, std::move(AValue)}); }
  // Removes the most recent entry of the kind; nothing when there is none.
  void Remove(TZELBBCode ACode);
  bool Contains(TZELBBCode ACode) const noexcept { return Last(ACode) != nullptr; }
  // The most recent entry of the kind, or nullptr.
  const TEntry* Last(TZELBBCode ACode) const noexcept;
  void Clear() noexcept { FEntries.clear(); }
  int Count() const noexcept { return static_cast<int>(FEntries.size()); }

private:
  std::vector<TEntry> FEntries;
};

class TZELBBCodeParser {
public:
  // Adds the runs of AText's text to it (which has none yet).
  void Parse(TZELCustomFormatedText& AText);

  // The tag name's kind; false for an unknown name.
  static bool CodeByName(std::u16string_view AName, TZELBBCode& ACode);
  // A colour value of [color=…]: a standard colour name with or without "cl", else hex
  // digits (others dropped; one "0" in front when their count is odd; "0"s appended up to
  // six) read as red, green, blue.
  static TZELColor ColorFromValue(const std::u16string& AValue);
  // An address scheme at APos: ASCII letters or digits, ":", then "//" or "\\", all within
  // the first 10 characters, with at least 11 characters from APos on.
  static bool IsURLScheme(std::u16string_view AText, size_t APos);
  static bool IsDelimiter(char16_t AChar) noexcept;

private:
  void Flush(int32_t AFirst, int32_t ALast, bool ALineBreak);
  // Reads the tag whose "[" is at AOpen; returns where reading stopped.
  int32_t ReadTag(int32_t AOpen);
  // The address starting at AStart becomes a run of its own; returns where it ends.
  int32_t FlushAddress(int32_t AStart);

  TZELCustomFormatedText* FText = nullptr;
  const char16_t* FBufferStart = nullptr;
  int32_t FBufferLength = 0;
  TZELBBCodeStack FCodeStack;
  std::vector<int32_t> FWordDelimetersList;
};
