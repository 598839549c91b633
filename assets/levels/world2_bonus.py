"""World 2's bonus levels: what each is made of. make_world2.py turns these into the SVG
drawings with make_levels.py's writer. Same units and placement as world2.py."""

from world2 import F, MID, TOP, bushes, flock, floor, grass, hole, level, light, piece_on, rope  # noqa: F401

LEVELS = []
