#!/usr/bin/env bash
# The sample setup's wizard driven as a user would (keyboard and mouse through xdotool on a
# virtual screen), each scenario in a fresh copy of one booted Wine prefix. The outcome is
# read from the disk, the registry and the record the stand-in programs keep.
#
#   run-scenarios.sh --setup SETUP.EXE --player ORVU.EXE --holder HOLD-FILE.EXE --work FOLDER GROUP...
#
# Groups:
#   install    interactive English install (language, welcome, licence gating Next, the
#              setup page with typing, the folder browser and the refused portable choice,
#              integration switches, final actions unticked), an update of it (update box,
#              locked edition, earlier choices kept, the player started by the final page),
#              and a portable install (the integration page skipped)
#   partner    Russian install with the partner page (downloader arguments for the ticked
#              boxes); /AUTO=<path> without /SILENT (progress and finish only, closes itself,
#              no partner offer)
#   locked     an update over a file held by another program: Retry, Ignore and Abort
#   cancel     closing the window during a run: the question (Cancel keeps the wizard, OK
#              cancels: no files copied, exit code 2)
#   uninstall  the uninstaller's restart from the temporary folder and each combination of
#              its two options
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
groups=()
while [ $# -gt 0 ]; do
  case $1 in
    --setup) setup=$2; shift ;;
    --player) player=$2; shift ;;
    --holder) holder=$2; shift ;;
    --work) work=$2; shift ;;
    --*) echo "run-scenarios: unknown argument $1" >&2; exit 2 ;;
    *) groups+=("$1") ;;
  esac
  shift
done
: "${setup:?--setup}" "${player:?--player}" "${holder:?--holder}" "${work:?--work}"
media=$(cd "$(dirname "$setup")" && pwd)
[ -f "$media/setup.dat" ] || { echo "run-scenarios: $media/setup.dat is missing; build the target setup" >&2; exit 1; }

# Without winemenubuilder, Wine mirrors no shortcut into the host's menus.
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LANG=en_US.UTF-8
# The stand-in player that the final page starts ends by itself soon.
export ORVU_STANDIN_LIFETIME=3000

fail() { echo "FAIL: $*"; exit 1; }
ok() { echo "ok: $*"; }
# check DESCRIPTION ACTUAL EXPECTED
check() { if [ "$2" = "$3" ]; then ok "$1: $2"; else fail "$1: got '$2', expected '$3'"; fi; }

# shellcheck source=wizard-driver.sh
. "$here/wizard-driver.sh"

mkdir -p "$work"
start_display
cleanup() {
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null
  stop_display
}
trap cleanup EXIT

# The Windows name of a Unix path (drive Z: is the Unix root).
winpath() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }

# Window geometry (client area): page area of ordinary pages from y 67, full-screen from 0.
readonly page_top=67
# Next and Back in the window's footer.
next_x=571 back_x=444 buttons_y=459

# boot_template: the prefix every scenario of this run starts from.
template="$work/template"
boot_template() {
  rm -rf "$work"/prefix-* "$template"
  export WINEPREFIX=$template
  wineboot -i >/dev/null 2>&1
  wineserver -w
  WINEPREFIX=
}

# new_prefix NAME [FROM]: a fresh copy of the template (or of the prefix FROM) for one
# scenario; its stand-in record starts empty.
new_prefix() {
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && { wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; }
  local from=${2:-$template}
  export WINEPREFIX="$work/prefix-$1"
  rm -rf "$WINEPREFIX"
  cp -a "$from" "$WINEPREFIX"
  standin_log="$work/standin-$1.log"
  rm -f "$standin_log"
  export ORVU_STANDIN_LOG
  ORVU_STANDIN_LOG=$(winpath "$standin_log")
  drive=$WINEPREFIX/drive_c
  echo "== $1"
}

# start_setup ARG...: the setup program from its build folder, in the background ($run).
start_setup() {
  (cd "$media" && exec wine "$media/setup.exe" "$@" >/dev/null 2>&1) &
  run=$!
}

