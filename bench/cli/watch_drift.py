#!/usr/bin/env python3
"""How steadily `zent4-cli watch --interval 1` keeps its schedule: runs it against a
simulated meter (Modbus/TCP on loopback) for ROWS rows and prints the gaps between the
rows' time stamps (mean, min, max, how many within 1 s +- 10 ms) and the rows' lateness
against their slots. The stamps carry milliseconds, so each gap is good to about 1 ms.

    bench/cli/watch_drift.py BUILD_DIR [ROWS]      (default 600 rows: 10 minutes)
"""
import csv
import datetime
import os
import subprocess
import sys
import tempfile


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    bin_dir = os.path.join(sys.argv[1], "bin")
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 600
    meter = subprocess.Popen([os.path.join(bin_dir, "zent4-meter"), "--tcp", "0", "--type", "3", "--name",
                              "ZENT4-EXT", "--history", "0"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             text=True)
    try:
        port = meter.stdout.readline().split()[1].rsplit(":", 1)[1]
        out = os.path.join(tempfile.mkdtemp(), "watch.csv")
        subprocess.run([os.path.join(bin_dir, "zent4-cli"), "--ip", "127.0.0.1", "--tcp-port", port, "--framing",
                        "modbus-tcp", "watch", "measurements", "--interval", "1", "--count", str(rows), "-o", out],
                       check=True)
    finally:
        meter.terminate()
        meter.wait(10)
    with open(out, newline="") as f:
        stamps = [datetime.datetime.fromisoformat(r[0]) for r in list(csv.reader(f))[1:]]
    gaps = [(b - a).total_seconds() for a, b in zip(stamps, stamps[1:])]
    late = [(t - stamps[0]).total_seconds() - k for k, t in enumerate(stamps)]
    within = sum(1 for g in gaps if abs(g - 1) <= 0.010)
    print(f"{len(stamps)} rows over {(stamps[-1] - stamps[0]).total_seconds():.3f} s")
    print(f"gaps: mean {sum(gaps) / len(gaps):.4f} s, min {min(gaps):.3f}, max {max(gaps):.3f}; "
          f"within 1 s +- 10 ms: {within} of {len(gaps)}")
    print(f"rows behind their slot: median {sorted(late)[len(late) // 2] * 1000:.0f} ms, "
          f"max {max(late) * 1000:.0f} ms")


if __name__ == "__main__":
    main()
