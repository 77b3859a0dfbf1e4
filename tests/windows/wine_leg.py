#!/usr/bin/env python3
"""The Windows leg of the tests: the cross-built programs under wine, in a wine prefix of
their own made fresh for the run, against the Linux build's simulated meter.

- the link core's unit tests and the Windows side of platform/ (test_windows.exe);
- zent4-cli.exe over Modbus/TCP, RTU frames over TCP and a COM port (wine's
  dosdevices/com5 linked to the pseudo-terminal the meter serves): identify, read all,
  backup and restore, each compared with the Linux zent4-cli on the same frozen meter:
  the same output and the same requests and replies on the wire;
- zent4-cli.exe report: waited for, its status returned, a path with a space;
- ZENT4.exe offscreen: connect, open the measurements, save the picture; the texts the
  panel shows equal the Linux program's (English, and Spanish for the language file's
  Windows-1252 letters);
- with --setup FILE: the setup program installs silently, the installed program runs the
  same offscreen smoke, and the silent uninstall leaves no file behind.

Usage: wine_leg.py WINDOWS_BIN LINUX_BIN WORK_DIR [--setup FILE]"""
import difflib
import os
import pathlib
import shutil
import subprocess
import sys
import time

WIN, LIN, WORK = (pathlib.Path(p).resolve() for p in sys.argv[1:4])
SETUP = pathlib.Path(sys.argv[sys.argv.index("--setup") + 1]).resolve() if "--setup" in sys.argv else None
PREFIX = WORK / "prefix"
COM = 5
failures = []
ENV = dict(os.environ, WINEPREFIX=str(PREFIX), WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
           QT_QPA_PLATFORM="offscreen", ZENT4_PANEL_TEXTS="1")
ENV.pop("DISPLAY", None)
ENV.pop("ZENT4_SETTINGS_FILE", None)
LINUX_ENV = dict(ENV, ZENT4_SETTINGS_FILE=str(WORK / "linux-settings.ini"))


def step(name):
    print("== windows: %s" % name, flush=True)


def check(ok, what, detail=""):
    if not ok:
        failures.append(what)
        print("FAIL: %s%s" % (what, ("\n" + detail) if detail else ""), flush=True)
    return ok


def run(args, env=ENV, timeout=180, **kw):
    try:
        return subprocess.run(args, env=env, capture_output=True, timeout=timeout, stdin=subprocess.DEVNULL, **kw)
    except subprocess.TimeoutExpired as e:
        check(False, "%s ended within %d s" % (" ".join(map(str, args[:3])), timeout))
        return subprocess.CompletedProcess(args, -1, e.stdout or b"", e.stderr or b"")


def wine(program, *args, timeout=180):
    return run(["wine", str(program), *map(str, args)], timeout=timeout)


def winpath(p):
    """A Linux path as wine's Z: drive names it."""
    return "Z:" + str(p).replace("/", "\\")


class Meter:
    """The simulated meter, frozen, tracing every request and reply."""

    def __init__(self, name, *args):
        self.log = WORK / (name + ".trace")
        self.err = open(self.log, "wb")
        self.proc = subprocess.Popen([str(LIN / "zent4-meter"), "--type", "3", "--name", "ZENT4-EXT",
                                      "--history", "2", "--clock", "2026-03-01T12:00:00", "--freeze",
                                      "--trace", *args], stdout=subprocess.PIPE, stderr=self.err, text=True)
        self.lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise SystemExit("zent4-meter ended at start")
            self.lines.append(line.strip())
            if line.startswith("slave"):
                break

    def tcp_port(self):
        return next(l.split()[1].rsplit(":", 1)[1] for l in self.lines if l.startswith("tcp "))

    def pty(self):
        return next(l for l in self.lines if l.startswith("/dev/"))

    def mark(self):
        self.err.flush()
        return self.log.stat().st_size

    def wire(self, since):
        """The requests and replies traced since a mark."""
        time.sleep(0.2)
        with open(self.log, "rb") as f:
            f.seek(since)
            return [l for l in f.read().decode(errors="replace").splitlines() if l[:3] in ("rx ", "tx ")]

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)
        self.err.close()


