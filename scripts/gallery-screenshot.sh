#!/usr/bin/env bash
# Runs the skin gallery and the controls gallery under Xvfb in the project's Wine prefix
# and saves their screenshots to docs/images/gallery.png and docs/images/controls.png.
#   scripts/gallery-screenshot.sh [WINDOWS_BUILD_DIR]   (default: build/windows)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/windows}
tmp=$(mktemp --suffix=.png)
trap 'rm -f "$tmp"' EXIT

# shot EXE WINDOW_TITLE OUTPUT
shot() {
exe="$build/toolkit/$1"
out="$root/docs/images/$3"
if [ ! -f "$exe" ]; then
  echo "gallery-screenshot: $exe not found; build the Windows tree first (scripts/build.sh windows)" >&2
  exit 1
fi
mkdir -p "$(dirname "$out")"

# Inside the virtual display: start the gallery (it closes itself after 20 seconds), wait
# for its window to be drawn, take the picture of the screen, and wait for the gallery.
xvfb-run -a -s "-screen 0 1300x900x24" bash -c '
  set -euo pipefail
  "$1/scripts/wine-run.sh" "$2" --seconds 20 &
  gallery=$!
  for _ in $(seq 1 120); do
    xdotool search --name "$4" >/dev/null 2>&1 && break
    sleep 0.5
  done
  sleep 3
  import -window root "$3"
  wait "$gallery" || true
' gallery "$root" "$exe" "$tmp" "$2"
# The gallery's client area, without the window frame.
convert "$tmp" -trim +repage "$out"
echo "gallery-screenshot: wrote $out"
}

shot skin-gallery.exe "ORVU skin gallery" gallery.png
shot controls-gallery.exe "ORVU controls gallery" controls.png
