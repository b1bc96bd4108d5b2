#include "uInstaller.Engine.CommandLine.h"

#include "ZEL.Platform.h"

namespace {

bool EndsPlainToken(char16_t C) { return C == u' ' || C == u'=' || C == u'-' || C == u'/'; }

}  // namespace

std::vector<TCommandLineToken> TokenizeCommandLine(const std::u16string& ACommandLine) {
  std::vector<TCommandLineToken> tokens;
  const size_t n = ACommandLine.size();
  size_t i = 0;
  while (i < n) {
    const char16_t c = ACommandLine[i];
    if (c == u' ' || c == u'=') {
      ++i;
    } else if (c == u'-' || c == u'/') {
      tokens.push_back({std::u16string(1, c), true});
      ++i;
    } else if (c == u'"' || c == u'\'') {
      const size_t close = ACommandLine.find(c, i + 1);
      const size_t end = close == std::u16string::npos ? n : close;
      if (end == i + 1) break;  // an empty quoted text ends the reading
      tokens.push_back({ACommandLine.substr(i + 1, end - i - 1), false});
      i = close == std::u16string::npos ? n : close + 1;
    } else {
      size_t end = i;
      while (end < n && !EndsPlainToken(ACommandLine[end])) ++end;
      tokens.push_back({ACommandLine.substr(i, end - i), false});
      i = end;
    }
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
