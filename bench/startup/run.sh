#!/usr/bin/env bash
# Figures of the program's start-up: time to the main panel shown and painted, measured
# inside the program and for the whole process (exec to exit right after the first
# paint), offscreen and under Xvfb; then the real program idling under Xvfb for 10 s:
# its CPU time and peak memory.
#   bench/startup/run.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR [RUNS]}
runs=${2:-10}
bin=$(cd "$build/bin" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZENT4_SETTINGS_FILE=$work/settings.ini
export ZENT4_POPUPS=record
printf '[SOFTWARE]\nZENT4%%20v1.0\\Language\\Language=2\n' > "$ZENT4_SETTINGS_FILE"

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

measure() { # label, then the command prefix
  local label=$1; shift
  : > "$work/in"; : > "$work/whole"; : > "$work/rss"
  for _ in $(seq "$runs"); do
    out=$( { /usr/bin/time -f 'whole=%e rss=%M' "$@" "$bin/zent4-bench-startup" ; } 2>&1 )
    echo "$out" | sed -n 's/.*painted_ms=\([0-9.]*\).*/\1/p' >> "$work/in"
    echo "$out" | sed -n 's/.*whole=\([0-9.]*\).*/\1/p' | awk '{print $1*1000}' >> "$work/whole"
    echo "$out" | sed -n 's/.*rss=\([0-9]*\).*/\1/p' >> "$work/rss"
  done
  printf '%-10s main panel painted: %6.1f ms in the program, %6.0f ms whole process; peak RSS %d KiB (median of %d)\n' \
    "$label" "$(median < "$work/in")" "$(median < "$work/whole")" "$(median < "$work/rss")" "$runs"
}

QT_QPA_PLATFORM=offscreen measure offscreen env

# One X server for the rest: its own start-up is not the program's.
Xvfb -displayfd 3 -screen 0 1280x1024x24 3> "$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$work/display")
unset QT_QPA_PLATFORM
measure Xvfb env

# The real program left alone for 10 s.
"$bin/ZENT4" 2>/dev/null &
pid=$!
sleep 2
t0=$(awk '{print $14+$15}' "/proc/$pid/stat")
sleep 10
t1=$(awk '{print $14+$15}' "/proc/$pid/stat")
hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
awk -v a="$t0" -v b="$t1" -v t="$(getconf CLK_TCK)" -v h="$hwm" \
  'BEGIN {printf "idle       CPU %.2f %% of one core over 10 s; peak RSS %d KiB\n", (b-a)/t/10*100, h}'
kill "$pid"
wait "$pid" 2>/dev/null || true
