#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ in build-fuzz/ (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs them.
#
#   scripts/fuzz.sh --runs N [TARGET...]    each target runs its seed corpus, then N
#                                           more inputs (the test command's short run;
#                                           the corpus in the tree is left as it is)
#   scripts/fuzz.sh SECONDS [TARGET...]     each target runs for SECONDS, its corpus
#                                           growing in build-fuzz/corpus/TARGET
#
# Targets: framers codecs ini meter state meter_file (all by default). A failing input is written to
# build-fuzz/findings/TARGET/ and the script fails; libFuzzer's figures (executions,
# coverage) are printed at the end of each run.
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache shares objects between checkouts in other folders (a clean clone, a worktree):
# paths inside the checkout are hashed relative to it, and the build folder's own path is
# left out of the hash (debug information may then name the folder that compiled first).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
usage() {
  echo "usage: $0 --runs N [TARGET...] | $0 SECONDS [TARGET...]" >&2
  exit 2
}
[ $# -ge 1 ] || usage
runs="" seconds=""
if [ "$1" = "--runs" ]; then
  [ $# -ge 2 ] || usage
  runs=$2
  shift 2
else
  seconds=$1
  shift
fi
case "${runs}${seconds}" in '' | *[!0-9]*) usage ;; esac
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(framers codecs ini meter state meter_file)

dir=build-fuzz
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DZENT4_FUZZ=ON >/dev/null
fi
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]/#/fuzz_}" >/dev/null

# Each input's memory is freed before the next input runs, so a quarantine of 16 MB (not
# ASan's 256 MB) still keeps every block an input freed: a use after free is still caught,
# and the run does not spend a quarter of its time faulting in fresh pages.
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:quarantine_size_mb=16
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for t in "${targets[@]}"; do
  seeds=fuzz/corpus/$t
  findings=$dir/findings/$t
  mkdir -p "$findings"
  if [ -n "$runs" ]; then
    corpus=$(mktemp -d)
    cp "$seeds"/* "$corpus"/ 2>/dev/null || true
    args=(-runs="$runs")
  else
    corpus=$dir/corpus/$t
    mkdir -p "$corpus"
    cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
    args=(-max_total_time="$seconds")
  fi
  log=$(mktemp)
  echo "== fuzz_$t ${runs:+($runs runs)}${seconds:+(${seconds} s)}"
  if "$dir/bin/fuzz_$t" "${args[@]}" -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" >"$log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)|^(INFO|#[0-9]+).*DONE' "$log" | tr '\n' ' '
    echo
  else
    status=1
    tail -n 40 "$log" >&2
    echo "fuzz: fuzz_$t failed; the input is in $findings/" >&2
  fi
  rm -f "$log"
  if [ -n "$runs" ]; then rm -rf "$corpus"; fi
done
exit $status
