#!/usr/bin/env bash
# Walks through the sample setup's wizard in English and in Russian, as a user would, on a
# virtual screen and in a fresh Wine prefix per language; saves a picture of every page to
# docs/images/wizard/<lang>-<nn>-<page>.png and checks what the installation left behind.
#   scripts/wizard-tour.sh [WINDOWS_BUILD_DIR] [LANG...]   (default: build/windows, en ru)
# ORVU_SHOTS_DIR puts the pictures elsewhere (the test run keeps them in its build folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/windows}" && pwd)
shift || true
langs=("$@")
[ ${#langs[@]} -gt 0 ] || langs=(en ru)
setup="$build/engine/setup.exe"
[ -f "$setup" ] && [ -f "$build/engine/setup.dat" ] ||
  { echo "wizard-tour: $setup or its setup.dat is missing; build the target setup" >&2; exit 1; }
shots="${ORVU_SHOTS_DIR:-$root/docs/images/wizard}"
work="$build/wizard-tour"
mkdir -p "$shots" "$work"


export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEARCH=win32
fail() { echo "wizard-tour: $*" >&2; exit 1; }
# shellcheck source=tests/wizard/wizard-driver.sh
. "$root/tests/wizard/wizard-driver.sh"

# tour_shot WINDOW LANG NUMBER NAME: the window's picture as <lang>-<nn>-<name>.png.
tour_shot() { shot "$1" "$shots/$2-$3-$4.png"; }

start_display
cleanup() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 || true
  stop_display
}
trap cleanup EXIT

number() { printf %02d "$1"; }

tour() {
  local lang=$1 locale
  case "$lang" in
    en) locale=en_US.UTF-8 ;;
    ru) locale=ru_RU.UTF-8 ;;
    *) fail "unknown language $lang" ;;
  esac
  export WINEPREFIX="$work/prefix-$lang" LANG=$locale
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
  rm -f "$shots/$lang"-*.png
  local dest="$WINEPREFIX/drive_c/Program Files/ORVU" form n=1 run

  # ---- installation
  (cd "$build/engine" && wine "$setup" >/dev/null 2>&1) &
  run=$!
  choose_language "$lang" "$shots/$lang-00-language.png"
  form=$(window 640x480)
  local pages=(welcome license setup)
  [ "$lang" = ru ] && pages+=(partner)
  pages+=(integration)
  for page in "${pages[@]}"; do
    tour_shot "$form" "$lang" "$(number $n)" "$page"
    n=$((n + 1))
    if [ "$page" = welcome ]; then
      # Leaving before the end asks first; Cancel keeps the wizard.
      key "$form" alt+F4
      local question=""
      for _ in $(seq 1 20); do
        question=$(xdotool search --onlyvisible --class "$classes" 2>/dev/null | grep -vx "$form" | tail -1 || true)
        [ -n "$question" ] && break
        sleep 0.5
      done
      [ -n "$question" ] || fail "$lang: no close question"
      tour_shot "$question" "$lang" "$(number $n)" close-question
      n=$((n + 1))
      key "$question" Escape
      sleep 1
      xdotool search --onlyvisible --class "$classes" | grep -qx "$form" || fail "$lang: Cancel closed the wizard"
    fi
    # The licence must be accepted: its check box lies at the foot of the page.
    [ "$page" = license ] && click "$form" 34 400
    key "$form" Return
  done
  sleep 0.3
  import -window "$form" "$shots/$lang-$(number $n)-install.png"
  n=$((n + 1))
  wait_for_final_page "$form"
  tour_shot "$form" "$lang" "$(number $n)" finish
  n=$((n + 1))
  key "$form" Return
  wait_closed "$run"
  wineserver -k >/dev/null 2>&1 || true  # the player the final actions started

  for f in ORVU.exe Uninstall.exe Uninstall.dat; do
    [ -f "$dest/$f" ] || fail "$lang: $dest/$f is missing"
  done
  grep -qi 'CurrentVersion\\\\Uninstall\\\\ORVU\]' "$WINEPREFIX/system.reg" ||
    fail "$lang: no uninstall entry in the registry"
  echo "wizard-tour: $lang: installed into $dest with its uninstall entry"

  # ---- uninstallation: the uninstaller restarts itself from the temporary folder
  (cd "$dest" && wine "$dest/Uninstall.exe" >/dev/null 2>&1) &
  choose_language "$lang"
  form=$(window 640x480)
  tour_shot "$form" "$lang" "$(number $n)" uninstall-options
  n=$((n + 1))
  key "$form" Return
  sleep 0.3
  import -window "$form" "$shots/$lang-$(number $n)-uninstall.png"
  n=$((n + 1))
  wait_for_final_page "$form"
  tour_shot "$form" "$lang" "$(number $n)" uninstall-finish
  key "$form" Return
  for _ in $(seq 1 60); do
    xdotool search --onlyvisible --class "$classes" 2>/dev/null | grep -qx "$form" || break
    sleep 0.5
  done
  timeout 60 wineserver -w || wineserver -k >/dev/null 2>&1 || true

  [ ! -f "$dest/ORVU.exe" ] || fail "$lang: $dest/ORVU.exe is still there"
  ! grep -qi 'CurrentVersion\\\\Uninstall\\\\ORVU\]' "$WINEPREFIX/system.reg" ||
    fail "$lang: the uninstall entry is still in the registry"
  echo "wizard-tour: $lang: uninstalled from $dest"
}

# The error dialog: the program without its data file reports it and ends when the dialog
# is closed with Enter. The program lies where a user's download would, so that the picture
# shows that folder and not the build machine's.
error_dialog() {
  local lang=$1 media="$WINEPREFIX/drive_c/Downloads"
  rm -rf "$media"
  mkdir -p "$media"
  cp "$setup" "$media/setup.exe"
  local rc=0
  (cd "$media" && wine "$media/setup.exe" >/dev/null 2>&1) &
  local run=$!
  local dialog
  dialog=$(window 378x142)
  tour_shot "$dialog" "$lang" 99 error
  key "$dialog" Return
  wait "$run" || rc=$?
  [ "$rc" -ne 0 ] || fail "the program without its data file ended with 0"
  wineserver -k >/dev/null 2>&1 || true
  echo "wizard-tour: the error dialog closed, exit code $rc"
}

for lang in "${langs[@]}"; do tour "$lang"; done
error_dialog "${langs[0]}"
