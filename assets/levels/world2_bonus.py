"""World 2's bonus levels: what each is made of. make_world2.py turns these into the SVG
drawings with make_levels.py's writer. Same units and placement as world2.py; each asks for more
of the player than the normal levels of its quarter: more chickens to tap in time."""

from world2 import described, flock, mirrored, raised, with_flock

RAISE = 24  # the bonus levels stand higher on the screen than the levels they grow from


def bonus(teaches, description, **changes):
    description = dict(description, teaches=teaches, **changes)
    description.pop("tuto", None)
    if "tuto" in changes:
        description["tuto"] = changes["tuto"]
    return description


LEVELS = [
    ("tlm_l2_b1", bonus(
        "Bonus A: level 12 with four chickens: the flock pushes the box into the slot, then"
        " every chicken must be tapped to leap the gap (the world's first taps).",
        raised(with_flock(described("slot_taps"), *flock(344, 378, 412, 446, bottom=238,
                                                          left=True)), RAISE),
        tuto=2)),
    ("tlm_l2_b2", bonus(
        "Bonus B: level 13 with seven chickens: tap each one over the gap before it gets there"
        " while the hero fetches the pieces.",
        raised(with_flock(described("gap_taps"), *flock(10, 40, 70, 100, 130, 160, 190,
                                                         bottom=238)), RAISE))),
    ("tlm_l2_b3", bonus(
        "Bonus C: level 11 with four chickens: the flock pushes the box into the slot, then every"
        " chicken must be tapped to leap the gap.",
        raised(with_flock(mirrored(described("slot_taps"), ""), *flock(10, 44, 78, 112, bottom=238)),
               RAISE))),
    ("tlm_l2_b4", bonus(
        "Bonus D: level 14 with six chickens bunched on the step: open the gate with the box, then"
        " tap each of them over the gap.",
        raised(with_flock(described("step_box"), *flock(384, 396, 408, 420, 432, 446, bottom=190,
                                                         left=True)), RAISE))),
]
