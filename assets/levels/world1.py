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


def terrain(*steps, end=520):
    """A solid ground whose top runs in steps: each (x, y) says that from x on the top is at y;
    the ground ends at `end` and reaches down below the page."""
    points = []
    for k, (x, y) in enumerate(steps):
        points += [(x, y), (steps[k + 1][0] if k + 1 < len(steps) else end, y)]
    return points + [(end, BOTTOM), (steps[0][0], BOTTOM)]


def shelf(x0, x1, y, thick=12):
    """A thin platform, with room below it."""
    return [(x0, y), (x1, y), (x1, y + thick), (x0, y + thick)]


def hole(x0, top, width=40, depth=28):
    """The top of a ground from x0 on with a hole for the hero: the points to splice in."""
    return [(x0, top), (x0, top + depth), (x0 + width, top + depth), (x0 + width, top)]


def deco(y, *items):
    """Decorations standing on the ground at y: (kind, x) or (kind, x, variant)."""
    out = []
    for item in items:
        kind, x = item[0], item[1]
        variant = item[2] if len(item) > 2 else 0
        lift = {"tree": 4, "grass": 4, "bush": 6, "rope": 0, "light": 0}[kind]
        out.append(("tlm_deco_%s_e%04d.png" % (kind, variant), x, y + lift))
    return out


def chickens(bottom, *xs, left=False):
    return [("chicken", (x, bottom, left)) for x in xs]


LEVELS = [
    ("tlm_l1_01", dict(
        teaches="Level 1: grab the hero and the chicken walks home down the steps on its own;"
                " the pieces wait behind the hero and past the door.",
        tuto=0,
        ground=[terrain((-40, 130), (130, 210), (290, 290))],
        objects=[("hero", (200, 210)), *chickens(130, 90), ("door", (340, 290)),
                 ("piece", (150, 192)), ("piece", (440, 272))],
        deco=[*deco(130, ("tree", 40), ("grass", 110)), *deco(210, ("bush", 250), ("grass", 170, 1)),
              *deco(290, ("tree", 410, 1), ("grass", 470)),
              ("tlm_deco_light_e0000.png", 400, 190)],
    )),
    ("tlm_l1_02", dict(
        teaches="Level 2: the hero drops into the hole so that the chickens walk over its head;"
                " one piece waits at the far end of the block, one on the way down.",
        ground=[[(-40, 280), *hole(160, 280), (300, 280), (300, 140), (520, 140), (520, BOTTOM),
                 (-40, BOTTOM)]],
        objects=[("hero", (410, 140)), *chickens(140, 330, 370, left=True), ("door", (40, 280)),
                 ("piece", (456, 124)), ("piece", (272, 252))],
        deco=[*deco(140, ("tree", 440, 1), ("grass", 330)), *deco(280, ("bush", 110), ("grass", 250),
              ("tree", 20))],
    )),
]

LOW = FLOOR + 32  # the floor beyond a drop


