// Holds a file open the way a running program does that only lets others read it: it can
// be read but neither written, replaced, moved nor deleted. Keeps it so until the release
// file appears (or 120 seconds pass, so that a test never leaves it behind).
//   hold-file.exe FILE RELEASE_FILE
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: hold-file FILE RELEASE_FILE\n");
    return 2;
  }
  const HANDLE file = ::CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "hold-file: cannot open %ls (error %lu)\n", argv[1], ::GetLastError());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  for (int waited = 0; waited < 120000; waited += 100) {
    if (::GetFileAttributesW(argv[2]) != INVALID_FILE_ATTRIBUTES) break;
    ::Sleep(100);
  }
  ::CloseHandle(file);
  return 0;
}
