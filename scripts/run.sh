#!/usr/bin/env bash
# The main job: installs what is missing, builds everything, round-trips the sample setup
# data through the package tool (natively and with the Windows build under Wine), shows the
# sample setup's wizard (on your display; without one, it walks every page on a virtual
# screen and saves a picture of each under build/run/wizard), then installs the sample
# setup unattended in a scratch Wine prefix and uninstalls it again, printing what landed
# where and what was removed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/bootstrap.sh"
"$root/scripts/build.sh" native windows

work="$root/build/run"
rm -rf "$work" && mkdir -p "$work"
sample="$root/setup-data"
[ -d "$sample" ] || sample="$root/foundation"
pack="$root/build/native/tools/orvu-pack"

echo "== packing $sample"
"$pack" create "$work/sample.dat" "$sample"
"$pack" list "$work/sample.dat"
"$pack" verify "$work/sample.dat"
"$pack" extract "$work/sample.dat" -o "$work/extracted"
diff -r "$sample" "$work/extracted" && echo "native round trip: identical"

echo "== reading the same package with the Windows build under Wine"
"$root/scripts/wine-run.sh" "$root/build/windows/tools/orvu-pack.exe" verify "Z:$work/sample.dat"
"$root/scripts/wine-run.sh" "$root/build/windows/tools/orvu-pack.exe" extract "Z:$work/sample.dat" \
  -o "Z:$work/extracted-windows"
diff -r "$sample" "$work/extracted-windows" && echo "Windows round trip: identical"

if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  echo "== the sample setup's wizard, on your display (a scratch prefix: build/run/wizard-prefix)"
  WINEPREFIX="$work/wizard-prefix" ORVU_WINE_WAIT=1 "$root/scripts/wine-run.sh" \
    "$root/build/windows/engine/setup.exe" || echo "the wizard ended with exit code $?"
else
  echo "== the sample setup's wizard on a virtual screen: every page, English and Russian"
  ORVU_SHOTS_DIR="$work/wizard" "$root/scripts/wizard-tour.sh" "$root/build/windows" en ru
  echo "pictures of the pages: $(ls "$work/wizard" | wc -l) in build/run/wizard"
fi

echo "== unattended install of the sample setup in a scratch prefix"
engine="$root/build/windows/engine"
echo "setup.exe: $(stat -c %s "$engine/setup.exe") bytes, setup.dat: $(stat -c %s "$engine/setup.dat") bytes"
sha256sum "$engine/setup.exe" "$engine/setup.dat" | sed "s|$root/||"
export WINEPREFIX="$work/prefix" ORVU_WINE_WAIT=1
# The stand-ins of the player and its shell library note their starts outside the prefix: a
# real player's own files are its own, and the uninstaller leaves what it did not install.
export ORVU_STANDIN_LOG="Z:$work/standin.log"
drive_c="$WINEPREFIX/drive_c"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ORVU'
rc=0
"$root/scripts/wine-run.sh" "$root/build/windows/engine/setup.exe" '/AUTO=C:\Players\ORVU' /SILENT || rc=$?
echo "setup ended with exit code $rc"
dest="$drive_c/Players/ORVU"
echo "installed into C:\Players\ORVU: $(find "$dest" -type f | wc -l) files, $(du -sh "$dest" | cut -f1)"
(cd "$dest" && find . -maxdepth 1 | sort | sed 's/^/  /')
echo "registry entry:"
"$root/scripts/wine-run.sh" reg query "$uninstall_key" 2>/dev/null | sed -n 's/^ \+/  /p'
echo "shortcuts:"
find "$drive_c" -name '*.lnk' -newer "$work/sample.dat" | sed "s|$drive_c|  C:|"

echo "== unattended uninstall"
rc=0
"$root/scripts/wine-run.sh" 'C:\Players\ORVU\Uninstall.exe' /SILENT || rc=$?
echo "uninstaller ended with exit code $rc"
echo "left in C:\Players\ORVU: $( [ -d "$dest" ] && find "$dest" -type f | wc -l || echo 0) files"
[ -d "$dest" ] && (cd "$dest" && find . -type f | sort | sed 's/^/  /')
if "$root/scripts/wine-run.sh" reg query "$uninstall_key" >/dev/null 2>&1; then
  echo "registry entry: still present"
else
  echo "registry entry: removed"
fi
echo "shortcuts left: $(find "$drive_c" -name '*.lnk' -newer "$work/sample.dat" | wc -l)"
echo "what the player's stand-ins were asked to do:"
sed 's/^/  /' "$work/standin.log" 2>/dev/null || true