def same(what, linux, windows):
    if linux == windows:
        return True
    diff = "\n".join(list(difflib.unified_diff(linux, windows, "linux", "windows", lineterm=""))[:40])
    return check(False, what, diff)


def lines(b):
    return b.decode("utf-8", errors="replace").replace("\r\n", "\n").splitlines()


def compare_cli(meter, label, linux_link, windows_link, command):
    """One command by both builds on the same meter: status, output and wire alike."""
    m = meter.mark()
    lr = run([str(LIN / "zent4-cli"), *linux_link, *command], env=LINUX_ENV)
    lw = meter.wire(m)
    m = meter.mark()
    wr = wine(WIN / "zent4-cli.exe", *windows_link, *command)
    ww = meter.wire(m)
    name = "%s: zent4-cli %s" % (label, " ".join(command[:2]))
    check(lr.returncode == 0, name + " (Linux) succeeds", lr.stderr.decode(errors="replace"))
    check(wr.returncode == lr.returncode, name + " ends with the Linux status %d, not %d" %
          (lr.returncode, wr.returncode), wr.stderr.decode(errors="replace"))
    same(name + ": the same output", lines(lr.stdout), lines(wr.stdout))
    same(name + ": the same requests and replies on the wire", lw, ww)
    check(len(ww) > 0, name + ": something on the wire")
    return lr, wr


def cli_legs():
    tcp = Meter("modbus-tcp", "--tcp", "0")
    rtu = Meter("rtu-tcp", "--tcp", "0", "--rtu")
    com = Meter("com", "--pty")
    try:
        (PREFIX / "dosdevices" / ("com%d" % COM)).unlink(missing_ok=True)
        os.symlink(com.pty(), PREFIX / "dosdevices" / ("com%d" % COM))
        links = [
            ("Modbus/TCP", tcp, ["--ip", "127.0.0.1", "--tcp-port", tcp.tcp_port(), "--framing", "modbus-tcp"], None),
            ("RTU over TCP", rtu, ["--ip", "127.0.0.1", "--tcp-port", rtu.tcp_port(), "--framing", "rtu"], None),
            ("COM%d" % COM, com, ["--device", com.pty()], ["--port", str(COM)]),
        ]
        for label, meter, link, wlink in links:
            step("zent4-cli.exe over " + label)
            wlink = wlink or link
            compare_cli(meter, label, link, wlink, ["identify", "--json"])
            compare_cli(meter, label, link, wlink, ["read", "all", "--format", "json"])
        # Backup and restore through the COM port, a file whose path has a space.
        step("zent4-cli.exe backup and restore over COM%d" % COM)
        folder = WORK / "meter files"
        folder.mkdir(exist_ok=True)
        lin_file, win_file = folder / "linux.zent4.json", folder / "windows.zent4.json"
        for f in (lin_file, win_file):
            f.unlink(missing_ok=True)
        m = com.mark()
        lr = run([str(LIN / "zent4-cli"), "--device", com.pty(), "backup", "-o", str(lin_file)], env=LINUX_ENV)
        lw = com.wire(m)
        m = com.mark()
        wr = wine(WIN / "zent4-cli.exe", "--port", COM, "backup", "-o", winpath(win_file))
        ww = com.wire(m)
        check(lr.returncode == 0 and wr.returncode == 0, "backup succeeds on both builds",
              (lr.stderr + wr.stderr).decode(errors="replace"))
        same("backup: the same requests and replies", lw, ww)
        strip = lambda t: [l for l in t if '"saved"' not in l and '"program"' not in l]
        if lin_file.exists() and win_file.exists():
            same("backup: the same meter file", strip(lines(lin_file.read_bytes())),
                 strip(lines(win_file.read_bytes())))
        compare_cli(com, "COM%d" % COM, ["--device", com.pty()], ["--port", str(COM)],
                    ["restore", str(lin_file), "--yes"])
        # The report: started as a child, waited for, its status passed on.
        step("zent4-cli.exe report")
        pdf = WORK / "report dir" / "site report.pdf"
        pdf.parent.mkdir(exist_ok=True)
        pdf.unlink(missing_ok=True)
        r = wine(WIN / "zent4-cli.exe", "--ip", "127.0.0.1", "--tcp-port", rtu.tcp_port(), "--framing", "rtu",
                 "report", "-o", winpath(pdf), "--seconds", "1", "--language", "2", "--site", "Planta Norte",
                 timeout=300)
        check(r.returncode in (0, 1), "report: ends with 0 or 1, not %d" % r.returncode,
              r.stderr.decode(errors="replace"))
        check(pdf.exists() and b"wiring: CT direction" in r.stdout, "report: the PDF and its checks")
        if pdf.exists() and shutil.which("pdffonts"):
            fonts = subprocess.run(["pdffonts", str(pdf)], capture_output=True, text=True).stdout
            check("DejaVuSans" in fonts and all(" yes " in l for l in fonts.splitlines()[2:]),
                  "report: the shipped font is embedded", fonts)
    finally:
        for m in (tcp, rtu, com):
            m.stop()


