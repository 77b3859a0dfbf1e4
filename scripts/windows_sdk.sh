#!/usr/bin/env bash
# Unpacks the Windows SDK of the cross build (a Qt 6 built for MinGW-w64, static zlib and
# libxlsxwriter) into the folder given, once, and prints that folder's absolute path.
# The archives come from ZENT4_WINDOWS_SDK_DIR (default: the shared folder beside the
# checkout, ../shared/windows).
set -euo pipefail
cd "$(dirname "$0")/.."
dest=${1:?usage: windows_sdk.sh DEST}
src=${ZENT4_WINDOWS_SDK_DIR:-$(cd .. && pwd)/shared/windows}
qt=$src/qt6-mingw-6.4.2.tar.xz
deps=$src/mingw-deps-zlib-xlsxwriter.tar.xz
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
stamp=$dest/.unpacked
if [ ! -f "$stamp" ] || [ "$qt" -nt "$stamp" ] || [ "$deps" -nt "$stamp" ]; then
  for a in "$qt" "$deps"; do
    [ -f "$a" ] || { echo "windows_sdk: $a is missing (set ZENT4_WINDOWS_SDK_DIR)" >&2; exit 1; }
  done
  rm -rf "$dest/qt6-mingw" "$dest/mingw-deps"
  tar -xJf "$qt" -C "$dest"
  tar -xJf "$deps" -C "$dest"
  touch "$stamp"
fi
echo "$dest"
