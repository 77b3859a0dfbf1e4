#!/usr/bin/env python3
"""The house's floors: every #include "..." of the program's code goes down or stays on
its own floor, never up or sideways.

  platform/            our run-time on Qt
  link/   lang/        the link, the languages (side by side, neither uses the other)
  panels/common/       what the panels share: navigation, clock, link keeper, helpers
  informe/             the commissioning report (beside panels/common: link, lang, platform)
  panels/<area>/       the function panels; an area uses only its own folder and common/
  app/   tools/        the shells: the program, and the command-line programs; both use
                       every floor below them but the panel areas

The simulated meter uses the link core and the platform only. Prints each
include that breaks this and exits 1; exits 0 when every include is in place.
Usage: check_floors.py [SOURCE_DIR]"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
GENERATED = {"ZENT4_uir.h"}  # the forms' numbering, made by the build


def floor_of(path):
    """The floor of a file or include path: ('panels', area) for a panel folder."""
    parts = pathlib.PurePosixPath(path).parts
    if len(parts) < 2:
        return None
    if parts[0] == "panels":
        return ("panels", parts[1]) if len(parts) > 2 else None
    return (parts[0], None)


def allowed(src, inc):
    top, area = src
    itop, iarea = inc
    if itop == top and iarea == area:
        return True
    below = {
        "platform": set(),
        "link": {"platform"},
        "lang": {"platform"},
        "meter": {"link", "platform"},
        "informe": {"platform", "link", "lang"},
    }
    if top in below:
        return itop in below[top]
    if top == "panels":
        if itop in ("platform", "link", "lang"):
            return True
        return area != "common" and itop == "panels" and iarea == "common"
    if top == "app":
        return itop in ("platform", "link", "lang", "panels", "informe")
    if top == "tools":
        return itop in ("platform", "link", "lang", "informe") or (itop == "panels" and iarea == "common")
    return True


def main():
    faults = []
    for top in ("platform", "link", "lang", "panels", "informe", "app", "meter", "tools"):
        for f in sorted((ROOT / top).rglob("*")):
            if f.suffix not in (".h", ".cpp"):
                continue
            rel = f.relative_to(ROOT).as_posix()
            src = floor_of(rel)
            for inc in INCLUDE.findall(f.read_text(encoding="utf-8", errors="replace")):
                if inc in GENERATED and top in ("lang", "panels", "app"):
                    continue
                dst = floor_of(inc)
                if dst is None or not allowed(src, dst):
                    faults.append(f"{rel}: #include \"{inc}\" goes up or sideways")
    for line in faults:
        print(line)
    print(f"{len(faults)} includes out of place" if faults else "every include goes down or stays on its floor")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
