#!/usr/bin/env bash
# Acceptance runs of the sample setup under Wine. One template prefix is booted per run and
# each scenario gets a fresh copy of it. Every figure that a check uses is printed, so that
# a reader can redo the check from the output.
#
#   run-acceptance.sh --setup SETUP.EXE --closer CLOSE-SETUP-DIALOG.EXE --pack ORVU-PACK.EXE
#                     --builder ORVU-SETUP-BUILDER --product PRODUCT-TREE
#                     --exceptions ACCEPTANCE.md --work FOLDER
#
# Scenarios: install then uninstall with both options (the prefix as before, apart from the
# documented exceptions) and with neither (exactly the backups and the profile remain); a
# folder of the user's with links, installed into and uninstalled (only the installation's
# own files go, the user's file it replaced is in the backup); refused destinations (exit
# code 3, the reason in the dialog, nothing touched);
# damaged and missing data files (the message, exit code 3, nothing touched); a read-only
# and a full destination drive (a clear error, exit code 1, the backup archive intact); an
# installation killed in the middle, run again (completes, files whole).
# The drives need root (mount); without it those two scenarios are reported as skipped.
set -uo pipefail
args=("$@")
while [ $# -gt 0 ]; do
  case $1 in
    --setup) setup=$2 ;;
    --closer) closer=$2 ;;
    --pack) pack=$2 ;;
    --builder) builder=$2 ;;
    --product) product=$2 ;;
    --exceptions) exceptions_doc=$2 ;;
    --work) work=$2 ;;
    *) echo "run-acceptance: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
: "${setup:?--setup}" "${closer:?--closer}" "${pack:?--pack}" "${builder:?--builder}" "${product:?--product}"
: "${exceptions_doc:?--exceptions}" "${work:?--work}"

# Windows need an X display: one virtual screen for the whole run.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -n $((100 + RANDOM % 5000)) -s "-screen 0 1024x768x24" bash "$0" "${args[@]}"
fi

# Without winemenubuilder, Wine mirrors no shortcut into the host's menus (and keeps no
# record of that in the registry): the runs touch the prefix only.
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
passed=0
failed=0
mounts=()

ok() { echo "ok: $*"; passed=$((passed + 1)); }
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
# check DESCRIPTION ACTUAL EXPECTED
check() {
  if [ "$2" = "$3" ]; then ok "$1: $2"; else fail "$1: got '$2', expected '$3'"; fi
}

cleanup() {
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null; done
}
trap cleanup EXIT

# The Windows name of a Unix path (drive Z: is the Unix root).
winpath() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }

# The exceptions that docs list: lines "file PATTERN" and "reg TEXT" in the fenced block
# tagged "exceptions".
read_exceptions() {
  awk '/^```exceptions/ {on = 1; next} /^```/ {on = 0} on && NF' "$exceptions_doc"
}

