# shellcheck shell=bash
# Drives the setup program's wizard on a virtual screen with xdotool, as a user would.
# Sourced by scripts/wizard-tour.sh and tests/wizard/run-scenarios.sh. The caller may
# define fail() before sourcing to change how a failed wait is reported.

# The X class of the setup program's windows and of the uninstaller's.
classes='^(setup|uninstall)\.exe$'

declare -F fail >/dev/null || fail() { echo "wizard: $*" >&2; exit 1; }

# start_display: a private virtual screen for the whole run (stopped by stop_display).
start_display() {
  local n
  for _ in 1 2 3 4 5; do
    n=$((300 + RANDOM % 3000))
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    sleep 1
    if kill -0 "$xvfb_pid" 2>/dev/null; then
      export DISPLAY=":$n"
      return 0
    fi
  done
  fail "no virtual screen could be started"
}

stop_display() { [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true; }

# window SIZE [SECONDS]: the setup program's visible window of client size SIZE (titles in
# other scripts than Latin do not survive the virtual screen's C locale), waiting for it.
window() {
  local id tries=$((${2:-60} * 2))
  for _ in $(seq 1 "$tries"); do
    for id in $(xdotool search --onlyvisible --class "$classes" 2>/dev/null); do
      xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Geometry: $1\$" && { echo "$id"; return 0; }
    done
    sleep 0.5
  done
  fail "no $1 window appeared"
}

# other_window WINDOW [SECONDS]: a visible window of the program other than WINDOW (a
# question or a dialog it opened), waiting for it; prints nothing when none appears.
other_window() {
  local id tries=$((${2:-10} * 2))
  for _ in $(seq 1 "$tries"); do
    id=$(xdotool search --onlyvisible --class "$classes" 2>/dev/null | grep -vx "$1" | tail -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.5
  done
}

# is_visible WINDOW: whether the window is still shown.
is_visible() { xdotool search --onlyvisible --class "$classes" 2>/dev/null | grep -qx "$1"; }

# shot WINDOW FILE: the window's picture once it has been drawn.
shot() {
  sleep 1.5
  import -window "$1" "$2"
  echo "wizard: $2"
}

# The colour of one pixel of the window, as #RRGGBB.
pixel() { import -window "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -1; }

key() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key --clearmodifiers "$2"
}

# type_text WINDOW TEXT: types TEXT into the control that has the focus.
type_text() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool type --delay 40 --clearmodifiers "$2"
  sleep 0.3
}

click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.5
}

# choose_language LANG [SHOT_FILE]: the language dialog preselects the user's language
# (English where the system has no Russian locale); the arrow keys move to the wanted
# language, Enter takes it.
choose_language() {
  local dialog
  dialog=$(window 220x75)
  [ "$1" = ru ] && key "$dialog" End
  [ "$1" = en ] && key "$dialog" Home
  [ -n "${2:-}" ] && shot "$dialog" "$2"
  key "$dialog" Return
}

# wait_for_final_page WINDOW: the final pages have the wizard's picture at their left,
# where the progress pages are white.
wait_for_final_page() {
  for _ in $(seq 1 480); do
    [ "$(pixel "$1" 20 300)" != "#FFFFFF" ] && return 0
    sleep 0.5
  done
  fail "the run did not reach the final page"
}

# wait_closed PID: the wizard's process ends once Finish is pressed.
wait_closed() {
  for _ in $(seq 1 60); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.5
  done
  fail "the wizard did not close"
}

# wait_hidden WINDOW: the window goes away.
wait_hidden() {
  for _ in $(seq 1 60); do
    is_visible "$1" || return 0
    sleep 0.5
  done
  fail "the window did not close"
}

# strip_steps WINDOW PAGES: how many steps of the window's step strip are completed, for a
# page list of PAGES pages. The strip (below the header) is solid orange up to the current
# step and dashed over it: a completed step is orange in the gaps of the dashes too.
strip_steps() {
  local part=$((636 / ($2 - 1))) n=0
  while [ $n -lt $(($2 - 1)) ]; do
    [ "$(pixel "$1" $((2 + n * part + 4)) 58)" = "#DC8628" ] || break
    n=$((n + 1))
  done
  echo $n
}
