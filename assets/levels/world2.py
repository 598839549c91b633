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


DESIGNS = [
    ("step_hole", level(
        "the flock comes down the step and walks left to the door; the hero"
        " fetches the pieces below the step and drops into the hole before the chickens reach it.",
        [floor(pits=[hole(200)])[:-3] + [(360, F), (360, MID), (520, MID), (520, BOTTOM),
                                           (-40, BOTTOM)]],
        [("hero", (250, F)), *flock(384, 430, bottom=MID, left=True), ("door", (30, F)),
         piece_on(300, F), piece_on(344, F)],
        [*bushes((120, F), (300, F), (450, F)), *grass((60, F), (250, F), (400, F)),
         light(330, 190)],
        tuto=1)),
    ("gap_taps", level(
        "four chickens on the high floor leap the gap only when tapped; the rope marks"
        " a blocker that keeps the hero on the low floor while it fetches the pieces.",
        [floor(238, x1=240), floor(F, x0=286)],
        [("hero", (360, F)), *flock(40, 80, 120, 160, bottom=238), ("door", (420, F)),
         ("tolmoblocker", (286, F - 120, 8, 120)), piece_on(306, F), piece_on(462, F)],
        [rope(290, F - 56), *bushes((60, 238), (200, 238), (470, F)),
         *grass((120, 238), (340, F)), light(263, 170)])),
    ("box_hole", level(
        "five chickens wait behind the magic box; the hero must float it and be back"
        " in the hole on the other side before the flock gets there.",
        [floor(pits=[hole(120)])],
        [("hero", (200, F)), *flock(340, 365, 390, 415, 440, left=True), ("door", (30, F)),
         ("magicbox", (290, F, 40)), piece_on(380, F), piece_on(462, F)],
        [*bushes((90, F), (380, F)), *grass((180, F), (250, F), (270, F), (460, F)),
         light(310, 190)],
        tuto=3)),
    ("slot_taps", level(
        "the flock pushes the box into the slot, whose button opens the gate; then tap"
        " the chickens so that they leap the gap to the low floor, where the hero, kept from the"
        " gap by a blocker, fetches the pieces.",
        [floor(238, x0=200, pits=[(284, 328, 35)]), floor(F, x1=154)],
        [("hero", (90, F)), *flock(368, 408, 446, bottom=238, left=True), ("door", (30, F)),
         ("box", (332, 238, 32)), ("button", (286, 238 + 35, 40, 1)),
         ("gate", (240, 238 - 80, 16, 80, 1, 0, 2.5)),
         ("tolmoblocker", (146, F - 120, 8, 120)), piece_on(18, F), piece_on(136, F)],
        [rope(150, F - 56), *bushes((90, F), (300, 238)), *grass((60, F), (230, 238), (460, 238)),
         light(177, 160)])),
]

LOW = F + 32  # a floor one drop below the main one
UP, DOWN = 230, 262  # the floors of the hooded magic box, one drop apart
SHELF = 165  # the shelf of the flute chain, high enough for a floated box under it