LEVELS += [
    ("tlm_l1_03", dict(
        teaches="Level 3: a tapped chicken runs, and only running chickens leap the chasm;"
                " the hero waits on the far side.",
        tuto=2,
        ground=[terrain((-40, 150), end=190), terrain((236, 182), (340, 250))],
        objects=[("hero", (290, 182)), *chickens(150, 20, 70, 120), ("door", (400, 250)),
                 ("piece", (262, 166)), ("piece", (456, 234))],
        deco=[*deco(150, ("tree", 40), ("grass", 150)), *deco(182, ("bush", 320, 1)),
              *deco(250, ("grass", 360), ("tree", 470, 1)), ("tlm_deco_light_e0001.png", 213, 120)],
    )),
    ("tlm_l1_04", dict(
        teaches="Level 4: the rusher grass makes the flock run over the chasm; tap each chicken"
                " again to calm it, or it leaps the shaft down to the door and runs off the shelf.",
        ground=[terrain((330, 120), end=520), terrain((190, 152), end=280),
                [(100, 290), (190, 290), (190, 302), (100, 302)], shelf(40, 144, 184)],
        objects=[("hero", (84, 184)), *chickens(120, 366, 393, 420, 447, left=True),
                 ("rusher", (330, 80, 30, 40)), ("door", (110, 290)),
                 ("piece", (62, 168)), ("piece", (172, 272))],
        deco=[*deco(120, ("tree", 400, 1), ("grass", 345)),
              *deco(152, ("bush", 240)), *deco(184, ("grass", 120))],
    )),
    ("tlm_l1_05", dict(
        teaches="Level 5: the magic box stops the flock until the hero's touch floats it for four"
                " seconds; tapped chickens then run through and leap the chasm.",
        tuto=3,
        ground=[shelf(-40, 190, 130), terrain((-40, 220), end=350), terrain((396, 252))],
        objects=[("hero", (80, 220)), *chickens(130, 10, 47, 84, 122, 160), ("door", (430, 252)),
                 ("magicbox", (270, 220, 40)), ("piece", (24, 206)), ("piece", (326, 206))],
        deco=[*deco(130, ("grass", 60), ("grass", 120, 1)), *deco(220, ("bush", 90), ("tree", 200, 1)),
              *deco(252, ("grass", 410)), ("tlm_deco_light_e0002.png", 320, 150)],
    )),
    ("tlm_l1_06", dict(
        teaches="Level 6: a button moves its gate while something presses it: wait until the flock"
                " stands on the lift, then hold the hero on the button to raise them to the door.",
        ground=[terrain((-40, 140), end=230), shelf(310, 520, 230), terrain((310, 290))],
        objects=[("hero", (368, 290)), *chickens(230, 346, 366, 386, 406, 426, 446, left=True),
                 ("door", (60, 140)), ("button", (430, 290, 40, 1)),
                 ("gate", (230, 278, 80, 12, 1, 0, 3.45)),
                 ("piece", (328, 276)), ("piece", (344, 276))],
        deco=[*deco(140, ("tree", 150), ("grass", 30), ("bush", 200)), *deco(230, ("grass", 460)),
              ("tlm_deco_rope_e0000.png", 236, 278), ("tlm_deco_rope_e0000.png", 304, 278)],
    )),
    ("tlm_l1_07", dict(
        teaches="Level 7: push the box off the ledge onto the button below, where it holds the gate"
                " open; then run the hero through the gate and down into the hole before the flock.",
        ground=[shelf(-40, 200, 100), shelf(60, 240, 170), terrain((-40, 230), (340, 270), end=350),
                [(350, 270), *hole(350, 270), (520, 270), (520, BOTTOM), (350, BOTTOM)]],
        objects=[("hero", (150, 170)), *chickens(100, 10, 36, 62, 88, 114, 140, 166),
                 ("door", (404, 270)), ("button", (16, 230, 40, 1)), ("box", (72, 170, 32)),
                 ("gate", (300, 150, 16, 80, 1, 0, 2.5)),
                 ("piece", (120, 216)), ("piece", (462, 256))],
        deco=[*deco(100, ("grass", 40), ("grass", 150, 1)), *deco(170, ("bush", 200, 1)),
              *deco(230, ("grass", 260)), *deco(270, ("tree", 460, 1))],
    )),
]

LEVELS += [
    ("tlm_l1_08", dict(
        teaches="Level 8: a flute takes the chickens that drop into it out of its partner, over"
                " the wall; the hero first fills the hole on their way.",
        tuto=1,
        ground=[[(-40, FLOOR), (110, FLOOR), (110, FLOOR + 28), (136, FLOOR + 28), (136, FLOOR),
                 (200, FLOOR), (200, BOTTOM), (-40, BOTTOM)],
                [(248, 120), (320, 120), (320, FLOOR), (520, FLOOR), (520, BOTTOM), (248, BOTTOM)]],
        objects=[("hero", (160, FLOOR)), *flock(10, 35, 60), ("door", (436, FLOOR)),
                 ("flute", (200, 320, 48, 160, "number:1;target:2")),
                 ("flute", (240, 242, 160, 48, "number:2;target:1;orientation:1")),
                 ("piece", (8, FLOOR - 14))],
        deco=[*trees(160), *grass(60, 380, 470), ("tlm_deco_bush_e0000.png", 284, 126),
              ("tlm_deco_light_e0003.png", 284, 90)],
    )),
]

