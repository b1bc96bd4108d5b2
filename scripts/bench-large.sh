#!/usr/bin/env bash
# Benchmark (not a test): products of growing size installed by the setup program and by an
# NSIS installer of the same tree (Debian's nsis, solid LZMA, 64 MB dictionary), side by
# side in one Wine prefix: packing time, time to the first window, unattended install and
# uninstall time with the setup process's peak memory, where the time of our install goes
# (from its /LOG), and the floor of the work: liblzma's decoder over the same tree and the
# files written, run under Wine beside them.
#
#   scripts/bench-large.sh                 # the 65 MB, 1 GB and 3.5 GB products
#   SIZES="65M" RUNS=3 scripts/bench-large.sh
#
# The products are the 800 files of scripts/bench-setup.sh (65 MB) and, for the larger
# sizes, media clips of 64 MiB each (bench-lib.sh). Our setup is built as bench-setup.sh
# builds it, by orvu-setup-builder from the prebuilt program (ORVU_SETUP_BUILDER,
# ORVU_SETUP_PROGRAM: build the target setup of the Windows tree first). Packing is done once
# per product and again when the program is newer than the setup built from it. Each time is
# the best of RUNS runs (default 3 for 65 MB, 1 above). Results go to
# build/bench-large/results.txt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench="$root/build/bench-large"
builder=${ORVU_SETUP_BUILDER:-"$root/build/windows/host-tools/orvu-setup-builder"}
program=${ORVU_SETUP_PROGRAM:-"$root/build/windows/engine/setup-program.exe"}
deps="$root/build/deps/i686-w64-mingw32"
sizes=${SIZES:-"65M 1G 3.5G"}
lzma1="preset=9,lc=3,lp=0,pb=2,dict=64MiB,mf=bt4,nice=64,depth=48"
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEPREFIX="$bench/prefix"

command -v makensis >/dev/null || apt-get install -y nsis >/dev/null
for tool in wine wineserver xdotool xz perl makensis i686-w64-mingw32-gcc "$builder" "$program" "$deps/lib/liblzma.a"; do
  command -v "$tool" >/dev/null || [ -f "$tool" ] || { echo "bench-large: $tool is missing" >&2; exit 1; }
done
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -n $((100 + RANDOM % 5000)) -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
# shellcheck source=scripts/bench-lib.sh
source "$root/scripts/bench-lib.sh"
mkdir -p "$bench"
results="$bench/results.txt"
: > "$results"
say() { echo "$*" | tee -a "$results"; }

# Clips of 64 MiB added to the 65 MB tree for a size: 1G → 15, 3.5G → 52.
clips_for() {
  case "$1" in
    65M) echo 0 ;;
    1G) echo 15 ;;
    3.5G) echo 52 ;;
    *) echo "bench-large: unknown size $1 (65M, 1G, 3.5G)" >&2; exit 2 ;;
  esac
}

i686-w64-mingw32-gcc -O2 -std=c11 -DLZMA_API_STATIC -I"$deps/include" "$root/scripts/bench-unpack-floor.c" \
  -o "$bench/floor.exe" "$deps/lib/liblzma.a" -static

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "bench-large: booting the prefix" >&2
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi
wineserver -p 2>/dev/null || true   # kept running: neither side pays for starting it
trap 'wineserver -k 2>/dev/null || true' EXIT
wine cmd /c exit >/dev/null 2>&1 || true