# finish_run: waits for the program's end and prints its exit code ($rc).
finish_run() {
  wait_closed "$run"
  rc=0
  wait "$run" || rc=$?
  echo "exit code: $rc"
}

# silent_install FOLDER: an unattended installation into C:\FOLDER (FOLDER written with
# backslashes), for the scenarios that start from an installed copy.
silent_install() {
  (cd "$media" && wine "$media/setup.exe" "/AUTO=C:\\$1" /SILENT >/dev/null 2>&1)
  wineserver -w
  [ -f "$drive/${1//\\//}/ORVU.exe" ] || fail "the unattended installation into C:\\$1 left no ORVU.exe"
  ok "installed unattended into C:\\$1"
}

# Lines of the stand-in record (CR removed), or nothing.
record() { [ -f "$standin_log" ] && tr -d '\r' < "$standin_log" || true; }
record_has() { record | grep -qxF -- "$1"; }

# ini_value FILE SECTION KEY
ini_value() {
  local text
  if [ "$(head -c 2 "$1" | od -An -tx1 | tr -d ' ')" = fffe ]; then text=$(iconv -f UTF-16 -t UTF-8 < "$1")
  else text=$(cat "$1"); fi
  tr -d '\r' <<<"$text" | awk -v s="[$2]" -v k="$3" '
    /^\[/ { on = ($0 == s); next }
    on && index($0, k "=") == 1 { print substr($0, length(k) + 2); exit }'
}

uninstall_key_present() {
  wineserver -w
  grep -qi 'CurrentVersion\\\\Uninstall\\\\ORVU\]' "$WINEPREFIX/system.reg"
}

# ink WINDOW X Y W H: how many pixels of the rectangle are not white.
ink() {
  import -window "$1" -crop "$4x$5+$2+$3" -depth 8 txt:- 2>/dev/null | grep -v '^#' | grep -vc '#FFFFFF'
}

# red_pixels WINDOW X Y W H: pixels of the rectangle that are clearly red (error titles).
red_pixels() {
  import -window "$1" -crop "$4x$5+$2+$3" -depth 8 txt:- 2>/dev/null |
    awk -F'[(),]' '/^[0-9]/ { if ($3 > 180 && $4 < 90 && $5 < 90) n++ } END { print n + 0 }'
}

# page_is WINDOW PAGES INDEX DESCRIPTION: the step strip marks the page at INDEX current.
page_is() {
  local steps
  sleep 1
  steps=$(strip_steps "$1" "$2")
  check "$4 (completed steps of the strip)" "$steps" "$3"
}

next() { key "$1" Return; sleep 1; }
back() { click "$1" "$back_x" "$buttons_y"; sleep 0.5; }

# Through the language dialog, the welcome page and the licence (accepted).
to_setup_page() {
  choose_language "$1"
  form=$(window 640x480)
  next "$form"
  click "$form" 34 400
  next "$form"
}

# replace_path WINDOW TEXT: the destination edit's whole text replaced by typing.
replace_path() {
  click "$1" 300 $((page_top + 80))
  key "$1" End
  key "$1" shift+Home
  key "$1" BackSpace
  type_text "$1" "$2"
  sleep 0.5
}

# The final page's action boxes (full-screen page): "Start" and "Show what's new".
untick_final_actions() {
  click "$1" 218 128
  click "$1" 218 152
}

scenario_english() {
  new_prefix english
  start_setup
  choose_language en
  form=$(window 640x480)
  next "$form"
  # Six pages: welcome, licence, setup, integration, progress, finish.
  page_is "$form" 6 1 "the licence page follows the welcome page"
  # Both ways of pressing Next: Enter (the viewer has the focus) and the mouse.
  next "$form"
  click "$form" "$next_x" "$buttons_y"
  page_is "$form" 6 1 "Next does nothing while the licence is not accepted"
  click "$form" 34 400
  next "$form"
  page_is "$form" 6 2 "the accepted licence lets Next go to the setup page"

  # The default folder lies in Program Files: the portable choice is refused and the
  # integration page still follows.
  [ "$(ink "$form" 40 320 560 110)" -gt 50 ] || fail "no Program Files warning at the foot of the setup page"
  ok "the setup page warns about the Program Files folder"
  check "no update box without an installed copy (drawn pixels)" "$(ink "$form" 60 $((page_top + 100)) 17 17)" 0
  click "$form" 68 $((page_top + 170 + 8))
  next "$form"
  page_is "$form" 6 3 "portable refused inside Program Files: the integration page follows"
  back "$form"
  page_is "$form" 6 2 "Back returns to the setup page"

  # Browse opens the folder browser; Escape closes it and changes nothing.
  click "$form" 550 $((page_top + 80))
  local browser
  browser=$(other_window "$form" 15)
  [ -n "$browser" ] || fail "Browse opened no folder browser"
  ok "Browse opened the folder browser"
  key "$browser" Escape
  wait_hidden "$browser"
  is_visible "$form" || fail "closing the folder browser closed the wizard"
  ok "Escape closed the folder browser, the wizard stays"

  replace_path "$form" 'C:\Apps\ORVU'
  next "$form"
  page_is "$form" 6 3 "the integration page follows the setup page"
  # No desktop shortcut, no file associations.
  click "$form" 68 $((page_top + 70 + 8))
  click "$form" 68 $((page_top + 230 + 8))
  next "$form"
  wait_for_final_page "$form"
  untick_final_actions "$form"
  next "$form"
  finish_run
  check "exit code of a completed installation" "$rc" 0
  wineserver -w

  local dest="$drive/Apps/ORVU"
  for f in ORVU.exe Uninstall.exe Uninstall.dat ORVU.ini System/orvu_menu32.dll; do
    [ -f "$dest/$f" ] || fail "the typed folder lacks $f"
  done
  ok "installed into the typed folder C:\\Apps\\ORVU"
  uninstall_key_present || fail "no uninstall entry in the registry"
  ok "the uninstall entry is registered"
  check "ORVU.ini Integration/SCDesktop" "$(ini_value "$dest/ORVU.ini" Integration SCDesktop)" 0
  check "ORVU.ini Integration/AssociateWithFiles" "$(ini_value "$dest/ORVU.ini" Integration AssociateWithFiles)" 0
  check "ORVU.ini Integration/SCStartMenuGroup" "$(ini_value "$dest/ORVU.ini" Integration SCStartMenuGroup)" 1
  check "ORVU.ini System/UserMode" "$(ini_value "$dest/ORVU.ini" System UserMode)" 1
  record_has "ORVU.exe /REG=MENU" || fail "the player was not asked to register its menu"
  record_has "ORVU.exe /REG=I" || fail "the player was not asked to integrate"
  ok "the player registered its menu and its Windows integration"
  ! record | grep -q '/REG=R' || fail "file associations registered although unticked"
  ok "no file associations (unticked)"
  ! record_has "ORVU.exe started" || fail "the player was started although Start was unticked"
  ok "the player was not started (Start unticked)"
  ! record | grep -q '^downloader.exe' || fail "an English installation started the partner's downloader"
  ok "no partner downloader in an English installation"
  local links
  links=$(cd "$drive" && find . -iname '*.lnk' | sort)
  ! grep -qi 'Desktop/ORVU.lnk' <<<"$links" || fail "a desktop shortcut although unticked"
  grep -qi 'Programs/ORVU/ORVU.lnk' <<<"$links" || fail "no Start menu shortcut: $links"
  ok "Start menu shortcuts, no desktop shortcut"
}

scenario_update() {
  new_prefix update "$work/prefix-english"
  start_setup
  to_setup_page en
  page_is "$form" 6 2 "the setup page"
  # The page starts at the installed copy's folder, with its update box shown.
  [ "$(ink "$form" 60 $((page_top + 100)) 17 17)" -gt 30 ] || fail "no update box for the installed copy"
  ok "the update box is shown for the installed copy"
  # The edition of an updated copy is locked: portable stays refused.
  click "$form" 68 $((page_top + 170 + 8))
  next "$form"
  page_is "$form" 6 3 "edition locked in an update: the integration page follows"
  next "$form"
  wait_for_final_page "$form"
  # "Start" stays ticked; the history viewer is not wanted.
  click "$form" 218 152
  next "$form"
  finish_run
  check "exit code of an update" "$rc" 0
  sleep 2
  wineserver -w
  record_has "ORVU.exe started" || fail "the ticked Start did not start the player"
  ok "the ticked Start started the player"
  ! record | grep -q '/REG=R' || fail "the update forgot the earlier choice of no file associations"
  check "ORVU.ini Integration/SCDesktop after the update" "$(ini_value "$drive/Apps/ORVU/ORVU.ini" Integration SCDesktop)" 0
}

scenario_portable() {
  new_prefix portable
  start_setup
  to_setup_page en
  replace_path "$form" 'C:\Portable\ORVU'
  click "$form" 68 $((page_top + 170 + 8))
  next "$form"
  # Past the integration page: the progress page (or already the final one).
  local steps
  steps=$(strip_steps "$form" 6)
  if [ "$(pixel "$form" 20 300)" = "#FFFFFF" ]; then
    [ "$steps" -ge 4 ] || fail "portable: the page after the setup page is step $steps, not the progress page"
  fi
  ok "portable: the integration page is skipped"
  wait_for_final_page "$form"
  untick_final_actions "$form"
  next "$form"
  finish_run
  check "exit code of a portable installation" "$rc" 0
  wineserver -w
  local dest="$drive/Portable/ORVU"
  [ -f "$dest/ORVU.exe" ] || fail "portable: nothing installed in C:\\Portable\\ORVU"
  check "portable ORVU.ini System/UserMode" "$(ini_value "$dest/ORVU.ini" System UserMode)" 0
  ! record | grep -q '/REG=' || fail "portable: the player was asked to register: $(record)"
  ok "portable: nothing registered by the player"
  [ -z "$(cd "$drive" && find . -iname 'ORVU*.lnk')" ] || fail "portable: shortcuts were created"
  ok "portable: no shortcuts"
}

scenario_russian_partner() {
  new_prefix russian
  export LANG=ru_RU.UTF-8
  start_setup
  to_setup_page ru
  # Seven pages: welcome, licence, setup, partner, integration, progress, finish.
  next "$form"
  page_is "$form" 7 3 "the partner page follows the setup page"
  # Untick the partner's browser.
  click "$form" 68 $((page_top + 100 + 8))
  next "$form"
  page_is "$form" 7 4 "the integration page follows the partner page"
  next "$form"
  wait_for_final_page "$form"
  untick_final_actions "$form"
  next "$form"
  finish_run
  check "exit code of the Russian installation" "$rc" 0
  sleep 2
  wineserver -w
  local calls
  calls=$(record | grep '^downloader.exe' || true)
  check "downloader arguments without the browser" "$calls" \
    'downloader.exe --partner orvu-bm --distr /passive /msicl " YABM=y YAHOMEPAGE=y YAQSEARCH=y "'
  export LANG=en_US.UTF-8
}

scenario_auto() {
  new_prefix auto
  export LANG=ru_RU.UTF-8
  start_setup '/AUTO=C:\Auto\ORVU'
  form=$(window 640x480)
  # The first page is the progress page (white where the welcome and final pages have their
  # picture). A quick run may be on its final page already, or over with the window gone:
  # then a later look finds the window gone, never a welcome page.
  local look seen=""
  for _ in $(seq 1 20); do
    look=$(pixel "$form" 20 300 || true)
    if [ -z "$look" ] || [ "$look" = "#FFFFFF" ]; then seen=yes; break; fi
    sleep 0.25
  done
  [ -n "$seen" ] || fail "/AUTO: the first page is not the progress page"
  # Without errors the window closes by itself.
  for _ in $(seq 1 120); do kill -0 "$run" 2>/dev/null || break; sleep 0.5; done
  kill -0 "$run" 2>/dev/null && fail "/AUTO: the window did not close by itself"
  rc=0
  wait "$run" || rc=$?
  echo "exit code: $rc"
  check "exit code of /AUTO" "$rc" 0
  ok "/AUTO: the window closed by itself"
  wineserver -w
  [ -f "$drive/Auto/ORVU/ORVU.exe" ] || fail "/AUTO: nothing installed"
  ! record | grep -q '^downloader.exe' || fail "/AUTO started the partner's downloader"
  ok "/AUTO: installed, no partner offer"
  export LANG=en_US.UTF-8
}

# The installed copy of the locked scenarios: Readme.txt changed, so that the update must
# write it, and held by another program.
installed=$work/prefix-installed
prepare_installed() {
  new_prefix installed
  silent_install 'Locked\ORVU'
  wineserver -k 2>/dev/null
  wineserver -w
}

# locked ANSWER: the update over the held Readme.txt, answered with Abort, Retry or Ignore.
scenario_locked() {
  local answer=$1 x
  new_prefix "locked-$answer" "$installed"
  local dest="$drive/Locked/ORVU" release="$work/release-$answer"
  rm -f "$release"
  printf 'changed by the user\r\n' >> "$dest/Readme.txt"
  local changed
  changed=$(md5sum < "$dest/Readme.txt")
  wine "$holder" 'C:\Locked\ORVU\Readme.txt' "$(winpath "$release")" > "$work/hold-$answer.out" 2>&1 &
  local hold=$!
  for _ in $(seq 1 40); do grep -q held "$work/hold-$answer.out" 2>/dev/null && break; sleep 0.5; done
  grep -q held "$work/hold-$answer.out" || fail "the file could not be held: $(cat "$work/hold-$answer.out")"
  start_setup '/AUTO=C:\Locked\ORVU'
  form=$(window 640x480)
  local question
  question=$(other_window "$form" 60)
  [ -n "$question" ] || fail "no question about the held file"
  local height
  height=$(xdotool getwindowgeometry "$question" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\)/\1/p')
  ok "the question about the held file appeared"
  case $answer in
    retry)
      touch "$release"
      wait "$hold"
      x=281 ;;
    ignore) x=379 ;;
    abort) x=183 ;;
  esac
  click "$question" "$x" $((height - 28))
  if [ "$answer" = abort ]; then
    wait_for_final_page "$form"
    [ "$(red_pixels "$form" 210 22 400 30)" -gt 20 ] || fail "Abort: the final page shows no error title"
    ok "Abort: the final page shows the error"
    next "$form"
  fi
  finish_run
  if [ "$answer" = abort ]; then check "exit code after abort (errors logged)" "$rc" 1
  else check "exit code after $answer" "$rc" 0; fi
  touch "$release"
  wait "$hold" 2>/dev/null
  wineserver -w
  local now
  now=$(md5sum < "$dest/Readme.txt")
  case $answer in
    retry) [ "$now" != "$changed" ] || fail "Retry: Readme.txt was not written"
           ok "Retry after the release wrote the file" ;;
    ignore) [ "$now" = "$changed" ] || fail "Ignore: Readme.txt was written"
            [ -f "$dest/ORVU.ini" ] || fail "Ignore: the run did not continue"
            ok "Ignore skipped the file and the run went on" ;;
    abort) [ "$now" = "$changed" ] || fail "Abort: Readme.txt was written"
           ok "Abort ended the run, the held file untouched" ;;
  esac
}

