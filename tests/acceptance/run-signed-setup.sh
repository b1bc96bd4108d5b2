#!/usr/bin/env bash
# A signed setup, end to end: a throwaway certificate authority and code-signing certificate
# made here with openssl, setup.exe signed with osslsigncode as docs/BUILDING-A-SETUP.md
# shows, the signature verified (and refused once a byte of the program changes), then the
# signed setup installed under Wine: its Uninstall.exe must be a byte copy of the signed
# program, carry the same valid signature, and remove the installation.
#
#   run-signed-setup.sh --setup SETUP.EXE --work FOLDER
#
# SETUP.EXE has its setup.dat beside it. The Wine prefix is WINEPREFIX (a fresh one, made by
# CTest's fixture), run through scripts/wine-run.sh.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
while [ $# -gt 0 ]; do
  case $1 in
    --setup) setup=$2 ;;
    --work) work=$2 ;;
    *) echo "run-signed-setup: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
: "${setup:?--setup}" "${work:?--work}"
: "${WINEPREFIX:?WINEPREFIX: the fresh prefix of this test}"
for tool in openssl osslsigncode; do
  command -v $tool >/dev/null || { echo "run-signed-setup: $tool is missing (scripts/bootstrap.sh installs it)" >&2; exit 2; }
done

passed=0
failed=0
ok() { echo "ok: $*"; passed=$((passed + 1)); }
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
check() { if [ "$2" = "$3" ]; then ok "$1: $2"; else fail "$1: got '$2', expected '$3'"; fi; }
wine_run() { ORVU_WINE_WAIT=1 "$root/scripts/wine-run.sh" "$@"; }

rm -rf "$work"
mkdir -p "$work/keys" "$work/media"
keys="$work/keys"

# --- a throwaway authority and a code-signing certificate it issued -------------------------
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=ORVU Test Root" \
  -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
  -keyout "$keys/root.key" -out "$keys/root.pem" 2>"$keys/openssl.log" &&
openssl req -newkey rsa:2048 -nodes -subj "/CN=ORVU Test Signer/O=ORVU Team" \
  -keyout "$keys/signer.key" -out "$keys/signer.csr" 2>>"$keys/openssl.log" &&
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >"$keys/signer.ext" &&
openssl x509 -req -in "$keys/signer.csr" -CA "$keys/root.pem" -CAkey "$keys/root.key" -CAcreateserial \
  -days 1 -extfile "$keys/signer.ext" -out "$keys/signer.pem" 2>>"$keys/openssl.log" ||
  { cat "$keys/openssl.log"; echo "run-signed-setup: openssl could not make the certificates" >&2; exit 2; }
ok "made a throwaway root and a code-signing certificate"

# --- sign and verify ---------------------------------------------------------------------------
signed="$work/media/setup.exe"
osslsigncode sign -certs "$keys/signer.pem" -ac "$keys/root.pem" -key "$keys/signer.key" -h sha256 \
  -n "ORVU Setup" -i "https://www.orvu.example/" -in "$setup" -out "$signed" >"$work/sign.log" 2>&1
check "osslsigncode sign exit code" $? 0
cp "$(dirname "$setup")/setup.dat" "$work/media/setup.dat"
echo "setup.exe: $(stat -c %s "$setup") bytes, signed: $(stat -c %s "$signed") bytes"

verify() { osslsigncode verify -CAfile "$keys/root.pem" -in "$1" >"$2" 2>&1; }
verify "$signed" "$work/verify.log"
check "the signature verifies against the throwaway root" $? 0
grep -q "Signature verification: ok" "$work/verify.log" && ok "osslsigncode reports 'Signature verification: ok'" ||
  fail "no 'Signature verification: ok' in $work/verify.log"

# A changed byte of the signed program (one of its version strings) breaks the signature.
tampered="$work/tampered.exe"
cp "$signed" "$tampered"
offset=$(LC_ALL=C grep -obUaP 'O\x00R\x00V\x00U\x00 \x00S\x00e\x00t\x00u\x00p' "$tampered" | head -n1 | cut -d: -f1)
printf 'Q' | dd of="$tampered" bs=1 seek="$offset" conv=notrunc status=none
verify "$tampered" "$work/verify-tampered.log"
[ $? -ne 0 ] && ok "a program changed after signing fails verification" ||
  fail "a program changed at offset $offset still verifies"

# --- install the signed setup, then remove it with its uninstaller ------------------------------
export ORVU_STANDIN_LOG="Z:$work/standin.log"   # the stand-in player's record stays outside
wine_run "$signed" '/AUTO=C:\Signed\ORVU' /SILENT /NOPROMPT 2>"$work/install.err"
check "signed setup: exit code" $? 0
[ -s "$work/install.err" ] && sed 's/^/   install: /' "$work/install.err"
installed="$WINEPREFIX/drive_c/Signed/ORVU"
uninstaller="$installed/Uninstall.exe"
[ -f "$installed/ORVU.exe" ] && ok "the player's files are installed" || fail "no ORVU.exe in $installed"
if cmp -s "$signed" "$uninstaller"; then
  ok "Uninstall.exe is a byte copy of the signed setup.exe ($(sha256sum "$uninstaller" | cut -c1-16)…)"
else
  fail "Uninstall.exe differs from the signed setup.exe ($(cmp "$signed" "$uninstaller" 2>&1 | head -n1))"
fi
verify "$uninstaller" "$work/verify-uninstaller.log"
check "Uninstall.exe's signature verifies" $? 0

wine_run 'C:\Signed\ORVU\Uninstall.exe' /SILENT /REMOVEBACKUPS /REMOVECONTENT /NOPROMPT 2>"$work/uninstall.err"
check "signed uninstaller: exit code" $? 0
[ -s "$work/uninstall.err" ] && sed 's/^/   uninstall: /' "$work/uninstall.err"
[ ! -e "$installed" ] && ok "the installation folder is gone" ||
  fail "left in the installation folder: $(ls -A "$installed" | tr '\n' ' ')"

echo "signed setup: $passed passed, $failed failed"
[ $failed -eq 0 ]
