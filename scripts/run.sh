#!/usr/bin/env bash
# The main job: installs what is missing, builds everything, and round-trips a sample
# folder through the package tool, natively and with the Windows build under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/bootstrap.sh"
"$root/scripts/build.sh" native windows

work="$root/build/run"
rm -rf "$work" && mkdir -p "$work"
sample="$root/setup-data"
[ -d "$sample" ] || sample="$root/foundation"
pack="$root/build/native/tools/orvu-pack"

echo "== packing $sample"
"$pack" create "$work/sample.dat" "$sample"
"$pack" list "$work/sample.dat"
"$pack" verify "$work/sample.dat"
"$pack" extract "$work/sample.dat" -o "$work/extracted"
diff -r "$sample" "$work/extracted" && echo "native round trip: identical"

echo "== reading the same package with the Windows build under Wine"
"$root/scripts/wine-run.sh" "$root/build/windows/tools/orvu-pack.exe" verify "Z:$work/sample.dat"
"$root/scripts/wine-run.sh" "$root/build/windows/tools/orvu-pack.exe" extract "Z:$work/sample.dat" \
  -o "Z:$work/extracted-windows"
diff -r "$sample" "$work/extracted-windows" && echo "Windows round trip: identical"
