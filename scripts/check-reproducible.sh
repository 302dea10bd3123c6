#!/usr/bin/env bash
# Builds the release exe (win32 preset) a second time from a copy of the sources in another
# folder (another path length), with another time zone, locale and umask, and compares it byte
# for byte with build/win32/Capzelt.exe. The libjpeg build in build/deps is shared.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ -f "$top/build/win32/Capzelt.exe" ] || { echo "build the win32 preset first" >&2; exit 1; }
tmp=$(mktemp -d /tmp/capzelt-again.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
copy=$tmp/a/much/longer/folder/name/capzelt
mkdir -p "$copy/build"
tar -C "$top" --exclude=./build --exclude=./.git --exclude=./dist -cf - . | tar -C "$copy" -xf -
ln -s "$(readlink -f "$top/build/deps")" "$copy/build/deps"
sde=${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct 2>/dev/null || echo 0)}
(
  cd "$copy"
  umask 077
  export TZ=Pacific/Kiritimati LC_ALL=zh_CN.UTF-8 SOURCE_DATE_EPOCH=$sde
  cmake --preset win32 >/dev/null && cmake --build --preset win32 --target Capzelt >/dev/null
) || { echo "FAIL: the second build failed"; exit 1; }
if cmp "$top/build/win32/Capzelt.exe" "$copy/build/win32/Capzelt.exe"; then
  echo "ok   build/win32/Capzelt.exe: the same bytes from another folder, time zone and locale"
else
  echo "FAIL: build/win32/Capzelt.exe differs when built in $copy"; exit 1
fi
