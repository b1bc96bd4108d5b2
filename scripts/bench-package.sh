#!/usr/bin/env bash
# Benchmark (not a test): orvu-pack against xz's raw LZMA1 coder with the package's own
# settings, on a generated ~50 MB corpus of binaries, random-ish data, text and already
# compressed files, all in one run; and the peak memory of reading a package and of
# writing a small one. Usage:
#   scripts/bench-package.sh            (uses build/native/tools/orvu-pack)
#   ORVU_PACK=path/to/orvu-pack PACK_RUNS=3 UNPACK_RUNS=5 UNPACK_DIR=dir scripts/bench-package.sh
# Each timing is the best of its runs, ours and xz's taken in turn. Elapsed time is the
# target's measure; CPU time is shown beside it, as it suffers less on a busy machine. Needs GNU time (/usr/bin/time), xz, tar and perl.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pack=${ORVU_PACK:-"$root/build/native/tools/orvu-pack"}
pack_runs=${PACK_RUNS:-1}
unpack_runs=${UNPACK_RUNS:-3}
bench="$root/build/bench"
corpus="$bench/corpus"
lzma1="preset=9,lc=3,lp=0,pb=2,dict=64MiB,mf=bt4,nice=64,depth=48"
MB=1000000

for tool in "$pack" /usr/bin/time xz tar perl; do
  command -v "$tool" >/dev/null || { echo "bench-package: $tool is missing (scripts/bootstrap.sh installs it)" >&2; exit 1; }
done

# --- the corpus: the same files on the same machine every time

size_of() { du -sb "$1" | cut -f1; }

# Copies the listed files (stdin, one path a line) into $1 until it holds $2 bytes. The
# rest of the list is read and left, so that no stage of the pipeline dies of a closed pipe.
fill_from() {
  local dest=$1 budget=$2 n=0 total=0 file
  mkdir -p "$dest"
  while IFS= read -r file; do
    [ "$total" -lt "$budget" ] || continue
    n=$((n + 1))
    cp "$file" "$dest/$(printf '%05d' "$n")-$(basename "$file")"
    total=$((total + $(stat -c %s "$file")))
  done
}

is_elf() { [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]; }

make_corpus() {
  rm -rf "$corpus" && mkdir -p "$corpus"
  # Binaries: executables and shared libraries of the system.
  find /usr/bin /usr/lib/x86_64-linux-gnu -maxdepth 1 -type f -size +16k -size -4M 2>/dev/null | sort |
    while IFS= read -r f; do is_elf "$f" && echo "$f"; done | fill_from "$corpus/bin" $((15 * MB))
  # Random-ish data: blocks of noise with runs and repeats between them.
  mkdir -p "$corpus/data"
  perl -e 'srand(20240601); for my $f (1..10) { open(my $o, ">", sprintf("%s/blob%02d.bin", $ARGV[0], $f)) or die;
    binmode $o; my $s = ""; while (length($s) < 500000) { my $k = int(rand(4));
      if ($k == 0) { $s .= pack("C*", map { int(rand(256)) } 1..(1 + int(rand(4096)))) }
      elsif ($k == 1) { $s .= chr(int(rand(256))) x (1 + int(rand(300))) }
      elsif ($k == 2 && length($s) > 5000) { $s .= substr($s, int(rand(length($s) - 4096)), 64 + int(rand(2048))) }
      else { $s .= pack("V*", map { $_ * 4 + int(rand(8)) } 1..(1 + int(rand(512)))) } }
    print $o substr($s, 0, 500000); close $o }' "$corpus/data"
  # Text: C headers and licences of the system, then generated source.
  find /usr/include /usr/share/common-licenses -type f \( -name '*.h' -o -path '*common-licenses*' \) 2>/dev/null |
    sort | fill_from "$corpus/text" $((13 * MB))
  mkdir -p "$corpus/text/generated"
  perl -e 'srand(7); my @w = qw(package member stream reader builder table entry offset size name checksum
    folder install player skin language window page action thread error value count index buffer);
    for my $f (1..20) { open(my $o, ">", sprintf("%s/unit%02d.cpp", $ARGV[0], $f)) or die; my $n = 0;
      while ($n < 200000) { my ($a, $b, $c) = map { $w[int(rand(@w))] } 1..3; my $l = sprintf(
        "int T%s%s::%s%s(int A%s) {\n  if (F%s > A%s) return F%s - %d;\n  return %s_%s(A%s, %d);\n}\n\n",
        ucfirst $a, ucfirst $b, ucfirst $c, ucfirst $a, ucfirst $b, ucfirst $c, ucfirst $b, ucfirst $c,
        int(rand(1000)), $a, $c, ucfirst $b, int(rand(100000))); print $o $l; $n += length $l } close $o }' \
    "$corpus/text/generated"
  # Already compressed: manuals and documentation as shipped.
  find /usr/share/man /usr/share/doc -type f \( -name '*.gz' -o -name '*.xz' \) 2>/dev/null | sort |
    fill_from "$corpus/compressed" $((13 * MB))
}