LEVELS += [
    ("tlm_l1_09", dict(
        teaches="Level 9: rub the hero back and forth across the stone until the geyser bursts and"
                " lifts the flock onto the ledge; the hero can ride the column up to a piece.",
        tuto=4,
        ground=[terrain((-40, 270), (300, 190)), shelf(220, 330, 60)],
        objects=[("hero", (180, 270)), *chickens(270, 20, 50, 80, 110), ("door", (420, 190)),
                 ("geyser", (240, 150, 60, 120)), ("stone", (250, 270, 40, 20)),
                 ("piece", (20, 256)), ("piece", (270, 116))],
        deco=[*deco(270, ("tree", 100), ("grass", 30), ("grass", 200, 1)),
              *deco(190, ("tree", 360, 1), ("grass", 330), ("bush", 460))],
    )),
]

SHELF = 200

LEVELS += [
    ("tlm_l1_10", dict(
        teaches="Level 10: a chicken that walks into wood dies: push the box onto the button so that"
                " the trapdoor opens and the flock drops before the plank, then fill the hole below.",
        ground=[shelf(-40, 180, 120), shelf(240, 330, 120),
                [(-40, 250), (280, 250), (280, 280), *hole(290, 280), (520, 280), (520, BOTTOM),
                 (-40, BOTTOM)]],
        objects=[("hero", (150, 250)), *chickens(120, 10, 40, 70, 100, 130), ("door", (420, 280)),
                 ("wood", (300, 120, 16, 44)), ("gate", (180, 120, 60, 12, 1, -1.6, 0)),
                 ("button", (40, 250, 40, 1)), ("box", (100, 250, 32)),
                 ("piece", (380, 266)), ("piece", (462, 266))],
        deco=[*deco(120, ("grass", 60), ("bush", 270, 1)), *deco(250, ("tree", 220)),
              *deco(280, ("grass", 360), ("grass", 470, 1)), ("tlm_deco_rope_e0000.png", 210, 196)],
    )),
]


def rope(x, bottom):
    """A hanging rope marks an invisible hero blocker."""
    return ("tlm_deco_rope_e0000.png", x, bottom)


LEVELS += [
    ("tlm_l1_11", dict(
        teaches="Level 11: the ropes mark blockers that stop the hero but not the chickens: tap the"
                " six chickens over the gap while the hero, penned by the ropes, fills the hole.",
        ground=[terrain((-40, 230), end=230),
                [(276, 262), (330, 262), (330, 282), *hole(340, 282), (520, 282), (520, BOTTOM),
                 (276, BOTTOM)]],
        objects=[("hero", (306, 262)), *chickens(230, 10, 42, 74, 106, 138, 170),
                 ("door", (430, 282)), ("tolmoblocker", (284, 140, 8, 122)),
                 ("tolmoblocker", (412, 150, 8, 132)),
                 ("piece", (296, 248)), ("piece", (398, 268))],
        deco=[rope(288, 222), rope(416, 232), *deco(230, ("tree", 60), ("grass", 140)),
              *deco(282, ("grass", 450, 1))],
    )),
    ("tlm_l1_12", dict(
        teaches="Level 12: eight chickens walk left in two rows; tap every one over the gap while the"
                " hero, penned by the ropes below, fills the hole after fetching its pieces.",
        ground=[terrain((250, 230)), shelf(340, 520, 140),
                [(-40, 282), *hole(100, 282), (150, 282), (150, 262), (204, 262), (204, BOTTOM),
                 (-40, BOTTOM)]],
        objects=[("hero", (150, 262)), *chickens(230, 280, 318, 356, 394, left=True),
                 *chickens(140, 346, 378, 410, 442, left=True), ("door", (10, 282)),
                 ("tolmoblocker", (60, 150, 8, 132)), ("tolmoblocker", (188, 140, 8, 122)),
                 ("piece", (184, 248)), ("piece", (82, 268))],
        deco=[rope(64, 232), rope(192, 222), *deco(230, ("tree", 300, 1), ("grass", 430)),
              *deco(140, ("grass", 400)), *deco(282, ("grass", 30))],
    )),
    ("tlm_l1_13", dict(
        teaches="Level 13: the flute carries the flock over the wall, but the gate beyond it"
                " opens only while the hero stands on the button.",
        ground=[[(-40, FLOOR), (200, FLOOR), (200, BOTTOM), (-40, BOTTOM)],
                [(248, 120), (320, 120), (320, FLOOR), (520, FLOOR), (520, BOTTOM), (248, BOTTOM)]],
        objects=[("hero", (60, FLOOR)), *flock(100, 125, 150), ("door", (436, FLOOR)),
                 ("button", (4, FLOOR, 40, 1)), ("gate", (410, FLOOR - 80, 16, 80, 1, 0, 2.5)),
                 ("flute", (200, 320, 48, 160, "number:1;target:2")),
                 ("flute", (240, 242, 160, 48, "number:2;target:1;orientation:1")),
                 ("piece", (180, FLOOR - 14))],
        deco=[*trees(120), *grass(60, 380, 470), ("tlm_deco_bush_e0000.png", 284, 126),
              ("tlm_deco_light_e0003.png", 284, 90)],
    )),
]

