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

mb() { awk -v b="$1" 'BEGIN { printf "%.1f MB", b / 1000000 }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "n/a" }'; }
is_less() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }

mkdir -p "$bench"
rm -rf "$bench/product" "$bench/setup-data" "$bench/ours" "$bench/nsis"

# --- the product tree: the same bytes on every machine and run -----------------------------
# Libraries (code-like words, noise, runs and repeats), text (docs, language and skin files)
# and already compressed media (noise).
echo "bench-setup: generating the product tree" >&2
perl -e '
  use strict; srand(20261212);
  my $out = $ARGV[0];
  my @w = qw(player playlist track album artist volume equalizer skin window button slider visual
             decoder encoder stream buffer sample channel format tag cover library search queue);
  sub put { my ($name, $data) = @_;
    if ($name =~ m{^(.*)/[^/]*$}) { system("mkdir", "-p", "$out/$1") unless -d "$out/$1" }
    open(my $o, ">", "$out/$name") or die "$name: $!"; binmode $o; print $o $data; close $o; }
  sub noise { my $n = shift; pack("N*", map { int(rand(4294967296)) } 1..(($n + 3) >> 2)) }
  sub library { my $size = shift; my $s = "MZ" . ("\0" x 62);
    while (length($s) < $size) { my $k = int(rand(10));
      if ($k < 5) { $s .= pack("V*", map { (int(rand(64)) << 24) | int(rand(4096)) } 1..(16 + int(rand(256)))) }
      elsif ($k < 7) { $s .= noise(64 + int(rand(2048))) }
      elsif ($k < 8) { $s .= chr(int(rand(4)) * 0x40) x (16 + int(rand(512))) }
      else { my $l = 32 + int(rand(1024)); $s .= substr($s, int(rand(length($s) - 1)), $l) } }
    substr($s, 0, $size) }
  sub text { my $size = shift; my $s = "";
    while (length($s) < $size) { $s .= join(" ", map { $w[int(rand(@w))] } 1..(4 + int(rand(12)))) . ".\r\n" }
    substr($s, 0, $size) }
  my @groups = qw(Input DSP Visual Output General Library Tags Network);
  for my $i (1..320) { put(sprintf("Plugins/%s/plugin%03d.dll", $groups[$i % 8], $i), library(70000 + int(rand(150000)))) }
  for my $i (1..12) { put(sprintf("System/core%02d.dll", $i), library(300000 + int(rand(200000)))) }
  for my $i (1..200) { put(sprintf("Help/en/topic%03d.html", $i), "<html><body><p>" . text(4000 + int(rand(30000))) . "</p></body></html>\r\n") }
  for my $i (1..60) { put(sprintf("Langs/lang%02d.lng", $i), "[Common]\r\n" . text(10000 + int(rand(30000)))) }
  for my $i (1..100) { put(sprintf("Skins/skin%02d/part%d.ini", int(($i - 1) / 2) + 1, $i % 2), "[Skin]\r\n" . text(2000 + int(rand(8000)))) }
  for my $i (1..106) { put(sprintf("Skins/skin%02d/image%03d.png", ($i % 50) + 1, $i), "\x89PNG\r\n\x1a\n" . noise(20000 + int(rand(80000)))) }
  put("Readme.txt", text(20000)); put("History.txt", text(60000));
' "$bench/product"
product_files=$(find "$bench/product" -type f | wc -l)
product_bytes=$(du -sb "$bench/product" | cut -f1)

# --- our setup: the setup data (script naming every file) and the product package --------
mkdir -p "$bench/setup-data" "$bench/ours"
cp "$root/setup-data/"*.lng "$root/setup-data/"*.rtf "$root/setup-data/"*.png "$bench/setup-data/"
{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<Install><setup><license><File name="License_EN.rtf" lang-family="EN"/><File name="License_RU.rtf" lang-family="RU"/></license></setup>'
  echo '<product><Settings><Setting name="ProductName" value="ORVU"/><Setting name="ProductVersion" value="4.12"/>'
  echo '<Setting name="ProductVersionId" value="4120"/><Setting name="BuildDate" value="2026.12.01"/>'
  echo '<Setting name="Publisher" value="ORVU Team"/><Setting name="HomePage" value="https://www.orvu.example/"/></Settings>'
  echo '<Components/><Actions/><Shortcuts/></product></Install>'
} > "$bench/setup-data/Install.xml"
# An entry for every file of the product, as the builder writes them.
"$builder" components "$bench/product" --script "$bench/setup-data/Install.xml" --update >/dev/null

