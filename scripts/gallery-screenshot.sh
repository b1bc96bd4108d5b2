#!/usr/bin/env bash
# Runs the skin gallery under Xvfb in the project's Wine prefix and saves a screenshot of
# it to docs/images/gallery.png.
#   scripts/gallery-screenshot.sh [WINDOWS_BUILD_DIR]   (default: build/windows)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/windows}
exe="$build/toolkit/skin-gallery.exe"
out="$root/docs/images/gallery.png"
if [ ! -f "$exe" ]; then
  echo "gallery-screenshot: $exe not found; build the Windows tree first (scripts/build.sh windows)" >&2
  exit 1
fi
mkdir -p "$(dirname "$out")"
tmp=$(mktemp --suffix=.png)
trap 'rm -f "$tmp"' EXIT

# Inside the virtual display: start the gallery (it closes itself after 20 seconds), wait
# for its window to be drawn, take the picture of the screen, and wait for the gallery.
xvfb-run -a -s "-screen 0 1300x900x24" bash -c '
  set -euo pipefail
  "$1/scripts/wine-run.sh" "$2" --seconds 20 &
  gallery=$!
  for _ in $(seq 1 120); do
    xdotool search --name "ORVU skin gallery" >/dev/null 2>&1 && break
    sleep 0.5
  done
  sleep 3
  import -window root "$3"
  wait "$gallery" || true
' gallery "$root" "$exe" "$tmp"
# The gallery's client area, without the window frame.
convert "$tmp" -trim +repage "$out"
echo "gallery-screenshot: wrote $out"
