"""World 2 (the autumn evening, style 1): what each level is made of. make_world2.py turns these
into the SVG drawings with make_levels.py's writer.

Coordinates are document units (40 to the metre), x to the right, y down; the page is 480 by
320. The main floor is at y = 270, so that a hole under it (28 deep, the hero's height) stays on
screen; higher tiers stand at 190 and 110. Objects are placed by their bottom-left corner, pieces
by their centre, decorations by their bottom centre. World 2 puts world 1's ideas together and
asks for harder uses of each: flute chains, geysers woken before the flock arrives, gates held
by a box that the flock pushes, planks passed by timing."""

F = 270  # main floor
MID = 190  # middle tier
TOP = 110  # high tier
BOTTOM = 360
HOLE = 26  # a hole the hero fills: its width and depth
HOLE_DEPTH = 28
MOUTH = 16  # how far each side of a hole leans out at the top

STYLE = 1


def floor(y=F, x0=-40, x1=520, pits=(), bottom=BOTTOM):
    """A floor from x0 to x1 at height y with pits cut into it: (x0, x1, depth) with straight
    sides, or (x0, x1, depth, slant) whose sides lean out by slant at the top."""
    points = [(x0, y)]
    for a, b, depth, *slant in pits:
        s = slant[0] if slant else 0
        points += [(a - s, y), (a, y + depth), (b, y + depth), (b + s, y)]
    points += [(x1, y), (x1, bottom), (x0, bottom)]
    return points


def hole(x):
    """A hole the hero fills, x its left side at the bottom; its sides lean out so that a hero
    stopped anywhere over its mouth slides into it."""
    return (x, x + HOLE, HOLE_DEPTH, MOUTH)


def flock(*xs, bottom=F, left=False):
    return [("chicken", (x, bottom, left)) for x in xs]


def bushes(*spots):
    """Bushes of the autumn sheet at (x, floor y)."""
    return [("tlm_deco_bush_e%04d.png" % (2 + i % 3), x, y + 6) for i, (x, y) in enumerate(spots)]


def grass(*spots):
    return [("tlm_deco_grass_e%04d.png" % (2 + i % 2), x, y + 4) for i, (x, y) in enumerate(spots)]


def light(x, bottom):
    return ("tlm_deco_light_e0004.png", x, bottom, 0.75)


def rope(x, bottom):
    """A hanging rope marks an invisible hero blocker."""
    return ("tlm_deco_rope_e0001.png", x, bottom)


def piece_on(x, y):
    """A piece at hero height standing on the floor at y."""
    return ("piece", (x, y - 14))


def level(teaches, ground, objects, deco, **extra):
    return dict(teaches=teaches, style=STYLE, ground=ground, objects=objects, deco=deco, **extra)


LEVELS = [
    ("tlm_l2_01", level(
        "World 2, level 1: the flock walks left to the door; the hero fetches the pieces among"
        " them and drops into the hole before the chickens reach it.",
        [floor(pits=[hole(200)])],
        [("hero", (250, F)), *flock(380, 420, left=True), ("door", (30, F)),
         piece_on(320, F), piece_on(466, F)],
        [*bushes((120, F), (300, F), (450, F)), *grass((60, F), (250, F), (400, F)),
         light(330, 190)])),
    ("tlm_l2_02", level(
        "Level 2: four chickens on the high floor leap the gap only when tapped; the rope marks"
        " a blocker that keeps the hero on the low floor while it fetches the pieces.",
        [floor(238, x1=240), floor(F, x0=286)],
        [("hero", (360, F)), *flock(40, 80, 120, 160, bottom=238), ("door", (420, F)),
         ("tolmoblocker", (286, F - 120, 8, 120)), piece_on(306, F), piece_on(466, F)],
        [rope(290, F - 56), *bushes((60, 238), (200, 238), (470, F)),
         *grass((120, 238), (340, F)), light(263, 170)])),
    ("tlm_l2_03", level(
        "Level 3: five chickens wait behind the magic box; the hero must float it and be back"
        " in the hole on the other side before the flock gets there.",
        [floor(pits=[hole(120)])],
        [("hero", (200, F)), *flock(340, 365, 390, 415, 440, left=True), ("door", (30, F)),
         ("magicbox", (290, F, 40)), piece_on(380, F), piece_on(466, F)],
        [*bushes((90, F), (380, F)), *grass((180, F), (250, F), (270, F), (460, F)),
         light(310, 190)])),
    ("tlm_l2_04", level(
        "Level 4: the flock pushes the box into the slot, whose button opens the gate; then tap"
        " the chickens so that they leap the gap to the low floor, where the hero, kept from the"
        " gap by a blocker, fetches the pieces.",
        [floor(238, x0=200, pits=[(284, 328, 35)]), floor(F, x1=154)],
        [("hero", (90, F)), *flock(368, 408, 448, bottom=238, left=True), ("door", (30, F)),
         ("box", (332, 238, 32)), ("button", (286, 238 + 35, 40, 1)),
         ("gate", (240, 238 - 80, 16, 80, 1, 0, 2.5)),
         ("tolmoblocker", (146, F - 120, 8, 120)), piece_on(16, F), piece_on(136, F)],
        [rope(150, F - 56), *bushes((90, F), (300, 238)), *grass((60, F), (230, 238), (460, 238)),
         light(177, 160)])),
]

