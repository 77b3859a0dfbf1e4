#!/usr/bin/env python3
"""zent4-cli run as a program against the simulated meter (zent4-meter) on the three
link kinds, its output read by Python's own json and csv readers."""
import csv
import io
import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

CLI = os.environ.get("ZENT4_CLI")
METER = os.environ.get("ZENT4_METER")


class Meter:
    """One simulated meter; `link` holds the zent4-cli options that reach it."""

    def __init__(self, kind, *extra):
        args = [METER, "--type", "3", "--name", "ZENT4-EXT", "--history", "0",
                "--clock", "2026-03-01T12:00:00", *extra]
        if kind == "pty":
            args.append("--pty")
        else:
            args += ["--tcp", "0"] + (["--rtu"] if kind == "rtu" else [])
        self.proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        first = self.proc.stdout.readline().split()
        if kind == "pty":
            self.link = ["--device", first[0]]
        else:
            port = first[1].rsplit(":", 1)[1]
            self.link = ["--ip", "127.0.0.1", "--tcp-port", port, "--framing", kind]
        while not self.proc.stdout.readline().startswith("slave"):
            pass

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)
        self.proc.stdout.close()


def cli(*args, timeout=120, stdin=subprocess.DEVNULL):
    return subprocess.run([CLI, *args], capture_output=True, text=True, timeout=timeout, stdin=stdin)


KINDS = ("modbus-tcp", "rtu", "pty")


