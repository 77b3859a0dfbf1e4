#!/usr/bin/env python3
"""Writes the register map the Help menu opens: the meanings the two READMEs give.

  make_register_map.py OUT.md meter/README.md resources/README.md

takes the "Register map" section of the simulated meter's README and the "What the texts
say" section of the resources' README, as they stand, under one title.
"""
import re
import sys


def section(path, heading):
    text = open(path, encoding="utf-8").read()
    start = text.find(heading)
    if start < 0:
        sys.exit("make_register_map: %s has no %r" % (path, heading))
    level = len(heading) - len(heading.lstrip("#"))
    body = text[start + len(heading):]
    # Up to the next heading of the same or a higher level.
    m = re.search(r"^#{1,%d} " % level, body, re.M)
    return (body[: m.start()] if m else body).strip()


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: make_register_map.py OUT.md meter/README.md resources/README.md")
    out, meter, resources = sys.argv[1:]
    parts = [
        "# ZENT4: the register map",
        "What each register of the meter holds, and what the program's panels call it.",
        "## Registers",
        section(meter, "## Register map"),
        "## What the panels show",
        section(resources, "### What the texts say: the meanings chosen"),
    ]
    text = "\n\n".join(parts) + "\n"
    try:
        with open(out, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


main()