scenario_cancel() {
  new_prefix cancel
  # A player that will not close keeps the first action of the run busy for 12 seconds.
  ORVU_STANDIN_IGNORE_CLOSE=1 ORVU_STANDIN_LIFETIME=12000 wine "$player" >/dev/null 2>&1 &
  for _ in $(seq 1 40); do record_has "ORVU.exe started" && break; sleep 0.5; done
  start_setup '/AUTO=C:\Cancel\ORVU' '/LOG=C:\cancel.log'
  form=$(window 640x480)
  sleep 1
  local question
  # Cancel in the question keeps the wizard and its run.
  key "$form" alt+F4
  question=$(other_window "$form" 15)
  [ -n "$question" ] || fail "closing the window during the run asked nothing"
  ok "closing during the run asks first"
  key "$question" Escape
  wait_hidden "$question"
  is_visible "$form" || fail "Cancel in the question closed the wizard"
  ok "Cancel in the question keeps the wizard"
  # OK (Cancel is the default button) cancels the run, which stops waiting for the player
  # (up to 30 s otherwise) within a second; the window closes when the run has stopped.
  key "$form" alt+F4
  question=$(other_window "$form" 15)
  [ -n "$question" ] || fail "the second close asked nothing"
  key "$question" shift+Tab
  local cancelled=$(date +%s%N)
  key "$question" space
  for _ in $(seq 1 600); do kill -0 "$run" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$run" 2>/dev/null && fail "the cancelled wizard did not end"
  local ended=$(( ($(date +%s%N) - cancelled) / 1000000 ))
  echo "the wizard ended $ended ms after the cancel was pressed (Wine without a window manager"
  echo "waits up to 2 s for each window it hides); from its log:"
  tr -d '\r' < "$drive/cancel.log" | grep -E 'Cancel requested|Run cancelled|Exit code' | sed 's/^/   /'
  local requested cancelled_at
  requested=$(tr -d '\r' < "$drive/cancel.log" | sed -n 's/^.* \([0-9:.]*\) \[[0-9]*\] Cancel requested$/\1/p')
  cancelled_at=$(tr -d '\r' < "$drive/cancel.log" | sed -n 's/^.* \([0-9:.]*\) \[[0-9]*\] Run cancelled$/\1/p')
  if [ -n "$requested" ] && [ -n "$cancelled_at" ]; then
    local latency=$(( $(date -d "$cancelled_at" +%s%3N) - $(date -d "$requested" +%s%3N) ))
    echo "the run stopped $latency ms after the cancel reached it"
    [ "$latency" -lt 2000 ] || fail "the run took $latency ms to stop after the cancel"
  else
    fail "the log does not show the cancel and the run's end"
  fi
  [ "$ended" -lt 10000 ] || fail "the cancelled wizard took $ended ms to end"
  rc=0
  wait "$run" || rc=$?
  echo "exit code: $rc"
  check "exit code of a cancelled run" "$rc" 2
  record_has "ORVU.exe close ignored" || fail "the run never asked the player to close"
  wineserver -w
  [ ! -f "$drive/Cancel/ORVU/ORVU.exe" ] || fail "the cancelled run still copied the player"
  ! uninstall_key_present || fail "the cancelled run registered an uninstall entry"
  ok "the cancelled run stopped before copying files"
}

