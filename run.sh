#!/usr/bin/env bash
# Builds Capzelt (x86_64) and runs it under Wine, in a Wine prefix kept in build/wine.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/build.sh win64
export WINEPREFIX="$PWD/build/wine" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -d "$WINEPREFIX" ] || /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
exec /usr/lib/wine/wine64 build/win64/Capzelt.exe
