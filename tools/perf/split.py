#!/usr/bin/env python3
"""Self instructions of a callgrind profile per library: Bullet, Detour, the engine and the
game (the executable), libc/libstdc++, the dynamic loader, and the rest.
Usage: tools/perf/split.py build/perf/callgrind.out"""
import re
import sys
from collections import defaultdict

GROUPS = [("Bullet", re.compile(r"libBullet|libLinearMath")),
          ("Detour", re.compile(r"libDetour|libRecast")),
          ("libc/libstdc++/libm", re.compile(r"libc\.so|libstdc\+\+|libm\.so|libgcc")),
          ("dynamic loader", re.compile(r"ld-linux")),
          ("game+engine (executable)", re.compile(r"/app/schoolday$|schoolday$")),
          ("FFmpeg and its codecs", re.compile(r"libav|libsw|libhwy|libjxl|libx26|libdav1d|libvpx|libaom"))]

def main(path):
    names = {}
    ob = "?"
    per = defaultdict(int)
    skip_next = False
    for line in open(path, errors="replace"):
        if line.startswith("cob="):
            m = re.match(r"cob=\((\d+)\)\s*(.*)", line.rstrip("\n"))
            if m and m.group(2): names[m.group(1)] = m.group(2)
            continue
        if line.startswith("ob="):
            m = re.match(r"ob=(\((\d+)\))?\s*(.*)", line.rstrip("\n"))
            if m.group(3):
                if m.group(2): names[m.group(2)] = m.group(3)
                ob = m.group(3)
            else:
                ob = names.get(m.group(2), "?")
            continue
        if line.startswith("calls="):
            skip_next = True
            continue
        if line[:1].isdigit() or line[:1] in "+-*":
            if skip_next:
                skip_next = False
                continue
            parts = line.split()
            if len(parts) >= 2:
                per[ob] += int(parts[1])
            continue
    total = sum(per.values())
    groups = defaultdict(int)
    for o, v in per.items():
        for g, rx in GROUPS:
            if rx.search(o):
                groups[g] += v
                break
        else:
            groups["other"] += v
    for g, v in sorted(groups.items(), key=lambda x: -x[1]):
        print(f"{g:<28} {v:>14,} Ir  {100.0 * v / total:5.1f} %")
    print(f"{'total':<28} {total:>14,} Ir")
    if "-v" in sys.argv:
        for o, v in sorted(per.items(), key=lambda x: -x[1])[:25]:
            print(f"   {v:>14,}  {o}")

main(sys.argv[1])