DESIGNS += [
    ("step_box", level(
        "push the box against the step onto the button so that the gate opens, fetch"
        " the pieces behind it, then tap the four chickens that come down the step so that they"
        " leap the gap to the door.",
        [floor(LOW, x1=80), [(126, F), (380, F), (380, MID), (520, MID), (520, BOTTOM),
                             (126, BOTTOM)]],
        [("hero", (240, F)), *flock(386, 408, 430, 446, bottom=MID, left=True),
         ("door", (20, LOW)), ("box", (290, F, 32)), ("button", (340, F, 40, 1)),
         ("gate", (210, F - 80, 16, 80, 1, 0, 2.5)), ("tolmoblocker", (126, F - 120, 8, 120)),
         piece_on(146, F), piece_on(186, F)],
        [rope(130, F - 56), *bushes((60, LOW), (440, MID)), *grass((160, F), (250, F),
                                                              (400, MID)), light(103, 200)])),
    ("flutes", level(
        "a chain of four flutes takes the lone chicken from the high floor down, across"
        " and back; float the magic box at the last flute's mouth as it comes out, not before.",
        [[(-40, TOP), (140, TOP), (140, 210), (188, 210), (188, F), (520, F), (520, BOTTOM),
          (-40, BOTTOM)],
         [(264, SHELF), (424, SHELF), (424, SHELF + 16), (264, SHELF + 16)],
         [(470, SHELF - 60), (520, SHELF - 60), (520, F), (470, F)]],
        [("hero", (214, F)), ("chicken", (12, TOP, False)), ("door", (206, F)),
         ("magicbox", (256, F, 40)), ("tolmoblocker", (296, F - 120, 6, 120)),
         ("flute", (140, TOP, 48, 100, "number:1;target:2")),
         ("flute", (264, SHELF - 48, 160, 48, "number:2;target:3;orientation:1")),
         ("flute", (422, SHELF, 48, F - SHELF, "number:3;target:4")),
         ("flute", (302, F - 48, 120, 48, "number:4;target:1;orientation:3;canFlipChicken:1")),
         piece_on(196, F), piece_on(276, F)],
        [rope(299, F - 56), *bushes((100, TOP), (330, SHELF)), *grass((30, TOP), (60, TOP)),
         light(230, 140)])),
    ("geyser", level(
        "eight chickens walk left at the pit under the geyser; rub the hero across the"
        " stone so that the geyser bursts before they get there and lifts them to the door on"
        " the ledge; the hero rides it up for the pieces.",
        [[(-40, MID), (180, MID), (180, BOTTOM), (-40, BOTTOM)],
         [(240, F), (520, F), (520, BOTTOM), (240, BOTTOM)]],
        [("hero", (320, F)), *flock(384, 396, 408, 420, 432, 440, 443, 446, left=True),
         ("door", (40, MID)), ("geyser", (180, 160, 80, 150)), ("stone", (270, F, 40, 20)),
         piece_on(18, MID), piece_on(140, MID)],
        [*bushes((100, MID), (330, F)), *grass((20, MID), (400, F), (460, F)), light(210, 100)],
        tuto=4)),
    ("trapdoor", level(
        "ten chickens walk left along the shelf towards the plank; the hero stands on"
        " the button to slide the trapdoor open while they drop through, then races them to the"
        " hole before the door; the pieces lie past the button.",
        [floor(pits=[hole(80), (380, 420, 8, 10)]),
         [(140, MID), (200, MID), (200, MID + 16), (140, MID + 16)],
         [(260, MID), (520, MID), (520, MID + 16), (260, MID + 16)]],
        [("hero", (330, F)),
         *flock(*range(290, 370, 8), bottom=MID, left=True),
         ("door", (16, F)), ("wood", (140, MID, 16, 44)),
         ("gate", (200, MID, 60, 12, 1, 1.6, 0)), ("button", (380, F + 8, 40, 1)),
         piece_on(446, F), piece_on(462, F)],
        [*bushes((160, F), (300, MID)), *grass((240, F), (470, MID)), light(170, 150)])),
    ("hood", level(
        "the rusher sends six chickens leaping down to the low floor, where the magic box"
        " in its notch holds them; the hood above keeps it from floating away, so float it only"
        " once the last one is down, or it drops back in four seconds and shuts the rest out.",
        [floor(UP, x1=200), floor(DOWN, x0=246, pits=[(310, 350, 12, 12)]),
         [(296, 166), (364, 166), (364, 228), (357, 228), (357, 182), (303, 182), (303, 228),
          (296, 228)]],
        [("hero", (356, DOWN)), *flock(10, 40, 70, 100, 130, 160, bottom=UP),
         ("door", (430, DOWN)), ("rusher", (150, UP - 40, 50, 40)),
         ("magicbox", (310, DOWN + 12, 40)), ("tolmoblocker", (246, DOWN - 120, 8, 120)),
         piece_on(262, DOWN), piece_on(284, DOWN)],
        [rope(250, DOWN - 56), *bushes((60, UP), (400, DOWN)), *grass((120, UP), (180, UP)),
         light(223, 150)])),
]


