#include "uInstaller.Engine.CommandLine.h"

#include "ZEL.Platform.h"

namespace {

using TTokens = std::vector<TCommandLineToken>;

bool IsMarker(char16_t C) { return C == u'-' || C == u'/'; }
bool EndsPlainToken(char16_t C) { return C == u' ' || C == u'=' || IsMarker(C); }

// Reads what starts at AText[AIndex] outside quotes: a space or "=" is dropped, a marker
// is a token of its own, anything else runs to the next of those. Quote characters are
// ordinary here. Returns where the reading goes on.
size_t ReadUnquoted(const std::u16string& AText, size_t AIndex, TTokens& ATokens) {
  const char16_t c = AText[AIndex];
  if (c == u' ' || c == u'=') return AIndex + 1;
  if (IsMarker(c)) {
    ATokens.push_back({std::u16string(1, c), true});
    return AIndex + 1;
  }
  size_t end = AIndex;
  while (end < AText.size() && !EndsPlainToken(AText[end])) ++end;
  ATokens.push_back({AText.substr(AIndex, end - AIndex), false});
  return end;
}

// Programs that quote each argument of a list double the backslashes before the closing
// double quote, so that the quote still ends the argument ("C:\x y\" becomes "C:\x y\\").
// An even run ending the value is therefore halved; an odd run was not written that way.
void UndoDoubledFinalBackslashes(std::u16string& AValue) {
  const size_t kept = AValue.find_last_not_of(u'\\');
  const size_t run = AValue.size() - (kept == std::u16string::npos ? 0 : kept + 1);
  if (run % 2 == 0) AValue.resize(AValue.size() - run / 2);
}

// "/AUTO=C:\x y" as one quoted token: read as if unquoted up to the first "=", and the
// rest, taken whole, as the value. "/AUTO=" gives an explicit empty value.
void ReadWholeQuotedSwitch(const std::u16string& AText, bool AClosedByDoubleQuote, TTokens& ATokens) {
  const size_t equals = AText.find(u'=');
  const std::u16string head = AText.substr(0, equals);
  for (size_t i = 0; i < head.size();) i = ReadUnquoted(head, i, ATokens);
  if (equals == std::u16string::npos) return;
  std::u16string value = AText.substr(equals + 1);
  if (AClosedByDoubleQuote) UndoDoubledFinalBackslashes(value);
  ATokens.push_back({std::move(value), false});
}

}  // namespace

std::vector<TCommandLineToken> TokenizeCommandLine(const std::u16string& ACommandLine) {
  TTokens tokens;
  const size_t n = ACommandLine.size();
  size_t i = 0;
  while (i < n) {
    const char16_t c = ACommandLine[i];
    if (c != u'"' && c != u'\'') {
      i = ReadUnquoted(ACommandLine, i, tokens);
      continue;
    }
    const size_t close = ACommandLine.find(c, i + 1);
    const size_t end = close == std::u16string::npos ? n : close;
    if (end == i + 1) break;  // an empty quoted text ends the reading
    std::u16string text = ACommandLine.substr(i + 1, end - i - 1);
    // After "=" a quoted text is always a value, whatever it begins with.
    const bool isValue = i > 0 && ACommandLine[i - 1] == u'=';
    if (!isValue && IsMarker(text[0]))
      ReadWholeQuotedSwitch(text, c == u'"' && close != std::u16string::npos, tokens);
    else
      tokens.push_back({std::move(text), false});
    i = close == std::u16string::npos ? n : close + 1;
  }
  return tokens;
}

bool FindCmdLineSwitch(const std::u16string& ACommandLine, const std::u16string& AName,
                       std::u16string& AValue) {
  AValue.clear();
  const std::vector<TCommandLineToken> tokens = TokenizeCommandLine(ACommandLine);
  size_t i = 0;
  while (i < tokens.size()) {
    if (!tokens[i++].Marker) continue;
    if (i >= tokens.size()) return false;
    const TCommandLineToken& name = tokens[i++];
    if (name.Text.size() != AName.size() || !ZELPlatform::SameTextIgnoreCase(name.Text, AName))
      continue;
    if (i < tokens.size() && !tokens[i].Marker) AValue = tokens[i].Text;
    return true;
  }
  return false;
}

bool FindCmdLineSwitch(const std::u16string& ACommandLine, const std::u16string& AName) {
  std::u16string value;
  return FindCmdLineSwitch(ACommandLine, AName, value);
}
