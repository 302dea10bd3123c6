#!/usr/bin/env bash
# Builds Leptonica and Tesseract (static, the LSTM engine only, no image-format libraries: the
# program hands the engine pixels) for both MinGW targets from Debian's source packages, with
# Tesseract patched by scripts/tesseract-*.patch, into build/deps/<triplet>. The build takes
# many minutes, and CI starts from a fresh clone, so the result is also kept per machine in
# $CAPZELT_DEPS_CACHE (default /var/cache/capzelt/deps), under a key made of the Debian source
# versions, the toolchain's versions, this script and the patches: a machine builds each
# combination once.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
deps="$top/build/deps"
triplets=(x86_64-w64-mingw32 i686-w64-mingw32)
cache_root=${CAPZELT_DEPS_CACHE:-/var/cache/capzelt/deps}

built() { [ -f "$1/lib/libtesseract.a" ] && [ -f "$1/lib/libleptonica.a" ] && [ "$(cat "$1/.tesseract-key" 2>/dev/null)" = "$key" ]; }

src_version() { apt-cache showsrc --only-source "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -n 1; }
key=$(
  {
    echo "leptonlib $(src_version leptonlib) tesseract $(src_version tesseract)"
    for t in "${triplets[@]}"; do "$t-g++-posix" --version | head -n 1; done
    dpkg-query -W -f='${Package} ${Version}\n' mingw-w64-common binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
    cat "$0" "$top"/cmake/mingw-*.cmake "$top"/scripts/tesseract-*.patch
  } | sha256sum | cut -c1-16
)

need=()
for t in "${triplets[@]}"; do
  built "$deps/$t" && continue
  if built "$cache_root/$key/$t"; then
    mkdir -p "$deps/$t/lib" "$deps/$t/include"
    cp -a "$cache_root/$key/$t/lib/." "$deps/$t/lib/"
    cp -a "$cache_root/$key/$t/include/." "$deps/$t/include/"
    cp "$cache_root/$key/$t/.tesseract-key" "$deps/$t/"
    echo "tesseract for $t: taken from $cache_root/$key"
  else
    need+=("$t")
  fi
done
[ ${#need[@]} -eq 0 ] && exit 0

work="$deps/ocr-src"
rm -rf "$work" && mkdir -p "$work"
(cd "$work" && apt-get source -q leptonlib tesseract >/dev/null 2>&1)
lept_src=$(ls -d "$work"/leptonlib-*/ | head -n 1)
tess_src=$(ls -d "$work"/tesseract-*/ | head -n 1)
# Our patches (in the key above). tesseract-empty-cache: the engine's cache of word lists keeps
# its table's storage once emptied; the program frees the engines' memory by destroying their
# heaps as a whole, which that block would hold back.
for p in "$top"/scripts/tesseract-*.patch; do patch -s -d "$tess_src" -p1 <"$p"; done

# Tesseract's asserts embed __FILE__: the toolchain files map the source and build folders to
# fixed names. Dates (Leptonica's version text) come from the Debian source package.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$tess_src/debian/changelog" -STimestamp)
export SOURCE_DATE_EPOCH

for t in "${need[@]}"; do
  case $t in x86_64*) tc=mingw-x86_64 ;; *) tc=mingw-i686 ;; esac
  prefix="$deps/$t"
  common=(-G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$top/cmake/$tc.cmake" -DCMAKE_BUILD_TYPE=Release
          -DBUILD_SHARED_LIBS=OFF -DSW_BUILD=OFF -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON
          -DCMAKE_DISABLE_FIND_PACKAGE_TIFF=ON)
  b="$deps/build-leptonica-$t"
  rm -rf "$b"
  cmake -S "$lept_src" -B "$b" "${common[@]}" -DCMAKE_INSTALL_PREFIX="$b/out" -DBUILD_PROG=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GIF=ON -DCMAKE_DISABLE_FIND_PACKAGE_JPEG=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_ZLIB=ON \
    -DWEBP_INCLUDE_DIR= -DWEBP_LIBRARY= -DWEBPMUX_INCLUDE_DIR= -DJP2K_INCLUDE_DIR= >/dev/null
  cmake --build "$b" --target install >/dev/null

  tb="$deps/build-tesseract-$t"
  rm -rf "$tb"
  # -march=native (Tesseract's default for its generic dot product) would tie the library to the
  # building machine's processor; the faster kernels are chosen at run time anyway.
  cmake -S "$tess_src" -B "$tb" "${common[@]}" -DLeptonica_DIR="$b/out/lib/cmake/leptonica" \
    -DCOMPILER_SUPPORTS_MARCH_NATIVE=OFF -DOPENMP_BUILD=OFF -DENABLE_LTO=OFF \
    -DDISABLED_LEGACY_ENGINE=ON -DGRAPHICS_DISABLED=ON -DDISABLE_ARCHIVE=ON -DDISABLE_CURL=ON \
    -DBUILD_TRAINING_TOOLS=OFF -DINSTALL_CONFIGS=OFF >/dev/null
  cmake --build "$tb" --target libtesseract >/dev/null

  rm -rf "$prefix/include/leptonica" "$prefix/include/tesseract"
  mkdir -p "$prefix/lib" "$prefix/include/tesseract"
  cp "$b"/out/lib/libleptonica*.a "$prefix/lib/libleptonica.a"
  cp -r "$b/out/include/leptonica" "$prefix/include/"
  cp "$tb"/libtesseract*.a "$prefix/lib/libtesseract.a"
  cp "$tess_src"/include/tesseract/*.h "$tb/include/tesseract/version.h" "$prefix/include/tesseract/"
  echo "$key" >"$prefix/.tesseract-key"
  rm -rf "$b" "$tb"

  # Kept for the next clone on this machine; a cache that cannot be written only costs time.
  if mkdir -p "$cache_root" 2>/dev/null && [ -w "$cache_root" ]; then
    (
      flock 9
      dest="$cache_root/$key/$t"
      rm -rf "$dest.tmp" && mkdir -p "$dest.tmp/include"
      cp -a "$prefix/lib" "$dest.tmp/" && rm -f "$dest.tmp/lib/libjpeg.a"
      cp -a "$prefix/include/leptonica" "$prefix/include/tesseract" "$dest.tmp/include/"
      cp "$prefix/.tesseract-key" "$dest.tmp/"
      rm -rf "$dest" && mv "$dest.tmp" "$dest"
    ) 9>"$cache_root/.lock"
  fi
done
rm -rf "$work"
