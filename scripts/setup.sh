#!/usr/bin/env bash
# Installs everything this project needs on a fresh Debian 12 machine, from Debian's packages
# only. Safe to run again: it installs only what is missing.
set -euo pipefail

PKGS=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  googletest libgtest-dev libbenchmark-dev
  libjpeg62-turbo-dev libpng-dev zlib1g-dev python3-pil libagg-dev
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 libz-mingw-w64-dev nasm
  wine wine64 xvfb xdotool imagemagick x11-utils fonts-wqy-microhei locales
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  dpkg-dev hyperfine unzip
  libtesseract-dev libleptonica-dev tesseract-ocr tesseract-ocr-eng tesseract-ocr-chi-sim
  fonts-dejavu fonts-liberation
  qemu-system-x86 qemu-utils debootstrap
)

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo

# Source entries are needed for `apt-get source` (the MinGW libjpeg, Leptonica and Tesseract are
# built from Debian's source packages).
need_src=0
if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  need_src=1
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $SUDO tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $SUDO tee /etc/apt/sources.list.d/debian-src.list >/dev/null
  fi
fi

if [ ${#missing[@]} -gt 0 ] || [ $need_src -eq 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  if [ ${#missing[@]} -gt 0 ]; then
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
fi

# The Chinese locale gives Wine the GBK ANSI code page (936) for the code-page tests.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN.utf8$'; then
  $SUDO sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  $SUDO locale-gen >/dev/null
fi

# The emulated Debian system in which the release (i686) exe is tested: built once per machine.
bash "$(dirname "$0")/win32-vm/vm.sh" image
