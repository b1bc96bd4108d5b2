#!/usr/bin/env bash
# Where the size of setup.exe comes from: the bytes each library (or group of libraries)
# puts into each section of the program, read from the link map the build writes beside the
# prebuilt program (engine/setup-program.map), and the resources orvu-setup-builder adds to
# make setup.exe of it (the setup data and the version information, as the builder lists
# them), as a Markdown table largest first, as docs/BENCHMARKS.md shows it.
#
#   scripts/size-report.sh [BUILD_FOLDER]      (default: build/windows)
#
# Sizes are the sections' contents before alignment; uninitialised data (.bss), which takes
# no room in the file, is left out. The last line compares their sum with the file's size
# (the difference is the headers and the padding between sections).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-$root/build/windows}
program="$tree/engine/setup.exe"
map="$tree/engine/setup-program.map"
builder="$tree/host-tools/orvu-setup-builder"
[ -f "$map" ] && [ -f "$program" ] && [ -x "$builder" ] ||
  { echo "size-report: no $program with the link map of its program; build the target setup first" >&2; exit 2; }
added=$("$builder" resources "$program" | awk '($1 == "RCDATA" && $2 == "SETUP") || $1 == "VERSION" { s += $4 } END { print s + 0 }')

awk -v file_size="$(stat -c %s "$program")" -v added="$added" '
function hex(s,   i, v) {
  v = 0; s = tolower(substr(s, 3))
  for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
  return v
}
# The group an input file counts to.
function group(file, detail,   name, n, parts) {
  if (file == "dll" && detail == "stuff") return "base relocations (of all code)"
  if (file ~ /\.res$/) {
    if (file ~ /DefaultSkin/) return "resource: default skin (ZELDEFAULTSKIN)"
    if (file ~ /setup-program/) return "resource: icon, manifest"
    n = split(file, parts, "/"); return "resource: " parts[n]
  }
  if (match(file, /[^\/]*\.a\(/)) {
    name = substr(file, RSTART, RLENGTH - 1)
    if (name ~ /^lib(stdc\+\+)\.a$/) return "libstdc++ (C++ runtime)"
    if (name ~ /^libgcc(_eh)?\.a$/) return "libgcc, libgcc_eh (GCC runtime, unwinder)"
    if (name == "libpthread.a") return "winpthreads (std::thread, std::mutex)"
    if (name ~ /^lib(mingwex|mingw32|msvcrt|moldname)\.a$/) return "mingw-w64 C runtime"
    if (name == "liblzma.a") return "liblzma"
    if (name == "libz.a") return "zlib"
    if (file ~ /\/i686-w64-mingw32\/lib\//) return "system import libraries (kernel32, user32, ...)"
    return name
  }
  if (match(file, /CMakeFiles\/[^\/]*\.dir/)) return "objects of " substr(file, RSTART + 11, RLENGTH - 15)
  if (file ~ /crt[^\/]*\.o$/) return "mingw-w64 C runtime"
  n = split(file, parts, "/"); return parts[n]
}
function column(section) {
  if (section == ".text") return ".text"
  if (section == ".rdata") return ".rdata"
  if (section == ".eh_frame") return ".eh_frame"
  if (section == ".data" || section == ".tls" || section == ".CRT") return ".data"
  if (section == ".idata") return ".idata"
  if (section == ".rsrc") return ".rsrc"
  if (section == ".reloc") return ".reloc"
  return ""
}
function add(size, file, detail,   g, c) {
  c = column(section); size = hex(size)
  if (c == "" || size == 0) return
  g = group(file, detail)
  bytes[g, c] += size; total[g] += size; columns[c] += size; sum += size
}
/^Linker script and memory map/ { inmap = 1; next }
!inmap { next }
/^\.[A-Za-z_]/ { section = $1; pending = 0; next }
/^ \.[^ ]+ +0x[0-9a-f]+ +0x[0-9a-f]+ / { add($3, $4, $5); pending = 0; next }
/^ \.[^ ]+$/ { pending = 1; next }
pending && /^ +0x[0-9a-f]+ +0x[0-9a-f]+ / { add($2, $3, $4); pending = 0; next }
{ pending = 0 }
END {
  g = "resource: setup data (SETUP), version information; added by orvu-setup-builder"
  bytes[g, ".rsrc"] += added; total[g] += added; columns[".rsrc"] += added; sum += added
  ncols = split(".text .rdata .eh_frame .data .idata .rsrc .reloc", order, " ")
  header = "| library | total |"; rule = "|---|---:|"
  for (i = 1; i <= ncols; i++) { header = header " " order[i] " |"; rule = rule "---:|" }
  print header; print rule
  # Largest first: a selection sort, since mawk has no sort function.
  n = 0; for (g in total) names[++n] = g
  for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (total[names[j]] > total[names[i]]) { t = names[i]; names[i] = names[j]; names[j] = t }
  for (i = 1; i <= n; i++) {
    line = "| " names[i] " | " total[names[i]] " |"
    for (k = 1; k <= ncols; k++) line = line " " ((names[i], order[k]) in bytes ? bytes[names[i], order[k]] : "") " |"
    print line
  }
  line = "| **all** | **" sum "** |"
  for (k = 1; k <= ncols; k++) line = line " " columns[order[k]] " |"
  print line
  printf "\nsetup.exe: %d bytes in the file, %d of them section contents above, %d headers and alignment\n", file_size, sum, file_size - sum
}
' "$map"
