// The stand-in partner downloader: records "downloader.exe <arguments>" and ends.
#include <windows.h>

#include "StandInLog.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  StandInLog(nullptr, L"downloader.exe " + StandInArguments());
  return 0;
}