# uninstall BACKUPS CONTENT: the uninstaller with the two options ticked (1) or not (0).
scenario_uninstall() {
  local backups=$1 content=$2
  new_prefix "uninstall-$backups$content" "$installed"
  local dest="$drive/Locked/ORVU" user appdata
  for user in "$drive"/users/*; do [ "${user##*/}" = Public ] || break; done
  user=${user##*/}
  appdata="$drive/users/$user/AppData/Roaming"
  [ -d "$appdata" ] || appdata="$drive/users/$user/Application Data"
  mkdir -p "$dest/!Backup" "$dest/Profile" "$appdata/ORVU"
  echo backup > "$dest/!Backup/ORVU-4.11.zip"
  echo settings > "$dest/Profile/Settings.ini"
  echo settings > "$appdata/ORVU/Settings.ini"
  (cd "$dest" && wine "$dest/Uninstall.exe" >/dev/null 2>&1)
  echo "exit code of the uninstaller in the installation folder: $?"
  choose_language en
  form=$(window 640x480)
  ls "$drive"/users/*/Temp/Uninstall.exe >/dev/null 2>&1 ||
    ls "$drive"/users/*/AppData/Local/Temp/Uninstall.exe >/dev/null 2>&1 ||
    fail "no copy of the uninstaller in the temporary folder"
  ok "the uninstaller restarted from the temporary folder"
  [ "$backups" = 1 ] && click "$form" 52 $((page_top + 40 + 8))
  [ "$content" = 1 ] && click "$form" 52 $((page_top + 65 + 8))
  next "$form"
  wait_for_final_page "$form"
  [ "$(red_pixels "$form" 210 22 400 30)" -eq 0 ] || fail "the uninstall ended with errors"
  next "$form"
  wait_hidden "$form"
  timeout 60 wineserver -w || wineserver -k
  [ ! -f "$dest/ORVU.exe" ] || fail "ORVU.exe is still installed"
  ! uninstall_key_present || fail "the uninstall entry is still registered"
  record_has "ORVU.exe /REG=UALL" || fail "the player was not asked to unregister"
  ok "files, the uninstall entry and the player's registrations removed"
  local stays
  stays="backups=$([ -f "$dest/!Backup/ORVU-4.11.zip" ] && echo kept || echo removed)"
  stays+=" portable-profile=$([ -f "$dest/Profile/Settings.ini" ] && echo kept || echo removed)"
  stays+=" user-profile=$([ -f "$appdata/ORVU/Settings.ini" ] && echo kept || echo removed)"
  stays+=" folder=$([ -d "$dest" ] && echo kept || echo removed)"
  local want
  case $backups$content in
    00) want="backups=kept portable-profile=kept user-profile=kept folder=kept" ;;
    10) want="backups=removed portable-profile=kept user-profile=kept folder=kept" ;;
    01) want="backups=kept portable-profile=removed user-profile=removed folder=kept" ;;
    11) want="backups=removed portable-profile=removed user-profile=removed folder=removed" ;;
  esac
  check "what remains with backups=$backups content=$content" "$stays" "$want"
}