def damaged_dlls(folder):
    """DLLs beside the programs that are no valid PE image (the loader would crash on them)."""
    bad = []
    for dll in sorted(folder.rglob("*.dll")):
        r = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", str(dll)], capture_output=True)
        if r.returncode != 0:
            bad.append(dll.name)
    return bad


def link_legs():
    """zent4-link.exe (the engine without the window layer): one request over each link, as
    the Linux zent4-link sends it, and repeated, so a wait that never ends shows."""
    tcp = Meter("link-modbus-tcp", "--tcp", "0")
    rtu = Meter("link-rtu-tcp", "--tcp", "0", "--rtu")
    com = Meter("link-com", "--pty")
    try:
        (PREFIX / "dosdevices" / ("com%d" % COM)).unlink(missing_ok=True)
        os.symlink(com.pty(), PREFIX / "dosdevices" / ("com%d" % COM))
        request = ["01", "03", "00", "06", "00", "50"]
        for label, meter, link, wlink in [
                ("Modbus/TCP", tcp, ["--ip", "127.0.0.1", "--tcp-port", tcp.tcp_port(), "--port", "100"], None),
                ("RTU over TCP", rtu, ["--ip", "127.0.0.1", "--tcp-port", rtu.tcp_port(), "--port", "101"], None),
                ("COM%d" % COM, com, ["--device", com.pty()], ["--port", str(COM)])]:
            step("zent4-link.exe over " + label)
            m = meter.mark()
            lr = run([str(LIN / "zent4-link"), *link, *request], env=LINUX_ENV)
            lw = meter.wire(m)
            for i in range(5):
                m = meter.mark()
                wr = wine(WIN / "zent4-link.exe", *(wlink or link), *request, timeout=60)
                ww = meter.wire(m)
                check(wr.returncode == 0 and wr.returncode == lr.returncode,
                      "%s: zent4-link.exe run %d ends with %d as on Linux, not %d" % (label, i + 1, lr.returncode,
                                                                                       wr.returncode),
                      wr.stderr.decode(errors="replace"))
                same("%s: zent4-link.exe run %d prints what the Linux one prints" % (label, i + 1),
                     lines(lr.stdout), lines(wr.stdout))
                same("%s: zent4-link.exe run %d: the same wire" % (label, i + 1), lw, ww)
    finally:
        for m in (tcp, rtu, com):
            m.stop()


def program_smoke(program_dir, label):
    """ZENT4.exe offscreen on the meter: the measurements' texts as the Linux program's."""
    meter = Meter("program-" + label, "--tcp", "0", "--rtu")
    try:
        for language in ("2", "1"):
            step("ZENT4.exe (%s), language %s: connect, measurements, picture" % (label, language))
            shots = {}
            for build in ("linux", "windows"):
                d = WORK / ("shots-%s-%s-%s" % (label, build, language))
                shutil.rmtree(d, ignore_errors=True)
                d.mkdir()
                args = ["--ip", "127.0.0.1", "--tcp-port", meter.tcp_port(), "--framing", "rtu", "--language",
                        language, "--connect", "--panel", "measurements"]
                if build == "linux":
                    r = run([str(LIN / "ZENT4"), *args, "--screenshots", str(d)], env=LINUX_ENV)
                else:
                    r = wine(program_dir / "ZENT4.exe", *args, "--screenshots", winpath(d))
                check(r.returncode == 0, "ZENT4 %s (%s) ends with 0, not %d" % (build, label, r.returncode),
                      r.stderr.decode(errors="replace")[-2000:])
                shots[build] = d
            for txt in sorted(shots["linux"].glob("*.png.txt")):
                other = shots["windows"] / txt.name
                check((shots["windows"] / txt.name[:-4]).exists(), "%s: the picture %s" % (label, txt.name[:-4]))
                if check(other.exists(), "%s: the texts of %s" % (label, txt.name)):
                    same("%s, language %s: %s shows what the Linux program shows" % (label, language, txt.name),
                         lines(txt.read_bytes()), lines(other.read_bytes()))
            check(any(shots["linux"].glob("measurements*.png.txt")), "the measurements panel was saved")
    finally:
        meter.stop()


