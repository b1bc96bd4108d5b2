#!/usr/bin/env bash
# Writes the seed corpus of exe_pack_fuzzer: raw LZMA1 streams (first byte: the decoder's
# settings), a small stripped Windows program (first byte 0x80: the program reader) and an
# object file (0x81: the unpacker reader). Needs xz and mingw-w64.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$here/corpus/exe_pack_fuzzer"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out" && mkdir -p "$out"

for i in $(seq 1 60); do printf 'install update portable profile backup %d\n' "$i"; done > "$work/text"
{ printf '\003'; xz --format=raw --lzma1=preset=9e,lc=3,lp=0,pb=2 -c "$work/text"; } > "$out/lzma-lc3-pb2.bin"
# mode 10: lc 0, lp 2, pb 0
{ printf '\012'; xz --format=raw --lzma1=preset=6,lc=0,lp=2,pb=0 -c "$work/text"; } > "$out/lzma-lp2.bin"

printf 'int start(void) { return 0; }\n' > "$work/tiny.c"
i686-w64-mingw32-gcc -Os -c "$work/tiny.c" -o "$work/tiny.o"
i686-w64-mingw32-gcc -s -nostdlib -Wl,-e,_start -o "$work/tiny.exe" "$work/tiny.o"
{ printf '\200'; cat "$work/tiny.exe"; } > "$out/program.bin"
{ printf '\201'; cat "$work/tiny.o"; } > "$out/object.bin"
ls -l "$out"
