#!/usr/bin/env bash
# Configures and builds one tree. Usage: scripts/build.sh [plain|asan|windows] [cmake --build args...]
#   plain    build/          RelWithDebInfo
#   asan     build-asan/     Debug under AddressSanitizer + UndefinedBehaviorSanitizer
#   windows  build-windows/  the Windows programs, cross-built with MinGW-w64 against the Qt
#                            for Windows of the shared SDK (unpacked into build-windows/sdk
#                            once); `--target package` makes the NSIS setup program
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache shares objects between checkouts in other folders (a clean clone, a worktree):
# paths inside the checkout are hashed relative to it, and the build folder's own path is
# left out of the hash (debug information may then name the folder that compiled first).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
kind=${1:-plain}; shift || true
case "$kind" in
  plain) dir=build;      flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)  dir=build-asan; flags=(-DCMAKE_BUILD_TYPE=Debug -DZENT4_SANITIZE=ON) ;;
  windows)
    dir=build-windows
    # The Qt 6 for MinGW-w64 and the static zlib/libxlsxwriter (scripts/windows_sdk.sh).
    sdk=$(scripts/windows_sdk.sh "$dir/sdk")
    export PKG_CONFIG_LIBDIR=$sdk/mingw-deps/lib/pkgconfig
    # -O2 as the Linux builds: GCC 12's -O3 warns falsely inside std::string (-Wrestrict).
    flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
           -DCMAKE_TOOLCHAIN_FILE="$sdk/qt6-mingw/mingw-w64-x86_64-posix.cmake"
           -DCMAKE_PREFIX_PATH="$sdk/qt6-mingw;$sdk/mingw-deps"
           -DCMAKE_FIND_ROOT_PATH="$sdk/qt6-mingw;$sdk/mingw-deps"
           -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
           -DZENT4_PKG_CONFIG_LIBDIR="$sdk/mingw-deps/lib/pkgconfig") ;;
  *) echo "usage: $0 [plain|asan|windows] [cmake --build args...]" >&2; exit 2 ;;
esac
if [ ! -f "$dir/build.ninja" ] || [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
fi
cmake --build "$dir" "$@"
