#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's own prefix (never the user's),
# creating the prefix on first use. CTest uses it as the cross-compiling emulator.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# Without Wine's menu builder no shortcut made in the prefix reaches the desktop's menus in
# the Linux home folder (~/.local/share/applications, ~/.config/menus).
case "$WINEDLLOVERRIDES" in
  *winemenubuilder*) ;;
  *) WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d" ;;
esac
export WINEARCH=win32
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi
# A new prefix links Desktop, Documents, Downloads, Music, Pictures, Videos and Templates to
# the Linux home folder: nothing run here may write there, so they become plain folders.
find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type l 2>/dev/null | while read -r link; do
  rm -f "$link" && mkdir -p "$link"
done
# ORVU_WINE_WAIT=1 also waits for every process the program started in the prefix (the
# uninstaller restarts itself from the temporary folder and ends at once).
run=(wine "$@")
if [ "${ORVU_WINE_WAIT:-0}" = 1 ]; then
  run=(sh -c 'wine "$@"; rc=$?; wineserver -w; exit $rc' wine-run "$@")
fi
# Windows need an X display; without one, run on a private virtual screen.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  # A random first display number keeps parallel runs from racing for the same one.
  exec xvfb-run -a -n $((100 + RANDOM % 5000)) -s "-screen 0 1024x768x24" "${run[@]}"
fi
exec "${run[@]}"
