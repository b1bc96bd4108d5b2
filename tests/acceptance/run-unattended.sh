#!/usr/bin/env bash
# Unattended runs of the sample setup with /SILENT /NOPROMPT under Wine, as a deployment
# tool starts them: nothing may wait for a person, each run ends in bounded time with its
# exit code and its report on the standard error output. Every figure that a check uses is
# printed.
#
#   run-unattended.sh --setup SETUP.EXE --holder HOLD-FILE.EXE --work FOLDER
#
# Each run writes a log (/LOG), which is checked against what landed. Scenarios: install; an uninstall while a player that does not close runs (exit code 1,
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
# The Windows path of a file on the prefix's drive C: and back.
cpath() { local p=${1#"$WINEPREFIX/drive_c"}; p=${p//\//\\}; printf 'C:%s' "$p"; }
unixpath() { local p=${1#C:}; printf '%s/drive_c%s' "$WINEPREFIX" "${p//\\//}"; }

# The log's lines without their stamps ("2026-12-13 07:50:01.123 [1234] "); every line must
# have one.
log_lines() {
  local stamp='^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} \[[0-9]+\] '
  local bad
  bad=$(sed -e '1s/^\xEF\xBB\xBF//' -e 's/\r$//' "$1" | grep -Evc "$stamp")
  [ "$bad" = 0 ] || fail "$bad lines of $1 without a time"
  sed -E -e '1s/^\xEF\xBB\xBF//' -e 's/\r$//' -e "s/$stamp//" "$1"
}
# The processes that wrote the log, in the order of their first line.
log_processes() { sed -E -n 's/^[^[]*\[([0-9]+)\] .*/\1/p' "$1" | awk '!seen[$0]++'; }
# check_log DESCRIPTION LOG-FILE LINE: the log holds the line.
check_log() {
  # grep reads to the end: with pipefail, one that stops at the first match fails the pipe.
  if log_lines "$2" | grep -Fx -- "$3" >/dev/null; then ok "$1"; else fail "$1: no line '$3' in $2"; fi
}
# check_log_part DESCRIPTION LOG-FILE TEXT: a line of the log holds the text.
check_log_part() {
  if log_lines "$2" | grep -F -- "$3" >/dev/null; then ok "$1"; else fail "$1: no line with '$3' in $2"; fi
}
# The log of the newest run started with /LOG alone, in the temporary folder.
newest_temp_log() { ls -t "$WINEPREFIX"/drive_c/users/*/Temp/*.log 2>/dev/null | head -1; }

# Every file an install put on drive C: has its line in the log ("File written",
# "File kept (identical)", "Shortcut written"), and every such line names a file that is
# there; every value of the uninstall entry has its "Registry value written" line; each
# action that began ended. MARKER is a file older than the run.
check_install_log() {
  local log=$1 marker=$2
  local landed logged
  # -cnewer: a copied file (the uninstaller) keeps its source's time of change.
  landed=$(find "$WINEPREFIX/drive_c" -cnewer "$marker" -type f ! -path "$log" | while read -r f; do cpath "$f"; echo; done | sort)
  logged=$(log_lines "$log" | sed -n -E -e 's/^File (written|kept \(identical\)): //p' -e 's/^Shortcut written: (.*) -> .*/\1/p' | sort -u)
  if [ "$landed" = "$logged" ]; then
    ok "every file that landed is in the log, and only those ($(wc -l <<<"$landed") files)"
  else
    fail "files that landed and files in the log differ:"
    diff <(echo "$landed") <(echo "$logged") | sed 's/^/   /'
  fi
  local key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ORVU' values=0 name type data
  while read -r name type data; do
    [ "$type" = REG_DWORD ] && data=$((data))
    check_log "registry value $name in the log" "$log" "Registry value written: $key\\$name = $data"
    values=$((values + 1))
  done < <(wine reg query "$key" 2>/dev/null | tr -d '\r' | grep -E '^ +[^ ]+ +REG_')
  [ "$values" -gt 0 ] || fail "the uninstall entry has no values"
  local began ended
  began=$(log_lines "$log" | sed -n 's/^Action \(.*\) begins$/\1/p')
  ended=$(log_lines "$log" | sed -n 's/^Action \(.*\) ended$/\1/p')
  if [ -n "$began" ] && [ "$began" = "$ended" ]; then ok "each action began and ended: $(echo $began)"; else
    fail "actions began: '$(echo $began)', ended: '$(echo $ended)'"; fi
}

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
echo "== install, with its log"
# The log in a folder with a blank, the switch quoted whole, as deployment tools write it.
deploy_log="$WINEPREFIX/drive_c/Deploy Logs/orvu setup.log"
mkdir -p "$(dirname "$deploy_log")"
touch "$work/before-install"
sleep 1
run "$media/setup.exe" '/AUTO=C:\Unattended' /SILENT /NOPROMPT '/LOG=C:\Deploy Logs\orvu setup.log'
check "install: exit code" "$rc" 0
check "install: standard error output" "$err" ""
installed=$(cd "$dest" && find . -type f | wc -l)
echo "   $installed files installed"
check_log_part "the log begins with the command line" "$deploy_log" "/AUTO=C:\Unattended"
check "the log's first line" "$(log_lines "$deploy_log" | head -1 | cut -c1-15)" "Setup program \""
check_log "the log names the run and its destination" "$deploy_log" \
  'Run begins: install (automatic, silent), destination "C:\Unattended\"'
check_install_log "$deploy_log" "$work/before-install"
check "the log's last line" "$(log_lines "$deploy_log" | tail -1)" "Exit code 0: success"
cp "$deploy_log" "$work/install.log"
install_lines=$(wc -l < "$deploy_log")

echo
echo "== uninstall while a player that does not close runs"
ORVU_STANDIN_IGNORE_CLOSE=1 ORVU_STANDIN_LIFETIME=170000 wine "$dest/ORVU.exe" >/dev/null 2>&1 &
player=$!
for _ in $(seq 1 300); do grep -q "ORVU.exe started" "$work/standin.log" 2>/dev/null && break; sleep 0.1; done
run "$dest/Uninstall.exe" /SILENT /NOPROMPT '/LOG=C:\player.log'
check "uninstall with the player running: exit code" "$rc" 1
check_log_part "the log names the player that stayed" "$WINEPREFIX/drive_c/player.log" \
  "Error: The player did not close within 30 s"
check "the log's last line" "$(log_lines "$WINEPREFIX/drive_c/player.log" | tail -1)" "Exit code 1: the run ended with errors"
# The report is the copy's, on the copy's own standard error output: the exit code is what
# reaches the caller.
check "close requests the player got" "$(grep -c 'ORVU.exe close ignored' "$work/standin.log")" 1
[ "$ms" -lt 120000 ] && ok "ended in bounded time ($ms ms)" || fail "took $ms ms"
check "files left" "$(cd "$dest" && find . -type f | wc -l)" "$installed"
kill "$player" 2>/dev/null
wine taskkill /f /im ORVU.exe >/dev/null 2>&1
wait "$player" 2>/dev/null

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
    run "$media/setup.exe" '/AUTO=X:\ORVU' /SILENT /NOPROMPT '/LOG=C:\readonly.log'
    check "read-only destination: exit code" "$rc" 1
    check_contains "the report names the folder" "$err" 'X:\ORVU'
    check_log_part "the log names the folder" "$WINEPREFIX/drive_c/readonly.log" 'X:\ORVU'
    rm -f "$WINEPREFIX/dosdevices/x:"
    umount "$work/ro" && mounted=""
  else
    fail "cannot mount a read-only drive"
  fi
fi

echo
echo "== update with a file in use"
held="$dest/Readme.txt"
printf 'CHANGED BY THE USER' > "$held"
wine "$holder" "$(winpath "$held")" "$(winpath "$work/release")" >/dev/null 2>&1 &
holding=$!
sleep 2
run "$media/setup.exe" '/AUTO=C:\Unattended' /SILENT /NOPROMPT '/LOG=C:\locked.log'
touch "$work/release"
wait "$holding" 2>/dev/null
rm -f "$work/release"
check "update with a file in use: exit code" "$rc" 1
check_contains "the report names the file" "$err" 'C:\Unattended\Readme.txt'
check_log_part "the log names the file" "$WINEPREFIX/drive_c/locked.log" 'Error: Setup was aborted because the file could not be written: C:\Unattended\Readme.txt'
[ "$ms" -ge 30000 ] && [ "$ms" -lt 120000 ] && ok "tried again for the bounded time ($ms ms)" || fail "took $ms ms"
run "$media/setup.exe" '/AUTO=C:\Unattended' /SILENT /NOPROMPT
check "the same update once the file is free: exit code" "$rc" 0

echo
echo "== damaged data file"
mkdir -p "$work/damaged"
cp "$media/setup.exe" "$media/setup.dat" "$work/damaged/"
size=$(stat -c %s "$work/damaged/setup.dat")
printf '\xA5' | dd of="$work/damaged/setup.dat" bs=1 seek=$((size / 2)) conv=notrunc status=none
run "$work/damaged/setup.exe" '/AUTO=C:\Unattended' /SILENT /NOPROMPT /LOG
check "damaged data file: exit code" "$rc" 3
check_contains "the report says so" "$err" "Package was corrupted"
temp_log=$(newest_temp_log)
echo "   the log without a file name: $(cpath "$temp_log")"
case $(basename "$temp_log") in "ORVU Setup "????-??-??" "??-??-??.log) ok "named after the product and the time" ;;
  *) fail "the log is named '$(basename "$temp_log")'" ;; esac
check_log_part "the log says so" "$temp_log" "Package was corrupted"
check "the log's last line" "$(log_lines "$temp_log" | tail -1)" "Exit code 3: nothing ran"

echo
echo "== the uninstaller waits for the removal, and writes on in the install's log"
# The update before put the shortcuts back (a run into another folder takes them away).
shortcuts=$(find "$WINEPREFIX/drive_c/users/Public/Desktop" "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu" \
  -name '*.lnk' | while read -r f; do cpath "$f"; echo; done)
[ -n "$shortcuts" ] || fail "no shortcuts before the uninstall"
before=$(find "$dest" -type f | while read -r f; do cpath "$f"; echo; done)
run "$dest/Uninstall.exe" /SILENT /NOPROMPT /REMOVEBACKUPS /REMOVECONTENT '/LOG=C:\Deploy Logs\orvu setup.log'
check "uninstall: exit code" "$rc" 0
if head -c "$(stat -c %s "$work/install.log")" "$deploy_log" | cmp -s - "$work/install.log"; then
  ok "the install's lines are kept"; else fail "the install's lines changed"; fi
uninstall_log="$work/uninstall.log"
tail -n +$((install_lines + 1)) "$deploy_log" > "$uninstall_log"
mapfile -t writers < <(log_processes "$uninstall_log")
check "processes that wrote the uninstall's lines" "${#writers[@]}" 2
check "the last line, the waiting uninstaller's" "$(tail -1 "$uninstall_log" | sed -E 's/^[^[]*\[([0-9]+)\] /\1 /' | tr -d '\r')" \
  "${writers[0]} Exit code 0: success"
check_log "the copy's exit code" "$uninstall_log" "Exit code 0: success"
while read -r file; do
  [ -n "$file" ] || continue
  if [ "$file" = 'C:\Unattended\Uninstall.exe' ]; then
    check_log "deleted: $file" "$uninstall_log" \
      "File deleted once the uninstaller that waits for the removal has ended: $file"
  else
    check_log "deleted: $file" "$uninstall_log" "File deleted: $file"
  fi
done <<<"$before"
while read -r link; do
  [ -n "$link" ] && check_log "shortcut deleted: $link" "$uninstall_log" "File deleted: $link"
  [ -e "$(unixpath "$link")" ] && fail "the shortcut is still there: $link"
done <<<"$shortcuts"
check_log "the uninstall entry removed" "$uninstall_log" \
  'Registry key removed: HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ORVU'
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
