"""World 2's bonus levels: what each is made of. make_world2.py turns these into the SVG
drawings with make_levels.py's writer. Same units and placement as world2.py; each asks for more
of the player than the normal levels of its quarter: more chickens to tap in time."""

from world2 import described, flock, mirrored, with_flock

LEVELS = [
    ("tlm_l2_b1", with_flock(
        described("tlm_l2_04"),
        *flock(344, 378, 412, 446, bottom=238, left=True))),
    ("tlm_l2_b2", with_flock(
        described("tlm_l2_05"),
        *flock(384, 396, 408, 420, 432, 446, bottom=190, left=True))),
    ("tlm_l2_b3", with_flock(mirrored(
        described("tlm_l2_04"), ""),
        *flock(10, 44, 78, 112, bottom=238))),
    ("tlm_l2_b4", with_flock(
        described("tlm_l2_02"),
        *flock(10, 40, 70, 100, 130, 160, 190, bottom=238))),
]
LEVELS[3][1].pop("tuto")  # level 2 shows the taps; its bonus needs no picture
LEVELS[0][1]["teaches"] = ("Bonus A: level 4 with four chickens: the flock pushes the box into"
                           " the slot, then every chicken must be tapped to leap the gap.")
LEVELS[1][1]["teaches"] = ("Bonus B: level 5 with six chickens bunched on the step: open the gate"
                           " with the box, then tap each of them over the gap.")
LEVELS[2][1]["teaches"] = ("Bonus C: level 12 with four chickens: the flock pushes the box into"
                           " the slot, then every chicken must be tapped to leap the gap.")
LEVELS[3][1]["teaches"] = ("Bonus D: level 2 with seven chickens: tap each one over the gap in"
                           " time while the hero fetches the pieces.")
