#!/usr/bin/env bash
# Builds Capzelt (x86_64) and runs it under Wine in a virtual desktop, with a Wine prefix kept in
# build/wine. Without a display it starts its own X server (Xvfb) and says how to look at it.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/build.sh win64
export WINEPREFIX="$PWD/build/wine" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ -z "${DISPLAY:-}" ]; then
  exec 3>build/xvfb.display
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 2>/dev/null &
  xvfb=$!
  trap '/usr/lib/wine/wineserver64 -k 2>/dev/null; kill $xvfb 2>/dev/null' EXIT
  for _ in $(seq 50); do [ -s build/xvfb.display ] && break; sleep 0.1; done
  [ -s build/xvfb.display ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(cat build/xvfb.display)"
  echo "No display: Capzelt runs on the virtual X display $DISPLAY."
  echo "Look at it with: DISPLAY=$DISPLAY import -window root screen.png"
  echo "Press PrintScreen with: DISPLAY=$DISPLAY xdotool search --name 'Capzelt - Wine desktop' windowfocus --sync key Print"
fi
[ -d "$WINEPREFIX" ] || /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
mkdir -p build/run && cp build/win64/Capzelt.exe build/run/
echo "Capzelt runs; pictures go to build/run/. Ctrl+C ends it."
/usr/lib/wine/wine64 explorer /desktop=Capzelt,1280x800 build/run/Capzelt.exe
# The launcher returns at once when the desktop exists already: wait until this prefix's
# programs have ended.
/usr/lib/wine/wineserver64 -w || true
