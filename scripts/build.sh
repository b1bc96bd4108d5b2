#!/usr/bin/env bash
# Configures and builds the project's trees under build/:
#   native   gcc, the portable core, its tests and the tools
#   sanitize gcc with AddressSanitizer and UndefinedBehaviorSanitizer, the native tests
#   fuzz     clang with libFuzzer, the fuzz targets
#   windows  mingw-w64 i686, everything that ships, tests run through Wine
# Pass tree names to build only those (default: all).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=(native sanitize fuzz windows)

configure() {
  local dir="$root/build/$1"; shift
  [ -f "$dir/build.ninja" ] || cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
}

for tree in "${trees[@]}"; do
  case "$tree" in
    native) configure native -DCMAKE_BUILD_TYPE=RelWithDebInfo ;;
    sanitize) configure sanitize -DCMAKE_BUILD_TYPE=Debug -DORVU_SANITIZE=ON ;;
    fuzz) configure fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVU_FUZZ=ON \
            -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ ;;
    windows) configure windows -DCMAKE_BUILD_TYPE=Release \
               -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" ;;
    *) echo "build.sh: unknown tree '$tree' (native, sanitize, fuzz, windows)" >&2; exit 2 ;;
  esac
  echo "== building $tree"
  cmake --build "$root/build/$tree"
done
