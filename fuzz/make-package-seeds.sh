#!/usr/bin/env bash
# Writes the seed corpus of package_reader_fuzzer: a few small packages made with
# orvu-pack, one made with another build code, and one bare unpacked body (which the
# fuzzer also hands to the table reader directly). Usage: make-package-seeds.sh [ORVU_PACK]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
pack=${1:-"$here/../build/native/tools/orvu-pack"}
out="$here/corpus/package_reader_fuzzer"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out" && mkdir -p "$out"

mkdir -p "$work/empty" "$work/one" "$work/tree/Data/Skins" "$work/tree/Language"
printf 'abc' > "$work/one/A"
printf '<Install/>\n' > "$work/tree/Install.xml"
: > "$work/tree/Data/empty.txt"
printf '[Common]\nE1=\320\236\321\210\320\270\320\261\320\272\320\260\n' > "$work/tree/Language/Русский.lng"
for i in $(seq 1 40); do printf 'line %d of a skin description\n' "$i"; done > "$work/tree/Data/Skins/Dark.txt"

"$pack" create "$out/empty.dat" "$work/empty" >/dev/null
"$pack" create "$out/one-member.dat" "$work/one" >/dev/null
"$pack" create "$out/tree.dat" "$work/tree" >/dev/null
"$pack" create "$out/other-build-code.dat" "$work/one" --code 0x12345678 >/dev/null

# The unpacked body of one member "A" holding "abc": data, table (count, entry), table size.
printf 'abc\001\000\000\000\001\000A\000\000\000\000\000\000\000\000\000\003\000\000\000\000\000\000\000\030\000\000\000' \
  > "$out/body-one-member.bin"
ls -l "$out"
