#!/usr/bin/env python3
"""Writes the bonus level drawings of world 1 (tlm_l1_b*.svg) from world1_bonus.py, with the
same writer as the normal levels:

    python3 assets/levels/make_bonus_levels.py [tlm_l1_b1 ...]"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_levels  # noqa: E402
import world1_bonus  # noqa: E402


def main():
    names = sys.argv[1:]
    for name, level in world1_bonus.LEVELS:
        if names and name not in names:
            continue
        text = make_levels.build(level).replace(
            "Written by make_levels.py from world1.py", "Written by make_bonus_levels.py from world1_bonus.py")
        with open(os.path.join(HERE, name + ".svg"), "w") as out:
            out.write(text)
        print("wrote", name + ".svg")


if __name__ == "__main__":
    main()