# A setup build: the setup data packed into the program's resource with the version
# information written, and the product packed beside it, by the builder alone.
build_ours() {
  rm -rf "$bench/ours" && mkdir -p "$bench/ours"
  "$builder" build "$bench/setup-data" "$bench/product" --program "$program" -o "$bench/ours/setup.exe" >/dev/null
}

# --- the NSIS installer of the same tree --------------------------------------------------
mkdir -p "$bench/nsis"
cat > "$bench/nsis/setup.nsi" <<EOF
Unicode true
SetCompressor /SOLID lzma
SetCompressorDictSize 64
Name "ORVU"
OutFile "$bench/nsis/nsis-setup.exe"
InstallDir "\$PROGRAMFILES\\ORVU"
RequestExecutionLevel admin
Section
  SetOutPath "\$INSTDIR"
  File /r "$bench/product/*"
  WriteUninstaller "\$INSTDIR\\Uninstall.exe"
  WriteRegStr HKLM "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ORVU" "DisplayName" "ORVU"
  WriteRegStr HKLM "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ORVU" "UninstallString" "\$INSTDIR\\Uninstall.exe"
SectionEnd
Section "Uninstall"
  RMDir /r "\$INSTDIR"
  DeleteRegKey HKLM "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ORVU"
SectionEnd
EOF
build_nsis() { makensis -V1 "$bench/nsis/setup.nsi" >/dev/null; }

# --- the prefix, kept running so that neither side pays for starting Wine's server ----------
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "bench-setup: booting the prefix" >&2
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi
wineserver -p
wine cmd /c exit >/dev/null 2>&1 || true

# Peak resident memory (the kernel's high-water mark) of every process of the prefix whose
# name is one of the arguments, sampled every 20 ms until the file "$bench/stop" appears;
# printed in KiB.
sample_memory() {
  local peak=0 f name want key value unit
  rm -f "$bench/stop"
  while [ ! -e "$bench/stop" ]; do
    for f in /proc/[0-9]*/status; do
      { read -r key name < "$f"; } 2>/dev/null || continue
      for want in "$@"; do
        # Only this prefix's processes: other programs of the same name may be running.
        [ "$name" = "$want" ] || continue
        tr '\0' '\n' 2>/dev/null < "${f%/status}/environ" | grep -qx "WINEPREFIX=$WINEPREFIX" || continue
        while read -r key value unit; do
          [ "$key" = "VmHWM:" ] && [ "$value" -gt "$peak" ] && peak=$value
        done 2>/dev/null < "$f"
      done
    done
    sleep 0.02
  done
  echo "$peak"
}

# Runs "$@" while sampling the memory of the named processes; sets SECONDS_TAKEN and PEAK_KIB.
# The command ends when its work is done (for uninstallers: when the folder is gone).
timed() {
  local names=$1; shift
  # shellcheck disable=SC2086
  sample_memory $names > "$bench/peak.txt" &
  local sampler=$! start
  start=$(now)
  "$@"
  SECONDS_TAKEN=$(since "$start")
  touch "$bench/stop"
  wait $sampler
  PEAK_KIB=$(cat "$bench/peak.txt")
}

wait_gone() {
  for _ in $(seq 1 30000); do [ -e "$1" ] || return 0; sleep 0.02; done
  echo "bench-setup: $1 still there" >&2
  return 1
}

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

best() { if [ -z "$1" ] || is_less "$2" "$1"; then echo "$2"; else echo "$1"; fi; }
max() { if [ -z "$1" ] || [ "$2" -gt "$1" ]; then echo "$2"; else echo "$1"; fi; }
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
