#!/usr/bin/env bash
# Draws the pictures of the sample setup with ImageMagick and writes them into setup-data/:
#   header.png       640 x 53   the window header (the page title is drawn from x = 192)
#   wizard.png       188 x 435  the band down the left side of the welcome and final pages
#   yandex_logo.png  200 x 64   the partner's logo, top right of the partner offer page
#   setup.ico        the setup program's icon: the play mark at 16, 20, 24, 32, 40, 48 and 64
#                    pixels (32-bit with alpha) and 256 (PNG), the sizes Explorer asks for
# and the 16 x 16 language icons, hex-coded into the "Icon" value of English.lng and
# Russian.lng. The output carries no time stamps, so a second run gives the same bytes.
# Usage: scripts/make-setup-pictures.sh [OUTPUT_FOLDER]   (default: setup-data/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/setup-data"}
fonts=/usr/share/fonts/truetype/dejavu
bold="$fonts/DejaVuSans-Bold.ttf"
book="$fonts/DejaVuSans.ttf"
for f in "$bold" "$book"; do
  [ -f "$f" ] || { echo "make-setup-pictures: missing font $f (Debian package fonts-dejavu-core)" >&2; exit 1; }
done
command -v convert >/dev/null || { echo "make-setup-pictures: ImageMagick's convert is missing" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export MAGICK_THREAD_LIMIT=1  # the same pixels on every machine
# PNG without time stamps or other text chunks.
png_opts=(-strip -define png:exclude-chunks=date,time,tEXt,zTXt,iTXt -define png:compression-level=9)

orange_light='#F7A54B'
orange_dark='#D9561C'
ink='#262B33'

# The play mark: an orange disc with a soft top light and a white rounded triangle,
# drawn four times larger and scaled down for clean edges.  mark SIZE OUTPUT
mark() {
  local s=$1 o=$2 b=$(( $1 * 4 ))
  local c=$(( b / 2 ))
  local tx1=$(( b * 40 / 100 )) ty1=$(( b * 30 / 100 ))
  local tx2=$(( b * 40 / 100 )) ty2=$(( b * 70 / 100 ))
  local tx3=$(( b * 71 / 100 )) ty3=$(( b / 2 ))
  convert -size ${b}x${b} gradient:"$orange_light-$orange_dark" \
    \( -size ${b}x${b} xc:black -fill white -draw "circle $c,$c $c,2" \) \
    -alpha off -compose CopyOpacity -composite \
    \( -size ${b}x${b} xc:none -fill 'rgba(255,255,255,0.28)' \
       -draw "ellipse $c,$(( b * 26 / 100 )) $(( b * 34 / 100 )),$(( b * 20 / 100 )) 0,360" -blur 0x$(( b / 24 )) \) \
    -compose Atop -composite \
    -fill white -stroke white -strokewidth $(( b / 14 )) -draw "stroke-linejoin round polygon $tx1,$ty1 $tx2,$ty2 $tx3,$ty3" \
    -resize ${s}x${s} "$o"
}

# A soft drop shadow under a transparent picture.  shadow INPUT OUTPUT OPACITY SIGMA
shadow() {
  convert "$1" \( +clone -background '#3A2410' -shadow "$3x$4+0+$(( $4 / 2 + 1 ))" \) +swap \
    -background none -layers merge +repage "$2"
}

# --- header.png: light header, mark and word mark on the left, a thin orange rule ---
mark 36 "$tmp/mark36.png"
shadow "$tmp/mark36.png" "$tmp/mark36s.png" 35 2
convert -size 53x640 gradient:'#FFFFFF-#F1F2F4' -rotate 90 \
  \( -size 640x53 radial-gradient:'rgba(247,165,75,0.16)-rgba(247,165,75,0)' -resize 420x160\! -crop 420x53+0+54 +repage \) \
  -geometry -110+0 -compose Over -composite \
  "$tmp/mark36s.png" -geometry +18+6 -composite \
  -font "$bold" -pointsize 23 -fill "$ink" -annotate +64+35 'ORVU' \
  -font "$book" -pointsize 9 -fill '#7A808A' -annotate +65+46 'MEDIA PLAYER' \
  -fill '#E3E5E9' -draw 'rectangle 176,10 176,43' \
  -fill "$orange_dark" -draw 'rectangle 0,51 640,52' \
  \( -size 1x640 gradient:"$orange_light-$orange_dark" -rotate 90 \) -geometry +0+51 -compose Over -composite \
  -crop 640x53+0+0 +repage "${png_opts[@]}" "PNG24:$out/header.png"

# --- wizard.png: deep graphite band with a glowing mark, sound waves and the word mark ---
mark 96 "$tmp/mark96.png"
shadow "$tmp/mark96.png" "$tmp/mark96s.png" 60 6
waves=""
for i in 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17; do
  x=$(( 13 + i * 9 ))
  h=$(( (i * 37 % 23) + 6 + (i % 3) * 4 ))
  waves+="roundrectangle $x,$(( 372 - h )) $(( x + 4 )),372 2,2 "
done
convert -size 188x435 gradient:'#343A46-#14161B' \
  \( -size 376x376 radial-gradient:'rgba(247,140,50,0.55)-rgba(247,140,50,0)' -resize 300x300 \) \
  -geometry -56+14 -compose Screen -composite \
  \( -size 188x435 xc:none -fill none -stroke 'rgba(255,255,255,0.06)' -strokewidth 1 \
     -draw 'circle 94,150 94,62' -draw 'circle 94,150 94,40' -draw 'circle 94,150 94,18' \) \
  -compose Over -composite \
  "$tmp/mark96s.png" -geometry +44+98 -compose Over -composite \
  -font "$bold" -pointsize 30 -fill white -gravity North -annotate +0+242 'ORVU' \
  -font "$book" -pointsize 10 -fill '#C9CDD4' -annotate +0+282 'M E D I A   P L A Y E R' \
  -gravity NorthWest \
  \( -size 188x435 xc:none -fill 'rgba(247,165,75,0.55)' -draw "$waves" \) -compose Over -composite \
  -fill 'rgba(255,255,255,0.10)' -draw 'rectangle 13,376 174,376' \
  \( -size 435x3 gradient:"$orange_light-$orange_dark" -rotate 90 \) -geometry +185+0 -compose Over -composite \
  "${png_opts[@]}" "PNG24:$out/wizard.png"

# --- yandex_logo.png: the partner's logo, a neutral stand-in: a teal tile with a compass
# rose and the word "Partner" ---
b=256
convert -size ${b}x${b} gradient:'#3FB6A8-#1F7C8C' \
  \( -size ${b}x${b} xc:black -fill white -draw "roundrectangle 0,0 $(( b - 1 )),$(( b - 1 )) 56,56" \) \
  -alpha off -compose CopyOpacity -composite \
  -fill none -stroke white -strokewidth 14 -draw 'circle 128,128 128,50' \
  -stroke none -fill white -draw 'polygon 128,66 150,128 106,128' \
  -fill 'rgba(255,255,255,0.45)' -draw 'polygon 106,128 150,128 128,190' \
  -fill '#1F7C8C' -draw 'circle 128,128 128,119' \
  -resize 52x52 "$tmp/tile.png"
shadow "$tmp/tile.png" "$tmp/tiles.png" 30 2
convert -size 200x64 xc:white \
  "$tmp/tiles.png" -geometry +4+3 -compose Over -composite \
  -font "$bold" -pointsize 22 -fill '#23313A' -annotate +66+33 'Partner' \
  -font "$book" -pointsize 10 -fill '#6E7B84' -annotate +67+49 'recommended software' \
  "${png_opts[@]}" "PNG24:$out/yandex_logo.png"

# --- setup.ico: the play mark, drawn for each size rather than scaled from one picture ---
icon_sizes=(16 20 24 32 40 48 64 256)
icon_layers=()
for s in "${icon_sizes[@]}"; do
  mark "$s" "$tmp/icon$s.png"
  icon_layers+=("$tmp/icon$s.png")
done
# ImageMagick stores the 256-pixel layer as PNG and the others as 32-bit bitmaps.
convert "${icon_layers[@]}" -depth 8 "${png_opts[@]}" "ICO:$out/setup.ico"

# --- language icons, 16 x 16, drawn at 64 x 64 and scaled down ---
convert -size 64x48 xc:'#1F3F8F' \
  -stroke white -strokewidth 10 -draw 'line 0,0 64,48' -draw 'line 64,0 0,48' \
  -stroke '#C8202F' -strokewidth 4 -draw 'line 0,0 64,48' -draw 'line 64,0 0,48' \
  -stroke none -fill white -draw 'rectangle 26,0 38,48' -draw 'rectangle 0,18 64,30' \
  -fill '#C8202F' -draw 'rectangle 29,0 35,48' -draw 'rectangle 0,21 64,27' \
  "$tmp/en.png"
convert -size 64x48 xc:white -fill '#1C57A5' -draw 'rectangle 0,16 64,31' \
  -fill '#D52B1E' -draw 'rectangle 0,32 64,48' "$tmp/ru.png"
for lang in en ru; do
  convert "$tmp/$lang.png" -resize 16x12\! -background none -gravity center -extent 16x16 \
    "${png_opts[@]}" "ICO:$tmp/$lang.ico"
done

# The "Icon" value: the icon file's bytes as upper-case hexadecimal digits.
set_icon() {
  local lng=$1 ico=$2 hex
  hex=$(od -An -v -tx1 "$ico" | tr -d ' \n' | tr 'a-f' 'A-F')
  [ -f "$lng" ] || return 0
  python3 - "$lng" "$hex" <<'EOF'
import sys
path, hex_ = sys.argv[1], sys.argv[2]
data = open(path, 'rb').read()
lines = data.split(b'\r\n')
lines = [b'Icon=' + hex_.encode() if l.startswith(b'Icon=') else l for l in lines]
open(path, 'wb').write(b'\r\n'.join(lines))
EOF
}
set_icon "$out/English.lng" "$tmp/en.ico"
set_icon "$out/Russian.lng" "$tmp/ru.ico"
echo "make-setup-pictures: wrote header.png, wizard.png, yandex_logo.png, setup.ico and the language icons to $out"
