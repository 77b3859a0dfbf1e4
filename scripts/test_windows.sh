#!/usr/bin/env bash
# The Windows leg of the tests: cross-builds the Windows programs, their tests and the
# setup program (build-windows/), then runs them under wine in a fresh wine prefix
# (build-windows/wine-test/prefix) against the Linux build's simulated meter
# (tests/windows/wine_leg.py). Needs the Linux programs in build/bin (scripts/build.sh
# plain). ZENT4_SKIP_WINDOWS=1 skips it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${ZENT4_SKIP_WINDOWS:-0}" = "1" ]; then
  echo "== windows leg skipped (ZENT4_SKIP_WINDOWS=1)"
  exit 0
fi
jobs=${1:-$(nproc)}
t0=$(date +%s)
echo "== windows build"
scripts/build.sh windows -j "$jobs"
scripts/build.sh windows -j "$jobs" --target package >/dev/null
setup=(build-windows/ZENT4-*-setup.exe)
echo "windows build: $(($(date +%s) - t0)) s; ${setup[0]}: $(stat -c %s "${setup[0]}") bytes"
echo "== windows tests under wine"
scripts/build.sh plain -j "$jobs" --target zent4-meter zent4-cli zent4-report ZENT4 zent4_data zent4_resources >/dev/null
python3 tests/windows/wine_leg.py build-windows/bin build/bin build-windows/wine-test --setup "${setup[0]}"
echo "windows leg: $(($(date +%s) - t0)) s"
