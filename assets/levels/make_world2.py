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


def main():
    argv = sys.argv[1:]
    normal = make_levels.write_levels(world2.LEVELS, argv, "Written by make_world2.py from world2.py")
    bonus = make_levels.write_levels(world2_bonus.LEVELS, argv,
                                     "Written by make_world2.py from world2_bonus.py")
    return normal or bonus


if __name__ == "__main__":
    sys.exit(main())
