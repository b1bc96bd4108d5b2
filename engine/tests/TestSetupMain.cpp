// A setup program for tests: the engine's entry with the test product registered.
#include <windows.h>

#include "TestProduct.h"
#include "uInstaller.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  RegisterInstallerProductInfo<TTestProductInfo>(u"TTestProductInfo");
  return InstallerMain();
}
