// The command line: tokens and the switch lookup.
#pragma once

#include <string>
#include <vector>

struct TCommandLineToken {
  std::u16string Text;
  bool Marker = false;  // a "-" or "/" switch marker, also the first one of a whole quoted switch
};

// Splits the whole command line, program path included. A space or "=" ends a token and
// is dropped; "-" and "/" are markers of their own; a quoted token runs to the same quote
// (or the end) with nothing special inside; an empty quoted text ends the reading.
//
// A quoted token that begins with a marker and does not follow an "=" is a whole quoted
// switch, as programs that quote each argument of a list write it: "/AUTO=C:\x y" reads as
// /AUTO="C:\x y" and "/SILENT" as /SILENT. Up to its first "=" it is read as if unquoted;
// everything after that "=" is the value, taken whole. Such programs double the backslashes
// before a closing double quote, so an even run of them ending the value is halved.
std::vector<TCommandLineToken> TokenizeCommandLine(const std::u16string& ACommandLine);

// Whether switch AName (ignoring case) is present; AValue receives the token after the
// name unless there is none or it is a marker. The first occurrence counts.
bool FindCmdLineSwitch(const std::u16string& ACommandLine, const std::u16string& AName,
                       std::u16string& AValue);
bool FindCmdLineSwitch(const std::u16string& ACommandLine, const std::u16string& AName);