# Snapshot of a prefix: every file and folder of drive_c (kind, path, size, change time)
# and every registry key and value (key, name, data), without Wine's hardware tree.
snapshot() {
  local out=$1
  wineserver -w
  (cd "$WINEPREFIX/drive_c" && find . -mindepth 1 \( -type f -printf 'file %P size=%s mtime=%T@\n' \
     -o -type d -printf 'folder %P\n' -o -type l -printf 'link %P -> %l\n' \)) | LC_ALL=C sort > "$out.files"
  for hive in system.reg user.reg userdef.reg; do
    awk -v hive="$hive" '
      {
        line = $0
        while (line ~ /\\$/ && (getline more) > 0) { sub(/\\$/, "", line); sub(/^[ \t]+/, "", more); line = line more }
        if (line == "" || line ~ /^(#time=|#arch=|WINE REGISTRY|;;)/) next
        if (line ~ /^\[/) {
          sub(/\] [0-9]+$/, "]", line); key = line
          # Wine rebuilds its hardware tree (device classes, devices, network cards) at
          # every start, not always the same way.
          hardware = (key ~ /^\[System\\\\CurrentControlSet\\\\(Control\\\\Class|Enum)(\\\\|\])/ ||
                      key ~ /^\[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\NetworkCards/)
          if (!hardware) print "key " hive " " key
          next
        }
        if (line ~ /^#/ || hardware) next
        print "value " hive " " key " " line
      }' "$WINEPREFIX/$hive"
  done | LC_ALL=C sort > "$out.reg"
}

# The differences between two snapshots ("- " gone, "+ " new), less the documented
# exceptions; with a third argument "all", including them.
differences() {
  local before=$1 after=$2 all=${3:-} kind
  for kind in files reg; do
    LC_ALL=C comm -23 "$before.$kind" "$after.$kind" | sed 's/^/- /'
    LC_ALL=C comm -13 "$before.$kind" "$after.$kind" | sed 's/^/+ /'
  done | while IFS= read -r line; do
    [ "$all" = all ] && { echo "$line"; continue; }
    local skip=0 type pattern path
    while read -r type pattern; do
      if [ "$type" = file ]; then
        path=${line#? file }; path=${path#? folder }; path=${path%% size=*}
        # shellcheck disable=SC2053
        [[ "$line" =~ ^.\ (file|folder)\  ]] && [[ $path == $pattern ]] && skip=1
      elif [ "$type" = reg ] && [[ "$line" == *"$pattern"* ]]; then
        skip=1
      fi
    done < <(read_exceptions)
    [ $skip = 1 ] || echo "$line"
  done
}

# Figures of a snapshot: files, folders, registry keys and values.
figures() {
  echo "files=$(grep -c '^file ' "$1.files") folders=$(grep -c '^folder ' "$1.files")" \
       "registry keys=$(grep -c '^key ' "$1.reg") values=$(grep -c '^value ' "$1.reg")"
}

stop_prefix() {
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
  fi
}

# A fresh prefix for a scenario: a copy of the template.
new_prefix() {
  stop_prefix
  export WINEPREFIX="$work/$1"
  rm -rf "$WINEPREFIX"
  cp -a "$work/template" "$WINEPREFIX"
  # The first start of a copy drops a few device entries the template still has: let it
  # happen before anything is compared.
  wine cmd /c exit >/dev/null 2>&1
  wineserver -w
  user=$(ls "$WINEPREFIX/drive_c/users" | grep -v '^Public$' | head -n 1)
  appdata="$WINEPREFIX/drive_c/users/$user/AppData/Roaming"
  echo
  echo "== $1 (prefix $WINEPREFIX)"
}

# A scenario's prefix goes once it passed; a failed one stays for a look.
drop_prefix() {
  local failed_before=$1
  stop_prefix
  [ "$failed" = "$failed_before" ] && rm -rf "$WINEPREFIX"
}

# Runs the setup program given as first argument with the rest as switches; sets rc. A run
# that hangs (an unexpected window) is ended after 5 minutes, with everything in the prefix.
run() {
  timeout 300 wine "$@" >/dev/null 2>&1
  rc=$?
  if [ $rc = 124 ]; then
    echo "   still running after 300 s: $*"
    wineserver -k
  fi
}

# Runs the program while closing the dialog captioned "Setup" it shows; sets rc and report
# (the dialog's texts, one "text: " line each).
run_with_dialog() {
  timeout 300 wine "$@" >/dev/null 2>&1 &
  local pid=$!
  report=$(wine "$closer" 120000 2>/dev/null | tr -d '\r')
  wait $pid
  rc=$?
  if [ $rc = 124 ]; then
    echo "   still running after 300 s: $*"
    wineserver -k
  fi
  echo "$report" | sed 's/^/   dialog /'
}

# The sample setup and its data file, on drive Z: so that drive_c holds only what a run
# changes.
media="$work/media"
rm -rf "$work"
mkdir -p "$media"
cp "$setup" "$media/setup.exe"
cp "${setup%.exe}.dat" "$media/setup.dat"
export ORVU_STANDIN_LOG
ORVU_STANDIN_LOG=$(winpath "$work/standin.log")
product_files=$(cd "$product" && find . -type f | wc -l)
echo "sample product: $product_files files, $(du -sb "$product" | cut -f1) bytes; setup.exe $(stat -c %s "$media/setup.exe") bytes, setup.dat $(stat -c %s "$media/setup.dat") bytes"

echo "== booting the template prefix"
start=$(date +%s)
export WINEPREFIX="$work/template"
wineboot -i >/dev/null 2>&1
# One program run, so that the prefix's first-start entries (display, devices) are there.
wine cmd /c exit >/dev/null 2>&1
wineserver -w
# The users' folders that a new prefix links to the Linux home folder become plain folders:
# no run may write into the home folder.
find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type l | while read -r link; do rm -f "$link" && mkdir -p "$link"; done
echo "template ready in $(($(date +%s) - start)) s"

# /AUTO without a folder: the product's usual folder, where a deployment tool would install.
dest_rel='Program Files/ORVU'

# Installs twice (the second run is an update and leaves a backup archive), adds a profile
# as the player would, and checks the installed files against the product tree.
install_with_backup() {
  run "$media/setup.exe" /AUTO /SILENT
  check "first install exit code" "$rc" 0
  run "$media/setup.exe" /AUTO /SILENT
  check "update exit code" "$rc" 0
  local dest="$WINEPREFIX/drive_c/$dest_rel" differing=0 name
  while IFS= read -r name; do
    cmp -s "$product/$name" "$dest/$name" || differing=$((differing + 1))
  done < <(cd "$product" && find . -type f -printf '%P\n' | grep -v '^Help/ru/')
  check "installed files differing from the product tree (of $((product_files - 1)) English-family files)" \
    "$differing" 0
  check "backup archives" "$(ls "$dest/!Backup" | grep -c '\.zip$')" 1
  mkdir -p "$appdata/ORVU"
  printf '[Settings]\r\nVolume=7\r\n' > "$appdata/ORVU/ORVU.ini"
}

# --- install, then uninstall with both options -----------------------------------------
scenario_failed=$failed
new_prefix uninstall-both
snapshot "$work/both-before"
echo "before: $(figures "$work/both-before")"
install_with_backup
snapshot "$work/both-installed"
echo "installed: $(figures "$work/both-installed")"
run "$WINEPREFIX/drive_c/$dest_rel/Uninstall.exe" /SILENT /REMOVEBACKUPS /REMOVECONTENT
check "uninstaller hand-over exit code" "$rc" 0
snapshot "$work/both-after"
echo "after: $(figures "$work/both-after")"
left=$(differences "$work/both-before" "$work/both-after")
all=$(differences "$work/both-before" "$work/both-after" all)
echo "differences: $(printf '%s' "$all" | grep -c .), of which documented exceptions: $(( $(printf '%s' "$all" | grep -c .) - $(printf '%s' "$left" | grep -c .) ))"
echo "$all" | grep -vxF -f <(printf '%s\n' "$left") | sed 's/^/   documented: /'
[ -n "$left" ] && echo "$left" | sed 's/^/   left: /'
check "differences beyond the documented exceptions" "$(printf '%s' "$left" | grep -c .)" 0
drop_prefix "$scenario_failed"

# --- install, then uninstall with neither option ---------------------------------------
scenario_failed=$failed
new_prefix uninstall-neither
snapshot "$work/neither-before"
echo "before: $(figures "$work/neither-before")"
install_with_backup
run "$WINEPREFIX/drive_c/$dest_rel/Uninstall.exe" /SILENT
check "uninstaller hand-over exit code" "$rc" 0
snapshot "$work/neither-after"
echo "after: $(figures "$work/neither-after")"
left=$(differences "$work/neither-before" "$work/neither-after")
echo "$left" | sed 's/^/   left: /'
expected_left=(
  "+ folder $dest_rel"
  "+ folder $dest_rel/!Backup"
  "+ file $dest_rel/!Backup/z Before install 4.12 ["
  "+ folder users/$user/AppData/Roaming/ORVU"
  "+ file users/$user/AppData/Roaming/ORVU/ORVU.ini"
)
unexpected=0
while IFS= read -r line; do
  [ -n "$line" ] || continue
  known=0
  for e in "${expected_left[@]}"; do
    [[ "$line" == "$e"* && ( "$e" == *"[" || "$line" == "$e" || "$line" == "$e size="* ) ]] && known=1
  done
  [ $known = 1 ] || { echo "   unexpected: $line"; unexpected=$((unexpected + 1)); }
done <<< "$left"
check "what remains beyond the backups and the profile" "$unexpected" 0
check "entries remaining (install folder, backup folder and archive, profile folder and file)" \
  "$(printf '%s' "$left" | grep -c .)" 5
drop_prefix "$scenario_failed"

# --- a folder of the user's, with links, installed into and uninstalled with both options --
scenario_failed=$failed
new_prefix users-folder
data="$WINEPREFIX/drive_c/Data"
elsewhere="$WINEPREFIX/drive_c/Elsewhere"
mkdir -p "$data/Photos" "$elsewhere/Music"
printf 'MINE' > "$data/mine.doc"
printf 'CAT' > "$data/Photos/cat.jpg"
printf 'MY OWN README' > "$data/Readme.txt"  # the user's, under a name of the product
printf 'SONG' > "$elsewhere/Music/song.mp3"
printf 'HOSTS' > "$elsewhere/hosts"
# A link to a folder elsewhere (what a junction to another drive is) and a link to a file.
ln -s "$elsewhere/Music" "$data/Music"
ln -s "$elsewhere/hosts" "$data/hosts.txt"
run "$media/setup.exe" '/AUTO=C:\Data' /SILENT
check "install into the user's folder: exit code" "$rc" 0
check "the product's Readme.txt installed" "$(cmp -s "$product/Readme.txt" "$data/Readme.txt" && echo yes || echo no)" yes
archive=$(ls "$data/!Backup/"*.zip 2>/dev/null | head -n 1)
backed_up=$(unzip -p "$archive" 'Program?Readme.txt' 2>/dev/null)
check "the user's Readme.txt in the backup archive" "$backed_up" "MY OWN README"
run "$data/Uninstall.exe" /SILENT /REMOVEBACKUPS /REMOVECONTENT
check "uninstaller hand-over exit code" "$rc" 0
wineserver -w
check "the user's files kept" "$(cat "$data/mine.doc" "$data/Photos/cat.jpg" 2>/dev/null)" "MINECAT"
check "the files behind the links kept" "$(cat "$elsewhere/Music/song.mp3" "$elsewhere/hosts" 2>/dev/null)" "SONGHOSTS"
check "the links kept as links" "$( [ -L "$data/Music" ] && [ -L "$data/hosts.txt" ] && echo yes || echo no)" yes
left=$(cd "$data" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
check "what remains of C:\Data" "$left" "Music Photos Photos/cat.jpg hosts.txt mine.doc "
drop_prefix "$scenario_failed"

# --- refused destinations ------------------------------------------------------------------
scenario_failed=$failed
new_prefix refused-destinations
snapshot "$work/refused-before"
# As typed on a command line.
for folder in 'C:\' 'C:\windows\system32\drivers' 'C:\WINDOWS\\System32\' 'C:\users\Public' \
              "C:\\users\\$user\\AppData" "C:\\users\\$user\\Documents\\" 'C:\ProgramData'; do
  echo "-- /AUTO=$folder"
  run_with_dialog "$media/setup.exe" "/AUTO=$folder" /SILENT
  check "$folder: exit code" "$rc" 3
  case $report in *"Setup cannot install into"*) ok "$folder: the dialog says why" ;; *) fail "$folder: no reason in the dialog" ;; esac
done
snapshot "$work/refused-after"
left=$(differences "$work/refused-before" "$work/refused-after")
[ -n "$left" ] && echo "$left" | sed 's/^/   touched: /'
check "refused destinations: entries touched in drive_c and the registry" "$(printf '%s' "$left" | grep -c .)" 0
drop_prefix "$scenario_failed"

# --- damaged and missing data files ------------------------------------------------------
scenario_failed=$failed
new_prefix damaged-data
bad="$work/bad"
mkdir -p "$bad"
cp "$media/setup.exe" "$bad/setup.exe"
size=$(stat -c %s "$media/setup.dat")
snapshot "$work/damaged-before"
echo "before: $(figures "$work/damaged-before"); setup.dat $size bytes"
# Where the setup data package lies in the program: its resource "SETUP", as the builder
# lists the program's resources (type, name, language, bytes, file offset).
read -r setup_package_size setup_package_at < <("$builder" resources "$media/setup.exe" |
  awk '$1 == "RCDATA" && $2 == "SETUP" { print $4, $5 }')
[ -n "${setup_package_at:-}" ] && setup_package_at=$((setup_package_at))
echo "setup data package: ${setup_package_size:-?} bytes at offset ${setup_package_at:-?} of setup.exe"
[ -n "$setup_package_at" ] || fail "the setup data package is not found in setup.exe"
# Each case: how the data file (or the setup data inside the program) is damaged, and the
# text the dialog must show.
cases=(
  "flip:0 Package was corrupted"
  "flip:6 Package was corrupted"
  "flip:9 Package was corrupted"
  "flip:12 Package was corrupted"
  "flip:$((size / 2)) Package was corrupted"
  "flip:$((size - 1)) Package was corrupted"
  "truncate:$((size / 2)) Package was corrupted"
  "truncate:$((size - 1)) Package was corrupted"
  "truncate:8 Stream read error"
  "missing setup.dat"
  "program:+12 Package was corrupted"
  "program:+$(( ${setup_package_size:-0} / 2 )) Package was corrupted"
)
for c in "${cases[@]}"; do
  how=${c%% *}
  text=${c#* }
  rm -f "$bad/setup.dat"
  cp "$media/setup.exe" "$bad/setup.exe"
  case $how in
    flip:*)
      offset=${how#flip:}
      cp "$media/setup.dat" "$bad/setup.dat"
      byte=$(od -An -tu1 -j "$offset" -N1 "$bad/setup.dat" | tr -d ' ')
      printf "$(printf '\\%03o' $((byte ^ 0x20)))" | dd of="$bad/setup.dat" bs=1 seek="$offset" conv=notrunc status=none
      ;;
    truncate:*) head -c "${how#truncate:}" "$media/setup.dat" > "$bad/setup.dat" ;;
    program:*)
      # A byte of the setup data package inside the program (its "SETUP" resource), counted
      # from the package's start.
      cp "$media/setup.dat" "$bad/setup.dat"
      offset=$(( setup_package_at + ${how#program:+} ))
      byte=$(od -An -tu1 -j "$offset" -N1 "$bad/setup.exe" | tr -d ' ')
      printf "$(printf '\\%03o' $((byte ^ 0x20)))" | dd of="$bad/setup.exe" bs=1 seek="$offset" conv=notrunc status=none
      ;;
    missing) ;;
  esac
  echo "-- $how"
  run_with_dialog "$bad/setup.exe" /AUTO /SILENT
  check "$how: exit code" "$rc" 3
  case $report in *"$text"*) ok "$how: dialog names '$text'" ;; *) fail "$how: dialog lacks '$text'" ;; esac
  snapshot "$work/damaged-after"
  left=$(differences "$work/damaged-before" "$work/damaged-after")
  [ -n "$left" ] && echo "$left" | sed 's/^/   touched: /'
  check "$how: entries touched in drive_c and the registry" "$(printf '%s' "$left" | grep -c .)" 0
done
drop_prefix "$scenario_failed"

# A small drive of its own, mapped as X: in the prefix; sets drive.
new_drive() {
  drive="$work/drive-$1"
  mkdir -p "$drive"
  mount -t tmpfs -o "size=$2" tmpfs "$drive" || return 1
  mounts+=("$drive")
  ln -sfn "$drive" "$WINEPREFIX/dosdevices/x:"
}

sha() { sha1sum "$1" | cut -c1-40; }

# Installs twice onto X: and reports the backup archive; sets archive and archive_sha.
install_on_x() {
  run "$media/setup.exe" '/AUTO=X:\ORVU' /SILENT
  check "first install on X: exit code" "$rc" 0
  run "$media/setup.exe" '/AUTO=X:\ORVU' /SILENT
  check "update on X: exit code" "$rc" 0
  archive=$(ls "$drive/ORVU/!Backup/"*.zip 2>/dev/null | head -n 1)
  archive_sha=$(sha "$archive")
  echo "backup archive: $(basename "$archive"), $(stat -c %s "$archive") bytes, sha1 $archive_sha"
  installed_sha=$(cd "$drive/ORVU" && find . -type f ! -path './!Backup/*' -print0 | LC_ALL=C sort -z | xargs -0 sha1sum | sha1sum | cut -c1-40)
  echo "installed files: $(cd "$drive/ORVU" && find . -type f ! -path './!Backup/*' | wc -l), combined sha1 $installed_sha"
}

# After a failed update: the one archive unchanged, no other left, the installation whole.
check_backup_intact() {
  check "backup archives after the failed update" "$(ls "$drive/ORVU/!Backup" | grep -c .)" 1
  check "backup archive sha1" "$(sha "$archive")" "$archive_sha"
  check "installed files combined sha1" \
    "$(cd "$drive/ORVU" && find . -type f ! -path './!Backup/*' -print0 | LC_ALL=C sort -z | xargs -0 sha1sum | sha1sum | cut -c1-40)" \
    "$installed_sha"
}

if [ "$(id -u)" != 0 ]; then
  echo
  echo "skipped: read-only and full destination drives (mounting needs root)"
else
  # --- read-only destination ---------------------------------------------------------------
  scenario_failed=$failed
  new_prefix read-only-destination
  if new_drive ro 64m; then
    install_on_x
    mount -o remount,ro "$drive"
    echo "X: remounted read-only"
    run_with_dialog "$media/setup.exe" '/AUTO=X:\ORVU' /SILENT
    check "update on read-only X: exit code" "$rc" 1
    [ -n "$(echo "$report" | grep -v '^text: Setup$')" ] && ok "the error dialog gives the report" || fail "no report in the error dialog"
    mount -o remount,rw "$drive"
    check_backup_intact
  else
    fail "cannot mount the drive for X:"
  fi
  drop_prefix "$scenario_failed"

  # --- full destination --------------------------------------------------------------------
  scenario_failed=$failed
  new_prefix full-destination
  if new_drive full 64m; then
    install_on_x
    free=$(df --output=avail -B1 "$drive" | tail -n 1)
    # Leave less room than the next backup archive needs.
    head -c $((free - 16384)) /dev/zero > "$drive/filler" 2>/dev/null
    echo "X: filled, $(df --output=avail -B1 "$drive" | tail -n 1) bytes free"
    run_with_dialog "$media/setup.exe" '/AUTO=X:\ORVU' /SILENT
    check "update on full X: exit code" "$rc" 1
    [ -n "$(echo "$report" | grep -v '^text: Setup$')" ] && ok "the error dialog gives the report" || fail "no report in the error dialog"
    rm -f "$drive/filler"
    check_backup_intact
  else
    fail "cannot mount the drive for X:"
  fi
  drop_prefix "$scenario_failed"
fi

# --- installation killed in the middle, then run again ----------------------------------
scenario_failed=$failed
new_prefix killed-install
# A product with one large member, so that its extraction lasts long enough to be cut.
big="$work/big-product"
cp -a "$product" "$big"
large='Plugins/Input/VideoDecoders.dll'
head -c 150000000 /dev/zero | tr '\0' 'v' > "$big/$large"
mkdir -p "$work/big-media"
cp "$media/setup.exe" "$work/big-media/setup.exe"
wine "$pack" create "$(winpath "$work/big-media/setup.dat")" "$(winpath "$big")" >/dev/null 2>&1
echo "large product: $(stat -c %s "$big/$large") bytes in $large, setup.dat $(stat -c %s "$work/big-media/setup.dat") bytes"
dest="$WINEPREFIX/drive_c/$dest_rel"
wine "$work/big-media/setup.exe" /AUTO /SILENT >/dev/null 2>&1 &
pid=$!
for _ in $(seq 1 6000); do
  [ -e "$dest/$large" ] && break
  sleep 0.01
done
wineserver -k
wait $pid 2>/dev/null
big_files=$(cd "$big" && find . -type f ! -path './Help/ru/*' | wc -l)
present=$(cd "$dest" 2>/dev/null && find . -type f | wc -l)
echo "killed: $present of $big_files files present, $large at $(stat -c %s "$dest/$large" 2>/dev/null || echo 0)" \
     "of $(stat -c %s "$big/$large") bytes, Uninstall.exe $( [ -e "$dest/Uninstall.exe" ] && echo present || echo absent)"
[ "$present" -lt "$big_files" ] && [ ! -e "$dest/Uninstall.exe" ] && ok "the installation was cut during extraction" \
  || fail "the installation was not cut during extraction"
run "$work/big-media/setup.exe" /AUTO /SILENT
check "installation run again: exit code" "$rc" 0
differing=0
while IFS= read -r name; do
  cmp -s "$big/$name" "$dest/$name" || { differing=$((differing + 1)); echo "   differs: $name"; }
done < <(cd "$big" && find . -type f -printf '%P\n' | grep -v '^Help/ru/')
check "installed files differing from the product tree" "$differing" 0
[ -e "$dest/Uninstall.exe" ] && [ -e "$dest/Uninstall.dat" ] && ok "uninstaller and its data written" \
  || fail "uninstaller or its data missing"
drop_prefix "$scenario_failed"

stop_prefix
# A passed run leaves nothing large behind; a failed one keeps the template for a look.
[ "$failed" = 0 ] && rm -rf "$work/template" "$work/big-product" "$work/big-media"
echo
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