def mirrored(description, teaches, **changes):
    """The level `description` mirrored left to right (the flock walks the other way, flutes and
    gates turn with it), with a new text and any entries replaced by `changes`."""
    def x_of(x, w=0):
        return 480 - x - w

    def turn(kind, a):
        if kind == "hero":
            return (x_of(a[0], 24), a[1])
        if kind == "chicken":
            return (x_of(a[0], 24), a[1], not a[2])
        if kind == "door":
            return (x_of(a[0], 40), a[1])
        if kind == "piece":
            return (x_of(a[0]), a[1])
        if kind in ("box", "magicbox"):
            return (x_of(a[0], a[2]), a[1], a[2])
        if kind in ("wood", "stone", "rusher", "tolmoblocker", "geyser", "block"):
            return (x_of(a[0], a[2]),) + tuple(a[1:])
        if kind == "button":
            return (x_of(a[0], a[2]),) + tuple(a[1:])
        if kind == "gate":
            return (x_of(a[0], a[2]), a[1], a[2], a[3], a[4], -a[5], a[6])
        if kind == "flute":
            params = a[4].replace("orientation:1", "orientation:@").replace(
                "orientation:3", "orientation:1").replace("orientation:@", "orientation:3")
            return (x_of(a[0], a[2]), a[1], a[2], a[3], params)
        raise SystemExit("cannot mirror %s" % kind)

    level = dict(description)
    level["teaches"] = teaches
    level["ground"] = [[(x_of(x), y) for x, y in outline] for outline in description["ground"]]
    level["objects"] = [(kind, turn(kind, a)) for kind, a in description["objects"]]
    level["deco"] = [(frame, x_of(cx), bottom, *scale)
                     for frame, cx, bottom, *scale in description["deco"]]
    level.pop("tuto", None)
    level.update(changes)
    return level


def raised(description, dy):
    """The level `description` with everything raised by dy (its tiers higher on the screen)."""
    level = dict(description)
    level["ground"] = [[(x, y - dy) for x, y in outline] for outline in description["ground"]]
    level["objects"] = [(kind, (a[0], a[1] - dy) + tuple(a[2:]))
                        for kind, a in description["objects"]]
    level["deco"] = [(frame, cx, bottom - dy, *scale)
                     for frame, cx, bottom, *scale in description["deco"]]
    return level


def described(name):
    return dict(DESIGNS)[name]


def with_flock(level, *chickens):
    """The level with its chickens replaced."""
    level = dict(level)
    level["objects"] = [o for o in level["objects"] if o[0] != "chicken"] + list(chickens)
    return level


DESIGNS += [
    ("step_box_turned", with_flock(mirrored(
        described("step_box"),
        "level 14 turned around, with six chickens: push the box against the step onto"
        " the button, fetch the pieces past the gate, then tap every chicken that comes down the"
        " step so that it leaps the gap."),
        *flock(10, 24, 38, 52, 66, 80, bottom=MID))),
    ("geyser_turned", mirrored(
        described("geyser"),
        "level 3 turned around: the flock walks right at the pit under the geyser; rub"
        " the stone until it bursts before they get there, then ride the column for the pieces.")),
    ("slot_turned", mirrored(
        described("slot_taps"),
        "level 12 turned around: the flock pushes the box into the slot to open the gate;"
        " tap the three chickens so that they leap the gap, while the hero fetches the pieces.")),
    ("trapdoor_turned", mirrored(
        described("trapdoor"),
        "level 4 turned around: hold the button while the ten chickens drop through the"
        " trapdoor before the plank, then race them to the hole.")),
    ("gap_taps_turned", with_flock(mirrored(
        described("gap_taps"),
        "level 13 turned around, with six chickens: tap each so that it leaps the gap,"
        " while the hero, kept by the blocker, fetches the pieces at both ends of the low floor."),
        *flock(296, 326, 356, 386, 416, 446, bottom=238, left=True))),
    ("hood_turned", mirrored(
        described("hood"),
        "level 9 turned around: the runners wait at the hooded magic box; float it only"
        " once the last one is down.")),
    ("flutes_turned", mirrored(
        described("flutes"),
        "level 7 turned around: the lone chicken rides the chain of four flutes; float"
        " the magic box at the last mouth just in time.")),
]


# The world's order: the levels asking for one well-timed action first, then those asking for
# more and more taps.
ORDER = ["step_hole", "box_hole", "geyser", "trapdoor", "trapdoor_turned", "geyser_turned", "flutes",
         "flutes_turned", "hood", "hood_turned", "slot_turned", "slot_taps", "gap_taps", "step_box",
         "gap_taps_turned", "step_box_turned"]


def numbered(number, description):
    description = dict(description)
    description["teaches"] = "World 2, level %d: %s" % (number, description["teaches"])
    return description


LEVELS = [("tlm_l2_%02d" % (i + 1), numbered(i + 1, described(name)))
          for i, name in enumerate(ORDER)]
