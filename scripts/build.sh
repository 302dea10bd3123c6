#!/usr/bin/env bash
# Installs what is missing, then configures and builds the given presets (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build-libjpeg.sh
for preset in "${@:-host asan win64 win32}"; do
  for p in $preset; do
    cmake --preset "$p" >/dev/null
    cmake --build --preset "$p"
  done
done
