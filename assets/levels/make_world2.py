#!/usr/bin/env python3
"""Writes the level drawings of world 2 (tlm_l2_*.svg) from the compact descriptions in
world2.py (normal levels) and world2_bonus.py (bonus levels), with make_levels.py's writer:

    python3 assets/levels/make_world2.py [tlm_l2_05 ...]
    python3 assets/levels/make_world2.py --check   # fails when a drawing differs from its description
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_levels  # noqa: E402
import world2  # noqa: E402
import world2_bonus  # noqa: E402

SOURCES = [("world2.py", world2.LEVELS), ("world2_bonus.py", world2_bonus.LEVELS)]


def drawing(source, level):
    return make_levels.build(level).replace(
        "Written by make_levels.py from world1.py", "Written by make_world2.py from " + source)


def main():
    args = sys.argv[1:]
    check = "--check" in args
    names = [a for a in args if a != "--check"]
    stale = []
    for source, levels in SOURCES:
        for name, level in levels:
            if names and name not in names:
                continue
            path = os.path.join(HERE, name + ".svg")
            text = drawing(source, level)
            if check:
                try:
                    with open(path) as f:
                        if f.read() != text:
                            stale.append(name)
                except OSError:
                    stale.append(name)
                continue
            with open(path, "w") as out:
                out.write(text)
            print("wrote", name + ".svg")
    if stale:
        print("not what %s write: %s (run make_world2.py)" % (
            " and ".join(s for s, _ in SOURCES), ", ".join(stale)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
