// make-version-resource: writes the version information of a setup program, made from the
// settings of its install script, as a resource script for windres.
//   make-version-resource INSTALL_SCRIPT PROGRAM_FILE_NAME OUTPUT
// PROGRAM_FILE_NAME is the name the program ships as ("setup.exe").
#include <cstdio>
#include <string>

#include "ZEL.Classes.Streams.h"
#include "uInstaller.Engine.Script.h"
#include "uSetupTool.VersionInfo.h"

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::puts("usage: make-version-resource INSTALL_SCRIPT PROGRAM_FILE_NAME OUTPUT");
    return 0;
  }
  if (argc != 4) {
    std::fputs("usage: make-version-resource INSTALL_SCRIPT PROGRAM_FILE_NAME OUTPUT\n", stderr);
    return 2;
  }
  try {
    TInstallerScript script;
    script.LoadFromXML(Utf8ToU16(argv[1]));
    const std::string rc = VersionInfoResourceScript(MakeSetupVersionInfo(script, Utf8ToU16(argv[2])));
    TMemoryStream output;
    output.WriteBuffer(rc.data(), rc.size());
    output.SaveToFile(Utf8ToU16(argv[3]));
  } catch (const Exception& e) {
    std::fprintf(stderr, "make-version-resource: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
