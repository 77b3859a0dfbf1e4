#!/usr/bin/env python3
"""zent4-cli events against the simulated meter: the rows of the CSV are the meter's event
log as single function-20 requests (sent with `raw`, decoded here) read it, and the
workbook opens with its two sheets."""
import csv
import io
import os
import re
import struct
import subprocess
import tempfile
import time
import unittest

import openpyxl

from test_cli import CLI, Meter, cli

# The meter's clock starts on 10 March 2026 at 12:30 with records every 15 minutes, so the
# newest record (index 0) is day 10, 12:30, in slot 9 * 96 + 50 = 914 of the March area.
CLOCK = "2026-03-10T12:30:00"
FIELD_REGISTERS, ENERGY_REGISTERS = 38, 13


def record(meter, address):
    """One record by a raw function-20 request: the field layout's index (an int) or the
    energy layout's (month area, slot). Returns the time stamp and the values."""
    if isinstance(address, int):
        regs, at = FIELD_REGISTERS, [(address >> 16) & 0xFF, (address >> 8) & 0xFF, address & 0xFF, FIELD_REGISTERS]
    else:
        regs, at = ENERGY_REGISTERS, [address[0] >> 8, address[0] & 0xFF, address[1] >> 8, address[1] & 0xFF]
    request = [0x01, 0x14, 0x07, 0x06, 0x00, 0x04] + at
    r = cli(*meter.link, "raw", "--hint", str(2 * regs), *("%02X" % b for b in request))
    reply = bytes.fromhex(r.stdout.split("reply:")[1])
    data = reply[5:5 + 2 * regs]
    first, count = (8, 17) if regs == FIELD_REGISTERS else (6, 5)
    values = [struct.unpack(">f", data[first + 4 * k:first + 4 * k + 4])[0] for k in range(count)]
    return list(data[:6]), values