class Base(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.meters = {k: Meter(k) for k in KINDS}

    @classmethod
    def tearDownClass(cls):
        for m in cls.meters.values():
            m.stop()

    def run_on(self, kind, *args, **kw):
        return cli(*self.meters[kind].link, *args, **kw)


class Usage(unittest.TestCase):
    def test_help_version_and_bad_arguments(self):
        r = cli("--help")
        self.assertEqual(r.returncode, 0)
        self.assertIn("usage: zent4-cli", r.stdout)
        self.assertEqual(cli("--version").stdout.split()[0], "zent4-cli")
        for command in ("identify", "read", "watch", "raw", "backup", "diff", "restore", "clone", "clock", "reset"):
            r = cli(command, "--help")
            self.assertEqual((r.returncode, r.stdout.split()[:3]), (0, ["usage:", "zent4-cli", "[LINK"]), command)
        cases = [
            [],                                                      # no command
            ["--ip", "127.0.0.1", "frobnicate"],                     # unknown command
            ["--port", "0", "identify"],                             # port out of range
            ["--address", "248", "identify"],                        # address out of range
            ["--mode", "4", "identify"],
            ["--baud"],                                              # option without its value
            ["--ip", "300.1.1.1", "identify"],                       # not an address
            ["--ip", "127.0.0.1", "--framing", "rtu", "identify"],   # rtu on 502: the engine cannot
            ["--ip", "127.0.0.1", "--framing", "ascii", "identify"],
            ["--device", "/dev/null", "--framing", "rtu", "identify"],
            ["identify"],                                            # no link
            ["--ip", "127.0.0.1", "identify", "--xml"],
            ["--ip", "127.0.0.1", "read"],                           # no block
            ["--ip", "127.0.0.1", "read", "nonsense"],
            ["--ip", "127.0.0.1", "read", "energies", "--format", "xml"],
            ["--ip", "127.0.0.1", "raw", "01"],                      # too short
            ["--ip", "127.0.0.1", "raw", "01", "0G"],                # not hex
        ]
        for args in cases:
            r = cli(*args)
            self.assertEqual(r.returncode, 2, args)
            self.assertEqual(r.stdout, "", args)
            self.assertIn("zent4-cli:", r.stderr, args)

    def test_nothing_listening_is_a_link_failure(self):
        import socket
        s = socket.socket()
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
        s.close()
        r = cli("--ip", "127.0.0.1", "--tcp-port", str(port), "identify")
        self.assertEqual(r.returncode, 3)
        self.assertIn("cannot open the link", r.stderr)


class Commands(Base):
    def test_identify_on_each_link(self):
        for kind in KINDS:
            with self.subTest(kind=kind):
                r = self.run_on(kind, "identify", "--json")
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(json.loads(r.stdout), {"model": "ZENT4-EXT", "type": "3", "address": 1})
                r = self.run_on(kind, "identify")
                self.assertEqual(r.stdout.splitlines()[0].split(), ["model:", "ZENT4-EXT"])

    def test_raw_and_exception(self):
        for kind in KINDS:
            with self.subTest(kind=kind):
                r = self.run_on(kind, "raw", "01", "03", "0806", "0002")  # 2054: serial settings
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertTrue(r.stdout.startswith("result: 1\nreply: 01 03 04 "), r.stdout)
        r = self.run_on("modbus-tcp", "raw", "010300007F000001")
        self.assertEqual(r.returncode, 4)
        self.assertTrue(r.stdout.startswith("result: -3\nreply: 01 83 "), r.stdout)

    def test_read_formats_on_each_link(self):
        for kind in KINDS:
            with self.subTest(kind=kind):
                r = self.run_on(kind, "read", "measurements", "profile-3", "--format", "json")
                self.assertEqual(r.returncode, 0, r.stderr)
                data = json.loads(r.stdout)
                self.assertEqual(list(data), ["measurements", "profile_3"])
                self.assertTrue(all(isinstance(v, (int, float)) or v is None
                                    for v in data["measurements"].values()))
                r = self.run_on(kind, "read", "network", "--format", "csv")
                self.assertEqual(r.returncode, 0, r.stderr)
                rows = list(csv.reader(io.StringIO(r.stdout)))
                self.assertEqual(rows[0], ["block", "key", "value", "unit"])
                self.assertIn(["network", "ip_address"], [row[:2] for row in rows])
                self.assertTrue(all(len(row) == 4 and row[0] == "network" for row in rows[1:]))
        r = self.run_on("modbus-tcp", "read", "energies")
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stdout.splitlines()
        self.assertEqual(lines[0], "[energies]")
        # Aligned: every value ends in the same column before its unit.
        self.assertEqual(len({len(l.rsplit(" ", 1)[0]) for l in lines[1:] if l.endswith("kWh")}), 1)

    def test_read_all_is_every_block_the_meter_has(self):
        r = self.run_on("modbus-tcp", "read", "all", "--format", "json")
        self.assertEqual(r.returncode, 0, r.stderr)
        data = json.loads(r.stdout)
        self.assertIn("emissions", data)  # not on the plain models
        self.assertIn("clock", data)
        self.assertEqual(data["clock"]["year"], 2026)
        self.assertEqual(len(data), 27)  # the whole catalogue: this model has every block


    def test_backup_diff_restore_clone(self):
        tmp = tempfile.mkdtemp()
        saved = {}
        for kind in KINDS:
            with self.subTest(kind=kind):
                path = os.path.join(tmp, kind + ".json")
                r = self.run_on(kind, "backup", "-o", path)
                self.assertEqual(r.returncode, 0, r.stderr)
                with open(path) as f:
                    saved[kind] = json.load(f)
                self.assertEqual(saved[kind]["format"], "zent4-configuration")
                self.assertEqual(saved[kind]["meter"]["model"], "ZENT4-EXT")
                self.assertEqual(self.run_on(kind, "diff", path).returncode, 0)
        a, b = (os.path.join(tmp, k + ".json") for k in ("modbus-tcp", "pty"))
        self.assertEqual(cli("diff", a, b).returncode, 0)  # file against file: no link needed

        # A changed file: a table of differences, then a restore that makes them equal.
        changed = json.loads(json.dumps(saved["modbus-tcp"]))
        old = changed["blocks"]["cost_parameters"]["active_price_t1"]
        changed["blocks"]["cost_parameters"]["active_price_t1"] = 12.34 if old != 12.34 else 43.21
        path = os.path.join(tmp, "changed.json")
        with open(path, "w") as f:
            json.dump(changed, f, indent=2)
        r = cli("diff", a, path)
        self.assertEqual(r.returncode, 1)
        table = [l.split() for l in r.stdout.splitlines()]
        self.assertEqual(table[0], ["block", "key", "file", "file2", "unit"])
        self.assertEqual(table[1][:2], ["cost_parameters", "active_price_t1"])
        r = self.run_on("modbus-tcp", "restore", path, "--dry-run")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("active_price_t1", r.stdout)
        r = self.run_on("modbus-tcp", "restore", path)  # no terminal and no --yes
        self.assertEqual(r.returncode, 2)
        self.assertEqual(self.run_on("modbus-tcp", "diff", path).returncode, 1)
        r = self.run_on("modbus-tcp", "restore", path, "--yes")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertRegex(r.stdout, r"cost_parameters +written and verified")
        self.assertRegex(r.stdout, r"network +already equal")
        self.assertEqual(self.run_on("modbus-tcp", "diff", path).returncode, 0)

        # Clone: a meter that answers, and (serial) an address where none does.
        r = self.run_on("pty", "clone", path, "--addresses", "1,7", "--yes")
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn("address 1: ZENT4-EXT: 1 fields written, complete", r.stdout)
        self.assertIn("address 7: no reply", r.stdout)
        self.assertEqual(self.run_on("pty", "diff", path).returncode, 0)

        # Bad files and lists.
        bad = os.path.join(tmp, "bad.json")
        with open(bad, "w") as f:
            f.write('{"format": "zent4-configuration", "version": 1,\n "blocks": [')
        for args in (["diff", bad, a], ["diff", os.path.join(tmp, "missing.json"), a],
                     ["restore", bad, "--yes"], ["clone", a, "--addresses", "0-3", "--yes"],
                     ["backup"], ["diff"]):
            r = self.run_on("modbus-tcp", *args)
            self.assertEqual(r.returncode, 2, args)
            self.assertIn("zent4-cli:", r.stderr)
        self.assertIn("bad.json", cli("diff", bad, a).stderr)


    def test_clock(self):
        r = self.run_on("modbus-tcp", "clock", "--set", "2026-06-15 08:30:00", "--json")
        self.assertEqual(r.returncode, 0, r.stderr)
        c = json.loads(r.stdout)
        self.assertTrue(c["meter"].startswith("2026-06-15 08:30:0"), c)
        pc = time.mktime(time.strptime(c["pc"], "%Y-%m-%d %H:%M:%S"))
        meter = time.mktime(time.strptime(c["meter"], "%Y-%m-%d %H:%M:%S"))
        self.assertAlmostEqual(c["difference"], meter - pc, delta=1)
        for kind in KINDS:
            with self.subTest(kind=kind):
                r = self.run_on(kind, "clock", "--sync", "--json")
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertLessEqual(abs(json.loads(r.stdout)["difference"]), 2)
        r = self.run_on("modbus-tcp", "clock")
        self.assertEqual([l.split(":")[0] for l in r.stdout.splitlines()], ["meter", "pc", "difference"])
        for bad in (["--set", "2026-02-30 00:00:00"], ["--set", "tomorrow"], ["--sync", "--set", "2026-01-01 00:00"]):
            self.assertEqual(self.run_on("modbus-tcp", "clock", *bad).returncode, 2, bad)

    def test_reset(self):
        def total():
            r = self.run_on("modbus-tcp", "read", "energies", "--format", "json")
            return sum(v for v in json.loads(r.stdout)["energies"].values() if v)
        self.assertGreater(total(), 0)
        r = self.run_on("modbus-tcp", "reset", "energies")  # no terminal, no --yes
        self.assertEqual(r.returncode, 2)
        self.assertIn("--yes", r.stderr)
        self.assertGreater(total(), 0)
        r = self.run_on("modbus-tcp", "reset", "energies", "--yes")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertLess(total(), 1)
        for kind in ("demand", "maxmin", "events"):
            self.assertEqual(self.run_on("pty", "reset", kind, "--yes").returncode, 0, kind)
        for bad in ([], ["everything", "--yes"], ["energies", "demand", "--yes"]):
            self.assertEqual(self.run_on("modbus-tcp", "reset", *bad).returncode, 2, bad)


    def test_watch(self):
        import datetime
        for kind in KINDS:
            with self.subTest(kind=kind):
                r = self.run_on(kind, "watch", "demand", "clock", "--interval", "0.5", "--count", "3")
                self.assertEqual(r.returncode, 0, r.stderr)
                rows = list(csv.reader(io.StringIO(r.stdout)))
                self.assertEqual(rows[0][:2], ["time", "demand." + rows[0][1].split(".", 1)[1]])
                self.assertIn("clock.year", rows[0])
                self.assertEqual(len(rows), 4)
                times = [datetime.datetime.fromisoformat(row[0]) for row in rows[1:]]
                self.assertTrue(all(t.tzinfo is not None for t in times))
                self.assertTrue(all(len(row) == len(rows[0]) for row in rows))
                gaps = [(b - a).total_seconds() for a, b in zip(times, times[1:])]
                self.assertTrue(all(0.45 <= g <= 0.7 for g in gaps), gaps)

        # SIGTERM ends it with the file whole.
        path = os.path.join(tempfile.mkdtemp(), "watch.csv")
        proc = subprocess.Popen([CLI, *self.meters["modbus-tcp"].link, "watch", "measurements", "--interval",
                                 "0.2", "-o", path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 30
        while time.time() < deadline:
            time.sleep(0.2)
            if os.path.exists(path):
                with open(path) as f:
                    if f.read().count("\n") >= 3:
                        break
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(10), 0)
        with open(path, newline="") as f:
            text = f.read()
        self.assertTrue(text.endswith("\n"))
        rows = list(csv.reader(io.StringIO(text)))
        self.assertGreaterEqual(len(rows), 3)
        self.assertTrue(all(len(row) == len(rows[0]) for row in rows))
        self.assertTrue(all(v != "" for v in rows[-1]))

        for bad in (["watch"], ["watch", "nonsense"], ["watch", "demand", "--interval", "0"],
                    ["watch", "demand", "--count", "-1"]):
            self.assertEqual(self.run_on("modbus-tcp", *bad).returncode, 2, bad)


if __name__ == "__main__":
    unittest.main(verbosity=2)
