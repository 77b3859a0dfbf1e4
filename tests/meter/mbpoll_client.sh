#!/usr/bin/env bash
# Debian's mbpoll, a Modbus master nobody here wrote, against zent4-meter over
# Modbus/TCP and over a pseudo-terminal, then two meters on a terminal at set line
# settings. Usage: mbpoll_client.sh path/to/zent4-meter
set -euo pipefail
meter=$1
work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$meter" --tcp 0 --pty --history 1 --name ZENT4-TCP >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 50); do [ "$(wc -l <"$work/out")" -ge 2 ] && break; sleep 0.1; done
pty=$(sed -n 1p "$work/out")
port=$(sed -n 's/^tcp 127\.0\.0\.1:\([0-9]*\) .*/\1/p' "$work/out")
[ -c "$pty" ] || fail "no pseudo-terminal on the first line: $(cat "$work/out")"
[ -n "$port" ] || fail "no TCP port: $(cat "$work/out")"

tcp() { mbpoll -m tcp -p "$port" -a 1 -1 -o 2 "$@" 127.0.0.1; }
# tcp_write VALUE OPTIONS...: mbpoll wants the values after the host.
tcp_write() { local value=$1; shift; mbpoll -m tcp -p "$port" -a 1 -1 -o 2 "$@" 127.0.0.1 "$value"; }
rtu() { mbpoll -m rtu -b 9600 -P none -a 1 -1 -o 2 "$@" "$pty"; }
# Values of a read, one a line ("[ref]: value" -> value).
values() { sed -n 's/^\[[0-9]*\]:[[:space:]]*//p'; }

# The 40 live floats in one 80-register read; P1 = V1 * I1 * PF1 / 1000.
tcp -r 7 -c 40 -t 4:float -B >"$work/live"
mapfile -t live < <(values <"$work/live")
[ "${#live[@]}" -eq 40 ] || fail "expected 40 floats, got ${#live[@]}"
awk -v v="${live[0]}" -v i="${live[6]}" -v pf="${live[22]}" -v p="${live[10]}" -v f="${live[26]}" 'BEGIN {
  if (v < 200 || v > 260) exit 1
  d = p - v * i * pf / 1000; if (d < 0) d = -d; if (d > 0.001 * p + 0.001) exit 1
  if (f < 49.5 || f > 50.5) exit 1 }' || fail "live values disagree: ${live[*]:0:30}"

# Identification text: "ZENT4-TCP", two characters a register.
tcp -r 65505 -c 5 -t 4:hex >"$work/name"
[ "$(values <"$work/name" | tr '\n' ' ')" = "0x5A45 0x4E54 0x342D 0x5443 0x5000 " ] || fail "name: $(cat "$work/name")"

# A write of the access code, read back; an exception for an address outside the map.
tcp_write 4321 -r 2060 >/dev/null
[ "$(tcp -r 2060 | values)" = 4321 ] || fail "access code not kept"
if tcp -r 1 >"$work/exc" 2>&1; then :; fi
grep -q "Illegal data address" "$work/exc" || fail "no exception for register 0: $(cat "$work/exc")"

# Coil 0 switches output 1 (manual by default): input register 150 shows it.
tcp_write 1 -t 0 -r 1 >/dev/null
[ "$(tcp -t 3 -r 151 | values)" = 1 ] || fail "output 1 not on"

# The same meter over the pseudo-terminal: the clock, then the written access code.
rtu -r 2045 -c 3 -t 4:hex >"$work/clock"
[ "$(values <"$work/clock" | wc -l)" -eq 3 ] || fail "clock over the terminal: $(cat "$work/clock")"
[ "$(rtu -r 2060 | values)" = 4321 ] || fail "access code over the terminal"
rtu -r 87 -c 2 -t 4:float -B >"$work/energy"
[ "$(values <"$work/energy" | awk '$1 > 1000 {n++} END {print n}')" = 2 ] || fail "energies: $(cat "$work/energy")"

kill -TERM "$pid"
wait "$pid" || fail "zent4-meter did not exit cleanly on SIGTERM"
pid=

# Two meters on one terminal at 19200 8E1: mbpoll (libmodbus) marks its parity as the
# program does, so the meters tell its format; each answers its own address only.
"$meter" --pty --address 3,17 --baud 19200 --format 8E1 --history 1 >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 50); do [ "$(wc -l <"$work/out")" -ge 3 ] && break; sleep 0.1; done
pty=$(sed -n 1p "$work/out")
[ -c "$pty" ] || fail "no pseudo-terminal on the first line: $(cat "$work/out")"
line() { local settings=$1; shift; mbpoll -m rtu $settings -1 -o 0.5 "$@" "$pty"; }
mbpoll -m rtu -b 19200 -P even -a 17 -1 -o 0.5 -r 2321 "$pty" 111 >/dev/null || fail "write to meter 17"
[ "$(line "-b 19200 -P even" -a 17 -r 2321 | values)" = 111 ] || fail "meter 17 did not keep its write"
[ "$(line "-b 19200 -P even" -a 3 -r 2321 | values)" = 2500 ] || fail "meter 3 took meter 17's write"
if line "-b 19200 -P none" -a 3 -r 2321 >"$work/format" 2>&1; then fail "an 8N1 master was answered"; fi
grep -q "Invalid CRC" "$work/format" || fail "another format: $(cat "$work/format")"
if line "-b 9600 -P even" -a 3 -r 2321 >"$work/baud" 2>&1; then fail "a 9600 baud master was answered"; fi
if line "-b 19200 -P even" -a 4 -r 2321 >"$work/nobody" 2>&1; then fail "address 4 answered"; fi
grep -q "timed out" "$work/nobody" || fail "address 4: $(cat "$work/nobody")"
kill -TERM "$pid"
wait "$pid" || fail "zent4-meter did not exit cleanly on SIGTERM"
pid=
echo "mbpoll against zent4-meter: all checks passed"
