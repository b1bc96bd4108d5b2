/* Benchmark helper (Windows, run under Wine): replaces the "SETUP" resource of a setup
 * program with a package file, as the build does when it links the setup data in.
 *   bench-set-resource SETUP.EXE PACKAGE */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: bench-set-resource SETUP.EXE PACKAGE\n");
    return 2;
  }
  FILE* file = fopen(argv[2], "rb");
  if (!file) {
    fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  fseek(file, 0, SEEK_END);
  const long size = ftell(file);
  fseek(file, 0, SEEK_SET);
  char* data = malloc(size > 0 ? (size_t)size : 1);
  if (!data || fread(data, 1, (size_t)size, file) != (size_t)size) {
    fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  fclose(file);
  HANDLE update = BeginUpdateResourceA(argv[1], FALSE);
  if (!update || !UpdateResourceA(update, MAKEINTRESOURCEA(10), "SETUP", MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                                  data, (DWORD)size) ||
      !EndUpdateResourceA(update, FALSE)) {
    fprintf(stderr, "cannot update the resource of %s (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  free(data);
  return 0;
}
