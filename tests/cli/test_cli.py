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
        self.proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                     errors="replace")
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
    return subprocess.run([CLI, *args], capture_output=True, text=True, errors="replace", timeout=timeout,
                          stdin=stdin)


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
        for command in ("identify", "read", "watch", "raw", "backup", "diff", "restore", "clone", "clock", "reset",
                        "scan", "check"):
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
            ["--ip", "127.0.0.1", "raw", "010300060"],               # an odd count of digits
            ["--ip", "127.0.0.1", "raw", "01", "03", "0", "6"],
            ["--ip", "127.0.0.1", "scan", "--bauds", "9600,9600"],   # a rate twice
            ["--ip", "127.0.0.1", "scan", "--bauds", "fast"],
            ["--ip", "127.0.0.1", "scan", "--formats", "8N1,7E1"],
            ["--ip", "127.0.0.1", "scan", "--addresses", "5-3"],     # runs backwards
            ["--ip", "127.0.0.1", "scan", "--addresses", "0-3"],
            ["--ip", "127.0.0.1", "scan", "--addresses"],            # without its value
            ["--ip", "127.0.0.1", "--address", "5", "scan"],         # what the scan looks for
            ["--ip", "127.0.0.1", "--framing", "rtu", "--tcp-port", "1502", "scan"],
            ["scan"],                                                # no link
            ["--ip", "127.0.0.1", "check", "--count", "0"],
            ["--ip", "127.0.0.1", "check", "--verbose"],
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
        for command in ("scan", "check"):
            r = cli("--device", "/dev/zent4-no-such-line", command)
            self.assertEqual(r.returncode, 3, command)
            self.assertIn("cannot open the link (serial /dev/zent4-no-such-line", r.stderr)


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
        r = self.run_on("modbus-tcp", "raw", "01037F000001")  # a register outside the map
        self.assertEqual(r.returncode, 4)
        self.assertTrue(r.stdout.startswith("result: -3 exception 2 (illegal data address)\nreply: 01 83 02"),
                        r.stdout)
        self.assertEqual(r.stderr, "zent4-cli: the meter refused it: exception 2 (illegal data address)\n")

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
        self.assertIn("zent4-cli: 1 difference\n", r.stderr)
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
        self.assertIn("address 1: ZENT4-EXT: 1 field written and verified, complete", r.stdout)
        self.assertIn("address 7: no reply", r.stdout)
        self.assertIn("zent4-cli: 1 of 2 written and verified; not complete: address 7", r.stderr)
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


