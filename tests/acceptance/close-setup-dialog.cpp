// Test helper: waits for the dialog captioned "Setup" of any process in the Wine prefix,
// prints its texts (one "text: " line each, UTF-8) and closes it.
//   close-setup-dialog [time-out in milliseconds, default 120000]
// Exit code 0 when a dialog was found and closed, 1 when none appeared in time.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "SetupDialog.h"

int main(int argc, char** argv) {
  const DWORD timeOut = argc > 1 ? static_cast<DWORD>(std::strtoul(argv[1], nullptr, 10)) : 120000;
  const TSetupDialogReport report = CloseSetupDialog(0, timeOut);
  if (!report.Found) {
    std::printf("no dialog captioned \"Setup\" within %lu ms\n", static_cast<unsigned long>(timeOut));
    return 1;
  }
  for (const std::string& text : report.Texts) {
    std::string line = text;
    for (char& c : line)
      if (c == '\r' || c == '\n') c = ' ';
    std::printf("text: %s\n", line.c_str());
  }
  return 0;
}
