#!/usr/bin/env python3
"""`zent4-cli report` run as a program against the simulated meter (zent4-meter), its PDF
read back with poppler's pdftotext and rendered with pdftoppm: the identity, a known
voltage and each check's verdict are in it, and a reversed CT fails its wiring line."""
import json
import os
import re
import subprocess
import tempfile
import unittest

CLI = os.environ.get("ZENT4_CLI")
METER = os.environ.get("ZENT4_METER")
OUT = os.environ.get("ZENT4_REPORT_OUT") or tempfile.mkdtemp(prefix="zent4-report-")


class Meter:
    """A frozen simulated meter on loopback TCP with RTU frames (the shorter pause)."""

    def __init__(self, *extra):
        args = [METER, "--type", "3", "--name", "ZENT4-EXT", "--history", "1", "--slave", "7",
                "--clock", "2026-03-01T12:00:00", "--freeze", "--tcp", "0", "--rtu", *extra]
        self.proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        port = self.proc.stdout.readline().split()[1].rsplit(":", 1)[1]
        self.link = ["--ip", "127.0.0.1", "--tcp-port", port, "--framing", "rtu", "--address", "7"]
        while not self.proc.stdout.readline().startswith("slave"):
            pass

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)
        self.proc.stdout.close()


def cli(*args, timeout=120):
    return subprocess.run([CLI, *args], capture_output=True, text=True, timeout=timeout,
                          stdin=subprocess.DEVNULL)


def report(meter, name, *extra):
    """Writes a report of `meter`; (run, checks by name, pdftotext -layout lines)."""
    pdf = os.path.join(OUT, name + ".pdf")
    r = cli(*meter.link, "report", "-o", pdf, "--seconds", "1", "--language", "2", "--force", *extra)
    checks = {}
    for line in r.stdout.splitlines():
        check, verdict, figure = line.split("\t")
        checks[check] = (verdict, figure)
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True,
                          check=True).stdout if os.path.exists(pdf) else ""
    return r, checks, [" ".join(line.split()) for line in text.splitlines()]