# --- measuring

# Runs a command under GNU time; sets ELAPSED and CPU (user + system, seconds) and RSS (KiB).
measure() {
  /usr/bin/time -f '%e %M %U %S' -o "$bench/time.txt" "$@" >/dev/null
  local user system
  read -r ELAPSED RSS user system < "$bench/time.txt"
  CPU=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
}

# Runs two commands alternately N times (so that a change in the machine's load hits both
# alike); sets BEST_A, BEST_B (elapsed) and CPU_A, CPU_B (CPU time) to the best of each.
# Each command string is evaluated after its preparation string, with $run the run's number.
is_less() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
best_of_pair() {
  local runs=$1 prepare_a=$2 command_a=$3 prepare_b=$4 command_b=$5
  BEST_A="" BEST_B="" CPU_A="" CPU_B=""
  local run
  for run in $(seq "$runs"); do
    eval "$prepare_a"
    eval "measure $command_a"
    if [ -z "$BEST_A" ] || is_less "$ELAPSED" "$BEST_A"; then BEST_A=$ELAPSED; fi
    if [ -z "$CPU_A" ] || is_less "$CPU" "$CPU_A"; then CPU_A=$CPU; fi
    eval "$prepare_b"
    eval "measure $command_b"
    if [ -z "$BEST_B" ] || is_less "$ELAPSED" "$BEST_B"; then BEST_B=$ELAPSED; fi
    if [ -z "$CPU_B" ] || is_less "$CPU" "$CPU_B"; then CPU_B=$CPU; fi
  done
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "n/a" }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }

mkdir -p "$bench"
rm -rf "$bench/small" "$bench/small.dat"
echo "bench-package: generating the corpus under $corpus" >&2
make_corpus
tar -C "$corpus" --sort=name --owner=0 --group=0 --numeric-owner --mtime=@0 -cf "$bench/corpus.tar" .

echo "bench-package: packing (best of $pack_runs)" >&2
best_of_pair "$pack_runs" \
  "rm -f '$bench/corpus.dat'" "'$pack' create '$bench/corpus.dat' '$corpus'" \
  "rm -f '$bench/corpus.lzma'" "sh -c \"xz --format=raw --lzma1=$lzma1 -c '$bench/corpus.tar' > '$bench/corpus.lzma'\""
pack_ours=$BEST_A pack_xz=$BEST_B pack_cpu_ours=$CPU_A pack_cpu_xz=$CPU_B

# Unpacked output goes to memory (/dev/shm) where there is one, each run to a fresh place:
# on ext4, creating files within minutes of deleting many others (as any busy build machine
# does) costs a long search for a free inode, which would be charged to the tool that
# writes a thousand files rather than one.
unpack_dir=${UNPACK_DIR:-} made_dir=""
if [ -z "$unpack_dir" ]; then
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    unpack_dir=$(mktemp -d /dev/shm/orvu-bench.XXXXXX) made_dir=$unpack_dir
  else
    unpack_dir="$bench/unpack"
  fi
