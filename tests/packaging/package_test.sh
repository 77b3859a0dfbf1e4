#!/usr/bin/env bash
# The Debian package on a system.
#   package_test.sh BUILD_DIR WORK_DIR
# Makes the package with CPack, checks what it holds, unpacks it into a temporary root
# (dpkg -x) and, in CI (CI=true, as root), also installs it for real. Each time it starts
# the program the way the desktop entry does, offscreen, against the package's simulated
# meter, and checks that the program found its files in the installed data folder, saved
# its pictures, and that the declared dependencies cover every shared library it loaded.
set -euo pipefail
build=$(cd "${1:?usage: package_test.sh BUILD_DIR WORK_DIR}" && pwd)
work=${2:?usage: package_test.sh BUILD_DIR WORK_DIR}
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)

fail() { echo "package test: $*" >&2; exit 1; }
now_ms() { date +%s%3N; }

# ---------------------------------------------------------------- the package
t0=$(now_ms)
cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/pkg/zent4_*.deb)
[ -f "${debs[0]}" ] || fail "no package in $work/pkg"
deb=${debs[0]}
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes, made in $(($(now_ms) - t0)) ms"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
for f in /usr/bin/ZENT4 /usr/bin/zent4-meter /usr/bin/zent4-link /usr/bin/zent4-cli /usr/bin/zent4-report \
         /usr/share/zent4/ZENT4.uir /usr/share/zent4/language.ini /usr/share/zent4/zent4.png \
         /usr/share/zent4/trffc_a.ico /usr/share/zent4/trffc_b.ico \
         /usr/share/zent4/trffc_c.ico /usr/share/zent4/trffc_d.ico \
         /usr/share/zent4/DejaVuSans.ttf /usr/share/zent4/DejaVuSans-Bold.ttf \
         /usr/share/zent4/DejaVuSans-LICENSE.txt \
         /usr/share/applications/zent4.desktop \
         /usr/share/icons/hicolor/scalable/apps/zent4.svg \
         /usr/share/icons/hicolor/48x48/apps/zent4.png \
         /usr/share/man/man1/ZENT4.1.gz /usr/share/man/man1/zent4-meter.1.gz \
         /usr/share/man/man1/zent4-link.1.gz /usr/share/man/man1/zent4-cli.1.gz \
         /usr/share/man/man1/zent4-report.1.gz; do
  grep -qx "$f" "$work/contents" || fail "the package lacks $f"
done

# ---------------------------------------------------------------- one installed system
# check_system ROOT LABEL: ROOT is "" for the real system, else the unpacked tree.
check_system() {
  local root=$1 label=$2 dir="$work/$2"
  mkdir -p "$dir/shots"
  local apps=$root/usr/share/applications data=$root/usr/share/zent4

  desktop-file-validate "$apps/zent4.desktop" || fail "$label: the desktop entry is not valid"
  local exec icon
  exec=$(sed -n 's/^Exec=//p' "$apps/zent4.desktop")
  icon=$(sed -n 's/^Icon=//p' "$apps/zent4.desktop")
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
    fail "$label: the icon $icon of the desktop entry is not installed"
  for page in ZENT4 zent4-meter zent4-link zent4-cli zent4-report; do
    zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q '^\.SH NAME' ||
      fail "$label: the manual page of $page has no NAME section"
  done

  # The simulated meter from the package. The program's TCP ports other than 502 carry
  # RTU frames, so it serves RTU frames on a free port.
  "$root/usr/bin/zent4-meter" --tcp 0 --rtu >"$dir/meter.log" 2>&1 &
  local meter=$! port=""
  for _ in $(seq 50); do
    port=$(sed -n 's/^tcp 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/meter.log" | head -n 1)
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { kill "$meter"; cat "$dir/meter.log" >&2; fail "$label: the meter did not start"; }

  # The program as the desktop's menu starts it: the entry's command, found in PATH.
  local started rc=0
  started=$(now_ms)
  env PATH="$root/usr/bin:$PATH" QT_QPA_PLATFORM=offscreen ZENT4_POPUPS=record \
      ZENT4_SETTINGS_FILE="$dir/settings.ini" LD_DEBUG=files LD_DEBUG_OUTPUT="$dir/ld" \
      timeout 60 $exec --language 2 --port 99 --ip 127.0.0.1 --tcp-port "$port" \
      --connect --measurements --screenshots "$dir/shots" >"$dir/out" 2>"$dir/err" || rc=$?
  local took=$(($(now_ms) - started))
  kill "$meter" 2>/dev/null || true
  wait "$meter" 2>/dev/null || true
  if [ "$rc" -ne 0 ]; then
    cat "$dir/out" "$dir/err" >&2
    fail "$label: the program ended with $rc"
  fi
  echo "$label: the installed program ran for $took ms (4.8 s of it are the screenshot steps' waits)"

  local bindir
  bindir=$(dirname "$(PATH="$root/usr/bin:$PATH" command -v "$exec")")
  [ "$bindir" = "$root/usr/bin" ] || fail "$label: $exec resolved to $bindir, not $root/usr/bin"
  for f in ZENT4.uir language.ini trffc_a.ico zent4.png; do
    grep -qxF "ZENT4: $f: not in $bindir; found in $data" "$dir/err" || {
      cat "$dir/err" >&2
      fail "$label: the program did not report finding $f in $data"
    }
  done
  if grep -q '^popup:' "$dir/err"; then
    grep '^popup:' "$dir/err" >&2
    fail "$label: the program showed a message"
  fi
  for p in main.png measurements.png; do
    [ "$(head -c 8 "$dir/shots/$p" 2>/dev/null | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || {
      cat "$dir/out" "$dir/err" >&2
      fail "$label: $p was not saved"
    }
  done

  python3 "$here/check_depends.py" "$deb" "$root" "$dir"/ld.* || fail "$label: dependencies"
  echo "$label: found its files in $data, saved main.png and measurements.png"
}

rm -rf "$work/root"
dpkg -x "$deb" "$work/root"
check_system "$work/root" unpacked

# The check has teeth: the same package without one of its Qt libraries fails it.
dpkg-deb -R "$deb" "$work/short"
sed -i 's/, libqt6uitools6 ([^)]*)//' "$work/short/DEBIAN/control"
grep -q libqt6uitools6 "$work/short/DEBIAN/control" && fail "could not drop libqt6uitools6"
dpkg-deb -Zgzip -b "$work/short" "$work/short.deb" >/dev/null
if python3 "$here/check_depends.py" "$work/short.deb" "$work/root" "$work/unpacked"/ld.* \
     >"$work/short.log" 2>&1; then
  cat "$work/short.log" >&2
  fail "the dependency check passed a package that does not declare libqt6uitools6"
fi
grep -q 'libQt6UiTools.*not declared' "$work/short.log" ||
  { cat "$work/short.log" >&2; fail "the dependency check did not name libQt6UiTools"; }

# CI gets a machine of its own: the package goes in for real with apt (which would fetch
# a missing dependency), then out again.
if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ]; then
  if dpkg-query -W -f='${Status}' zent4 2>/dev/null | grep -q 'install ok installed'; then
    echo "installed: skipped, a zent4 package is installed on this machine already"
  else
    trap 'dpkg --purge zent4 >/dev/null 2>&1 || true' EXIT
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" \
      >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get could not install the package"; }
    check_system "" installed
    dpkg --purge zent4 >/dev/null
    trap - EXIT
    [ ! -e /usr/bin/ZENT4 ] || fail "removing the package left /usr/bin/ZENT4"
  fi
fi
echo "package test: passed"
