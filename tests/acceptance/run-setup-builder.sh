#!/usr/bin/env bash
# A setup built as a release engineer builds one (docs/BUILDING-A-SETUP.md): orvu-setup-builder
# makes setup.exe and setup.dat of the prebuilt setup program, setup data of its own (the
# sample's texts and pictures with a script naming three files) and a product of three files;
# the time the build took is printed. Then the setup installs and uninstalls unattended in a
# fresh Wine prefix, and a script naming a file the product lacks builds nothing.
#
#   run-setup-builder.sh --builder ORVU-SETUP-BUILDER --program SETUP-PROGRAM.EXE
#                        --sample-data SETUP-DATA-FOLDER --work FOLDER
set -uo pipefail
args=("$@")
while [ $# -gt 0 ]; do
  case $1 in
    --builder) builder=$2 ;;
    --program) program=$2 ;;
    --sample-data) sample=$2 ;;
    --work) work=$2 ;;
    *) echo "run-setup-builder: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
: "${builder:?--builder}" "${program:?--program}" "${sample:?--sample-data}" "${work:?--work}"

# Wine's windows need a display, even those a silent run never shows.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -n $((100 + RANDOM % 5000)) -s "-screen 0 1024x768x24" bash "$0" "${args[@]}"
fi

export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEPREFIX="$work/prefix"
passed=0
failed=0
ok() { echo "ok: $*"; passed=$((passed + 1)); }
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
check() {
  if [ "$2" = "$3" ]; then ok "$1: $2"; else fail "$1: got '$2', expected '$3'"; fi
}
trap '[ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null' EXIT

rm -rf "$work"
data="$work/setup-data"
product="$work/product"
out="$work/out"
mkdir -p "$data" "$product/Plugins/Input" "$product/Help" "$out"
cp "$sample"/*.lng "$sample"/*.rtf "$sample"/*.png "$data/"
cat > "$data/Install.xml" <<'EOF'
<?xml version="1.0" encoding="utf-8"?>
<Install>
  <setup>
    <license>
      <File name="License_EN.rtf" lang-family="EN"/>
      <File name="License_RU.rtf" lang-family="RU"/>
    </license>
  </setup>
  <product>
    <Settings>
      <Setting name="ProductName" value="Builder Test"/>
      <Setting name="ProductVersion" value="1.5"/>
      <Setting name="ProductVersionId" value="1500"/>
      <Setting name="BuildDate" value="2027.01.15"/>
      <Setting name="Publisher" value="Test Makers"/>
      <Setting name="HomePage" value="https://example.com/"/>
    </Settings>
    <Components>
    </Components>
    <Actions/>
    <Shortcuts/>
  </product>
</Install>
EOF
printf 'Read me first.\r\n' > "$product/Readme.txt"
head -c 100000 /dev/urandom > "$product/Plugins/Input/decoders.dll"
seq 1 5000 > "$product/Help/index.txt"

echo "== the Components list from the product folder"
"$builder" components "$product" --script "$data/Install.xml" --update
check "components: exit code" "$?" 0
check "components in the script" "$(grep -c '<File name="\$DEST' "$data/Install.xml")" 3

echo
echo "== build"
start=$(date +%s%N)
"$builder" build "$data" "$product" --program "$program" -o "$out/setup.exe"
rc=$?
ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "setup build of a 3-file product: $ms ms"
check "build: exit code" "$rc" 0
check "files written" "$(cd "$out" && ls | tr '\n' ' ')" "setup.dat setup.exe "
"$builder" resources "$out/setup.exe" | sed 's/^/   /'

echo
echo "== install, unattended"
wineboot -i >/dev/null 2>&1
wineserver -w
# The users' folders that a new prefix links to the Linux home folder become plain folders.
find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type l | while read -r link; do rm -f "$link" && mkdir -p "$link"; done
dest="$WINEPREFIX/drive_c/BuilderTest"
timeout 180 wine "$out/setup.exe" '/AUTO=C:\BuilderTest' /SILENT /NOPROMPT
check "install: exit code" "$?" 0
for file in Readme.txt Plugins/Input/decoders.dll Help/index.txt; do
  if cmp -s "$product/$file" "$dest/$file"; then ok "installed as packed: $file"; else fail "not installed as packed: $file"; fi
done
[ -f "$dest/Uninstall.exe" ] && ok "Uninstall.exe written" || fail "no Uninstall.exe"

echo
echo "== uninstall, unattended"
timeout 180 wine "$dest/Uninstall.exe" /SILENT /NOPROMPT
check "uninstall: exit code" "$?" 0
# The copy in the temporary folder deletes the waiting uninstaller and its folder once that
# has ended.
for _ in $(seq 1 150); do [ -e "$dest" ] || break; sleep 0.2; done
[ -e "$dest" ] && fail "left behind: $(cd "$dest" && find . -type f | tr '\n' ' ')" || ok "the installation folder is gone"

echo
echo "== a script naming a file the product lacks builds nothing"
sed -i 's|</Components>|  <File name="$DEST\\Missing.dll">Missing.dll</File>\n    </Components>|' "$data/Install.xml"
rm -rf "$out" && mkdir -p "$out"
errors=$("$builder" build "$data" "$product" --program "$program" -o "$out/setup.exe" 2>&1 >/dev/null)
check "build: exit code" "$?" 1
case $errors in *'"Missing.dll"'*) ok "the report names the file" ;; *) fail "the report: $errors" ;; esac
check "files written" "$(ls "$out" | wc -l)" 0

echo
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