fi
mkdir -p "$unpack_dir"
trap 'rm -rf "$unpack_dir"/out-*; [ -z "$made_dir" ] || rm -rf "$made_dir"' EXIT
echo "bench-package: unpacking into $unpack_dir (best of $unpack_runs)" >&2
best_of_pair "$unpack_runs" \
  ":" "'$pack' extract '$bench/corpus.dat' -o '$unpack_dir/out-'\$run" \
  ":" "sh -c \"xz -d --format=raw --lzma1=$lzma1 -c '$bench/corpus.lzma' > '$unpack_dir/out-\$run.tar'\""
unpack_ours=$BEST_A unpack_xz=$BEST_B unpack_cpu_ours=$CPU_A unpack_cpu_xz=$CPU_B

# Both round trips must be exact, or the times mean nothing.
diff -r "$corpus" "$unpack_dir/out-1" >/dev/null || { echo "bench-package: extracted files differ" >&2; exit 1; }
cmp -s "$bench/corpus.tar" "$unpack_dir/out-1.tar" || { echo "bench-package: xz round trip differs" >&2; exit 1; }
rm -rf "$unpack_dir"/out-*

measure "$pack" list "$bench/corpus.dat"
rss_read=$RSS
mkdir -p "$bench/small"
head -c 2048 "$corpus/text/generated/unit01.cpp" > "$bench/small/Uninstall.ini"
measure "$pack" create "$bench/small.dat" "$bench/small"
rss_write=$RSS
measure sh -c "xz -d --format=raw --lzma1=$lzma1 -c '$bench/corpus.lzma' > /dev/null"
rss_xz_read=$RSS

files=$(find "$corpus" -type f | wc -l)
printf 'corpus: %s bytes in %s files (binaries %s, random-ish %s, text %s, compressed %s bytes)\n' \
  "$(size_of "$corpus")" "$files" "$(size_of "$corpus/bin")" "$(size_of "$corpus/data")" \
  "$(size_of "$corpus/text")" "$(size_of "$corpus/compressed")"
printf 'tar of the corpus: %s bytes; xz settings: --format=raw --lzma1=%s\n' "$(size_of "$bench/corpus.tar")" "$lzma1"
printf '%-22s %14s %14s %10s\n' "" "orvu-pack" "xz (raw)" "ours/xz"
printf '%-22s %14s %14s %10s\n' "pack time (s)" "$pack_ours" "$pack_xz" "$(ratio "$pack_ours" "$pack_xz")"
printf '%-22s %14s %14s %10s\n' "unpack time (s)" "$unpack_ours" "$unpack_xz" "$(ratio "$unpack_ours" "$unpack_xz")"
printf '%-22s %14s %14s %10s\n' "pack CPU (s)" "$pack_cpu_ours" "$pack_cpu_xz" "$(ratio "$pack_cpu_ours" "$pack_cpu_xz")"
printf '%-22s %14s %14s %10s\n' "unpack CPU (s)" "$unpack_cpu_ours" "$unpack_cpu_xz" "$(ratio "$unpack_cpu_ours" "$unpack_cpu_xz")"
packed_ours=$(size_of "$bench/corpus.dat")
packed_xz=$(size_of "$bench/corpus.lzma")
printf '%-22s %14s %14s %10s\n' "packed size (bytes)" "$packed_ours" "$packed_xz" "$(ratio "$packed_ours" "$packed_xz")"
printf 'peak memory reading the package (orvu-pack list): %s (xz -d: %s)\n' "$(mib "$rss_read")" "$(mib "$rss_xz_read")"
printf 'peak memory writing a package of one 2 KB member (orvu-pack create): %s\n' "$(mib "$rss_write")"

# What the encoder allocates for that small package: with the dictionary sized to the input
# (what orvu-pack and the installer do) and with the full announced 64 MiB.
cc -O2 -o "$bench/encoder-memory" "$root/scripts/bench-encoder-memory.c" -llzma
printf 'encoder allocation for a 2 KB package: %s with the dictionary sized to the input, %s with the full 64 MiB\n' \
  "$("$bench/encoder-memory" 4096)" "$("$bench/encoder-memory" 67108864)"
