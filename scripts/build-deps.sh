#!/usr/bin/env bash
# The libraries the Windows builds link that Debian does not package for MinGW, built from
# Debian's source packages, once: libjpeg-turbo, then Leptonica and Tesseract.
set -euo pipefail
cd "$(dirname "$0")"
bash build-libjpeg.sh
bash build-tesseract.sh
