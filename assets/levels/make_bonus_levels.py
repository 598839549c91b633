#!/usr/bin/env python3
"""Writes the bonus level drawings of world 1 (tlm_l1_b*.svg) from world1_bonus.py, with the
same writer as the normal levels:

    python3 assets/levels/make_bonus_levels.py [tlm_l1_b1 ...]
    python3 assets/levels/make_bonus_levels.py --check"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_levels  # noqa: E402
import world1_bonus  # noqa: E402


def main():
    return make_levels.write_levels(
        world1_bonus.LEVELS, sys.argv[1:],
        note="Written by make_bonus_levels.py from world1_bonus.py")


if __name__ == "__main__":
    sys.exit(main())
