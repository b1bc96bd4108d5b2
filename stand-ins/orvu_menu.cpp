// The stand-in shell menu library: its registration exports record that they ran
// ("<library file name> DllRegisterServer" / "... DllUnregisterServer").
#include <windows.h>

#include <string>

#include "StandInLog.h"

namespace {

HMODULE Module = nullptr;

void Record(const wchar_t* AExport) {
  wchar_t buffer[32768] = {};
  ::GetModuleFileNameW(Module, buffer, 32768);
  std::wstring name = buffer;
  name = name.substr(name.find_last_of(L'\\') + 1);
  StandInLog(Module, name + L" " + AExport);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE AInstance, DWORD AReason, LPVOID) {
  if (AReason == DLL_PROCESS_ATTACH) Module = AInstance;
  return TRUE;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllRegisterServer() {
  Record(L"DllRegisterServer");
  return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllUnregisterServer() {
  Record(L"DllUnregisterServer");
  return S_OK;
}