class Events(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.meters = {}
        cls.folder = tempfile.TemporaryDirectory()

    @classmethod
    def tearDownClass(cls):
        for m in cls.meters.values():
            m.stop()
        cls.folder.cleanup()

    def meter(self, kind, meter_type):
        key = (kind, meter_type)
        if key not in self.meters:
            self.meters[key] = Meter(kind, "--type", meter_type, "--history", "1", "--clock", CLOCK, "--freeze")
        return self.meters[key]

    def path(self, name):
        return os.path.join(self.folder.name, name)

    def events(self, meter, out, *args):
        return cli(*meter.link, "events", *args, "-o", self.path(out))

    def assert_rows_are_the_log(self, rows, meter, addresses):
        """Each CSV row is the record at the address, to the decimals the row shows."""
        self.assertEqual(len(rows), len(addresses))
        for row, address in zip(rows, addresses):
            stamp, values = record(meter, address)
            self.assertEqual([int(c) for c in row[:6]], stamp, address)
            cells = row[6:6 + len(values)]
            self.assertTrue(all(c != "" for c in cells), (address, row))
            for text, value in zip(cells, values):
                decimals = len(text.split(".")[1]) if "." in text else 0
                self.assertLessEqual(abs(float(text) - value), 0.5 * 10 ** -decimals + 1e-6 * abs(value),
                                     (address, text, value))

    def test_csv_rows_are_the_meters_log(self):
        cases = [
            # kind, type, arguments, the addresses the rows come from (oldest first)
            ("modbus-tcp", "3", ["--last", "5"], [4, 3, 2, 1, 0]),
            ("rtu", "3", ["--from", "2026-03-10 10:07", "--to", "2026-03-10 11:00"], [9, 8, 7, 6]),
            ("pty", "4", ["--last", "100000"], list(range(96, -1, -1))),  # one day of history and the newest
            ("modbus-tcp", "1", ["--from", "2026-03-10 10:07", "--to", "2026-03-10 11:00"],
             [(2, s) for s in range(905, 909)]),
            ("rtu", "2", ["--last", "3"], [(2, s) for s in (912, 913, 914)]),
        ]
        for n, (kind, meter_type, args, addresses) in enumerate(cases):
            with self.subTest(kind=kind, type=meter_type, args=args):
                meter = self.meter(kind, meter_type)
                r = self.events(meter, "rows%d.csv" % n, *args)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(r.stdout, "")
                with open(self.path("rows%d.csv" % n), newline="", encoding="utf-8") as f:
                    table = list(csv.reader(f))
                self.assertEqual(table[0][:6], ["Year", "Month", "Day", "Hour", "Minute", "Second"])
                self.assertEqual(len(table[0]), 36)
                if meter_type in "12":
                    self.assertEqual(table[0][6:12], ["kWh+", "kWh-", "kvarh+", "kvarh-", "kVAh", ""])
                else:
                    self.assertEqual(table[0][6], "V1 (V)")  # the meter's first field code, 0
                # A long download checks the first and last rows and a few between.
                rows, wanted = table[1:], addresses
                if len(rows) > 8:
                    self.assertEqual(len(rows), len(addresses))
                    picks = [0, 1, len(rows) // 2, len(rows) - 1]
                    rows, wanted = [rows[p] for p in picks], [addresses[p] for p in picks]
                self.assert_rows_are_the_log(rows, meter, wanted)

    def test_workbook_has_the_meter_sheet_then_the_records(self):
        meter = self.meter("modbus-tcp", "3")
        r = self.events(meter, "log.xlsx", "--from", "2026-03-10 10:07", "--to", "2026-03-10 11:00")
        self.assertEqual(r.returncode, 0, r.stderr)
        book = openpyxl.load_workbook(self.path("log.xlsx"))
        self.assertEqual(book.sheetnames, ["Meter", "Sheet1"])
        info = [[c.value for c in row] for row in book["Meter"].iter_rows()]
        self.assertEqual(info[0], ["Model", "ZENT4-EXT"])
        self.assertEqual(info[2], ["Type", "3"])
        self.assertTrue(info[3][1].startswith("127.0.0.1:"), info[3])
        records = [[c.value for c in row] for row in book["Sheet1"].iter_rows()]
        self.assertEqual(records[0][:7], ["Year", "Month", "Day", "Hour", "Minute", "Second", "V1 (V)"])
        self.assertEqual([row[3:5] for row in records[1:]], [[10, 15], [10, 30], [10, 45], [11, 0]])
        # The same rows as the CSV of the same download.
        r = self.events(meter, "log.csv", "--from", "2026-03-10 10:07", "--to", "2026-03-10 11:00")
        with open(self.path("log.csv"), newline="", encoding="utf-8") as f:
            table = list(csv.reader(f))
        for row, cells in zip(records[1:], table[1:]):
            self.assertEqual([float(v) for v in row[:23]], [float(c) for c in cells[:23]])

    def test_an_empty_log_writes_the_captions_only(self):
        # Both layouts: the energy layout's time-stamp query then answers an empty stamp.
        for meter_type in ("3", "1"):
            with self.subTest(type=meter_type):
                meter = Meter("modbus-tcp", "--type", meter_type, "--history", "1", "--clock", CLOCK, "--freeze")
                try:
                    r = cli(*meter.link, "reset", "events", "--yes")
                    self.assertEqual(r.returncode, 0, r.stderr)
                    out = self.path("empty%s.csv" % meter_type)
                    r = cli(*meter.link, "events", "-o", out)
                    self.assertEqual(r.returncode, 0, r.stderr)
                    self.assertIn("empty", r.stderr)
                    with open(out, newline="", encoding="utf-8") as f:
                        self.assertEqual(len(list(csv.reader(f))), 1)
                finally:
                    meter.stop()

    def test_energy_layout_goes_back_across_the_month(self):
        # On 1 March at 02:00 the March area holds 9 records (00:00 to 02:00); the other
        # 11 of 20 are the end of February (28 days: its last slot 27 * 96 + 95 = 2687).
        meter = Meter("rtu", "--type", "1", "--history", "2", "--clock", "2026-03-01T02:00:00", "--freeze")
        try:
            cases = [
                (["--last", "20"], [(1, s) for s in range(2677, 2688)] + [(2, s) for s in range(0, 9)]),
                (["--from", "2026-02-28 23:00", "--to", "2026-03-01 00:30"],
                 [(1, s) for s in range(2684, 2688)] + [(2, s) for s in range(0, 3)]),
            ]
            for n, (args, addresses) in enumerate(cases):
                with self.subTest(args=args):
                    out = self.path("months%d.csv" % n)
                    r = self.events(meter, "months%d.csv" % n, *args)
                    self.assertEqual(r.returncode, 0, r.stderr)
                    with open(out, newline="", encoding="utf-8") as f:
                        rows = list(csv.reader(f))[1:]
                    self.assertEqual([(int(row[1]), int(row[2])) for row in rows[:1]], [(2, 28)])
                    self.assert_rows_are_the_log(rows, meter, addresses)
        finally:
            meter.stop()

    def test_a_download_cut_short_says_how_far_it_got(self):
        # The meter goes away while the records come: the rows so far are written, the
        # workbook's meter sheet and the message say how many of how many, status 1.
        meter = Meter("modbus-tcp", "--type", "3", "--history", "5", "--clock", CLOCK, "--freeze")
        out = self.path("cut.xlsx")
        proc = subprocess.Popen([CLI, *meter.link, "events", "--last", "400", "-o", out],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        time.sleep(6)  # identification and a first record take well under a second; 400 take a minute
        meter.proc.kill()
        meter.proc.wait(10)
        meter.proc.stdout.close()
        _, err = proc.communicate(timeout=120)
        self.assertEqual(proc.returncode, 1, err)
        found = re.search(r"cut\.xlsx: (\d+) of 400 records written; the download stopped at record (\d+) of 400: ",
                          err)
        self.assertIsNotNone(found, err)
        written = int(found.group(1))
        self.assertGreater(written, 0)
        self.assertLess(written, 400)
        book = openpyxl.load_workbook(out)
        self.assertEqual(book["Sheet1"].max_row - 1, written)
        notes = [[c.value for c in row] for row in book["Meter"].iter_rows()]
        self.assertIn(["Download", "incomplete: %d of 400 records; %s" % (written, err.split("; ", 1)[1].strip())],
                      notes)

    def test_bad_usage_and_an_existing_file_are_refused(self):
        meter = self.meter("modbus-tcp", "3")
        with open(self.path("taken.csv"), "w") as f:
            f.write("someone else's")
        r = self.events(meter, "taken.csv", "--last", "2")
        self.assertEqual(r.returncode, 2)
        self.assertIn("taken.csv exists: give --force to replace it", r.stderr)
        with open(self.path("taken.csv")) as f:
            self.assertEqual(f.read(), "someone else's")
        # --force replaces it; -o - writes the CSV to standard output.
        r = self.events(meter, "taken.csv", "--last", "2", "--force")
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(self.path("taken.csv"), newline="", encoding="utf-8") as f:
            self.assertEqual(len(list(csv.reader(f))), 3)
        r = cli(*meter.link, "events", "--last=2", "-o", "-")
        self.assertEqual(r.returncode, 0, r.stderr)
        table = list(csv.reader(io.StringIO(r.stdout)))
        self.assertEqual((len(table), table[0][0]), (3, "Year"))
        self.assertEqual(cli(*meter.link, "events", "-o", "-", "--last", "2").stdout, r.stdout)
        # A folder that does not exist is said before the meter is asked: nothing listens
        # at port 9, yet the status is the file's.
        r = cli("--ip", "127.0.0.1", "--tcp-port", "9", "events", "-o", "/nonexistent/x.xlsx")
        self.assertEqual(r.returncode, 2)
        self.assertEqual(r.stderr, "zent4-cli: cannot write /nonexistent/x.xlsx: no such folder\n")
        cases = [
            ["events", "--last", "2"],                                       # no -o
            ["events", "--last", "2", "-o", self.path("x.txt")],             # neither .xlsx nor .csv
            ["events", "--last", "-1", "-o", self.path("x.csv")],
            ["events", "--from", "2026-03-10 10:00", "-o", self.path("x.csv")],  # --from alone
            ["events", "--from", "2026-03-10", "--to", "2026-03-10 11:00", "-o", self.path("x.csv")],
            ["events", "--last", "2", "--from", "2026-03-10 10:00", "--to", "2026-03-10 11:00",
             "-o", self.path("x.csv")],
        ]
        for args in cases:
            r = cli(*meter.link, *args)
            self.assertEqual(r.returncode, 2, args)
            self.assertIn("zent4-cli:", r.stderr, args)
        self.assertFalse(os.path.exists(self.path("x.csv")))
        r = cli("events", "--help")
        self.assertEqual(r.stdout.split()[:3], ["usage:", "zent4-cli", "[LINK"])


if __name__ == "__main__":
    unittest.main()
