#!/usr/bin/env bash
# Unattended runs of the sample setup with /SILENT /NOPROMPT under Wine, as a deployment
# tool starts them: nothing may wait for a person, each run ends in bounded time with its
# exit code and its report on the standard error output. Every figure that a check uses is
# printed.
#
#   run-unattended.sh --setup SETUP.EXE --holder HOLD-FILE.EXE --work FOLDER
#
# Scenarios: install; an uninstall while a player that does not close runs (exit code 1,
# nothing removed); a file in use during an update (exit code 1 after the retries, the file
# named); a damaged data file (exit code 3); a read-only destination drive (exit code 1, the
# folder named; needs root for the mount); the uninstaller, which returns with the removal's
# exit code 0 when only its own file is left, and whose folder is gone a moment later.
set -uo pipefail
args=("$@")
while [ $# -gt 0 ]; do
  case $1 in
    --setup) setup=$2 ;;
    --holder) holder=$2 ;;
    --work) work=$2 ;;
    *) echo "run-unattended: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
: "${setup:?--setup}" "${holder:?--holder}" "${work:?--work}"

# The stand-in player shows a window: one virtual screen for the whole run.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -n $((100 + RANDOM % 5000)) -s "-screen 0 1024x768x24" bash "$0" "${args[@]}"
fi

export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEPREFIX="$work/prefix"
passed=0
failed=0
mounted=""

ok() { echo "ok: $*"; passed=$((passed + 1)); }
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
check() {
  if [ "$2" = "$3" ]; then ok "$1: $2"; else fail "$1: got '$2', expected '$3'"; fi
}
# check_contains DESCRIPTION TEXT PART
check_contains() {
  case $2 in *"$3"*) ok "$1" ;; *) fail "$1: '$3' not in '$2'" ;; esac
}

cleanup() {
  [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null
  [ -n "$mounted" ] && { umount "$mounted" 2>/dev/null || umount -l "$mounted" 2>/dev/null; }
}
trap cleanup EXIT

winpath() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }

# Runs the program with the rest as switches; sets rc, err (its standard error output) and
# ms. A run that waits (a dialog nobody closes) is ended after 3 minutes and fails.
run() {
  local start=$(date +%s%N)
  timeout 180 wine "$@" >/dev/null 2>"$work/stderr.txt"
  rc=$?
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  # Without Wine's own notes (a drive whose label it cannot read).
  err=$(tr -d '\r' < "$work/stderr.txt" | grep -v '^wine: ')
  echo "   $(basename "$1") ${*:2}: exit code $rc after $ms ms"
  [ -n "$err" ] && echo "$err" | sed 's/^/   stderr: /'
  if [ $rc = 124 ]; then
    fail "still running after 180 s: $*"
    wineserver -k
  fi
}

rm -rf "$work"
media="$work/media"
mkdir -p "$media"
cp "$setup" "$media/setup.exe"
cp "${setup%.exe}.dat" "$media/setup.dat"
export ORVU_STANDIN_LOG
ORVU_STANDIN_LOG=$(winpath "$work/standin.log")

echo "== booting the prefix"
wineboot -i >/dev/null 2>&1
wine cmd /c exit >/dev/null 2>&1
wineserver -w
# The users' folders that a new prefix links to the Linux home folder become plain folders:
# no run may write into the home folder.
find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type l | while read -r link; do rm -f "$link" && mkdir -p "$link"; done
dest="$WINEPREFIX/drive_c/Unattended"

echo
echo "== install"
run "$media/setup.exe" '/AUTO=C:\Unattended' /SILENT /NOPROMPT
check "install: exit code" "$rc" 0
check "install: standard error output" "$err" ""
installed=$(cd "$dest" && find . -type f | wc -l)
echo "   $installed files installed"

