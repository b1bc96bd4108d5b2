/*
 * Writes the tool's output through the platform layer and draws progress on stderr.
 * TPackToolProgress picks its mode once: Terminal whenever stderr is a terminal, Lines when forced
 * onto anything else, otherwise Off. Step and Stage both print through Show. In Terminal mode Show
 * rewrites the line after a carriage return and Finish erases it; the destructor calls Finish
 * again and swallows any error.
 */
#include "uPackTool.Console.h"

#include <cstdio>

#include "ZEL.Platform.h"

using ZELPlatform::TStdStream;

void TPackToolStdConsole::Out(const std::u16string& AText) {
  ZELPlatform::WriteStdStream(TStdStream::Output, AText);
}

void TPackToolStdConsole::Err(const std::u16string& AText) {
  ZELPlatform::WriteStdStream(TStdStream::Error, AText);
}

bool TPackToolStdConsole::ErrIsTerminal() const { return ZELPlatform::StdStreamIsTerminal(TStdStream::Error); }

TPackToolProgress::TPackToolProgress(TPackToolConsole& AConsole, bool AForced, std::u16string AProgram)
    : FConsole(AConsole),
      FProgram(std::move(AProgram)),
      FMode(AConsole.ErrIsTerminal() ? TMode::Terminal : AForced ? TMode::Lines : TMode::Off) {}

TPackToolProgress::~TPackToolProgress() {
  try {
    Finish();
  } catch (...) {
  }
}

void TPackToolProgress::Step(const std::u16string& AWhat, int64_t ADone, int64_t ATotal) {
  if (FMode == TMode::Off || ATotal <= 0) return;
  // Example: 4 of 10 is 40%, which is step 40 on a terminal and 4 in Lines mode. A repeat with the
  // same text and step prints nothing. On a terminal FLastTenth holds the percent itself.
  const int64_t percent = ADone * 100 / ATotal;
  // A terminal line changes with every percent, a log line with every tenth.
  const int step = static_cast<int>(FMode == TMode::Terminal ? percent : percent / 10);
  if (AWhat == FLastWhat && step == FLastTenth) return;
  FLastWhat = AWhat;
  FLastTenth = step;
  Show(AWhat + u" " + IntToStr(percent) + u"% (" + IntToStr(ADone) + u"/" + IntToStr(ATotal) + u")");
}

void TPackToolProgress::Stage(const std::u16string& AText) {
  if (FMode == TMode::Off) return;
  FLastWhat = AText;
  FLastTenth = -1;
  Show(AText);
}

void TPackToolProgress::Show(const std::u16string& AText) {
  const std::u16string text = FProgram + u": " + AText;
  if (FMode == TMode::Lines) {
    FConsole.Err(text + u"\n");
    return;
  }
  std::u16string line = u"\r" + text;
  // Trailing spaces cover the rest of a longer previous line.
  if (text.size() < FShownLength) line.append(FShownLength - text.size(), u' ');
  FConsole.Err(line);
  FShownLength = text.size();
}

void TPackToolProgress::Finish() {
  if (FMode != TMode::Terminal || FShownLength == 0) return;
  // A carriage return, FShownLength spaces, then a carriage return: the old text is overwritten
  // and the cursor goes back to the line's start.
  std::u16string blank(FShownLength + 2, u' ');
  blank.front() = blank.back() = u'\r';
  FConsole.Err(blank);
  FShownLength = 0;
}

std::u16string FormatByteSize(int64_t ABytes) {
  static const char* const kUnits[] = {"kB", "MB", "GB"};
  if (ABytes < 1000) return IntToStr(ABytes) + u" bytes";
  double value = static_cast<double>(ABytes);
  int unit = -1;
  // The loop runs at least once, so unit is never left at -1. Stopping at 999.95 keeps "%.1f" from
  // printing "1000.0 kB": 999,960 bytes becomes "1.0 MB". Above GB the number simply grows.
  while (value >= 999.95 && unit < 2) {
    value /= 1000;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return Utf8ToU16(text);
}
