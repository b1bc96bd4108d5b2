#!/usr/bin/env bash
# Benchmark (not a test): the sample setup program against an NSIS installer (Debian's
# nsis, solid LZMA, 64 MB dictionary) of the same generated product tree (about 60 MB in
# about 800 files), side by side in one run: setup build time and size, unattended install
# and uninstall time under Wine, peak memory; the fixed pauses of the setup program apart
# from its work; and unpack throughput of the package reader against liblzma's decoder.
#
#   scripts/bench-setup.sh
#   ORVU_SETUP_BUILDER=... ORVU_SETUP_PROGRAM=... ORVU_PACK=... RUNS=3 scripts/bench-setup.sh
#
# Our setup is built as a release engineer builds one (docs/BUILDING-A-SETUP.md):
# orvu-setup-builder writes setup.exe and setup.dat from the prebuilt setup program, the
# benchmark's setup data and the product tree; that run is the timed setup build, as the
# makensis run is NSIS's. ORVU_SETUP_BUILDER is the native builder (default
# build/windows/host-tools/orvu-setup-builder), ORVU_SETUP_PROGRAM the prebuilt program
# (default build/windows/engine/setup-program.exe): build the target setup of the Windows
# tree first. ORVU_PACK is the native package tool that unpacks the product for the
# throughput figures (default build/native/tools/orvu-pack). Each time is the best of RUNS
# runs (default 3), ours and NSIS's taken in turn. Needs Wine, GNU time, xz, perl and
# makensis (installed with apt-get when missing). Results go to build/bench-setup/results.txt
# as well as to the terminal.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench="$root/build/bench-setup"
builder=${ORVU_SETUP_BUILDER:-"$root/build/windows/host-tools/orvu-setup-builder"}
program=${ORVU_SETUP_PROGRAM:-"$root/build/windows/engine/setup-program.exe"}
pack=${ORVU_PACK:-"$root/build/native/tools/orvu-pack"}
runs=${RUNS:-3}
lzma1="preset=9,lc=3,lp=0,pb=2,dict=64MiB,mf=bt4,nice=64,depth=48"
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEPREFIX="$bench/prefix"

command -v makensis >/dev/null || apt-get install -y nsis >/dev/null
for tool in wine wineserver /usr/bin/time xz perl makensis "$builder" "$program"; do
  command -v "$tool" >/dev/null || [ -f "$tool" ] || { echo "bench-setup: $tool is missing" >&2; exit 1; }
done
# A display for the programs' windows.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -n $((100 + RANDOM % 5000)) -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

# shellcheck source=scripts/bench-lib.sh
source "$root/scripts/bench-lib.sh"

mkdir -p "$bench"
rm -rf "$bench/product" "$bench/setup-data" "$bench/ours" "$bench/nsis"

# --- the product tree: the same bytes on every machine and run -----------------------------
# Libraries (code-like words, noise, runs and repeats), text (docs, language and skin files)
# and already compressed media (noise).
echo "bench-setup: generating the product tree" >&2
generate_product "$bench/product"
product_files=$(find "$bench/product" -type f | wc -l)
product_bytes=$(du -sb "$bench/product" | cut -f1)

# --- our setup: the setup data (script naming every file) and the product package --------
mkdir -p "$bench/setup-data" "$bench/ours"
write_setup_data "$bench/setup-data" "$bench/product"

# A setup build: the setup data packed into the program's resource with the version
# information written, and the product packed beside it, by the builder alone.
build_ours() {
  rm -rf "$bench/ours" && mkdir -p "$bench/ours"
  "$builder" build "$bench/setup-data" "$bench/product" --program "$program" -o "$bench/ours/setup.exe" >/dev/null
}

# --- the NSIS installer of the same tree --------------------------------------------------
mkdir -p "$bench/nsis"
write_nsis_script "$bench/nsis/setup.nsi" "$bench/nsis/nsis-setup.exe" "$bench/product"
build_nsis() { makensis -V1 "$bench/nsis/setup.nsi" >/dev/null; }

# --- the prefix, kept running so that neither side pays for starting Wine's server ----------
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "bench-setup: booting the prefix" >&2
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi
wineserver -p
wine cmd /c exit >/dev/null 2>&1 || true

