#!/usr/bin/env python3
"""Rewrites the project's quoted includes to paths from the source root ("logbook/db/DBModul.h").

A name is looked up beside the including file first, then in the same program's folders (logbook,
cartelle, pontaleur), then anywhere in the tree when it is unique there. Includes that resolve to
nothing (generated files, system headers in quotes) are left alone. Run from the source root; it
prints every include it could not decide. Safe to run again after a merge.
"""
import os
import re
import sys

ROOTS = ["common", "logbook", "cartelle", "pontaleur", "testing", "bench", "tools", "data"]
EXTS = (".h", ".hpp", ".cpp", ".inc")
INCLUDE = re.compile(r'^(\s*#\s*include\s+)"([^"]+)"', re.M)


def sources():
    for root in ROOTS:
        for d, _, files in os.walk(root):
            for f in files:
                if f.endswith(EXTS):
                    yield os.path.normpath(os.path.join(d, f))


def main():
    files = sorted(sources())
    by_name = {}
    for f in files:
        by_name.setdefault(os.path.basename(f), []).append(f)
    undecided = []
    for f in files:
        text = open(f, encoding="utf-8").read()
        here = os.path.dirname(f)

        def resolve(m):
            name = m.group(2)
            direct = os.path.normpath(os.path.join(here, name))
            if os.path.isfile(direct):
                return m.group(1) + '"' + direct + '"'
            if os.path.isfile(name) and "/" in name:
                return m.group(0)
            candidates = by_name.get(os.path.basename(name), [])
            candidates = [c for c in candidates if c.endswith(name)]
            if len(candidates) > 1:
                program = f.split("/")[0]
                same = [c for c in candidates if c.split("/")[0] == program]
                if len(same) == 1:
                    candidates = same
            if len(candidates) == 1:
                return m.group(1) + '"' + candidates[0] + '"'
            if candidates:
                undecided.append(f"{f}: {name} -> {candidates}")
            return m.group(0)

        new = INCLUDE.sub(resolve, text)
        if new != text:
            open(f, "w", encoding="utf-8").write(new)
    for u in undecided:
        print(u, file=sys.stderr)
    return 1 if undecided else 0


if __name__ == "__main__":
    sys.exit(main())