class TellsTheTruth(Base):
    """What zent4-cli says at the edges: output files, missing values, a question answered
    no, exceptions by name, the access code, the other framing."""

    def test_one_rule_for_every_output_file(self):
        tmp = tempfile.mkdtemp()
        taken = os.path.join(tmp, "taken")
        for args in (["backup", "-o", taken], ["watch", "clock", "--count", "1", "-o", taken]):
            with self.subTest(args=args[0]):
                with open(taken, "w") as f:
                    f.write("keep me")
                r = self.run_on("modbus-tcp", *args)
                self.assertEqual((r.returncode, r.stderr), (2, "zent4-cli: %s exists: give --force to replace it\n" % taken))
                with open(taken) as f:
                    self.assertEqual(f.read(), "keep me")
                r = self.run_on("modbus-tcp", *args, "--force")
                self.assertEqual(r.returncode, 0, r.stderr)
                with open(taken) as f:
                    self.assertNotEqual(f.read(), "keep me")
        # The meter file on standard output.
        r = self.run_on("modbus-tcp", "backup", "-o", "-")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(json.loads(r.stdout)["format"], "zent4-configuration")
        self.assertIn("saved to standard output", r.stderr)
        # A path that cannot be made is said before the meter is asked: nothing listens at
        # port 9, and the status is the file's, not the link's.
        for args in (["backup", "-o", "/nonexistent/x"], ["watch", "clock", "-o", "/nonexistent/x"],
                     ["backup", "-o", tmp]):
            r = cli("--ip", "127.0.0.1", "--tcp-port", "9", *args)
            self.assertEqual(r.returncode, 2, args)
            self.assertRegex(r.stderr, r"^zent4-cli: cannot write [^ ]+: (no such folder|it is a folder)\n$")

    def test_option_values_named_and_joined(self):
        for args, says in ((["backup", "-o"], "-o needs a file name"),
                           (["watch", "clock", "--interval"], "--interval needs seconds"),
                           (["backup", "-o", "--force"], "-o needs a file name"),
                           (["--address"], "--address needs an address")):
            r = cli("--ip", "127.0.0.1", *args)
            self.assertEqual(r.returncode, 2, args)
            self.assertIn("zent4-cli: " + says + "\n", r.stderr)
        link = self.meters["modbus-tcp"].link
        joined = ["%s=%s" % (link[k], link[k + 1]) for k in range(0, len(link), 2)]
        r = cli(*joined, "read", "--format=json", "energies")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("energies", json.loads(r.stdout))

    def test_a_question_answered_no_changes_nothing(self):
        import pty
        def total():
            r = self.run_on("modbus-tcp", "read", "energies", "--format", "json")
            return sum(v for v in json.loads(r.stdout)["energies"].values() if v)
        before = total()
        self.assertGreater(before, 0)
        main, side = pty.openpty()
        try:
            proc = subprocess.Popen([CLI, *self.meters["modbus-tcp"].link, "reset", "energies"], stdin=side,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            os.write(main, b"n\n")
            out, err = proc.communicate(timeout=60)
        finally:
            os.close(main)
            os.close(side)
        self.assertEqual(proc.returncode, 6, err)
        self.assertTrue(err.endswith("[y/N] zent4-cli: nothing was changed\n"), err)
        self.assertGreaterEqual(total(), before)
        self.assertIn("6 a\nquestion was answered no", cli("--help").stdout)

    def test_the_access_code_is_masked(self):
        for fmt, masked in (("text", "code  ****"), ("json", '"code": "****"'), ("csv", "access_code,code,****,")):
            r = self.run_on("rtu", "read", "access_code", "--format", fmt)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertIn(masked, r.stdout, fmt)
        r = self.run_on("rtu", "read", "access_code", "--format", "json", "--show-secrets")
        code = json.loads(r.stdout)["access_code"]["code"]
        self.assertIsInstance(code, int)
        # The meter file keeps it: a restore needs it.
        r = self.run_on("rtu", "backup", "-o", "-")
        self.assertEqual(json.loads(r.stdout)["blocks"]["access_code"]["code"], code)
        # A comparison with a file holding another code says it differs, masked on both sides.
        doc = json.loads(r.stdout)
        doc["blocks"]["access_code"]["code"] = (code + 1) % 10000
        path = os.path.join(tempfile.mkdtemp(), "other.zent4.json")
        with open(path, "w") as f:
            json.dump(doc, f)
        for args in (["diff", path], ["restore", path, "--dry-run"]):
            r = self.run_on("rtu", *args)
            self.assertRegex(r.stdout, r"access_code +code +\*\*\*\* +\*\*\*\*", args)
            self.assertNotIn(" %d " % code, r.stdout, args)
            r = self.run_on("rtu", *args, "--show-secrets")
            # diff puts the file first; the dry run puts the meter first.
            columns = ((code + 1) % 10000, code) if args[0] == "diff" else (code, (code + 1) % 10000)
            self.assertRegex(r.stdout, r"access_code +code +%d +%d" % columns, args)

    def test_exceptions_are_named(self):
        meter = Meter("rtu", "--fault", "exception", "--fault-code", "2")
        try:
            r = cli(*meter.link, "identify")
        finally:
            meter.stop()
        self.assertEqual(r.returncode, 4)
        self.assertIn("the meter refused it: exception 2 (illegal data address)", r.stderr)

    def test_no_reply_in_one_framing_names_the_other(self):
        for kind, wrong, says in (("modbus-tcp", "rtu", "no reply with RTU frames; try --framing modbus-tcp"),
                                  ("rtu", "modbus-tcp", "no reply with Modbus/TCP frames; try --framing rtu")):
            with self.subTest(kind=kind):
                r = cli(*self.meters[kind].link[:4], "--framing", wrong, "identify")
                self.assertEqual(r.returncode, 3)
                self.assertTrue(r.stderr.endswith("zent4-cli: " + says + "\n"), r.stderr)


class RestoreThatFails(unittest.TestCase):
    """A restore onto a meter whose first cost price refuses a write, or takes it without
    keeping it: the statuses 4 and 5, and the other blocks still restored."""

    def test_refused_and_unkept_writes(self):
        path = os.path.join(tempfile.mkdtemp(), "changed.json")
        cases = ((["--refuse-writes", "2320"], 4,
                  "failed, nothing of it written: write 1 of 1: the meter refused it (exception)"),
                 (["--ignore-writes", "2320"], 5,
                  "failed after part of it reached the meter: read back differs: active_price_t1"))
        for extra, status, says in cases:
            with self.subTest(extra=extra):
                meter = Meter("rtu", *extra)
                try:
                    if not os.path.exists(path):  # the meters start alike: one file serves both
                        r = cli(*meter.link, "backup", "-o", path)
                        self.assertEqual(r.returncode, 0, r.stderr)
                        with open(path) as f:
                            saved = json.load(f)
                        saved["blocks"]["cost_parameters"]["active_price_t1"] += 1
                        saved["blocks"]["emission_parameters"]["co2_factor_t1"] += 1
                        with open(path, "w") as f:
                            json.dump(saved, f)
                    r = cli(*meter.link, "restore", path, "--yes")
                    self.assertEqual(r.returncode, status, r.stdout + r.stderr)
                    self.assertIn("\ncost_parameters      " + says + "\n", r.stdout)
                    self.assertRegex(r.stdout, r"emission_parameters +written and verified")
                    self.assertIn("the restore is not complete", r.stderr)
                finally:
                    meter.stop()


class MeterFileEdges(unittest.TestCase):
    """What a file can hold that the program must still answer soundly: numbers no double
    holds, keys given twice, a file of another model, a restore stopped by a signal."""

    @classmethod
    def setUpClass(cls):
        cls.meter = Meter("rtu")
        cls.tmp = tempfile.mkdtemp()
        cls.path = os.path.join(cls.tmp, "meter.json")
        r = cli(*cls.meter.link, "backup", "-o", cls.path)
        assert r.returncode == 0, r.stderr
        with open(cls.path) as f:
            cls.text = f.read()

    @classmethod
    def tearDownClass(cls):
        cls.meter.stop()

    def crafted(self, name, text):
        path = os.path.join(self.tmp, name + ".json")
        with open(path, "w") as f:
            f.write(text)
        return path

    def test_crafted_files_are_bad_files_named_by_their_line(self):
        line = self.text[:self.text.index('"contrast"')].count("\n") + 1
        cases = {
            "overflow": ('"contrast": 1,', '"contrast": 1e400,'),
            "overflow under an unknown key": ('"contrast": 1,', '"contrast": 1, "hue": -1e400,'),
            "key twice": ('"contrast": 1,', '"contrast": 1, "contrast": 2,'),
        }
        for name, (old, new) in cases.items():
            with self.subTest(name):
                self.assertIn(old, self.text)
                path = self.crafted(name.replace(" ", "_"), self.text.replace(old, new, 1))
                for args in (["diff", path], ["restore", path, "--yes"], ["restore", path, "--dry-run"]):
                    r = cli(*self.meter.link, *args)
                    self.assertEqual(r.returncode, 2, (args, r.stderr))
                    self.assertIn("(line %d)" % line, r.stderr)
                    self.assertEqual(r.stdout, "")

    def test_a_backup_of_boundary_values_restores_writing_nothing(self):
        # -0.0, FLT_MAX, tariff mode 3, a period start 0 and 300 tariffs, set by raw
        # writes (function 16, no CRC), then saved and restored.
        writes = ["01 10 08 20 00 02 04 80 00 00 00",    # 2080 output 1 high limit -0.0
                  "01 10 08 29 00 02 04 7F 7F FF FF",    # 2089 output 2 high limit FLT_MAX
                  "01 10 08 15 00 01 02 01 2C",          # 2069: 300 tariffs in use
                  "01 10 08 30 00 01 02 00 03",          # 2096: tariff mode 3
                  "01 10 08 32 00 01 02 00 00"]          # 2098: period 2 starts on 0/0
        for w in writes:
            r = cli(*self.meter.link, "raw", *w.split())
            self.assertEqual(r.returncode, 0, (w, r.stdout, r.stderr))
        path = os.path.join(self.tmp, "edges.json")
        r = cli(*self.meter.link, "backup", "-o", path)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(path) as f:
            text = f.read()
        self.assertIn('"high_limit": -0.0', text)
        self.assertIn('"high_limit": 3.4028235e+38', text)
        r = cli(*self.meter.link, "restore", path, "--yes")
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertNotIn("written and verified\n", r.stdout)
        self.assertIn("0 fields written and verified", r.stderr)
        # Put back as it was for the other tests.
        r = cli(*self.meter.link, "restore", self.path, "--yes")
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_a_file_of_another_model_says_first_which_blocks_it_skips(self):
        plain = Meter("rtu", "--type", "1", "--name", "ZENT4")
        try:
            skipped = "4 blocks skipped (output_1, output_2, emission_parameters, event_fields)"
            r = cli(*plain.link, "restore", self.path, "--dry-run")
            self.assertEqual(r.returncode, 1, r.stderr)
            self.assertIn(skipped, r.stderr)
            r = cli(*plain.link, "restore", self.path, "--yes")
            self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
            self.assertIn(skipped, r.stderr.splitlines()[0])
            self.assertRegex(r.stdout, r"output_1 +skipped: this meter has no such block")
            self.assertIn("4 blocks skipped: the meter has none", r.stderr)
        finally:
            plain.stop()

    def test_include_link_writes_every_link_field_in_steps_and_says_each(self):
        # Over Modbus/TCP: the serial settings first (the link does not use them), then
        # the address (followed; this meter does not move to it), the IP address last.
        meter = Meter("modbus-tcp")
        try:
            saved = json.loads(self.text)
            saved["blocks"]["equipment"].update(modbus_address=9, baud_code=4, format_code=2)
            saved["blocks"]["network"]["ip_address"] = "10.1.2.3"
            path = self.crafted("link", json.dumps(saved))
            r = cli(*meter.link, "restore", path, "--include-link", "--yes")
            self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
            lines = [l for l in r.stdout.splitlines() if "link settings" in l]
            self.assertEqual(len(lines), 3, r.stdout)
            self.assertRegex(lines[0], r"^equipment +written and verified: link settings baud_code 2 -> 4, "
                                       r"format_code 0 -> 2$")
            self.assertRegex(lines[1], r"^equipment +written, not verified: link settings modbus_address 1 -> 9")
            self.assertRegex(lines[2], r"^network +not tried: link settings ip_address 192.168.1.100 -> 10.1.2.3")
            self.assertIn("2 fields written and verified, 1 link field written, not verified", r.stderr)
        finally:
            meter.stop()

    def test_sigterm_stops_the_restore_between_blocks_with_a_line_for_each(self):
        saved = json.loads(self.text)
        blocks = saved["blocks"]
        blocks["equipment"]["ct_primary_a"] += 5       # seven writes, 0.5 s after six of them
        blocks["display"]["contrast"] = 5 if blocks["display"]["contrast"] != 5 else 6
        blocks["cost_parameters"]["active_price_t2"] = 3.25
        blocks["event_fields"]["field_3"] = 12
        path = self.crafted("sigterm", json.dumps(saved, indent=2))
        proc = subprocess.Popen([CLI, *self.meter.link, "restore", path, "--yes"], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        time.sleep(1.5)
        proc.send_signal(signal.SIGTERM)
        out, err = proc.communicate(timeout=60)
        self.assertEqual(proc.returncode, 1, out + err)
        lines = out.splitlines()
        self.assertEqual([l.split()[0] for l in lines], list(blocks))
        self.assertRegex(lines[0], r"equipment +written and verified")
        self.assertRegex(out, r"event_fields +not tried: stopped before it")
        self.assertIn("stopped before the rest", err)
        self.assertIn("the restore is not complete", err)
        # The rest of the file restores afterwards.
        r = cli(*self.meter.link, "restore", self.path, "--yes")
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)


class ModelTextNotUtf8(unittest.TestCase):
    def test_identify_and_backup_replace_the_byte(self):
        # A meter's identification text is single bytes: 0xE9 alone is no UTF-8.
        meter = Meter("rtu", "--name", os.fsdecode(b"ZENT\xe94"))
        try:
            r = subprocess.run([CLI, *meter.link, "identify", "--json"], capture_output=True, timeout=60)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(json.loads(r.stdout.decode("utf-8"))["model"], "ZENT\ufffd4")
            path = os.path.join(tempfile.mkdtemp(), "m.json")
            r = cli(*meter.link, "backup", "-o", path)
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(path, encoding="utf-8") as f:
                self.assertEqual(json.load(f)["meter"]["model"], "ZENT\ufffd4")
        finally:
            meter.stop()


class ScanAndCheck(unittest.TestCase):
    """The scan and the link check wired to the command line: narrow ranges, the routines'
    own sweeps are tested below the command line."""

    @classmethod
    def setUpClass(cls):
        cls.bus = Meter("pty", "--address", "2,5", "--baud", "19200", "--format", "8E1")

    @classmethod
    def tearDownClass(cls):
        cls.bus.stop()

    def scan(self, *args, **kw):
        return cli(*self.bus.link, "scan", *args, **kw)

    def test_serial_scan_finds_the_meters_and_says_what_answers_otherwise(self):
        r = self.scan("--bauds", "9600,19200", "--formats", "8N1,8E1", "--addresses", "1-6", "--json")
        self.assertEqual(r.returncode, 0, r.stderr)
        data = json.loads(r.stdout)
        self.assertIs(data["complete"], True)
        self.assertEqual([(f["address"], f["baud"], f["format"], f["model"], f["type"], f["exception"])
                          for f in data["found"]],
                         [(2, 19200, "8E1", "ZENT4-EXT", "3", False), (5, 19200, "8E1", "ZENT4-EXT", "3", False)])
        self.assertTrue(all(isinstance(f["ms"], (int, float)) for f in data["found"]))
        # The first meter's address garbles every other setting; each is left there.
        self.assertEqual(sorted((d["baud"], d["format"], d["address"]) for d in data["damaged"]),
                         [(9600, "8E1", 2), (9600, "8N1", 2), (19200, "8N1", 2)])
        self.assertEqual(r.stderr, "")  # the findings are in the JSON

        r = self.scan("--bauds", "19200", "--formats", "8n1,8e1", "--addresses", "2-5")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual([l.split()[:5] for l in r.stdout.splitlines()],
                         [["address", "baud", "format", "model", "type"],
                          ["2", "19200", "8E1", "ZENT4-EXT", "3"], ["5", "19200", "8E1", "ZENT4-EXT", "3"]])
        self.assertIn("something answers at 19200 baud, not in this format (8N1)", r.stderr)

    def test_serial_scan_where_nothing_answers(self):
        r = self.scan("--bauds", "19200", "--formats", "8E1", "--addresses", "6-7", "--json")
        self.assertEqual(r.returncode, 3)
        self.assertEqual(json.loads(r.stdout), {"complete": True, "found": [], "damaged": []})
        r = self.scan("--bauds", "19200", "--formats", "8E1", "--addresses", "6")
        self.assertEqual((r.returncode, r.stdout), (3, ""))
        self.assertIn("nothing answered", r.stderr)

    def test_each_meter_of_the_bus_holds_its_own_address(self):
        path = os.path.join(tempfile.mkdtemp(), "five.json")
        r = cli(*self.bus.link, "--baud", "19200", "--mode", "2", "--address", "5", "backup", "-o", path)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(path) as f:
            saved = json.load(f)
        self.assertEqual(saved["blocks"]["equipment"]["modbus_address"], 5)
        self.assertEqual(saved["meter"]["address"], 5)

    def test_sigterm_stops_the_scan_with_what_was_found(self):
        # The whole range takes about 25 s; the two meters answer within the first second.
        proc = subprocess.Popen([CLI, *self.bus.link, "scan", "--bauds", "19200", "--formats", "8E1", "--json"],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        time.sleep(3)
        sent = time.monotonic()
        proc.send_signal(signal.SIGTERM)
        out, err = proc.communicate(timeout=10)
        self.assertLess(time.monotonic() - sent, 1.0)
        self.assertEqual(proc.returncode, 0, err)
        data = json.loads(out)
        self.assertIs(data["complete"], False)
        self.assertEqual([f["address"] for f in data["found"]], [2, 5])
        self.assertIn("scan stopped; 2 found so far", err)

    def test_tcp_scan_tells_the_framing(self):
        for kind in ("modbus-tcp", "rtu"):
            with self.subTest(kind=kind):
                meter = Meter(kind)
                try:
                    r = cli(*meter.link[:4], "scan", "--addresses", "1", "--json")
                    self.assertEqual(r.returncode, 0, r.stderr)
                    found = json.loads(r.stdout)["found"]
                    self.assertEqual([(f["address"], f["framing"], f["model"]) for f in found],
                                     [(1, kind, "ZENT4-EXT")])
                finally:
                    meter.stop()

    def test_check_counts_and_statuses(self):
        lossy = Meter("pty", "--drop", "10", "--seed", "7")
        try:
            # The seventh request (counted from 1) is the first this seed loses.
            r = cli(*lossy.link, "check", "--count", "8", "--json")
            self.assertEqual(r.returncode, 1, r.stderr)
            c = json.loads(r.stdout)
            self.assertEqual({k: c[k] for k in ("transactions", "replies", "lost", "damaged", "exceptions")},
                             {"transactions": 8, "replies": 7, "lost": 1, "damaged": 0, "exceptions": 0})
            t = c["reply_ms"]
            self.assertTrue(0 <= t["min"] <= t["median"] <= t["p95"] <= t["max"], t)
        finally:
            lossy.stop()
        r = cli(*self.bus.link, "--baud", "19200", "--mode", "2", "--address", "5", "check", "--count", "3")
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stdout.splitlines()
        self.assertEqual([l.split(":")[0] for l in lines],
                         ["transactions", "replies", "lost", "damaged", "exceptions", "reply time"])
        self.assertEqual(lines[1].split(), ["replies:", "3"])
        self.assertRegex(lines[5], r"^reply time: +min [0-9.]+ ms, median [0-9.]+ ms, 95 % [0-9.]+ ms, max [0-9.]+ ms$")
        r = cli(*self.bus.link, "--baud", "19200", "--mode", "2", "--address", "9", "check", "--count", "2",
                "--json")
        self.assertEqual(r.returncode, 3)
        self.assertEqual(json.loads(r.stdout)["lost"], 2)
        self.assertIsNone(json.loads(r.stdout)["reply_ms"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
