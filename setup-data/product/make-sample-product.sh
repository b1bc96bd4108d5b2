#!/usr/bin/env bash
# Writes the sample player's files, the members of the product package (the ".dat" beside
# the sample setup), into OUTPUT_FOLDER: plug-ins, encoders, skins, icons, the player's own
# language files, help, readme and history. The programs are not made here: the Windows
# build produces them from stand-ins/ and adds them to the package under these names
# (see cmake/SampleSetup.cmake):
#   ORVU.exe                 the stand-in player
#   System\orvu_menu32.dll   the stand-in shell menu library, 32-bit
#   System\orvu_menu64.dll   the stand-in shell menu library, 64-bit
# Every member that Install.xml names is either written here or one of those three.
# The plug-in and encoder libraries are placeholders that the stand-in player never loads.
# Output is the same bytes on every run (no time stamps).
# Usage: setup-data/product/make-sample-product.sh OUTPUT_FOLDER
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 OUTPUT_FOLDER" >&2; exit 2; }
out=$1
command -v convert >/dev/null || { echo "make-sample-product: ImageMagick's convert is missing" >&2; exit 1; }
export MAGICK_THREAD_LIMIT=1
png_opts=(-strip -define png:exclude-chunks=date,time,tEXt,zTXt,iTXt)

rm -rf "$out"
mkdir -p "$out"/{System/Encoders,System/Data,Plugins/Input,Plugins/DSP,Plugins/Visual,Plugins/Output}
mkdir -p "$out"/{Skins/Graphite,Skins/Daylight,Icons,Langs,Help/en,Help/ru}

crlf() { sed 's/$/\r/'; }

# A library placeholder: a recognisable text, not a program.
placeholder() {
  printf 'ORVU sample %s: placeholder for the %s, not a loadable library.\r\n' "$1" "$2" > "$out/$1"
}
placeholder 'System/Encoders/Mp3Encoder.dll' 'MP3 encoder'
placeholder 'System/Encoders/FlacEncoder.dll' 'FLAC encoder'
placeholder 'Plugins/Input/AudioDecoders.dll' 'audio decoders plug-in'
placeholder 'Plugins/Input/VideoDecoders.dll' 'video decoders plug-in'
placeholder 'Plugins/Input/DiscReader.dll' 'audio CD and DVD reader plug-in'
placeholder 'Plugins/DSP/Equalizer.dll' '18-band equalizer plug-in'
placeholder 'Plugins/DSP/Crossfader.dll' 'crossfade plug-in'
placeholder 'Plugins/Visual/Spectrum.dll' 'spectrum analyser visualization'
placeholder 'Plugins/Visual/Waveform.dll' 'waveform visualization'
placeholder 'Plugins/Output/WasapiOutput.dll' 'WASAPI output plug-in'
placeholder 'Plugins/Output/DirectSoundOutput.dll' 'DirectSound output plug-in'

crlf > "$out/System/Data/Genres.txt" <<'EOF'
Blues
Classical
Country
Electronic
Folk
Hip-Hop
Jazz
Pop
Reggae
Rock
Soundtrack
World
EOF

crlf > "$out/System/Data/EqualizerPresets.ini" <<'EOF'
[Flat]
Bands=0,0,0,0,0,0,0,0,0,0
[Rock]
Bands=5,4,3,-1,-2,-1,2,4,5,5
[Classical]
Bands=4,3,2,1,-1,-1,0,2,3,4
[Voice]
Bands=-3,-2,0,3,5,5,4,2,0,-2
[Bass Boost]
Bands=7,6,4,2,0,0,0,0,0,0
EOF

# Two skins: a description and a background picture each.
skin() {
  local name=$1 from=$2 to=$3 text=$4 accent=$5
  crlf > "$out/Skins/$name/Skin.ini" <<EOF
[Skin]
Name=$name
Author=ORVU Team
Version=4.12
Background=Background.png
[Colors]
Text=$text
Accent=$accent
EOF
  convert -size 64x360 gradient:"$from-$to" -rotate 90 "${png_opts[@]}" "PNG24:$out/Skins/$name/Background.png"
}
skin Graphite '#3A3F4A' '#16181D' '#E6E8EC' '#F08A32'
skin Daylight '#FFFFFF' '#E9ECF1' '#22262E' '#D9561C'

