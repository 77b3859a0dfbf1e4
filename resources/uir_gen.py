#!/usr/bin/env python3
"""Reads the panel forms and writes what the build packs into ZENT4.uir.

  uir_gen.py OUTDIR form.ui [form.ui ...]

writes OUTDIR/ZENT4_uir.h (a constant per panel, control and menu item),
OUTDIR/uir/index (the same numbering, read by the user-interface layer when it opens
the resource file) and OUTDIR/uir/ZENT4.qrc (the list rcc packs).

Numbering: panels 1, 2, ... in the order of their form names; inside a panel, the
controls from 2 upward in document order, then the menu items. Only widgets and actions
whose objectName is written in capitals (A-Z, 0-9, _) are numbered; the rest are
layout-only.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

NAME = re.compile(r"^[A-Z][A-Z0-9_]*$")


def fail(msg):
    sys.stderr.write("uir_gen: " + msg + "\n")
    sys.exit(1)


def read_form(path):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        fail("%s: %s" % (path, e))
    top = root.find("widget")
    if top is None:
        fail("%s: no top-level widget" % path)
    panel = top.get("name", "")
    if not NAME.match(panel):
        fail("%s: the top-level widget's name %r must be written in capitals" % (path, panel))
    controls = []
    for w in top.iter("widget"):
        if w is top:
            continue
        n = w.get("name", "")
        if NAME.match(n):
            controls.append((n, w.get("class", "")))
    actions = [a.get("name") for a in top.iter("action") if NAME.match(a.get("name", ""))]
    # Actions may also be declared at the top level of the form.
    actions += [a.get("name") for a in root.findall("action") if NAME.match(a.get("name", ""))]
    seen = set()
    for n in [c[0] for c in controls] + actions:
        if n in seen:
            fail("%s: the name %s is used twice" % (path, n))
        seen.add(n)
    return panel, controls, actions


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    if len(sys.argv) < 3:
        fail("usage: uir_gen.py OUTDIR form.ui [form.ui ...]")
    outdir = sys.argv[1]
    forms = sorted(sys.argv[2:], key=os.path.basename)
    panels = []
    for path in forms:
        panels.append((path,) + read_form(path))
    panels.sort(key=lambda p: p[1])

    header = [
        "// Generated from resources/forms/*.ui by resources/uir_gen.py: do not edit.",
        "// A constant per panel, per control (PANEL_CONTROL) and per menu item.",
        "#pragma once",
        "",
    ]
    index = []
    qrc = ['<!DOCTYPE RCC><RCC version="1.0">', '<qresource prefix="/">']
    constants = {}

    def constant(name, value, where):
        if name in constants:
            fail("%s: the constant %s is made twice" % (where, name))
        constants[name] = value
        header.append("constexpr int %s = %d;" % (name, value))

    for pid, (path, panel, controls, actions) in enumerate(panels, start=1):
        base = os.path.basename(path)
        header.append("")
        header.append("// %s" % base)
        constant(panel, pid, base)
        index.append("panel %d %s forms/%s" % (pid, panel, base))
        cid = 2
        for name, cls in controls:
            constant("%s_%s" % (panel, name), cid, base)
            index.append("control %d %d %s" % (pid, cid, name))
            cid += 1
        for name in actions:
            constant("%s_%s" % (panel, name), cid, base)
            index.append("menu %d %d %s" % (pid, cid, name))
            cid += 1
        qrc.append('  <file alias="forms/%s">%s</file>' % (base, os.path.abspath(path)))

    os.makedirs(os.path.join(outdir, "uir"), exist_ok=True)
    index_path = os.path.join(outdir, "uir", "index")
    qrc.append('  <file alias="index">%s</file>' % os.path.abspath(index_path))
    qrc += ["</qresource>", "</RCC>", ""]
    write_if_changed(os.path.join(outdir, "ZENT4_uir.h"), "\n".join(header) + "\n")
    write_if_changed(index_path, "\n".join(index) + "\n")
    write_if_changed(os.path.join(outdir, "uir", "ZENT4.qrc"), "\n".join(qrc))


if __name__ == "__main__":
    main()
