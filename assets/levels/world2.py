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
