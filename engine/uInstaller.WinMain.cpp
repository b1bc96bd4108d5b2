// The setup program's entry point.
#include <windows.h>

#include "uInstaller.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) { return InstallerMain(); }
