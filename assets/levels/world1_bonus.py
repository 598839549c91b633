"""World 1's bonus levels: what each is made of. make_bonus_levels.py turns these into the SVG
drawings with the writer of make_levels.py.

Same units and placement as world1.py: document units (40 to the metre), y down, the page 480
by 320, the main floor at y = 290; objects by their bottom-left corner, pieces by their centre,
decorations by their bottom centre. Bonus levels put two or three ideas of the normal levels
together, and their pieces lie where fetching them costs the time the flock leaves."""

from world1 import BOTTOM, FLOOR, LOW, bushes, flat, flock, grass, trees

LEDGE = 210  # the high floor a geyser lifts to

LEVELS = [
    ("tlm_l1_b1", dict(
        teaches="Bonus A: taps make the chickens leap the gap while the hero, which cannot"
                " climb back, fetches the pieces at both ends of the low floor and fills the hole.",
        ground=[[(-40, FLOOR), (200, FLOOR), (200, BOTTOM), (-40, BOTTOM)],
                [(246, LOW), (340, LOW), (340, LOW + 28), (372, LOW + 28), (372, LOW),
                 (520, LOW), (520, BOTTOM), (246, BOTTOM)]],
        objects=[("hero", (300, LOW)), *flock(40, 80, 120), ("door", (420, LOW)),
                 ("piece", (256, LOW - 14)), ("piece", (472, LOW - 14))],
        deco=[*trees(30, 170), *grass(70, 140), ("tlm_deco_bush_e0000.png", 300, LOW + 6),
              ("tlm_deco_tree_e0001.png", 460, LOW + 4), ("tlm_deco_light_e0001.png", 223, 200)],
    )),
    ("tlm_l1_b2", dict(
        teaches="Bonus B: a box pushed onto the button holds the gate, the hero's touch floats"
                " the magic box beyond it, and the hero fills the hole before the door; the piece"
                " past the door is fetched while the box floats.",
        ground=[flat((376, 402, 28))],
        objects=[("hero", (100, FLOOR)), *flock(150, 180, 210), ("door", (420, FLOOR)),
                 ("button", (4, FLOOR, 40, 1)), ("box", (56, FLOOR, 32)),
                 ("gate", (260, FLOOR - 80, 16, 80, 1, 0, 2.5)),
                 ("magicbox", (310, FLOOR, 40)), ("piece", (466, FLOOR - 14))],
        deco=[*trees(130, 450), *bushes(240), *grass(30, 300, 360)],
    )),
    ("tlm_l1_b3", dict(
        teaches="Bonus C: rub the stone until the geyser bursts, ride it up ahead of the flock and"
                " fill the hole on the ledge; a piece waits at the top of the column and one past"
                " the door.",
        ground=[[(-40, FLOOR), (300, FLOOR), (300, LEDGE), (350, LEDGE), (350, LEDGE + 28),
                 (376, LEDGE + 28), (376, LEDGE), (520, LEDGE), (520, BOTTOM), (-40, BOTTOM)]],
        objects=[("hero", (180, FLOOR)), *flock(60, 90, 120), ("door", (420, LEDGE)),
                 ("geyser", (240, 130, 60, 160)), ("stone", (250, FLOOR, 40, 20)),
                 ("piece", (270, 96)), ("piece", (472, LEDGE - 14))],
        deco=[*trees(100, 330), *grass(30, 200, 400), ("tlm_deco_bush_e0001.png", 460, LEDGE + 6)],
    )),
    ("tlm_l1_b4", dict(
        teaches="Bonus D: the rusher sends the flock running at the magic box; float it just in"
                " time and beat the running chickens to the hole; three stars need the piece"
                " past the door fetched as well.",
        ground=[flat((370, 396, 28))],
        objects=[("hero", (20, FLOOR)), *flock(60, 90, 120), ("door", (430, FLOOR)),
                 ("rusher", (170, FLOOR - 40, 50, 40)), ("magicbox", (290, FLOOR, 40)),
                 ("piece", (8, FLOOR - 14)), ("piece", (466, FLOOR - 14))],
        deco=[*trees(60, 250), *grass(180, 205, 340), *bushes(460),
              ("tlm_deco_light_e0002.png", 310, 180)],
    )),
]
