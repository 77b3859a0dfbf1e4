#!/usr/bin/env bash
# The package on a clean Debian 12: makes a minimal system with debootstrap (from the
# mirror this machine's apt uses), installs the package there with apt and nothing else,
# then starts the program from its desktop entry's command, offscreen and on a virtual
# X display (the desktop's xcb plugin), against the package's simulated meter.
# Needs root and the Debian mirror; takes a few minutes, so it is not part of the test
# command (tests/packaging checks the package on this machine).
#   packaging/clean_system_check.sh PACKAGE.deb [WORK_DIR]
set -euo pipefail
deb=$(realpath "${1:?usage: clean_system_check.sh PACKAGE.deb [WORK_DIR]}")
work=${2:-$(mktemp -d)}
mkdir -p "$work"
work=$(realpath "$work")
root=$work/bookworm
[ "$(id -u)" -eq 0 ] || { echo "clean_system_check: needs root" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "clean_system_check: run scripts/setup.sh (debootstrap)" >&2; exit 2; }

mirror=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -v security | head -n 1)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $3 == "bookworm" {print $2; exit}' /etc/apt/sources.list)
[ -n "$mirror" ] || { echo "clean_system_check: no Debian mirror in this machine's apt sources" >&2; exit 2; }

mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[$i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }

if [ ! -x "$root/usr/bin/apt-get" ]; then
  echo "== a minimal Debian 12 in $root"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -20 "$work/debootstrap.log" >&2; exit 1; }
fi
for m in proc dev; do
  mount --bind "/$m" "$root/$m"
  mounted+=("$root/$m")
done
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

echo "== the package, with its dependencies only"
cp "$deb" "$root/tmp/zent4.deb"
in_root apt-get update -qq
before=$(in_root dpkg-query -W -f='${Package}\n' | wc -l)
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  /tmp/zent4.deb >"$work/apt.log" 2>&1 || { tail -20 "$work/apt.log" >&2; exit 1; }
after=$(in_root dpkg-query -W -f='${Package}\n' | wc -l)
echo "installed zent4 and $((after - before - 1)) packages it depends on"

# run_program LABEL PREFIX...: the desktop entry's command against a fresh meter.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/zent4.desktop")
run_program() {
  local label=$1; shift
  cat >"$root/tmp/run.sh" <<RUN
set -eu
rm -rf /tmp/shots && mkdir -p /tmp/shots
zent4-meter --tcp 0 --rtu >/tmp/meter.log 2>&1 &
meter=\$!
for _ in \$(seq 50); do
  port=\$(sed -n 's/^tcp 127\\.0\\.0\\.1:\\([0-9]*\\).*/\\1/p' /tmp/meter.log | head -n 1)
  [ -n "\$port" ] && break
  sleep 0.1
done
start=\$(date +%s%3N)
rc=0
ZENT4_POPUPS=record ZENT4_SETTINGS_FILE=/tmp/settings.ini "\$@" $exec_line --language 2 --port 99 \\
  --ip 127.0.0.1 --tcp-port "\$port" --connect --measurements --screenshots /tmp/shots \\
  >/tmp/out 2>/tmp/err || rc=\$?
echo "ran for \$((\$(date +%s%3N) - start)) ms, exit \$rc"
kill \$meter
RUN
  echo "== $label"
  in_root sh /tmp/run.sh "$@"
  grep -E '^ZENT4: (ZENT4.uir|language.ini|trffc_a.ico|zent4.png):|^popup:' "$root/tmp/err" || true
  for p in main.png measurements.png; do
    [ -s "$root/tmp/shots/$p" ] || { cat "$root/tmp/out" "$root/tmp/err" >&2; echo "$label: no $p" >&2; exit 1; }
  done
  mkdir -p "$work/$label"
  cp "$root/tmp/shots/"*.png "$work/$label/"
  echo "$label: pictures in $work/$label"
}
run_program offscreen env QT_QPA_PLATFORM=offscreen

# The desktop's own plugin (xcb) on a virtual display; xvfb is the check's, not the package's.
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb xauth \
  >>"$work/apt.log" 2>&1 || { tail -20 "$work/apt.log" >&2; exit 1; }
run_program xvfb xvfb-run -a -s "-screen 0 1280x1024x24"
echo "clean_system_check: passed"
