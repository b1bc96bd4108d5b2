#!/usr/bin/env bash
# Writes the seed corpus of pe_resources_fuzzer: small programs made with the mingw-w64 cross
# compiler (no C library, a few kilobytes each): one with resources and base relocations,
# one without resources, and that first one rewritten by orvu-setup-builder; plus a small
# icon file. Usage: make-pe-seeds.sh [ORVU_SETUP_BUILDER]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
builder=${1:-"$here/../build/native/tools/orvu-setup-builder"}
out="$here/corpus/pe_resources_fuzzer"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out" && mkdir -p "$out"

# A table of pointers, so that the program has base relocations.
cat > "$work/tiny.c" <<'SOURCE'
static const char* const words[] = {"alpha", "beta"};
int start(int i) { return words[i][0]; }
SOURCE
cat > "$work/tiny.rc" <<'SOURCE'
LANGUAGE 0x09, 0x01
1 24 { "<assembly/>" }
SETUP RCDATA { "old setup data" }
KEEP RCDATA { "kept" }
SOURCE
cc=i686-w64-mingw32-gcc
"$cc" -Os -c "$work/tiny.c" -o "$work/tiny.o"
i686-w64-mingw32-windres "$work/tiny.rc" -o "$work/tiny-rc.o"
link=(-nostdlib -s -Wl,--dynamicbase -Wl,--enable-reloc-section -Wl,--file-alignment=512 -Wl,-e,_start -Wl,--no-insert-timestamp)
"$cc" "${link[@]}" "$work/tiny.o" "$work/tiny-rc.o" -o "$out/resources.exe"
"$cc" "${link[@]}" "$work/tiny.o" -o "$out/no-resources.exe"

mkdir -p "$work/data" "$work/product"
printf '<Install><product><Settings><Setting name="ProductName" value="Seed"/></Settings>'\
'<Components><File name="$DEST\\a.txt">a.txt</File></Components></product></Install>\n' > "$work/data/Install.xml"
printf 'a' > "$work/product/a.txt"
printf '\0\0\1\0\1\0\1\1\0\0\1\0\40\0\50\0\0\0\26\0\0\0' > "$work/data/setup.ico"
head -c 40 /dev/zero >> "$work/data/setup.ico"
cp "$work/data/setup.ico" "$out/icon.ico"
"$builder" build "$work/data" "$work/product" --program "$out/resources.exe" -o "$work/built.exe" >/dev/null
cp "$work/built.exe" "$out/built.exe"
ls -l "$out"
