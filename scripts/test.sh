#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the program and the tests twice
# (plain, and under AddressSanitizer + UndefinedBehaviorSanitizer) and runs both.
# The sanitizer run skips the tests labelled "slow". Then the fuzz targets (clang, in
# build-fuzz/) run a short fixed number of inputs each; scripts/fuzz.sh SECONDS runs
# them for longer. Last the Windows leg: the Windows programs cross-built and tested
# under wine (scripts/test_windows.sh; ZENT4_SKIP_WINDOWS=1 skips it for a local run).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

echo "== style"
scripts/format.sh --check

echo "== plain build"
scripts/build.sh plain -j "$jobs"
echo "== tests"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizer build"
scripts/build.sh asan -j "$jobs"
echo "== tests under AddressSanitizer + UndefinedBehaviorSanitizer"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE slow
echo "== fuzz targets: a short run of each on its seed corpus"
scripts/fuzz.sh --runs 20000
# Last, the Windows programs, cross-built and run under wine (ZENT4_SKIP_WINDOWS=1 skips it).
scripts/test_windows.sh "$jobs"
echo "== all tests passed"