ours_dest="$WINEPREFIX/drive_c/Bench/ORVU"
nsis_dest="$WINEPREFIX/drive_c/Bench/NSIS"
install_ours() { wine "$bench/ours/setup.exe" '/AUTO=C:\Bench\ORVU' /SILENT; }
uninstall_ours() {
  wine "$ours_dest/Uninstall.exe" /SILENT /REMOVEBACKUPS /REMOVECONTENT
  wait_gone "$ours_dest"
}
install_nsis() { wine "$bench/nsis/nsis-setup.exe" /S '/D=C:\Bench\NSIS'; }
uninstall_nsis() {
  wine "$nsis_dest/Uninstall.exe" /S
  wait_gone "$nsis_dest"
}

build_o="" build_n="" inst_o="" inst_n="" unin_o="" unin_n=""
mem_inst_o="" mem_inst_n="" mem_unin_o="" mem_unin_n=""
for run in $(seq "$runs"); do
  echo "bench-setup: run $run of $runs" >&2
  start=$(now); build_ours; build_o=$(best "$build_o" "$(since "$start")")
  start=$(now); build_nsis; build_n=$(best "$build_n" "$(since "$start")")
  rm -rf "$WINEPREFIX/drive_c/Bench"
  timed "setup.exe" install_ours
  inst_o=$(best "$inst_o" "$SECONDS_TAKEN"); mem_inst_o=$(max "$mem_inst_o" "$PEAK_KIB")
  diff -r "$bench/product" "$ours_dest" -x Uninstall.exe -x Uninstall.dat -x ORVU.ini -q >/dev/null ||
    { echo "bench-setup: our installation differs from the product" >&2; exit 1; }
  timed "nsis-setup.exe" install_nsis
  inst_n=$(best "$inst_n" "$SECONDS_TAKEN"); mem_inst_n=$(max "$mem_inst_n" "$PEAK_KIB")
  diff -r "$bench/product" "$nsis_dest" -x Uninstall.exe -q >/dev/null ||
    { echo "bench-setup: the NSIS installation differs from the product" >&2; exit 1; }
  timed "Uninstall.exe" uninstall_ours
  unin_o=$(best "$unin_o" "$SECONDS_TAKEN"); mem_unin_o=$(max "$mem_unin_o" "$PEAK_KIB")
  timed "Uninstall.exe Au_.exe" uninstall_nsis
  unin_n=$(best "$unin_n" "$SECONDS_TAKEN"); mem_unin_n=$(max "$mem_unin_n" "$PEAK_KIB")
done
wineserver -k

size_o=$(( $(stat -c %s "$bench/ours/setup.exe") + $(stat -c %s "$bench/ours/setup.dat") ))
size_n=$(stat -c %s "$bench/nsis/nsis-setup.exe")

# The fixed waits of a run, from the program's code: each action ends with a 300 ms pause;
# closing applications waits 100 ms a pass (one pass when nothing runs); the Prepare action
# pauses 50 ms after each of its 3 tasks on a fresh install; every program that the run
# starts and waits for is followed by 500 ms (at uninstall, the player's "/REG=UALL", run
# even when the player is missing). The benchmark's product has no player executable, so
# the install starts no program. Install: 6 actions; uninstall: 3 actions.
pause_install=$(awk 'BEGIN { printf "%.2f", (6 * 300 + 100 + 3 * 50) / 1000 }')
pause_uninstall=$(awk 'BEGIN { printf "%.2f", (3 * 300 + 100 + 500) / 1000 }')
work_o=$(awk -v t="$inst_o" -v p="$pause_install" 'BEGIN { printf "%.2f", t - p }')
work_u=$(awk -v t="$unin_o" -v p="$pause_uninstall" 'BEGIN { printf "%.2f", t - p }')

