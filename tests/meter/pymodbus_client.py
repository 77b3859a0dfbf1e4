"""Debian's pymodbus, a Modbus master nobody here wrote, against zent4-meter over
Modbus/TCP and RTU frames over TCP; also the program's own life: --help, the state file
across a restart, a clean exit on SIGINT and SIGTERM.

Run with Debian's /usr/bin/python3: pymodbus_client.py path/to/zent4-meter
"""
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time

from pymodbus.client import ModbusTcpClient
from pymodbus.framer.rtu_framer import ModbusRtuFramer

METER = sys.argv[1]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def start(*flags):
    process = subprocess.Popen([METER, "--history", "1", *flags], stdout=subprocess.PIPE, text=True)
    line = process.stdout.readline()  # "tcp 127.0.0.1:PORT framing"
    port = int(line.split()[1].rsplit(":", 1)[1])
    return process, port


def stop(process, sig=signal.SIGTERM):
    process.send_signal(sig)
    try:
        code = process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        code = None
    check(code == 0, f"clean exit on signal {sig}: got {code}")


def floats(registers):
    return [struct.unpack(">f", struct.pack(">HH", registers[i], registers[i + 1]))[0]
            for i in range(0, len(registers), 2)]


def exercise(client, framing):
    live = client.read_holding_registers(6, 80, slave=1)
    check(not live.isError(), f"{framing}: 80-register read")
    if not live.isError():
        v = floats(live.registers)
        for p in range(3):
            volts, amps, pf, power = v[p], v[6 + p], v[22 + p], v[10 + p]
            check(abs(power - volts * amps * pf / 1000) <= 1e-3 * power + 1e-3, f"{framing}: P{p + 1} = V I PF")
        check(abs(v[13] - (v[10] + v[11] + v[12])) < 1e-2, f"{framing}: total P")
        check(49.5 < v[26] < 50.5, f"{framing}: frequency")

    name = client.read_holding_registers(0xFFE0, 15, slave=1)
    text = b"".join(struct.pack(">H", r) for r in name.registers).split(b"\0")[0]
    check(text == b"ZENT4-EXT", f"{framing}: name {text!r}")
    ident = client.read_holding_registers(0xFF00, 15, slave=1)
    check(ident.registers[4] >> 8 == ord("3"), f"{framing}: type code")

    # Configuration blocks keep what is written.
    prices = [12, 34, 56, 78, 90, 11, 22, 33, 44, 55, 66, 77]
    check(not client.write_registers(2320, prices, slave=1).isError(), f"{framing}: write cost parameters")
    check(client.read_holding_registers(2320, 12, slave=1).registers == prices, f"{framing}: read them back")
    check(not client.write_register(2096, 1, slave=1).isError(), f"{framing}: write tariff mode")
    check(client.read_holding_registers(2096, 1, slave=1).registers == [1], f"{framing}: tariff mode back")

    # Coil 0 switches output 1, seen in input register 150.
    check(not client.write_coil(0, True, slave=1).isError(), f"{framing}: coil 0")
    check(client.read_input_registers(150, 1, slave=1).registers[0] & 1 == 1, f"{framing}: output 1 on")
    check(not client.write_coil(0, False, slave=1).isError(), f"{framing}: coil 0 off")
    check(client.read_input_registers(150, 1, slave=1).registers[0] & 1 == 0, f"{framing}: output 1 off")

    # Exceptions: an address outside the map, a function the meter does not serve.
    outside = client.read_holding_registers(0, 1, slave=1)
    check(outside.isError() and getattr(outside, "exception_code", None) == 2, f"{framing}: exception 02")
    coils = client.read_coils(0, 2, slave=1)
    check(coils.isError() and getattr(coils, "exception_code", None) == 1, f"{framing}: exception 01")

    # The clock runs.
    first = client.read_holding_registers(2044, 3, slave=1).registers
    time.sleep(1.1)
    second = client.read_holding_registers(2044, 3, slave=1).registers
    check(first != second, f"{framing}: the clock moves")


def main():
    help_text = subprocess.run([METER, "--help"], capture_output=True, text=True)
    check(help_text.returncode == 0 and "--tcp PORT" in help_text.stdout and "--fault" in help_text.stdout,
          "--help documents the flags")
    check(subprocess.run([METER, "--bogus"], capture_output=True).returncode == 2, "unknown flag refused")

    with tempfile.TemporaryDirectory() as work:
        state = os.path.join(work, "meter.state")
        common = ("--type", "3", "--name", "ZENT4-EXT", "--state", state)

        process, port = start("--tcp", "0", *common)
        client = ModbusTcpClient("127.0.0.1", port=port, timeout=3)
        check(client.connect(), "Modbus/TCP connect")
        exercise(client, "Modbus/TCP")
        check(not client.write_register(2059, 2468, slave=1).isError(), "write access code")
        client.close()
        stop(process, signal.SIGINT)

        process, port = start("--tcp", "0", "--rtu", *common)
        client = ModbusTcpClient("127.0.0.1", port=port, framer=ModbusRtuFramer, timeout=3)
        check(client.connect(), "RTU over TCP connect")
        check(client.read_holding_registers(2059, 1, slave=1).registers == [2468],
              "the state file kept the access code across the restart")
        exercise(client, "RTU over TCP")
        client.close()
        stop(process, signal.SIGTERM)

    # A fault given on the command line: the first reply is an exception, the next is whole.
    process, port = start("--tcp", "0", "--fault", "exception:1", "--fault-code", "6")
    client = ModbusTcpClient("127.0.0.1", port=port, timeout=3)
    client.connect()
    refused = client.read_holding_registers(2059, 1, slave=1)
    check(refused.isError() and getattr(refused, "exception_code", None) == 6, "--fault exception:1")
    check(not client.read_holding_registers(2059, 1, slave=1).isError(), "the fault was for one reply")
    client.close()
    stop(process)

    if failures:
        print(f"{len(failures)} check(s) failed", file=sys.stderr)
        sys.exit(1)
    print("pymodbus against zent4-meter: all checks passed")


main()
