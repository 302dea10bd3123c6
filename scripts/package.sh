#!/usr/bin/env bash
# Builds the exes when needed and writes the release packages into dist/:
#   Capzelt-<version>-win32.zip (the release) and Capzelt-<version>-win64.zip, each with
#   Capzelt.exe, README.txt (the user guide), BUILD-INFO.txt (the tools it was built with) and
#   LICENSES.txt (the notices of AGG, libjpeg-turbo and zlib, which are built into the exe);
#   SHA256SUMS for both zips and both exes (as Capzelt-<version>-<arch>/Capzelt.exe, the folder
#   Windows' "Extract All" suggests).
# The zips are reproducible: sorted names, fixed modes, and the commit's time (UTC) on every file.
set -euo pipefail
cd "$(dirname "$0")/.."
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}
export SOURCE_DATE_EPOCH

bash scripts/build-deps.sh
for p in win32 win64; do
  cmake --preset $p >/dev/null
  cmake --build --preset $p --target Capzelt >/dev/null
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win32/CMakeCache.txt)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
stage=$tmp/files
mkdir "$stage"
# Notepad shows UTF-8 right on any Windows when the text starts with a byte-order mark.
crlf() { sed 's/$/\r/'; }
{ printf '\xef\xbb\xbf'; sed "s/@VERSION@/$version/" docs/user-guide.txt | crlf; } >"$stage/README.txt"
deb() { dpkg-query -W -f='${Package} ${Version}\n' "$@"; }
{
  echo "Capzelt $version, built from commit $(git describe --always --dirty --abbrev=40 2>/dev/null || echo unknown)"
  echo "with these Debian packages (the same exes come from the same tools):"
  deb g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix gcc-mingw-w64-i686-posix \
    gcc-mingw-w64-x86-64-posix binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 \
    mingw-w64-common mingw-w64-i686-dev mingw-w64-x86-64-dev libz-mingw-w64-dev nasm cmake ninja-build
  echo "libjpeg-turbo (source package) $(sed -n 's/^Version: //p' build/deps/src/libjpeg-turbo_*.dsc)"
} | crlf >"$stage/BUILD-INFO.txt"
# AGG's, libjpeg-turbo's, zlib's, Leptonica's and Tesseract's (and its data's) licences ask a
# binary release to carry their notices;
# scripts/licenses.py takes them from the installed packages and the libjpeg-turbo source.
{ printf '\xef\xbb\xbf'
  jpeg_src=$(ls -d build/deps/src/libjpeg-turbo-*/ | head -n 1)
  /usr/bin/python3 scripts/licenses.py "$version" "$jpeg_src" | crlf
} >"$stage/LICENSES.txt"

rm -rf dist && mkdir dist
for arch in win32 win64; do
  cp build/$arch/Capzelt.exe "$stage/"
  /usr/bin/python3 - "dist/Capzelt-$version-$arch.zip" "$stage" <<'PY'
import os, sys, time, zipfile
zip_path, folder = sys.argv[1:]
# DOS times start in 1980 and carry no time zone: the commit's time in UTC.
stamp = max(time.gmtime(int(os.environ["SOURCE_DATE_EPOCH"]))[:6], (1980, 1, 1, 0, 0, 0))
with zipfile.ZipFile(zip_path, "w") as z:
    for name in sorted(os.listdir(folder)):
        info = zipfile.ZipInfo(name, stamp)
        info.create_system = 0          # MS-DOS: no Unix owner or mode
        info.external_attr = 0x20       # the archive bit, as Windows itself writes
        info.compress_type = zipfile.ZIP_DEFLATED
        with open(os.path.join(folder, name), "rb") as f:
            z.writestr(info, f.read(), compresslevel=9)
PY
  (cd "$stage" && sha256sum Capzelt.exe) | sed "s|Capzelt.exe|Capzelt-$version-$arch/Capzelt.exe|" >>"$tmp/sums"
done
(cd dist && sha256sum -- *.zip) >>"$tmp/sums"
sort -k2 "$tmp/sums" >dist/SHA256SUMS
ls -l dist