class Report(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.makedirs(OUT, exist_ok=True)

    def test_the_report_holds_the_identity_a_known_voltage_and_every_verdict(self):
        meter = Meter()
        try:
            known = json.loads(cli(*meter.link, "read", "measurements", "--format", "json").stdout)
            r, checks, lines = report(meter, "healthy", "--site", "Planta Norte", "--installer",
                                      "J. Perez", "--notes", "Cuadro general")
        finally:
            meter.stop()
        # The clock stands at 2026-03-01, far from the PC's: that check fails, the rest pass.
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(checks), 11)
        self.assertEqual(checks["clock"][0], "fail")
        self.assertEqual({v for k, (v, _) in checks.items() if k != "clock"}, {"pass"})
        text = "\n".join(lines)
        for expected in ("Commissioning report", "Site Planta Norte", "Installer J. Perez",
                         "Meter ZENT4-EXT", "Type code 3", "Modbus address 7", "Notes Cuadro general",
                         "Meter clock 2026-03-01 12:00:00"):
            self.assertIn(expected, text)
        self.assertRegex(text, r"Link tcp 127\.0\.0\.1:\d+ rtu")
        # V1 as the meter reads it, the mean, minimum and maximum of a meter standing still.
        v1 = "%.2f" % known["measurements"]["v1"]
        self.assertIn("V1 (V) %s %s %s" % (v1, v1, v1), text)
        # Each check's line: its name, its verdict, its figure.
        names = {"wiring: CT direction": "Wiring: CT direction",
                 "wiring: voltage on every phase": "Wiring: voltage on every phase",
                 "wiring: swapped phases": "Wiring: swapped phases",
                 "wiring: voltage imbalance": "Wiring: voltage imbalance",
                 "wiring: current imbalance": "Wiring: current imbalance",
                 "clock": "Clock: meter against PC", "power factor": "Power factor plausible",
                 "CT ratio": "CT ratio", "VT ratio": "VT ratio", "event interval": "Event interval",
                 "event log use": "Event log use"}
        words = {"pass": "Pass", "attention": "Attention", "fail": "Fail"}
        for check, (verdict, figure) in checks.items():
            line = "%s %s %s" % (names[check], words[verdict], " ".join(figure.split()))
            self.assertIn(line, lines, check)
        # The newest events and the configuration with its descriptions and units; the
        # access code masked.
        self.assertIn("The newest 20 events", text)
        self.assertIn("ct_primary_a current transformer primary 100 A", text)
        self.assertIn("code access code the meter's commands carry (0-9999) ****", text)
        # The meter file beside it is the configuration, the access code kept.
        with open(os.path.join(OUT, "healthy.zent4.json"), encoding="utf-8") as f:
            meter_file = json.load(f)
        self.assertEqual(meter_file["format"], "zent4-configuration")
        self.assertEqual(meter_file["meter"]["address"], 7)
        self.assertIsInstance(meter_file["blocks"]["access_code"]["code"], int)
        # Pages 1 and 2 as pictures.
        prefix = os.path.join(OUT, "healthy-page")
        subprocess.run(["pdftoppm", "-png", "-r", "50", "-f", "1", "-l", "2", os.path.join(OUT, "healthy.pdf"),
                        prefix], check=True)
        for page in ("1", "2"):
            picture = [n for n in os.listdir(OUT) if re.match(r"healthy-page-0*%s\.png$" % page, n)]
            self.assertEqual(len(picture), 1, os.listdir(OUT))
            self.assertGreater(os.path.getsize(os.path.join(OUT, picture[0])), 5000)

    def test_a_reversed_ct_fails_the_wiring_line(self):
        meter = Meter("--wiring-fault", "ct-reversed:2")
        try:
            r, checks, lines = report(meter, "reversed-ct")
        finally:
            meter.stop()
        self.assertEqual(r.returncode, 0, r.stderr)
        verdict, figure = checks["wiring: CT direction"]
        self.assertEqual(verdict, "fail")
        self.assertRegex(figure, r"P2 -\d")
        self.assertEqual(checks["wiring: voltage on every phase"][0], "pass")
        self.assertIn("Wiring: CT direction Fail " + " ".join(figure.split()), lines)

    def test_usage_and_a_silent_meter(self):
        r = cli("report", "--help")
        self.assertEqual((r.returncode, r.stdout.split()[:3]), (0, ["usage:", "zent4-cli", "[LINK"]))
        r = cli("--ip", "127.0.0.1", "--tcp-port", "9", "report")
        self.assertEqual(r.returncode, 2)
        self.assertIn("-o FILE.pdf", r.stderr)
        # Nothing listens there: no report, exit 3.
        pdf = os.path.join(OUT, "silent.pdf")
        r = cli("--ip", "127.0.0.1", "--tcp-port", "9", "report", "-o", pdf)
        self.assertEqual(r.returncode, 3, r.stderr)
        self.assertFalse(os.path.exists(pdf))
        # The files are checked before the meter is asked: an existing one (the PDF or the
        # meter file beside it) or a missing folder is the file's status, 2.
        taken = os.path.join(OUT, "taken.zent4.json")
        with open(taken, "w") as f:
            f.write("keep me")
        for out, says in ((os.path.join(OUT, "taken.pdf"), taken + " exists: give --force to replace it"),
                          ("/nonexistent/r.pdf", "cannot write /nonexistent/r.pdf: no such folder")):
            r = cli("--ip", "127.0.0.1", "--tcp-port", "9", "report", "-o", out)
            self.assertEqual((r.returncode, r.stderr), (2, "zent4-cli: " + says + "\n"))
        with open(taken) as f:
            self.assertEqual(f.read(), "keep me")

    def test_show_secrets_prints_the_access_code(self):
        meter = Meter()
        try:
            code = json.loads(cli(*meter.link, "read", "access_code", "--format", "json",
                                  "--show-secrets").stdout)["access_code"]["code"]
            r, _, lines = report(meter, "secrets", "--show-secrets")
        finally:
            meter.stop()
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("code access code the meter's commands carry (0-9999) %d" % code, "\n".join(lines))


if __name__ == "__main__":
    unittest.main(verbosity=2)