EDGE = 300  # the end of the upper floor in levels 14 to 16; the gap is 46 wide
FAR = EDGE + 46

LEVELS += [
    ("tlm_l1_14", dict(
        teaches="Level 14: push the box onto the button to hold the gate beyond the gap, then"
                " tap the flock so that it runs and leaps the gap.",
        ground=[[(-40, FLOOR), (EDGE, FLOOR), (EDGE, BOTTOM), (-40, BOTTOM)],
                [(FAR, LOW), (520, LOW), (520, BOTTOM), (FAR, BOTTOM)]],
        objects=[("hero", (100, FLOOR)), *flock(150, 190, 230), ("door", (436, LOW)),
                 ("button", (4, FLOOR, 40, 1)), ("box", (56, FLOOR, 32)),
                 ("gate", (400, LOW - 80, 16, 80, 1, 0, 2.5)),
                 ("piece", (EDGE - 12, FLOOR - 14))],
        deco=[*trees(130, 250), ("tlm_deco_bush_e0000.png", 380, LOW + 6), *grass(30, 200),
              ("tlm_deco_grass_e0001.png", 470, LOW + 4), ("tlm_deco_light_e0001.png", 323, 200)],
    )),
]

LEVELS += [
    ("tlm_l1_15", dict(
        teaches="Level 15: float the magic box; the flock runs over the rusher and leaps the gap,"
                " so the hero must skim over it first and wait in the hole below.",
        ground=[[(-40, FLOOR), (EDGE, FLOOR), (EDGE, BOTTOM), (-40, BOTTOM)],
                [(FAR, LOW), (380, LOW), (380, LOW + 28), (406, LOW + 28), (406, LOW),
                 (520, LOW), (520, BOTTOM), (FAR, BOTTOM)]],
        objects=[("hero", (20, FLOOR)), *flock(90, 120, 150), ("door", (436, LOW)),
                 ("magicbox", (200, FLOOR, 40)), ("rusher", (250, FLOOR - 40, 40, 40)),
                 ("piece", (8, FLOOR - 14)), ("piece", (468, LOW - 14))],
        deco=[*trees(60, 470), *grass(170, 260, 285), ("tlm_deco_bush_e0000.png", 360, LOW + 6),
              ("tlm_deco_light_e0002.png", 220, 180)],
    )),
    ("tlm_l1_16", dict(
        teaches="Level 16: push the box onto the button to hold the gate beyond the wall that the"
                " flute carries the flock over; the hero rides the flute for the pieces.",
        ground=[[(-40, FLOOR), (200, FLOOR), (200, BOTTOM), (-40, BOTTOM)],
                [(248, 120), (320, 120), (320, FLOOR), (520, FLOOR), (520, BOTTOM), (248, BOTTOM)]],
        objects=[("hero", (100, FLOOR)), *flock(130, 155, 180), ("door", (436, FLOOR)),
                 ("button", (4, FLOOR, 40, 1)), ("box", (56, FLOOR, 32)),
                 ("gate", (400, FLOOR - 80, 16, 80, 1, 0, 2.5)),
                 ("flute", (200, 320, 48, 160, "number:1;target:2")),
                 ("flute", (240, 242, 160, 48, "number:2;target:1;orientation:1")),
                 ("piece", (180, FLOOR - 14)), ("piece", (468, FLOOR - 14))],
        deco=[*trees(150), *grass(30, 330, 470), ("tlm_deco_bush_e0001.png", 270, 126),
              ("tlm_deco_light_e0003.png", 300, 90)],
    )),
]
