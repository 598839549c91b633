"""World 1: what each level is made of. make_levels.py turns these into the SVG drawings.

Coordinates are document units (40 to the metre), x to the right, y down; the page is 480 by
320 and the main floor is at y = 290. Objects are placed by their bottom-left corner, pieces by
their centre, decorations by their bottom centre."""

FLOOR = 290
BOTTOM = 380


def flat(*pits):
    """The floor from edge to edge with rectangular pits (x0, x1, depth) cut into it."""
    points = [(-40, FLOOR)]
    for x0, x1, depth in pits:
        points += [(x0, FLOOR), (x0, FLOOR + depth), (x1, FLOOR + depth), (x1, FLOOR)]
    points += [(520, FLOOR), (520, BOTTOM), (-40, BOTTOM)]
    return points


def trees(*xs):
    return [("tlm_deco_tree_e%04d.png" % (i % 2), x, FLOOR + 4) for i, x in enumerate(xs)]


def grass(*xs):
    return [("tlm_deco_grass_e%04d.png" % (i % 2), x, FLOOR + 4) for i, x in enumerate(xs)]


def bushes(*xs):
    return [("tlm_deco_bush_e%04d.png" % (i % 2), x, FLOOR + 6) for i, x in enumerate(xs)]


def flock(*xs, bottom=FLOOR):
    return [("chicken", (x, bottom)) for x in xs]


LEVELS = [
    ("tlm_l1_01", dict(
        teaches="Level 1: the chickens walk on their own to the door; grab the hero to start.",
        tuto=0,
        ground=[flat()],
        objects=[("hero", (40, FLOOR)), *flock(110, 140, 170), ("door", (400, FLOOR))],
        deco=[("tlm_deco_light_e0000.png", 360, 200), *trees(30, 300), *bushes(200, 440),
              *grass(90, 250, 470)],
    )),
    ("tlm_l1_02", dict(
        teaches="Level 2: the hero fills a hole so that the chickens walk over its head.",
        tuto=2,
        ground=[flat((250, 276, 28))],
        objects=[("hero", (200, FLOOR)), *flock(60, 90, 120), ("door", (400, FLOOR)),
                 ("piece", (12, FLOOR - 14))],
        deco=[*trees(160, 350), *bushes(60, 460), *grass(30, 220, 320)],
    )),
]

LOW = FLOOR + 32  # the floor beyond a drop


LEVELS += [
    ("tlm_l1_03", dict(
        teaches="Level 3: a tap makes a chicken run, and only running chickens leap the gap.",
        tuto=3,
        ground=[[(-40, FLOOR), (260, FLOOR), (260, BOTTOM), (-40, BOTTOM)],
                [(306, LOW), (520, LOW), (520, BOTTOM), (306, BOTTOM)]],
        objects=[("hero", (20, FLOOR)), *flock(110, 150, 190), ("door", (400, LOW)),
                 ("piece", (8, FLOOR - 14)), ("piece", (248, FLOOR - 14))],
        deco=[*trees(70, 370), ("tlm_deco_bush_e0001.png", 450, LOW + 6),
              *grass(160, 230), ("tlm_deco_grass_e0000.png", 330, LOW + 4),
              ("tlm_deco_light_e0001.png", 283, 200)],
    )),
    ("tlm_l1_04", dict(
        teaches="Level 4: the dashed grass is a rusher that makes chickens run by themselves;"
                " the hero waits below to fill the hole.",
        ground=[[(-40, FLOOR), (200, FLOOR), (200, BOTTOM), (-40, BOTTOM)],
                [(246, LOW), (330, LOW), (330, LOW + 28), (362, LOW + 28), (362, LOW),
                 (520, LOW), (520, BOTTOM), (246, BOTTOM)]],
        objects=[("hero", (270, LOW)), *flock(20, 50, 80), ("door", (420, LOW)),
                 ("rusher", (120, FLOOR - 40, 70, 40)),
                 ("piece", (470, LOW - 14)), ("piece", (256, LOW - 14))],
        deco=[*grass(130, 160, 185), *trees(40), ("tlm_deco_bush_e0000.png", 300, LOW + 6),
              ("tlm_deco_tree_e0001.png", 460, LOW + 4)],
    )),
    ("tlm_l1_05", dict(
        teaches="Level 5: the hero's touch makes a magic box float for four seconds.",
        tuto=4,
        ground=[flat()],
        objects=[("hero", (20, FLOOR)), *flock(100, 130, 160), ("door", (410, FLOOR)),
                 ("magicbox", (300, FLOOR, 40)), ("piece", (466, FLOOR - 14)),
                 ("piece", (8, FLOOR - 14))],
        deco=[*trees(60, 250), *bushes(380), *grass(200, 340, 460),
              ("tlm_deco_light_e0002.png", 320, 180)],
    )),
    ("tlm_l1_06", dict(
        teaches="Level 6: the hero stands on a button to hold its gate open.",
        tuto=5,
        ground=[flat()],
        objects=[("hero", (70, FLOOR)), *flock(120, 150, 180), ("door", (410, FLOOR)),
                 ("button", (6, FLOOR, 40, 1)), ("gate", (300, FLOOR - 80, 16, 80, 1, 0, 2.5)),
                 ("piece", (250, FLOOR - 14)), ("piece", (466, FLOOR - 14))],
        deco=[*trees(100, 350), *bushes(220), *grass(40, 280, 460)],
    )),
    ("tlm_l1_07", dict(
        teaches="Level 7: a box pushed onto the button holds the gate while the hero fills"
                " the hole.",
        ground=[flat((336, 362, 28))],
        objects=[("hero", (100, FLOOR)), *flock(150, 180, 210), ("door", (420, FLOOR)),
                 ("button", (4, FLOOR, 40, 1)), ("box", (56, FLOOR, 32)),
                 ("gate", (290, FLOOR - 80, 16, 80, 1, 0, 2.5)),
                 ("piece", (466, FLOOR - 14))],
        deco=[*trees(130, 390), *bushes(250), *grass(30, 320, 460)],
    )),
]
