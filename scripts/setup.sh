#!/usr/bin/env bash
# Installs every Debian package the build, the demo and the tests need.
# Idempotent: runs apt-get only when something is missing.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-tools-dev qt6-tools-dev-tools
  libqt6opengl6-dev libqt6svg6 libxlsxwriter-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  python3 python3-pymodbus python3-serial python3-serial-asyncio python3-openpyxl mbpoll
  xvfb xauth x11-apps imagemagick fonts-dejavu-core clang-format poppler-utils
  dpkg-dev help2man desktop-file-utils librsvg2-bin debootstrap
  clang libclang-rt-14-dev ccache
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 wine nsis
)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "setup: installing ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
