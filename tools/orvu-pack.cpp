// orvu-pack: builds, lists, extracts and checks setup packages (see --help).
#include <string>
#include <vector>

#include "ZEL.SysUtils.h"
#include "uPackTool.Commands.h"

#ifdef _WIN32
// Windows hands the arguments over as UTF-16 (linked with -municode).
int wmain(int argc, wchar_t** argv) {
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) {
    const std::wstring argument(argv[i]);
    arguments.emplace_back(argument.begin(), argument.end());
  }
  TPackToolStdConsole console;
  return RunPackTool(arguments, console);
}
#else
// The native build's arguments are UTF-8.
int main(int argc, char** argv) {
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(Utf8ToU16(argv[i]));
  TPackToolStdConsole console;
  return RunPackTool(arguments, console);
}
#endif
