// A setup program for tests: the engine's entry with the test product registered. Started
// as "engine_test_setup /HOLD <file> <share>" it instead holds the file open with that
// share mode, announces it with "<file>.held" and lets go when "<file>.release" appears.
#include <windows.h>

#include <string>

#include "TestProduct.h"
#include "ZEL.Win32.h"
#include "uInstaller.Engine.CommandLine.h"
#include "uInstaller.Engine.Host.h"
#include "uInstaller.h"

namespace {

int HoldFile(const std::u16string& AFileName, DWORD AShare) {
  TZELFileHandle file(::CreateFileW(WStr(AFileName), GENERIC_READ, AShare, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file.Valid()) return 2;
  TZELFileHandle held(::CreateFileW(WStr(AFileName + u".held"), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  held.Reset();
  const std::u16string release = AFileName + u".release";
  for (int i = 0; i < 6000 && ::GetFileAttributesW(WStr(release)) == INVALID_FILE_ATTRIBUTES; ++i) ::Sleep(10);
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  const auto tokens = TokenizeCommandLine(HostCommandLine());
  for (size_t i = 0; i + 3 < tokens.size(); ++i)
    if (tokens[i].Marker && tokens[i + 1].Text == u"HOLD")
      return HoldFile(tokens[i + 2].Text, static_cast<DWORD>(std::stoul(U16ToUtf8(tokens[i + 3].Text))));
  RegisterInstallerProductInfo<TTestProductInfo>(u"TTestProductInfo");
  return InstallerMain();
}
