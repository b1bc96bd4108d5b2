// A library with the COM registration entry points: each notes its call in a file beside
// the library.
#include <windows.h>

#include <string>

namespace {

HMODULE GModule = nullptr;

void Note(const wchar_t* AText) {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(GModule, path, MAX_PATH);
  std::wstring file(path);
  file = file.substr(0, file.find_last_of(L'\\') + 1) + L"com-calls.txt";
  const HANDLE h = ::CreateFileW(file.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(h, AText, static_cast<DWORD>(wcslen(AText) * sizeof(wchar_t)), &written, nullptr);
  ::CloseHandle(h);  // a test library: plain C API
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE AInstance, DWORD AReason, LPVOID) {
  if (AReason == DLL_PROCESS_ATTACH) GModule = AInstance;
  return TRUE;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllRegisterServer() {
  Note(L"register;");
  return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllUnregisterServer() {
  Note(L"unregister;");
  return S_OK;
}
