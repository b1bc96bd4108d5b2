#!/usr/bin/env bash
# Shows the built setup.exe as a user first meets it: a folder holding setup.exe and
# setup.dat, opened in Wine's Explorer on a virtual screen (the program's icon as Explorer
# draws it), and the program's Properties (its icon and its description from the version
# information). Saves setup-folder.png and setup-properties.png in docs/images/program (or
# OUTPUT_FOLDER) and prints the version information.
#   scripts/program-screenshot.sh [WINDOWS_BUILD_DIR [OUTPUT_FOLDER]]   (default: build/windows)
# Uses a fresh Wine prefix under the build folder, never the project's test prefix.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/windows}" && pwd)
out=${2:-$root/docs/images/program}
program="$build/engine/setup.exe"
[ -f "$program" ] || { echo "program-screenshot: $program not found; build the target setup first" >&2; exit 1; }
export WINEPREFIX="$build/program-screenshot-prefix"
rm -rf "$WINEPREFIX"
tmp=$(mktemp -d)
trap 'WINEPREFIX="$WINEPREFIX" wineserver -k 2>/dev/null || true; rm -rf "$tmp"' EXIT

# Inside the virtual display: the prefix booted (and its user folders made plain folders by
# wine-run.sh) before anything else, the two files put into a folder, Explorer opened on it
# on a Wine desktop of its own (which draws the window frames), a picture of the folder
# window; then setup.exe chosen with the keyboard (the last entry) and its Properties
# opened from its context menu, a second picture.
xvfb-run -a -n $((100 + RANDOM % 5000)) -s "-screen 0 900x600x24" bash -c '
  set -uo pipefail
  root=$1 program=$2 shots=$3
  "$root/scripts/wine-run.sh" cmd /c exit >/dev/null 2>&1
  # The project boots its prefixes without Wine'"'"'s .NET runtime, whose set-up also registers
  # the program file type; without it Explorer shows a program as a plain file, iconless.
  "$root/scripts/wine-run.sh" reg add "HKCR\\.exe" /ve /d exefile /f >/dev/null 2>&1
  wineserver -w
  folder="$WINEPREFIX/drive_c/ORVU Setup"
  mkdir -p "$folder"
  cp "$program" "${program%.exe}.dat" "$folder/"
  "$root/scripts/wine-run.sh" explorer /desktop=shot,640x480 explorer.exe "C:\\ORVU Setup" >/dev/null 2>&1 &
  for _ in $(seq 1 120); do
    xdotool search --name "^ORVU Setup" >/dev/null 2>&1 && break
    sleep 0.5
  done
  sleep 6
  import -window root "$shots/folder.png"
  xdotool mousemove 400 300 click 1 sleep 0.5 key End sleep 0.5 key shift+F10 sleep 1 key Up sleep 0.5 key Return
  for _ in $(seq 1 20); do
    xdotool search --name "^Properties for setup.exe" >/dev/null 2>&1 && break
    sleep 0.5
  done
  sleep 2
  import -window root "$shots/properties.png"
' shot "$root" "$program" "$tmp"
mkdir -p "$out"
for shot in folder properties; do
  convert "$tmp/$shot.png" -crop 640x480+0+0 +repage -strip "$out/setup-$shot.png"
  echo "program-screenshot: wrote $out/setup-$shot.png"
done

# The version information, read back through Windows by the program's own test, is also
# readable here without Wine: the resource compiler decodes it from the file.
i686-w64-mingw32-windres -i "$program" -O rc 2>/dev/null | sed -n '/VERSIONINFO/,/^END/p' | grep -E 'VERSION|VALUE'
