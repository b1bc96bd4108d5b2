/* Peak bytes liblzma allocates to encode 2 KiB at the package's level-9 settings, with the
   dictionary given as the argument. Resident memory hides the difference on Linux (the
   encoder's tables are not all touched), but a 32-bit Windows process must find the whole
   allocation in its address space, so the allocation is what counts. */
#include <lzma.h>
#include <stdio.h>
#include <stdlib.h>

static size_t current, peak;

static void* counting_alloc(void* opaque, size_t n, size_t size) {
  (void)opaque;
  size_t* p = malloc(n * size + 16);
  if (!p) return NULL;
  p[0] = n * size;
  current += p[0];
  if (current > peak) peak = current;
  return (char*)p + 16;
}

static void counting_free(void* opaque, void* ptr) {
  (void)opaque;
  if (!ptr) return;
  size_t* p = (size_t*)((char*)ptr - 16);
  current -= p[0];
  free(p);
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  lzma_allocator allocator = {counting_alloc, counting_free, NULL};
  lzma_options_lzma options;
  lzma_lzma_preset(&options, 9);
  options.dict_size = (uint32_t)strtoul(argv[1], NULL, 0);
  options.depth = 48;
  options.nice_len = 64;
  options.mf = LZMA_MF_BT4;
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, NULL}};
  lzma_stream stream = LZMA_STREAM_INIT;
  stream.allocator = &allocator;
  if (lzma_raw_encoder(&stream, filters) != LZMA_OK) return 1;
  static unsigned char in[2048], out[65536];
  for (int i = 0; i < 2048; ++i) in[i] = (unsigned char)(i * 7);
  stream.next_in = in;
  stream.avail_in = sizeof in;
  stream.next_out = out;
  stream.avail_out = sizeof out;
  while (lzma_code(&stream, LZMA_FINISH) == LZMA_OK) {}
  lzma_end(&stream);
  printf("%.1f MiB\n", peak / 1048576.0);
  return 0;
}