LOW = F + 32  # a floor one drop below the main one
SHELF = 165  # the shelf of level 6, high enough for a floated box under it

LEVELS += [
    ("tlm_l2_05", level(
        "Level 5: push the box against the step onto the button so that the gate opens, fetch"
        " the pieces behind it, then tap the four chickens that come down the step so that they"
        " leap the gap to the door.",
        [floor(LOW, x1=80), [(126, F), (380, F), (380, MID), (520, MID), (520, BOTTOM),
                             (126, BOTTOM)]],
        [("hero", (240, F)), *flock(386, 408, 430, 448, bottom=MID, left=True),
         ("door", (20, LOW)), ("box", (290, F, 32)), ("button", (340, F, 40, 1)),
         ("gate", (210, F - 80, 16, 80, 1, 0, 2.5)), ("tolmoblocker", (126, F - 120, 8, 120)),
         piece_on(146, F), piece_on(186, F)],
        [rope(130, F - 56), *bushes((60, LOW), (440, MID)), *grass((160, F), (250, F),
                                                              (400, MID)), light(103, 200)])),
    ("tlm_l2_06", level(
        "Level 6: a chain of four flutes takes the lone chicken from the high floor down, across"
        " and back; float the magic box at the last flute's mouth as it comes out, not before.",
        [[(-40, TOP), (140, TOP), (140, 210), (188, 210), (188, F), (520, F), (520, BOTTOM),
          (-40, BOTTOM)],
         [(264, SHELF), (424, SHELF), (424, SHELF + 16), (264, SHELF + 16)],
         [(472, SHELF - 60), (520, SHELF - 60), (520, F), (472, F)]],
        [("hero", (214, F)), ("chicken", (12, TOP, False)), ("door", (206, F)),
         ("magicbox", (256, F, 40)), ("tolmoblocker", (296, F - 120, 6, 120)),
         ("flute", (140, TOP, 48, 100, "number:1;target:2")),
         ("flute", (264, SHELF - 48, 160, 48, "number:2;target:3;orientation:1")),
         ("flute", (424, SHELF, 48, F - SHELF, "number:3;target:4")),
         ("flute", (302, F - 48, 120, 48, "number:4;target:1;orientation:3;canFlipChicken:1")),
         piece_on(196, F), piece_on(276, F)],
        [rope(299, F - 56), *bushes((100, TOP), (330, SHELF)), *grass((30, TOP), (60, TOP)),
         light(230, 140)])),
    ("tlm_l2_07", level(
        "Level 7: eight chickens walk left at the pit under the geyser; rub the hero across the"
        " stone so that the geyser bursts before they get there and lifts them to the door on"
        " the ledge; the hero rides it up for the pieces.",
        [[(-40, MID), (180, MID), (180, BOTTOM), (-40, BOTTOM)],
         [(240, F), (520, F), (520, BOTTOM), (240, BOTTOM)]],
        [("hero", (320, F)), *flock(384, 396, 408, 420, 432, 440, 444, 448, left=True),
         ("door", (40, MID)), ("geyser", (180, 110, 80, 200)), ("stone", (270, F, 40, 20)),
         piece_on(16, MID), piece_on(140, MID)],
        [*bushes((100, MID), (330, F)), *grass((20, MID), (400, F), (460, F)), light(210, 100)])),
    ("tlm_l2_08", level(
        "Level 8: ten chickens walk left along the shelf towards the plank; the hero stands on"
        " the button to slide the trapdoor open while they drop through, then races them to the"
        " hole before the door; the pieces lie past the button.",
        [floor(pits=[hole(80), (380, 420, 8, 10)]),
         [(140, MID), (200, MID), (200, MID + 16), (140, MID + 16)],
         [(260, MID), (520, MID), (520, MID + 16), (260, MID + 16)]],
        [("hero", (330, F)),
         *flock(*range(290, 370, 8), bottom=MID, left=True),
         ("door", (16, F)), ("wood", (140, MID, 16, 44)),
         ("gate", (200, MID, 60, 12, 1, 1.6, 0)), ("button", (380, F + 8, 40, 1)),
         piece_on(446, F), piece_on(466, F)],
        [*bushes((160, F), (300, MID)), *grass((240, F), (470, MID)), light(170, 150)])),
]