# --- unpack throughput: the package reader against liblzma's decoder on the same tree ----
unpack_line="unpack throughput: skipped (no native orvu-pack at $pack)"
if [ -x "$pack" ]; then
  tar -C "$bench/product" --sort=name --owner=0 --group=0 --numeric-owner --mtime=@0 -cf "$bench/product.tar" .
  xz --format=raw --lzma1="$lzma1" -c "$bench/product.tar" > "$bench/product.lzma"
  out=$(mktemp -d /dev/shm/orvu-bench-setup.XXXXXX 2>/dev/null || mktemp -d "$bench/unpack.XXXXXX")
  best_pack="" best_xz=""
  for run in $(seq "$runs"); do
    rm -rf "$out/tree" "$out/product.tar"
    /usr/bin/time -f '%e' -o "$bench/t.txt" "$pack" extract "$bench/ours/setup.dat" -o "$out/tree" >/dev/null
    best_pack=$(best "$best_pack" "$(cat "$bench/t.txt")")
    /usr/bin/time -f '%e' -o "$bench/t.txt" sh -c "xz -d --format=raw --lzma1=$lzma1 -c '$bench/product.lzma' > '$out/product.tar'"
    best_xz=$(best "$best_xz" "$(cat "$bench/t.txt")")
  done
  diff -r "$bench/product" "$out/tree" -q >/dev/null || { echo "bench-setup: extracted tree differs" >&2; exit 1; }
  rm -rf "$out"
  unpack_line=$(printf 'unpack of the product (%s): orvu-pack extract %s s (%s MB/s), xz -d (liblzma, raw LZMA1, same settings) of its tar %s s (%s MB/s); ours/xz %s' \
    "$(mb "$product_bytes")" "$best_pack" "$(awk -v b="$product_bytes" -v t="$best_pack" 'BEGIN { printf "%.1f", b / 1e6 / t }')" \
    "$best_xz" "$(awk -v b="$product_bytes" -v t="$best_xz" 'BEGIN { printf "%.1f", b / 1e6 / t }')" "$(ratio "$best_pack" "$best_xz")")
fi

{
  printf 'product tree: %s files, %s bytes (%s); best of %s runs; %s cores, load %s\n' "$product_files" "$product_bytes" \
    "$(mb "$product_bytes")" "$runs" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
  printf '%-36s %14s %14s %10s\n' "" "ORVU setup" "NSIS" "ours/NSIS"
  printf '%-36s %14s %14s %10s\n' "setup build time (s)" "$build_o" "$build_n" "$(ratio "$build_o" "$build_n")"
  printf '%-36s %14s %14s %10s\n' "setup size (bytes)" "$size_o" "$size_n" "$(ratio "$size_o" "$size_n")"
  printf '%-36s %14s %14s %10s\n' "install, unattended (s)" "$inst_o" "$inst_n" "$(ratio "$inst_o" "$inst_n")"
  printf '%-36s %14s %14s %10s\n' "  of which fixed pauses (s)" "$pause_install" "0" ""
  printf '%-36s %14s %14s %10s\n' "  install work without pauses (s)" "$work_o" "$inst_n" "$(ratio "$work_o" "$inst_n")"
  printf '%-36s %14s %14s %10s\n' "uninstall, unattended (s)" "$unin_o" "$unin_n" "$(ratio "$unin_o" "$unin_n")"
  printf '%-36s %14s %14s %10s\n' "  of which fixed pauses (s)" "$pause_uninstall" "0" ""
  printf '%-36s %14s %14s %10s\n' "  uninstall work without pauses (s)" "$work_u" "$unin_n" "$(ratio "$work_u" "$unin_n")"
  printf '%-36s %14s %14s\n' "peak memory, install" "$(mib "$mem_inst_o")" "$(mib "$mem_inst_n")"
  printf '%-36s %14s %14s\n' "peak memory, uninstall" "$(mib "$mem_unin_o")" "$(mib "$mem_unin_n")"
  printf 'goals: install work %s NSIS (%s s against %s s); size %s of NSIS (goal within 2%%); install memory %s against the limit %s (product + 100 MB)\n' \
    "$(is_less "$inst_n" "$work_o" && echo "slower than" || echo "no slower than")" "$work_o" "$inst_n" \
    "$(awk -v a="$size_o" -v b="$size_n" 'BEGIN { printf "%+.2f%%", (a / b - 1) * 100 }')" \
    "$(mib "$mem_inst_o")" "$(mib $(( (product_bytes + 100000000) / 1024 )))"
  echo "$unpack_line"
} | tee "$bench/results.txt"
