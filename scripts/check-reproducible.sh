#!/usr/bin/env bash
# Builds the sample setup (setup.exe and setup.dat: the target setup, which links the
# prebuilt program and runs orvu-setup-builder on it) twice from the same commit, in two
# source and build folders of different names and depths, one after the other and in two
# time zones, and checks that both builds give the same bytes. Prints the SHA-256 of each
# file of each build. Exit code 0: identical; 1: they differ (the first differing bytes are
# shown); 2: a build failed.
#
#   scripts/check-reproducible.sh [WORK_FOLDER]      (default: build/reproducible)
#
# The commit is HEAD (uncommitted changes are not built; the script says when there are
# some). SOURCE_DATE_EPOCH is taken from the environment, else the commit's time, and each
# program's header must carry it. Needs what scripts/bootstrap.sh installs, and its
# cross-built libraries in build/deps (or the folder ORVU_DEPS_PREFIX names). A build takes a
# few minutes on two cores.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mkdir -p "${1:-$root/build/reproducible}" && cd "${1:-$root/build/reproducible}" && pwd)
deps="${ORVU_DEPS_PREFIX:-$root/build/deps/i686-w64-mingw32}"
[ -f "$deps/lib/liblzma.a" ] || { echo "check-reproducible: run scripts/bootstrap.sh first ($deps)" >&2; exit 2; }

commit=$(git -C "$root" rev-parse HEAD)
[ -z "$(git -C "$root" status --porcelain --untracked-files=no)" ] ||
  echo "check-reproducible: the working tree has uncommitted changes; building the commit $commit without them"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct HEAD)}
echo "commit $commit, SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH"

# Two folders that share nothing in their paths but the work folder.
first="$work/a"
second="$work/second-build/of/the/same/commit"
rm -rf "$work/a" "$work/second-build"

# build FOLDER TIME_ZONE: the sources of the commit in FOLDER/src, the build in FOLDER/build.
build() {
  local folder=$1 zone=$2
  mkdir -p "$folder/src"
  git -C "$root" archive --format=tar "$commit" | tar -x -C "$folder/src"
  echo "== building in $folder (TZ=$zone, $(date -u '+%H:%M:%S UTC'))"
  (
    export TZ=$zone
    cmake -S "$folder/src" -B "$folder/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$folder/src/cmake/mingw-i686.cmake" -DORVU_DEPS_PREFIX="$deps" >"$folder/configure.log" 2>&1 &&
      cmake --build "$folder/build" --target setup >"$folder/build.log" 2>&1
  ) || { echo "check-reproducible: the build in $folder failed; see $folder/build.log" >&2; exit 2; }
}

# The header time of a Windows program: the 4 bytes after the machine and section count.
header_time() {
  local pe
  pe=$(od -An -tu4 -j 60 -N4 "$1" | tr -d ' ')
  od -An -tu4 -j $((pe + 8)) -N4 "$1" | tr -d ' '
}

build "$first" UTC
build "$second" Asia/Tokyo

status=0
for file in setup.exe setup.dat; do
  a="$first/build/engine/$file"
  b="$second/build/engine/$file"
  sha_a=$(sha256sum "$a" | cut -d' ' -f1)
  sha_b=$(sha256sum "$b" | cut -d' ' -f1)
  printf '%s  %s\n%s  %s\n' "$sha_a" "${a#"$work"/}" "$sha_b" "${b#"$work"/}"
  if [ "$sha_a" = "$sha_b" ]; then
    echo "$file: identical ($(stat -c %s "$a") bytes)"
  else
    echo "$file: DIFFERENT ($(stat -c %s "$a") and $(stat -c %s "$b") bytes); first differing bytes (offset, octal values):"
    cmp -l "$a" "$b" | head -n 10 || true
    status=1
  fi
done

stamp=$(header_time "$first/build/engine/setup.exe")
if [ "$stamp" = "$SOURCE_DATE_EPOCH" ]; then
  echo "setup.exe header time: $stamp (SOURCE_DATE_EPOCH)"
else
  echo "setup.exe header time: $stamp, expected SOURCE_DATE_EPOCH $SOURCE_DATE_EPOCH"
  status=1
fi
[ $status -eq 0 ] && echo "check-reproducible: both builds gave the same setup.exe and setup.dat"
exit $status
