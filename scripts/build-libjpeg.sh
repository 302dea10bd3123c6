#!/usr/bin/env bash
# Builds libjpeg-turbo (static, libjpeg v62 interface, SIMD via nasm) for both MinGW targets
# from Debian's source package, once, into build/deps/<triplet>. Later runs reuse it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
deps="$top/build/deps"
mkdir -p "$deps"

need=()
for t in x86_64-w64-mingw32 i686-w64-mingw32; do
  [ -f "$deps/$t/lib/libjpeg.a" ] || need+=("$t")
done
[ ${#need[@]} -eq 0 ] && exit 0

src=$(ls -d "$deps"/src/libjpeg-turbo-*/ 2>/dev/null | head -n 1 || true)
if [ -z "$src" ]; then
  rm -rf "$deps/src" && mkdir -p "$deps/src"
  (cd "$deps/src" && apt-get source -q libjpeg-turbo >/dev/null)
  src=$(ls -d "$deps"/src/libjpeg-turbo-*/ | head -n 1)
fi

# libjpeg-turbo writes its build date into the library (jpeg_version); the date of the Debian
# source package keeps it the same in every build of that source.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$src/debian/changelog" -STimestamp)
export SOURCE_DATE_EPOCH

for t in "${need[@]}"; do
  case $t in x86_64*) tc=mingw-x86_64 ;; *) tc=mingw-i686 ;; esac
  b="$deps/build-$t"
  rm -rf "$b"
  cmake -S "$src" -B "$b" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/$tc.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps/$t" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF \
    -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm >/dev/null
  cmake --build "$b" --target jpeg-static >/dev/null
  mkdir -p "$deps/$t/lib" "$deps/$t/include"
  cp "$b/libjpeg.a" "$deps/$t/lib/"
  cp "$b/jconfig.h" "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$deps/$t/include/"
  rm -rf "$b"
done