def setup_leg(smoke):
    step("setup: silent install, smoke, silent uninstall")
    target = PREFIX / "drive_c" / "Program Files" / "ZENT4"
    t0 = time.time()
    r = wine(SETUP, "/S", timeout=300)
    run(["wineserver", "-w"], timeout=120)
    check(r.returncode == 0 and (target / "ZENT4.exe").exists(), "the setup installs into Program Files",
          r.stderr.decode(errors="replace"))
    print("setup: installed in %.1f s" % (time.time() - t0))
    menu = PREFIX / "drive_c" / "ProgramData" / "Microsoft" / "Windows" / "Start Menu" / "Programs" / "ZENT4"
    check((menu / "ZENT4.lnk").exists(), "the Start menu entry")
    reg = run(["wine", "reg", "query", r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZENT4"])
    check(b"UninstallString" in reg.stdout, "the uninstaller is registered", reg.stdout.decode(errors="replace"))
    if smoke and (target / "ZENT4.exe").exists():
        program_smoke(target, "installed")
    r = wine(target / "uninstall.exe", "/S", timeout=300)
    run(["wineserver", "-w"], timeout=120)
    left = [str(p) for p in target.rglob("*")] if target.exists() else []
    check(not target.exists() and not menu.exists(), "the silent uninstall leaves no file behind", "\n".join(left))


def main():
    t0 = time.time()
    shutil.rmtree(PREFIX, ignore_errors=True)
    WORK.mkdir(parents=True, exist_ok=True)
    step("a fresh wine prefix")
    r = run(["wine", "wineboot", "-i"], timeout=300)
    run(["wineserver", "-w"], timeout=120)
    if not check(r.returncode == 0 and (PREFIX / "dosdevices").is_dir(), "wineboot makes the prefix"):
        return 1
    print("prefix made in %.1f s" % (time.time() - t0))
    # A damaged DLL of the shared SDK is not this project's fault and cannot be mended here:
    # the tests that load it are named as not run (never as passed), and the rest still run.
    bad = damaged_dlls(WIN)
    not_run = []
    if bad:
        not_run = ["test_windows.exe", "zent4-cli.exe and zent4-report.exe under wine",
                   "ZENT4.exe offscreen (built and installed)"]
        print("NOT RUN: the SDK's %s is damaged (not a valid PE image) and every program that loads it "
              "crashes at start; replace the SDK archive (ZENT4_WINDOWS_SDK_DIR) to run: %s"
              % (", ".join(bad), "; ".join(not_run)))
    step("test_link_frames.exe")
    r = wine(WIN / "test_link_frames.exe", "--gtest_brief=1")
    sys.stdout.write(r.stdout.decode(errors="replace")[-3000:])
    check(r.returncode == 0, "test_link_frames.exe passes", r.stderr.decode(errors="replace")[-3000:])
    link_legs()
    if not bad:
        step("test_windows.exe")
        r = wine(WIN / "test_windows.exe", "--gtest_brief=1")
        sys.stdout.write(r.stdout.decode(errors="replace")[-3000:])
        check(r.returncode == 0, "test_windows.exe passes", r.stderr.decode(errors="replace")[-3000:])
        cli_legs()
        program_smoke(WIN, "build")
    if SETUP:
        setup_leg(smoke=not bad)
    run(["wineserver", "-k"], timeout=60)
    print("windows leg: %.0f s, %s" % (time.time() - t0, "%d failures" % len(failures) if failures else "passed"))
    for f in failures:
        print("  failed: " + f)
    for n in not_run:
        print("  not run (damaged %s): %s" % (", ".join(bad), n))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
