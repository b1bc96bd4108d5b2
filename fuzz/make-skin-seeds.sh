#!/usr/bin/env bash
# Writes the seed corpora of the skin image and formatted text fuzz targets: skin images in
# the three stream forms (with and without alpha, drawing and editing form, a chunk the
# reader does not know), bitmap files of 24 and 8 bits, and bracket-tagged texts.
# Usage: make-skin-seeds.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
images="$here/corpus/skin_image_fuzzer"
texts="$here/corpus/formatted_text_fuzzer"
rm -rf "${images:?}" "${texts:?}"
mkdir -p "$images" "$texts"

# Little-endian integers and raw bytes as printf escapes.
u8() { for v in "$@"; do printf "\\x$(printf %02x $((v & 255)))"; done; }
u16() { u8 $(($1)) $(($1 >> 8)); }
u32() { u8 $(($1)) $(($1 >> 8)) $(($1 >> 16)) $(($1 >> 24)); }
rect() { u32 "$1"; u32 "$2"; u32 "$3"; u32 "$4"; }
# A chunk: identifier, then the length of the data that the given command writes.
chunk() {
  local id=$1; shift
  local data; data=$(mktemp)
  "$@" > "$data"
  printf '%s' "$id"; u32 "$(stat -c %s "$data")"; cat "$data"
  rm -f "$data"
}

# 2 x 4 pixels, two frames stacked: opaque red, then half-transparent white and a hole.
pixels() { for _ in 1 2 3 4; do u8 0 0 255 255; done; u8 255 255 255 128 0 0 0 0 255 255 255 128 0 0 0 0; }
# The same without alpha, with the key colour magenta in the second frame.
keyed() { for _ in 1 2 3 4; do u8 0 0 255 0; done; u8 255 0 255 0 0 255 0 0 255 0 255 0 0 255 0 0; }

bits() { u32 "$1"; u32 2; u32 4; "$2"; }
draw() { u32 1; u8 "$1"; }
layt() { u8 1; u32 2; rect 1 1 1 1; rect 2 2 2 2; u8 0; rect 0 0 0 0; }
fram() { u8 1; u32 1; u8 1 2; }
dpi() { u16 96; }

{ printf 'ZELIMG32'; u32 1; u32 5
  chunk bits bits 3 pixels; chunk draw draw 0; chunk layt layt; chunk fram fram; chunk 'DPI ' dpi
} > "$images/drawing-form.img"
{ printf 'ZELIMG32'; u32 1; u32 6
  chunk bits bits 0 keyed; chunk draw draw 1; chunk layt layt; chunk fram fram; chunk 'DPI ' dpi
  chunk xtra u8 1 2 3
} > "$images/editing-form-keyed.img"

# The older forms: a 58-byte header, the pixels, (form 2) frame states, content offsets.
old_header() {
  printf '%s' "$1"; u32 1
  u32 32; u8 0 1; u32 2; u8 0; u32 0; u8 1; rect 1 1 1 1; u8 "$2"; rect 0 0 0 0; u8 0; u32 2; u32 4
}
{ old_header VXEIMG32 1; pixels; u8 1 2; rect 3 3 3 3; } > "$images/form2.img"
{ old_header MySknImg 3; pixels; } > "$images/form1.img"

# Bitmap files: 24 bits, bottom-up; 8 bits with a 4-colour palette, top-down.
{ printf 'BM'; u32 $((54 + 16)); u32 0; u32 54
  u32 40; u32 2; u32 2; u16 1; u16 24; u32 0; u32 16; u32 0; u32 0; u32 0; u32 0
  u8 255 0 255 0 255 0 0 0 0 0 255 255 0 0 0 0
} > "$images/bitmap24.bmp"
{ printf 'BM'; u32 $((54 + 16 + 8)); u32 0; u32 $((54 + 16))
  u32 40; u32 3; u32 -2; u16 1; u16 8; u32 0; u32 8; u32 0; u32 0; u32 4; u32 0
  u8 0 0 0 0 255 255 255 0 0 0 255 0 255 0 255 0
  u8 0 1 2 0 3 2 1 0
} > "$images/bitmap8.bmp"

printf '%s' '[b]Bold[/b] plain [i]italic[/i] [u]under[/u] [s]strike[/s]' > "$texts/styles.txt"
printf '%s' '[color=red]red[/color] [color=#FF8000]orange[/color] [color=f80]short[/color] [color]none' > "$texts/colours.txt"
printf '%s' 'Read [url=https://orvu.example/terms]the terms[/url] or [url]here[/url] at http://orvu.example/help now' > "$texts/links.txt"
printf '%s' 'line one\nline two\r\nline three\rfour' > "$texts/breaks.txt"
printf '%s' '[x]unknown [x=5]tag [b unclosed [/color] [[b]]] [url=a][url=b]x[/url]y' > "$texts/odd-tags.txt"
printf '%s' 'A long sentence of words that wraps, with delimiters: a-b/c;d,e|f(g){h}<i>[j].k@l#m$n^o&p?q!r' > "$texts/wrap.txt"
printf 'W\0i\0n\0 \0[\0b\0]\0\x1f\x04\x40\x04' > "$texts/utf16.txt"
echo "make-skin-seeds: wrote $(ls "$images" | wc -l) images and $(ls "$texts" | wc -l) texts"
