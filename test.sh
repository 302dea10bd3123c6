#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the Linux (plain and sanitized), x86_64 and
# i686 builds, runs the Linux tests natively (also under ASan/UBSan), fuzzes each fuzz target for
# 30 seconds, checks both exes (hardened, reproducible) and the release packages, runs the
# Windows tests (unit and GUI) under Wine in a fresh prefix made for this run, and last the
# release exe in an emulated system with 32-bit Wine.
set -uo pipefail
cd "$(dirname "$0")"
bash scripts/build.sh || exit 1

status=0
ctest --preset host || status=1
ctest --preset asan || status=1
bash scripts/fuzz.sh 30 || status=1
bash scripts/check-exe.sh build/win32/Capzelt.exe build/win64/Capzelt.exe || status=1
bash scripts/check-reproducible.sh || status=1
/usr/bin/python3 tests/release/test_package.py || status=1

# The Windows unit tests grab the screen too: give Wine an X server of its own.
export WINEPREFIX DISPLAY
WINEPREFIX=$(mktemp -d /tmp/capzelt-wine.XXXXXX)
xvfb=
trap '/usr/lib/wine/wineserver64 -k 2>/dev/null; [ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$WINEPREFIX" "$WINEPREFIX.display"' EXIT
exec 3>"$WINEPREFIX.display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 2>/dev/null &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$WINEPREFIX.display" ] && break; sleep 0.1; done
[ -s "$WINEPREFIX.display" ] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(cat "$WINEPREFIX.display")"
WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
  timeout 300 /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
ctest --preset win64 || status=1
/usr/lib/wine/wineserver64 -k 2>/dev/null

# The emulated system keeps both cores busy: after everything else.
bash scripts/win32-vm/vm.sh test build/win32/Capzelt.exe || status=1

exit $status
