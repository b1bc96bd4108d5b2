#!/usr/bin/env bash
# Runs every test: native unit tests (plain and under sanitizers), a short run of each
# fuzz target, and the Windows tests under Wine in the project's own prefix.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/bootstrap.sh"
"$root/scripts/build.sh"
"$root/scripts/wine-run.sh" cmd /c exit >/dev/null 2>&1 || true   # creates the prefix once
status=0
for tree in native sanitize fuzz windows; do
  echo "== testing $tree"
  (cd "$root/build/$tree" && ctest --output-on-failure -j2) || status=1
done
exit $status