failed=0
run_scenario() {
  local started=$SECONDS
  ( "$@" ) || failed=$((failed + 1))
  # The scenario's programs, whatever state it ended in.
  local p
  for p in "$work"/prefix-*; do WINEPREFIX=$p wineserver -k 2>/dev/null; done
  echo "-- $* took $((SECONDS - started)) s"
}

boot_template
for group in "${groups[@]}"; do
  case $group in
    install)
      run_scenario scenario_english
      if [ -d "$work/prefix-english/drive_c/Apps/ORVU" ]; then run_scenario scenario_update
      else echo "FAIL: update skipped, the installation it updates failed"; failed=$((failed + 1)); fi
      run_scenario scenario_portable ;;
    partner)
      run_scenario scenario_russian_partner
      run_scenario scenario_auto ;;
    locked)
      ( prepare_installed ) || { echo "FAIL: the installed copy could not be made"; exit 1; }
      for answer in retry ignore abort; do run_scenario scenario_locked "$answer"; done ;;
    cancel)
      run_scenario scenario_cancel ;;
    uninstall)
      ( prepare_installed ) || { echo "FAIL: the installed copy could not be made"; exit 1; }
      for combination in "0 0" "1 0" "0 1" "1 1"; do
        # shellcheck disable=SC2086
        run_scenario scenario_uninstall $combination
      done ;;
    *) echo "run-scenarios: unknown group $group" >&2; exit 2 ;;
  esac
done
[ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
echo "run-scenarios: ${groups[*]}: $failed scenario(s) failed"
[ "$failed" -eq 0 ]