# File type icons: a coloured rounded tile with a white glyph, 32 and 16 pixels.
icon() {
  local name=$1 colour=$2 glyph=$3
  convert -size 128x128 xc:none -fill "$colour" -draw 'roundrectangle 8,8 119,119 24,24' \
    -fill white -stroke none -draw "$glyph" \
    \( +clone -resize 32x32 \) \( -clone 0 -resize 16x16 \) -delete 0 "ICO:$out/Icons/$name.ico"
}
icon Audio '#E0701F' 'ellipse 52,88 16,12 0,360 rectangle 62,32 70,88 polygon 70,32 96,44 96,56 70,46'
icon Video '#3C6FD1' 'polygon 46,38 46,90 92,64'
icon Playlist '#4E9A4A' 'rectangle 32,40 96,48 rectangle 32,60 96,68 rectangle 32,80 72,88'
icon Disc '#7A5BC7' 'circle 64,64 64,24 fill #7A5BC7 circle 64,64 64,54'

# The player's own language files (not the setup's).
player_lang() {
  local file=$1 name=$2 id=$3 family=$4
  shift 4
  {
    printf '\xEF\xBB\xBF'
    printf '[File]\nName=%s\nLangId=%s\nFamily=%s\nAuthor=ORVU Team\n\n[Main]\n' "$name" "$id" "$family"
    printf '%s\n' "$@"
  } | crlf > "$out/Langs/$file"
}
player_lang English.lng English 1033 EN \
  'Play=Play' 'Pause=Pause' 'Stop=Stop' 'Next=Next track' 'Prev=Previous track' \
  'Open=Open file...' 'Playlist=Playlist' 'Equalizer=Equalizer' 'Settings=Settings' 'Exit=Exit'
player_lang Russian.lng 'Русский' 1049 RU \
  'Play=Воспроизвести' 'Pause=Пауза' 'Stop=Стоп' 'Next=Следующий трек' 'Prev=Предыдущий трек' \
  'Open=Открыть файл...' 'Playlist=Список воспроизведения' 'Equalizer=Эквалайзер' 'Settings=Настройки' 'Exit=Выход'
player_lang German.lng Deutsch 1031 DE \
  'Play=Wiedergabe' 'Pause=Pause' 'Stop=Stopp' 'Next=Nächster Titel' 'Prev=Vorheriger Titel' \
  'Open=Datei öffnen...' 'Playlist=Wiedergabeliste' 'Equalizer=Equalizer' 'Settings=Einstellungen' 'Exit=Beenden'

help_page() {
  local file=$1 lang=$2 title=$3 body=$4
  crlf > "$out/$file" <<EOF
<!DOCTYPE html>
<html lang="$lang">
<head><meta charset="utf-8"><title>$title</title></head>
<body>
<h1>$title</h1>
<p>$body</p>
</body>
</html>
EOF
}
help_page Help/en/Manual.html en 'ORVU 4.12 Manual' \
  'Drop files or folders on the window to play them. Press F3 for the equalizer and F5 for the settings.'
help_page Help/ru/Manual.html ru 'Руководство ORVU 4.12' \
  'Перетащите файлы или папки в окно, чтобы воспроизвести их. F3 открывает эквалайзер, F5 — настройки.'

crlf > "$out/Readme.txt" <<'EOF'
ORVU 4.12
=========

ORVU plays music and video files, audio CDs, DVDs and internet radio.

Portable use: choose "Portable version" in the setup. The settings are then kept in the
"Profile" folder beside ORVU.exe.

Home page: https://www.orvu.example/
EOF

crlf > "$out/History.txt" <<'EOF'
ORVU 4.12 (2026.12.01)
- New: waveform visualization.
- New: German translation of the player.
- Improved: faster start with large playlists.
- Fixed: the equalizer forgot its preset after a restart.

ORVU 4.10
- New: WASAPI output.
- New: Daylight skin.

ORVU 4.00
- Settings and playlists now live in the "ORVU" profile folder.
EOF

echo "make-sample-product: wrote the sample product tree to $out"