# first_window CLASS PROGRAM: seconds from starting PROGRAM to its first visible window,
# then the program is ended.
first_window() {
  local start pid id=""
  start=$(now)
  wine "$2" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 12000); do
    id=$(xdotool search --onlyvisible --class "$1" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && break
    sleep 0.01
  done
  FIRST=$(since "$start")
  [ -n "$id" ] || { echo "bench-large: $2 showed no window" >&2; exit 1; }
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# A log line's time stamp ("yyyy-mm-dd hh:mm:ss.mmm") in seconds since the epoch.
stamp_of() { sed 's/^\xef\xbb\xbf//' | awk '{ print $1 " " $2 }' | head -n1 | xargs -I{} date -d {} +%s.%N; }
# log_time LOG PATTERN: the time of the first line of LOG that contains PATTERN.
log_time() { tr -d '\r' < "$1" | grep -F -- "$2" | stamp_of; }
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
span() { if [ -n "$1" ] && [ -n "$2" ]; then awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; else echo "-"; fi; }

ours_dest="$WINEPREFIX/drive_c/Bench/ORVU"
nsis_dest="$WINEPREFIX/drive_c/Bench/NSIS"
floor_dest="$WINEPREFIX/drive_c/Bench/Floor"
# Our run's log; a path without '-', which would end an unquoted switch value.
run_log="$WINEPREFIX/drive_c/BenchLog/run.log"
mkdir -p "$(dirname "$run_log")"
# Each uninstall is timed until its folder is gone (both hand over to a temporary copy).
uninstall_ours() { wine "$ours_dest/Uninstall.exe" /SILENT /REMOVEBACKUPS /REMOVECONTENT; wait_gone "$ours_dest"; }
uninstall_nsis() { wine "$nsis_dest/Uninstall.exe" /S; wait_gone "$nsis_dest"; }

for size in $sizes; do
  clips=$(clips_for "$size")
  runs=${RUNS:-$([ "$size" = 65M ] && echo 3 || echo 1)}
  work="$bench/$size"
  mkdir -p "$work"
  product="$work/product"
  if [ ! -f "$work/product.done" ]; then
    echo "bench-large: generating the $size product" >&2
    rm -rf "$product" && generate_product "$product" "$clips" && touch "$work/product.done"
  fi
  product_files=$(find "$product" -type f | wc -l)
  product_bytes=$(du -sb "$product" | cut -f1)
  say "== product $size: $product_files files, $product_bytes bytes ($(mb "$product_bytes")); best of $runs runs; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

  # --- our setup: the setup data with this product's script -------------------------------
  rm -rf "$work/setup-data"
  write_setup_data "$work/setup-data" "$product"

  # --- the NSIS installer: a language dialog first, as ours shows ----------------------------
  mkdir -p "$work/nsis"
  write_nsis_script "$work/nsis/setup.nsi" "$work/nsis/nsis-setup.exe" "$product" "$(cat <<'NSI'
LoadLanguageFile "${NSISDIR}\Contrib\Language files\English.nlf"
LoadLanguageFile "${NSISDIR}\Contrib\Language files\Russian.nlf"
Page directory
Page instfiles
Function .onInit
  IfSilent 0 +2
    Return
  Push ""
  Push ${LANG_ENGLISH}
  Push English
  Push ${LANG_RUSSIAN}
  Push Russian
  Push A
  LangDLL::LangDialog "Installer Language" "Please select the language of the installer"
  Pop $LANGUAGE
  StrCmp $LANGUAGE "cancel" 0 +2
    Abort
FunctionEnd
NSI
)"
  # Packing is done once per product (delete build/bench-large/SIZE to redo it), ours again
  # when the program is newer than the setup built from it.
  if [ ! -f "$work/packing.txt" ]; then
    start=$(now)
    makensis -V1 "$work/nsis/setup.nsi" > "$work/nsis/makensis.txt" 2>&1 || rm -f "$work/nsis/nsis-setup.exe"
    pack_n=$(since "$start")
    start=$(now)
    tar -C "$product" --sort=name --owner=0 --group=0 --numeric-owner --mtime=@0 -cf - . |
      xz --format=raw --lzma1="$lzma1" -T1 -c > "$work/product.lzma"
    pack_x=$(since "$start")
    echo "- $pack_n $pack_x" > "$work/packing.txt"
  fi
  read -r pack_o pack_n pack_x < "$work/packing.txt"
  if [ "$pack_o" = - ] || [ "$program" -nt "$work/ours/setup.exe" ]; then
    echo "bench-large: building our setup of the $size product" >&2
    rm -rf "$work/ours" && mkdir -p "$work/ours"
    start=$(now)
    "$builder" build "$work/setup-data" "$product" --program "$program" -o "$work/ours/setup.exe" >/dev/null
    pack_o=$(since "$start")
    echo "$pack_o $pack_n $pack_x" > "$work/packing.txt"
  fi
  nsis_ok=1
  [ -f "$work/nsis/nsis-setup.exe" ] || { nsis_ok=0; say "NSIS: makensis failed for this size: $(tail -n2 "$work/nsis/makensis.txt" | tr '\n' ' ')"; }
  say "packing: orvu-setup-builder build ${pack_o} s ($(stat -c %s "$work/ours/setup.dat") bytes), makensis ${pack_n} s ($([ $nsis_ok = 1 ] && stat -c %s "$work/nsis/nsis-setup.exe" || echo -) bytes), xz of the tar ${pack_x} s"

  # The first window: a short time that the machine's load moves a lot, so many runs, the
  # two sides in turn; the best and the median of each.
  : > "$work/first-ours.txt"; : > "$work/first-nsis.txt"
  for _ in $(seq "${FIRST_RUNS:-10}"); do
    first_window '^setup\.exe$' "$work/ours/setup.exe"; echo "$FIRST" >> "$work/first-ours.txt"
    if [ $nsis_ok = 1 ]; then first_window '^nsis-setup\.exe$' "$work/nsis/nsis-setup.exe"; echo "$FIRST" >> "$work/first-nsis.txt"; fi
  done
  first_o=$(sort -n "$work/first-ours.txt" | head -n1); first_n=$(sort -n "$work/first-nsis.txt" | head -n1)
  median_o=$(median "$work/first-ours.txt"); median_n=$(median "$work/first-nsis.txt")
  inst_o="" inst_n="" floor="" unin_o="" unin_n=""
  mem_o="" mem_n="" mem_uo="" mem_un=""
  for run in $(seq "$runs"); do
    echo "bench-large: $size, run $run of $runs" >&2
    rm -rf "$WINEPREFIX/drive_c/Bench" "$run_log"
    run_start=$(now)
    timed "setup.exe" wine "$work/ours/setup.exe" '/AUTO=C:\Bench\ORVU' /SILENT /NOPROMPT '/LOG=C:\BenchLog\run.log'
    inst_o=$(best "$inst_o" "$SECONDS_TAKEN"); mem_o=$(max "$mem_o" "$PEAK_KIB")
    diff -r "$product" "$ours_dest" -x Uninstall.exe -x Uninstall.dat -x ORVU.ini -q >/dev/null ||
      { echo "bench-large: our installation differs from the product" >&2; exit 1; }
    cp "$run_log" "$work/ours/run-$run.log"
    echo "$run_start" > "$work/ours/run-$run.start"

    if [ $nsis_ok = 1 ]; then
      timed "nsis-setup.exe" wine "$work/nsis/nsis-setup.exe" /S '/D=C:\Bench\NSIS'
      inst_n=$(best "$inst_n" "$SECONDS_TAKEN"); mem_n=$(max "$mem_n" "$PEAK_KIB")
      diff -r "$product" "$nsis_dest" -x Uninstall.exe -q >/dev/null ||
        { echo "bench-large: the NSIS installation differs from the product" >&2; exit 1; }
    fi

    timed "floor.exe" wine "$bench/floor.exe" "$(winepath -w "$work/product.lzma")" 'C:\Bench\Floor'
    floor=$(best "$floor" "$SECONDS_TAKEN")
    diff -r "$product" "$floor_dest" -q >/dev/null || { echo "bench-large: the floor's tree differs" >&2; exit 1; }
    rm -rf "$floor_dest"

    timed "Uninstall.exe" uninstall_ours
    unin_o=$(best "$unin_o" "$SECONDS_TAKEN"); mem_uo=$(max "$mem_uo" "$PEAK_KIB")
    if [ $nsis_ok = 1 ]; then
      timed "Uninstall.exe Au_.exe" uninstall_nsis
      unin_n=$(best "$unin_n" "$SECONDS_TAKEN"); mem_un=$(max "$mem_un" "$PEAK_KIB")
    fi
  done

  # The design's pauses: 300 ms after each of the 6 actions, 100 ms for the one pass of
  # closing players, 50 ms after each of the Prepare action's 3 tasks (bench-setup.sh).
  pauses=2.05
  work_o=$(awk -v t="$inst_o" -v p="$pauses" 'BEGIN { printf "%.2f", t - p }')
  printf '%-34s %12s %12s %10s\n' "" "ORVU setup" "NSIS" "ours/NSIS" | tee -a "$results"
  printf '%-34s %12s %12s %10s\n' "first window, best (s)" "$first_o" "${first_n:--}" "$(ratio "$first_o" "${first_n:-0}")" | tee -a "$results"
  printf '%-34s %12s %12s %10s\n' "first window, median (s)" "$median_o" "${median_n:--}" "$(ratio "$median_o" "${median_n:-0}")" | tee -a "$results"
  printf '%-34s %12s %12s %10s\n' "install, unattended (s)" "$inst_o" "${inst_n:--}" "$(ratio "$inst_o" "${inst_n:-0}")" | tee -a "$results"
  printf '%-34s %12s %12s %10s\n' "  install work without pauses (s)" "$work_o" "${inst_n:--}" "$(ratio "$work_o" "${inst_n:-0}")" | tee -a "$results"
  printf '%-34s %12s %12s %10s\n' "  floor: liblzma + files (s)" "$floor" "" "$(ratio "$work_o" "$floor")" | tee -a "$results"
  printf '%-34s %12s %12s %10s\n' "uninstall, unattended (s)" "$unin_o" "${unin_n:--}" "$(ratio "$unin_o" "${unin_n:-0}")" | tee -a "$results"
  printf '%-34s %12s %12s\n' "peak memory, install" "$(mib "$mem_o")" "$([ -n "$mem_n" ] && mib "$mem_n" || echo -)" | tee -a "$results"
  printf '%-34s %12s %12s\n' "peak memory, uninstall" "$(mib "$mem_uo")" "$([ -n "$mem_un" ] && mib "$mem_un" || echo -)" | tee -a "$results"

  # Where our last install's time went, from its log.
  log="$work/ours/run-$runs.log"
  t0=$(cat "$work/ours/run-$runs.start")
  t_log=$(log_time "$log" "Setup program")
  t_unpack=$(log_time "$log" "unpacking")
  t_unpacked=$(log_time "$log" "unpacked and checked")
  t_run=$(log_time "$log" "Run begins")
  t_ended=$(log_time "$log" "Run ended")
  t_exit=$(log_time "$log" "Exit code")
  action_span() { span "$(log_time "$log" "Action $1 begins")" "$(log_time "$log" "Action $1 ended")"; }
  say "stages of the last install (from its log; each action's span holds its 300 ms pause):"
  say "  process start to the log's first line     $(span "$t0" "$t_log") s"
  say "  to the data file's unpacking begun        $(span "$t_log" "$t_unpack") s"
  say "  reading, checking, decoding the body      $(span "$t_unpack" "$t_unpacked") s (in the background from $(span "$t0" "$t_unpack") s; the run began at $(span "$t0" "$t_run") s)"
  for action in TInstallerActionCloseApplications TInstallerActionPrepare TInstallerActionExtract \
                TInstallerActionConfig TInstallerActionIntegrate TInstallerActionShortcuts; do
    say "  $(printf '%-41s' "$action") $(action_span "$action") s"
  done
  say "  uninstall data, registry, to the exit code $(span "$t_ended" "$t_exit") s"
  say "  of all this, the design's pauses          $pauses s"
  say ""
done
