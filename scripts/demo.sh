#!/usr/bin/env bash
# The main job: starts the simulated ZENT4 meter and the desktop program connected to it,
# with the live measurements on screen within seconds.
#
# With a display the program opens there; close it to end the demo. Without one it runs
# on a virtual display (Xvfb), connects, opens the measurements panel and saves pictures
# of the main panel and the measurements panel into demo-screenshots/ (or the folder given).
#
#   scripts/demo.sh [--wiring-fault KIND] [FOLDER]
# --wiring-fault wires the simulated meter wrongly (e.g. ct-reversed:2; zent4-meter --help
# lists the kinds), so the measurements panel shows its wiring hint.
set -euo pipefail
meter_args=()
out=demo-screenshots
while [ $# -gt 0 ]; do
  case "$1" in
    --wiring-fault)
      [ $# -ge 2 ] || { echo "demo: --wiring-fault needs a kind, e.g. ct-reversed:2" >&2; exit 2; }
      meter_args+=(--wiring-fault "$2")
      shift 2
      ;;
    *)
      out=$1
      shift
      ;;
  esac
done
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh plain -j "$(nproc)" --target ZENT4 zent4-meter zent4_data zent4_resources >/dev/null
bin=build/bin

# The meter on a free loopback port, sending RTU frames: the program's TCP port other than
# 502 carries RTU frames, as a serial-to-Ethernet gateway does.
log=$(mktemp)
"$bin/zent4-meter" --tcp 0 --rtu --name ZENT4-EXT --type 3 "${meter_args[@]}" >"$log" 2>&1 &
meter_pid=$!
trap 'kill $meter_pid 2>/dev/null || true; wait $meter_pid 2>/dev/null || true; rm -f "$log"' EXIT
port=""
for _ in $(seq 50); do
  port=$(sed -n 's/^tcp 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "demo: the simulated meter did not start:" >&2
  cat "$log" >&2
  exit 1
fi
echo "demo: simulated ZENT4 meter on 127.0.0.1:$port (RTU frames over TCP)"

args=(--port 99 --ip 127.0.0.1 --tcp-port "$port" --address 1 --connect --panel 2)
if [ -n "${DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  echo "demo: starting ZENT4 on $DISPLAY; close its window to end the demo"
  "$bin/ZENT4" "${args[@]}"
else
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  echo "demo: no display here, so ZENT4 runs on a virtual display (Xvfb)"
  echo "demo: it connects, opens the measurements panel and saves pictures into $out"
  unset QT_QPA_PLATFORM
  # Nobody is there to answer the language selector: English, kept in a settings file of
  # the demo's own so the user's stored choice stays as it is.
  settings=$(mktemp)
  ZENT4_SETTINGS_FILE=$settings timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$bin/ZENT4" "${args[@]}" --language 2 --screenshots "$out"
  rm -f "$settings"
  for f in main.png measurements.png; do
    if [ ! -s "$out/$f" ]; then
      echo "demo: $out/$f was not written" >&2
      exit 1
    fi
  done
  echo "demo: pictures: $out/main.png $out/measurements.png"
fi
