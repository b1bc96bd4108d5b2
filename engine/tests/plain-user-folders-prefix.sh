#!/usr/bin/env bash
# Makes a fresh Wine prefix in which the users' folders are plain folders of the prefix, and
# "C:\Link to Public" is a link to the Public profile.
# A new prefix links Desktop, Documents, Downloads, Music, Pictures, Videos and Templates to
# the Linux home folder; tests that write into those folders must never reach it.
#   plain-user-folders-prefix.sh PREFIX WINE-RUN
set -euo pipefail
prefix=$1
wine_run=$2
rm -rf "$prefix"
WINEPREFIX="$prefix" "$wine_run" cmd /c exit 0 >/dev/null 2>&1
WINEPREFIX="$prefix" wineserver -w
find "$prefix/drive_c/users" -type l | while read -r link; do
  rm "$link"
  mkdir "$link"
done
if [ -n "$(find "$prefix/drive_c/users" -type l)" ]; then
  echo "plain-user-folders-prefix: links left in $prefix" >&2
  exit 1
fi
# One link inside the prefix, to a protected folder, for the tests of destinations that
# lead through a link (Windows programs cannot make links under Wine).
ln -s users/Public "$prefix/drive_c/Link to Public"
