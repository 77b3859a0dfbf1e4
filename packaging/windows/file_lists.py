#!/usr/bin/env python3
"""The setup program's file lists, from the staged install folder: install.nsh puts each
file in its folder under $INSTDIR, uninstall.nsh removes exactly those files and then the
folders they made (left alone when the user put something else in them).
With --strip STRIP, the staged programs and libraries lose their symbols first (the
MinGW run-time ships with its debugging symbols).
Usage: file_lists.py STAGED_FILES OUT_DIR [--strip STRIP]"""
import pathlib
import subprocess
import sys


def main():
    root, out = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2])
    files = sorted(p for p in root.rglob("*") if p.is_file())
    if "--strip" in sys.argv:
        strip = sys.argv[sys.argv.index("--strip") + 1]
        for f in files:
            if f.suffix.lower() in (".exe", ".dll"):
                r = subprocess.run([strip, "--strip-unneeded", str(f)], capture_output=True, text=True)
                if r.returncode != 0:
                    print("file_lists: %s cannot be stripped: %s" % (f.name, r.stderr.strip()), file=sys.stderr)
    if not files:
        raise SystemExit("file_lists: nothing staged in %s" % root)
    install, uninstall, folders = [], [], set()
    current = None
    for f in files:
        rel = f.relative_to(root)
        folder = "\\".join(rel.parent.parts)
        if folder != current:
            install.append('SetOutPath "$INSTDIR%s"' % ("\\" + folder if folder else ""))
            current = folder
        install.append('File "%s"' % f.as_posix())
        uninstall.append('Delete "$INSTDIR\\%s"' % "\\".join(rel.parts))
        for i in range(1, len(rel.parts)):
            folders.add("\\".join(rel.parts[:i]))
    for folder in sorted(folders, key=lambda d: -d.count("\\")):
        uninstall.append('RMDir "$INSTDIR\\%s"' % folder)
    (out / "install.nsh").write_text("\n".join(install) + '\nSetOutPath "$INSTDIR"\n')
    (out / "uninstall.nsh").write_text("\n".join(uninstall) + "\n")


if __name__ == "__main__":
    main()
