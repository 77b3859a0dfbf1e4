#!/usr/bin/env python3
"""Checks that a Debian package's declared dependencies cover the shared libraries its
binaries need.

    check_depends.py PACKAGE.deb ROOT [LD_DEBUG_FILE...]

ROOT is where the package's files are ("" for the real system); the LD_DEBUG=files logs
of a run of the program tell what it loaded. Every library a binary names (NEEDED) must
come from a package declared directly. Every other shared object the binaries need
(ldd), the Qt plugins the program cannot do without (its platform plugins and the .ico
reader) with their libraries, and everything else the run loaded must come from a
declared package or from one that a declared package depends on, directly or not. A
plugin that Qt loaded only because this machine has it, from a package that nothing
declared brings, is listed as an extra, with the libraries it pulled in.
Exits 1 and names each shared object that is not covered."""
import os
import re
import subprocess
import sys


def run(*cmd):
    return subprocess.run(cmd, capture_output=True, text=True).stdout


def names(field):
    """Package names of a Depends field; alternatives are kept as lists."""
    out = []
    for item in field.split(","):
        alts = [re.sub(r"[\s(:].*", "", a.strip()) for a in item.split("|")]
        alts = [a for a in alts if a]
        if alts:
            out.append(alts)
    return out


def installed_packages():
    fmt = "${Package}\t${Status}\t${Depends}\t${Pre-Depends}\t${Provides}\n"
    deps, provides = {}, {}
    for line in run("dpkg-query", "-W", "-f", fmt).splitlines():
        parts = line.split("\t")
        if len(parts) < 5 or not parts[1].endswith("installed") or "not-installed" in parts[1]:
            continue
        pkg = parts[0]
        deps[pkg] = names(parts[2]) + names(parts[3])
        for alts in names(parts[4]):
            for p in alts:
                provides.setdefault(p, set()).add(pkg)
    return deps, provides


def closure(declared, deps, provides):
    seen, todo = set(), [p for alts in declared for p in alts]
    while todo:
        p = todo.pop()
        for real in {p} | provides.get(p, set()):
            if real in seen or real not in deps:
                continue
            seen.add(real)
            todo.extend(q for alts in deps[real] for q in alts)
    return seen


def variants(path):
    """The forms a file's path can take in dpkg's records on a merged-/usr system."""
    out = []
    for p in (path, os.path.realpath(path)):
        for q in (p, p[4:] if p.startswith("/usr/") else "/usr" + p):
            if q not in out:
                out.append(q)
    return out


def owners(paths):
    """Package(s) owning each file."""
    queries = {}
    for p in paths:
        for q in variants(p):
            queries.setdefault(q, set()).add(p)
    result = {}
    for line in run("dpkg", "-S", *queries).splitlines():
        m = re.match(r"^(\S.*?): (/.*)$", line)
        if m and m.group(2) in queries and not line.startswith("diversion "):
            for p in queries[m.group(2)]:
                result[p] = [x.split(":")[0] for x in m.group(1).split(", ")]
    return result


def needed(binary):
    out = run("readelf", "-d", binary)
    return re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]", out)


def ldd(binary):
    libs = {}
    for line in run("ldd", binary).splitlines():
        m = re.match(r"\s*(\S+) => (/\S+)", line)
        if m:
            libs[m.group(1)] = m.group(2)
        else:
            m = re.match(r"\s*(/\S+) \(0x", line)
            if m:
                libs[os.path.basename(m.group(1))] = m.group(1)
    return libs


def loaded(log_files):
    objs = set()
    for f in log_files:
        with open(f, errors="replace") as fh:
            for line in fh:
                m = re.search(r"calling init: (/\S+)", line)
                if m:
                    objs.add(m.group(1))
    return objs


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    deb, root, logs = sys.argv[1], sys.argv[2], sys.argv[3:]
    declared = names(run("dpkg-deb", "-f", deb, "Depends"))
    direct = {p for alts in declared for p in alts}
    deps, provides = installed_packages()
    covered = closure(declared, deps, provides)
    own_prefix = (root + "/usr/") if root else None

    programs = ("ZENT4", "zent4-meter", "zent4-link", "zent4-cli", "zent4-report")
    binaries = [os.path.join(root + "/usr/bin", b) for b in programs]
    named = {}  # library path -> the binaries that name it
    required = set()
    for b in binaries:
        libs = ldd(b)
        required.update(libs.values())
        for soname in needed(b):
            if soname not in libs:
                print(f"{b}: {soname} is not found on this system", file=sys.stderr)
                return 1
            named.setdefault(libs[soname], []).append(os.path.basename(b))

    ran = {o for o in loaded(logs) if not (own_prefix and o.startswith(own_prefix))}
    platform = sorted(o for o in ran if "/plugins/platforms/" in o)
    if not platform:
        print("the run-time log shows no Qt platform plugin loaded: nothing was checked",
              file=sys.stderr)
        return 1
    # Plugins the program cannot do without: the platform plugins (offscreen in the test,
    # xcb on a desktop) and the reader of the tray's .ico images. Others that Qt loads
    # because they are installed (more image formats, ...) are extras of this machine.
    plugins = os.path.dirname(os.path.dirname(platform[0]))
    needed_plugins = set(platform) | {os.path.join(plugins, "platforms/libqxcb.so"),
                                      os.path.join(plugins, "imageformats/libqico.so")}
    faults = []
    for plugin in sorted(needed_plugins):
        if not os.path.exists(plugin):
            faults.append(f"{plugin} is missing on this system")
            continue
        required.add(plugin)
        required.update(ldd(plugin).values())

    own = owners(sorted(required | ran))
    extra_plugins = [o for o in ran - required
                     if o.startswith(plugins + "/") and not set(own.get(o, [])) & covered]
    brought_by_extras = set(extra_plugins)
    for plugin in extra_plugins:
        brought_by_extras.update(ldd(plugin).values())
    checked = required | (ran - brought_by_extras)

    for lib, users in sorted(named.items()):
        pkgs = own.get(lib)
        if not pkgs:
            faults.append(f"{lib} (named by {', '.join(users)}) belongs to no package")
        elif not set(pkgs) & direct:
            faults.append(f"{lib} (named by {', '.join(users)}) comes from {', '.join(pkgs)}, "
                          "which is not declared")
    for obj in sorted(checked):
        pkgs = own.get(obj)
        if not pkgs:
            faults.append(f"{obj} belongs to no package")
        elif not set(pkgs) & covered:
            faults.append(f"{obj} comes from {', '.join(pkgs)}, which no declared dependency "
                          "brings")
    for f in faults:
        print("not covered: " + f, file=sys.stderr)
    if extra_plugins:
        print("plugins of this machine that the package does not need: "
              + ", ".join(sorted(os.path.relpath(p, plugins) for p in extra_plugins)))
    print(f"dependencies: {len(direct)} declared; {len(named)} libraries named by the binaries, "
          f"{len(checked)} shared objects needed or loaded: "
          + ("all covered" if not faults else f"{len(faults)} not covered"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
