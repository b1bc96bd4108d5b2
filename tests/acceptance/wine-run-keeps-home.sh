#!/usr/bin/env bash
# scripts/wine-run.sh leaves the Linux home folder alone: a new prefix and a shortcut made in
# its Start menu add nothing to the desktop's application menus.
# Usage: wine-run-keeps-home.sh SETUP_EXE WORK_FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
setup=$1 work=$2
rm -rf "$work"
mkdir -p "$work/home"
export HOME="$work/home" WINEPREFIX="$work/prefix"
unset WINEDLLOVERRIDES
# The sample setup makes shortcuts on the desktop and in the Start menu.
"$root/scripts/wine-run.sh" "$setup" '/AUTO=C:\Players\ORVU' /SILENT >/dev/null 2>&1 || true
wineserver -w
[ -f "$WINEPREFIX/drive_c/Players/ORVU/ORVU.exe" ] || { echo "FAIL: the sample setup did not install"; exit 1; }
found=$(find "$HOME/.local/share/applications" "$HOME/.config/menus" -type f 2>/dev/null | head -n 5 || true)
wineserver -k 2>/dev/null || true
rm -rf "$work"
if [ -n "$found" ]; then
  echo "FAIL: Wine wrote menu entries into the home folder:"; echo "$found"; exit 1
fi
echo "1 passed, 0 failed"
