# shellcheck shell=bash
# Shared by the benchmark scripts: the generated product tree, figures, timing and the peak
# memory of a Wine prefix's processes. The caller sets $bench (its work folder) and
# WINEPREFIX before using the timing functions.

mb() { awk -v b="$1" 'BEGIN { printf "%.1f MB", b / 1000000 }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "n/a" }'; }
is_less() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }
best() { if [ -z "$1" ] || is_less "$2" "$1"; then echo "$2"; else echo "$1"; fi; }
max() { if [ -z "$1" ] || [ "$2" -gt "$1" ]; then echo "$2"; else echo "$1"; fi; }

# generate_product DIR [CLIPS]: the benchmark's product, the same bytes on every machine and
# run: 800 files of 65,000,343 bytes (libraries of code-like words, noise, runs and repeats;
# text: help, language and skin files; already compressed pictures: noise), and CLIPS media
# files of 64 MiB each under Media/ (default none). A clip is a 1 MiB block of noise
# repeated with a few bytes changed in every 4 KiB, so that LZMA packs a large product in
# minutes and its decoder runs at the speed of long matches.
generate_product() {
  perl -e '
    use strict; srand(20261212);
    my ($out, $clips) = @ARGV;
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
    for my $c (1..($clips || 0)) {
      my $block = noise(1 << 20);
      system("mkdir", "-p", "$out/Media") unless -d "$out/Media";
      open(my $o, ">", sprintf("%s/Media/clip%03d.bin", $out, $c)) or die "clip $c: $!"; binmode $o;
      for my $m (1..64) {
        my $s = $block;
        for (my $at = int(rand(4096)); $at < length($s); $at += 4096) { substr($s, $at, 4) = pack("N", int(rand(4294967296))) }
        print $o $s;
      }
      close $o;
    }
  ' "$1" "${2:-0}"
}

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

# timed NAMES COMMAND...: runs the command while sampling the memory of the processes named
# in NAMES (separated by spaces); sets SECONDS_TAKEN and PEAK_KIB.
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

# wait_gone PATH: until PATH no longer exists (an uninstaller's copy removes the folder
# after its caller has ended).
wait_gone() {
  for _ in $(seq 1 30000); do [ -e "$1" ] || return 0; sleep 0.02; done
  echo "bench: $1 still there" >&2
  return 1
}

# write_setup_data DIR PRODUCT: the benchmark's setup data: the sample's language files,
# licences and pictures, and an Install.xml with an entry for every file of PRODUCT, written
# by the setup builder ($builder) as a release engineer has it written.
write_setup_data() {
  mkdir -p "$1"
  cp "$root/setup-data/"*.lng "$root/setup-data/"*.rtf "$root/setup-data/"*.png "$1/"
  {
    echo '<?xml version="1.0" encoding="utf-8"?>'
    echo '<Install><setup><license><File name="License_EN.rtf" lang-family="EN"/><File name="License_RU.rtf" lang-family="RU"/></license></setup>'
    echo '<product><Settings><Setting name="ProductName" value="ORVU"/><Setting name="ProductVersion" value="4.12"/>'
    echo '<Setting name="ProductVersionId" value="4120"/><Setting name="BuildDate" value="2026.12.01"/>'
    echo '<Setting name="Publisher" value="ORVU Team"/><Setting name="HomePage" value="https://www.orvu.example/"/></Settings>'
    echo '<Components/><Actions/><Shortcuts/></product></Install>'
  } > "$1/Install.xml"
  "$builder" components "$2" --script "$1/Install.xml" --update >/dev/null
}

# write_nsis_script NSI INSTALLER PRODUCT [HEAD]: the NSIS script of the benchmarks (solid
# LZMA, 64 MB dictionary) that installs PRODUCT with an uninstaller and the uninstall
# registry entry; HEAD (pages, functions) goes before the sections.
write_nsis_script() {
  cat > "$1" <<NSI
Unicode true
SetCompressor /SOLID lzma
SetCompressorDictSize 64
Name "ORVU"
OutFile "$2"
InstallDir "\$PROGRAMFILES\\ORVU"
RequestExecutionLevel admin
${4:-}
Section
  SetOutPath "\$INSTDIR"
  File /r "$3/*"
  WriteUninstaller "\$INSTDIR\\Uninstall.exe"
  WriteRegStr HKLM "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ORVU" "DisplayName" "ORVU"
  WriteRegStr HKLM "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ORVU" "UninstallString" "\$INSTDIR\\Uninstall.exe"
SectionEnd
Section "Uninstall"
  RMDir /r "\$INSTDIR"
  DeleteRegKey HKLM "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ORVU"
SectionEnd
NSI
}
