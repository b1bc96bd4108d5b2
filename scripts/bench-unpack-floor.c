/* The floor of an install's work, for the benchmarks: liblzma's decoder over a raw LZMA1
 * stream of a tar of the product (the same settings as the setup's package) and the files
 * written, nothing else. Built for Windows by scripts/bench-large.sh and run under Wine
 * beside the setup program, so that both pay the same costs of the system.
 *
 *   bench-unpack-floor.exe PRODUCT.lzma DESTINATION
 */
#include <lzma.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

enum { kBlock = 1 << 20 };

static void fail(const char* what) {
  fprintf(stderr, "bench-unpack-floor: %s (error %lu)\n", what, (unsigned long)GetLastError());
  exit(1);
}

/* The tar's state: the header being gathered, the file being written and what it lacks. */
typedef struct {
  const char* dest;
  unsigned char header[512];
  size_t have;
  uint64_t left, pad;
  HANDLE file;
} Tar;

static uint64_t octal(const unsigned char* s, size_t n) {
  uint64_t v = 0;
  for (size_t i = 0; i < n && s[i] >= '0' && s[i] <= '7'; ++i) v = v * 8 + (uint64_t)(s[i] - '0');
  return v;
}

static void make_parents(char* path) {
  for (char* p = path + 3; *p; ++p)
    if (*p == '\\') { *p = 0; CreateDirectoryA(path, NULL); *p = '\\'; }
}

static void start_entry(Tar* t) {
  char name[1024];
  const char* n = (const char*)t->header;
  if (strncmp(n, "./", 2) == 0) n += 2;
  snprintf(name, sizeof name, "%s\\%.100s", t->dest, n);
  for (char* p = name; *p; ++p) if (*p == '/') *p = '\\';
  t->left = octal(t->header + 124, 12);
  t->pad = (512 - t->left % 512) % 512;
  if (t->header[156] == '5') { make_parents(strcat(name, "\\")); return; }
  if (t->header[156] != '0' && t->header[156] != 0) return;
  make_parents(name);
  t->file = CreateFileA(name, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (t->file == INVALID_HANDLE_VALUE) fail(name);
  if (t->left == 0) { CloseHandle(t->file); t->file = INVALID_HANDLE_VALUE; }
}

static void feed(Tar* t, const unsigned char* p, size_t n) {
  while (n > 0) {
    if (t->left > 0) {
      DWORD take = (DWORD)(n < t->left ? n : t->left), written;
      if (t->file != INVALID_HANDLE_VALUE && !WriteFile(t->file, p, take, &written, NULL)) fail("write");
      p += take; n -= take; t->left -= take;
      if (t->left == 0 && t->file != INVALID_HANDLE_VALUE) { CloseHandle(t->file); t->file = INVALID_HANDLE_VALUE; }
    } else if (t->pad > 0) {
      size_t take = n < t->pad ? n : (size_t)t->pad;
      p += take; n -= take; t->pad -= take;
    } else {
      size_t take = 512 - t->have < n ? 512 - t->have : n;
      memcpy(t->header + t->have, p, take);
      p += take; n -= take; t->have += take;
      if (t->have == 512) { t->have = 0; if (t->header[0]) start_entry(t); }
    }
  }
}

int main(int argc, char** argv) {
  if (argc != 3) { fprintf(stderr, "usage: bench-unpack-floor PRODUCT.lzma DESTINATION\n"); return 2; }
  lzma_options_lzma options;
  lzma_lzma_preset(&options, 9);
  options.dict_size = 64u << 20; options.lc = 3; options.lp = 0; options.pb = 2;
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, NULL}};
  lzma_stream strm = LZMA_STREAM_INIT;
  if (lzma_raw_decoder(&strm, filters) != LZMA_OK) fail("decoder");
  HANDLE in = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (in == INVALID_HANDLE_VALUE) fail(argv[1]);
  CreateDirectoryA(argv[2], NULL);
  Tar tar = {argv[2], {0}, 0, 0, 0, INVALID_HANDLE_VALUE};
  unsigned char* inbuf = malloc(kBlock);
  unsigned char* outbuf = malloc(kBlock);
  lzma_action action = LZMA_RUN;
  for (;;) {
    if (strm.avail_in == 0 && action == LZMA_RUN) {
      DWORD got;
      if (!ReadFile(in, inbuf, kBlock, &got, NULL)) fail("read");
      strm.next_in = inbuf; strm.avail_in = got;
      if (got == 0) action = LZMA_FINISH;
    }
    strm.next_out = outbuf; strm.avail_out = kBlock;
    lzma_ret ret = lzma_code(&strm, action);
    feed(&tar, outbuf, kBlock - strm.avail_out);
    if (ret == LZMA_STREAM_END || (action == LZMA_FINISH && strm.avail_out == kBlock)) break;
    if (ret != LZMA_OK) fail("the stream is damaged");
  }
  return 0;
}