echo
echo "== uninstall while a player that does not close runs"
ORVU_STANDIN_IGNORE_CLOSE=1 ORVU_STANDIN_LIFETIME=170000 wine "$dest/ORVU.exe" >/dev/null 2>&1 &
player=$!
for _ in $(seq 1 300); do grep -q "ORVU.exe started" "$work/standin.log" 2>/dev/null && break; sleep 0.1; done
run "$dest/Uninstall.exe" /SILENT /NOPROMPT
check "uninstall with the player running: exit code" "$rc" 1
# The report is the copy's, on the copy's own standard error output: the exit code is what
# reaches the caller.
check "close requests the player got" "$(grep -c 'ORVU.exe close ignored' "$work/standin.log")" 1
[ "$ms" -lt 120000 ] && ok "ended in bounded time ($ms ms)" || fail "took $ms ms"
check "files left" "$(cd "$dest" && find . -type f | wc -l)" "$installed"
kill "$player" 2>/dev/null
wine taskkill /f /im ORVU.exe >/dev/null 2>&1
wait "$player" 2>/dev/null

echo
echo "== update with a file in use"
held="$dest/Readme.txt"
printf 'CHANGED BY THE USER' > "$held"
wine "$holder" "$(winpath "$held")" "$(winpath "$work/release")" >/dev/null 2>&1 &
holding=$!
sleep 2
run "$media/setup.exe" '/AUTO=C:\Unattended' /SILENT /NOPROMPT
touch "$work/release"
wait "$holding" 2>/dev/null
rm -f "$work/release"
check "update with a file in use: exit code" "$rc" 1
check_contains "the report names the file" "$err" 'C:\Unattended\Readme.txt'
[ "$ms" -ge 30000 ] && [ "$ms" -lt 120000 ] && ok "tried again for the bounded time ($ms ms)" || fail "took $ms ms"
run "$media/setup.exe" '/AUTO=C:\Unattended' /SILENT /NOPROMPT
check "the same update once the file is free: exit code" "$rc" 0

echo
echo "== damaged data file"
mkdir -p "$work/damaged"
cp "$media/setup.exe" "$media/setup.dat" "$work/damaged/"
size=$(stat -c %s "$work/damaged/setup.dat")
printf '\xA5' | dd of="$work/damaged/setup.dat" bs=1 seek=$((size / 2)) conv=notrunc status=none
run "$work/damaged/setup.exe" '/AUTO=C:\Unattended' /SILENT /NOPROMPT
check "damaged data file: exit code" "$rc" 3
check_contains "the report says so" "$err" "Package was corrupted"

echo
echo "== read-only destination"
if [ "$(id -u)" != 0 ]; then
  echo "skipped: mounting a read-only drive needs root"
else
  # As drive X: (an unquoted value ends at a "-", which the work folder's path may hold).
  mkdir -p "$work/ro"
  if mount -t tmpfs -o size=1m,ro tmpfs "$work/ro"; then
    mounted="$work/ro"
    ln -s "$work/ro" "$WINEPREFIX/dosdevices/x:"
    run "$media/setup.exe" '/AUTO=X:\ORVU' /SILENT /NOPROMPT
    check "read-only destination: exit code" "$rc" 1
    check_contains "the report names the folder" "$err" 'X:\ORVU'
    rm -f "$WINEPREFIX/dosdevices/x:"
    umount "$work/ro" && mounted=""
  else
    fail "cannot mount a read-only drive"
  fi
fi

echo
echo "== the uninstaller waits for the removal"
run "$dest/Uninstall.exe" /SILENT /NOPROMPT /REMOVEBACKUPS /REMOVECONTENT
check "uninstall: exit code" "$rc" 0
# At most the waiting uninstaller's own file, which its copy deletes once it has ended.
left=$( [ -d "$dest" ] && (cd "$dest" && find . -mindepth 1 -printf '%P ') )
case $left in "" | "Uninstall.exe ") ok "left when the uninstaller returned: '$left'" ;;
  *) fail "left when the uninstaller returned: '$left'" ;; esac
gone=""
for i in $(seq 1 50); do [ -d "$dest" ] || { gone=$((i * 100)); break; }; sleep 0.1; done
[ -n "$gone" ] && ok "the folder was gone within $gone ms" || fail "the folder is still there after 5 s"
wineserver -w

echo
echo "unattended runs: $passed passed, $failed failed"
[ "$failed" = 0 ] && rm -rf "$work"
[ "$failed" = 0 ]
