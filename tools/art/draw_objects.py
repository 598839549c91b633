"""Level objects (tlm_objs): door, planks, crates, magic box, flute, geyser, geyser source,
button, gate and puzzle piece."""

import math

from svgkit import (OUTLINE, Doc, capsule, circle, darker, ellipse, lighter, n, path, polygon,
                    rect, star_points)

WOOD = "#d08f4c"
WOOD_DARK = "#9c5f2c"
STONE = "#a7a3a0"
METAL = "#8fa3b5"
WATER = "#59b6ec"
MAGIC = "#3fd49a"
GOLD = "#ffc93a"


def arch(x0, x1, y_top, y_bottom):
    """A doorway: straight sides with a round top."""
    r = (x1 - x0) / 2.0
    return path("M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s Z" % (
        n(x0), n(y_bottom), n(x0), n(y_top + r), n(r), n(r), n(x1), n(y_top + r), n(x1),
        n(y_bottom)))


def door_back():
    d = Doc(48, 64)
    # Stone frame, then the dark inside the chickens walk into.
    d.blob(arch(2.5, 45.5, 1.5, 63.5), STONE, darker(STONE, 0.3), off=(1.5, 2.0), sw=1.3,
           hl=ellipse(14, 10, 6, 2.5, -35))
    for x, y, w, h in ((3.5, 24, 5, 7), (3.5, 40, 5, 8), (39.5, 30, 5, 8), (39.5, 48, 5, 7),
                       (3.5, 54, 5, 8)):
        d.line("M%s %s L%s %s" % (n(x), n(y), n(x + w), n(y)), darker(STONE, 0.4), sw=0.8)
    d.flat(arch(8, 40, 7, 63.5), "#2b1b33", sw=1.1)
    d.flat(arch(11, 37, 10, 63.5), "#1a0f22", sw=0)
    # A lamp over the door.
    d.flat(circle(24, 4.2, 2.4), GOLD, sw=0.9)
    return d


def door_front(frame):
    """Frame 0 closed, 6 open: the wooden panel swings on its left hinge."""
    d = Doc(48, 64)
    openness = frame / 6.0
    w = 32.0 * math.cos(openness * math.radians(82))
    x0, x1 = 8.0, 8.0 + max(w, 1.8)
    shrink = 3.0 * openness
    r = (x1 - x0) / 2.0
    top = 7 + shrink
    shape = path("M%s %s L%s %s Q%s %s %s %s Q%s %s %s %s L%s %s Z" % (
        n(x0), n(63.5), n(x0), n(7 + 16), n(x0), n(7), n(x0 + r), n(top), n(x1), n(top + 0.2),
        n(x1), n(7 + 16 + shrink), n(x1), n(63.5 - shrink)))
    d.blob(shape, WOOD, WOOD_DARK, off=(1.0 + openness, 1.2), sw=1.2)
    if w > 6:
        for k in (1, 2, 3):
            x = x0 + (x1 - x0) * k / 4.0
            d.line("M%s %s L%s %s" % (n(x), n(top + 6), n(x), n(62 - shrink)), WOOD_DARK, sw=0.8)
        d.flat(rect(x0 + 1.5, 30, x1 - x0 - 3, 3, 1), darker(WOOD, 0.3), sw=0.8)
        d.flat(circle(x1 - 4.0 * (x1 - x0) / 32, 40, 1.6), GOLD, sw=0.8)
    return d


def plank(frame):
    d = Doc(16, 64)
    colour = WOOD if frame == 0 else mix_bg(WOOD)
    d.blob(rect(2, 1.5, 12, 61, 2.5), colour, darker(colour, 0.25), off=(1.2, 1.0), sw=1.2,
           hl=rect(4, 4, 2, 24, 1))
    d.line("M8 8 Q9.5 20 8 32 Q6.5 44 8.5 58", darker(colour, 0.3), sw=0.7)
    d.flat(ellipse(10.5, 22, 1.3, 2.2), darker(colour, 0.35), sw=0)
    d.flat(circle(8, 6, 1.0) + circle(8, 58, 1.0), darker(colour, 0.5), sw=0)
    # The crack that gives it away as breakable.
    crack = "M2.5 36 L6 38 L5 41 L9 44" if frame == 0 else "M2.5 30 L6 33 L5 37 L9 40"
    d.line(crack, OUTLINE, sw=1.0)
    return d


def mix_bg(c):
    """Background-style planks are paler and bluer, so they read as behind the level."""
    from svgkit import mix
    return mix(c, "#8fa8c8", 0.45)


def crate(d, fill, edge):
    d.blob(rect(1.5, 1.5, 37, 37, 3), fill, darker(fill, 0.25), off=(1.5, 1.5), sw=1.3)
    d.flat(path("M1.5 4.5 Q1.5 1.5 4.5 1.5 L35.5 1.5 Q38.5 1.5 38.5 4.5 L38.5 8 L1.5 8 Z") +
           path("M1.5 32 L38.5 32 L38.5 35.5 Q38.5 38.5 35.5 38.5 L4.5 38.5 Q1.5 38.5 1.5 35.5 Z"),
           edge, sw=0)
    d.flat(rect(1.5, 8, 6.5, 24) + rect(32, 8, 6.5, 24), edge, sw=0)
    d.flat(rect(1.5, 1.5, 37, 37, 3), "none", sw=0)


def box():
    d = Doc(40, 40)
    crate(d, WOOD, darker(WOOD, 0.12))
    d.flat(polygon([(8, 11), (11, 8), (32, 29), (29, 32)]), lighter(WOOD, 0.1), sw=1.0)
    for x, y in ((5, 5), (35, 5), (5, 35), (35, 35)):
        d.flat(circle(x, y, 1.2), darker(WOOD, 0.5), sw=0)
    d.line("M8 8 L32 8 L32 32 L8 32 Z", darker(WOOD, 0.35), sw=1.0)
    d.line("M1.5 4.5 Q1.5 1.5 4.5 1.5 L35.5 1.5 Q38.5 1.5 38.5 4.5 L38.5 35.5 Q38.5 38.5 35.5 "
           "38.5 L4.5 38.5 Q1.5 38.5 1.5 35.5 Z", OUTLINE, sw=1.3)
    return d


# Seven-segment style digits drawn as bars, so no font is needed.
DIGIT_BARS = {1: "bc", 2: "abged", 3: "abgcd"}


def digit(d, k, cx, cy, colour):
    w, h, t = 9.0, 16.0, 2.6
    bars = {"a": (cx - w / 2, cy - h / 2, cx + w / 2, cy - h / 2),
            "b": (cx + w / 2, cy - h / 2, cx + w / 2, cy),
            "c": (cx + w / 2, cy, cx + w / 2, cy + h / 2),
            "d": (cx - w / 2, cy + h / 2, cx + w / 2, cy + h / 2),
            "e": (cx - w / 2, cy, cx - w / 2, cy + h / 2),
            "f": (cx - w / 2, cy - h / 2, cx - w / 2, cy),
            "g": (cx - w / 2, cy, cx + w / 2, cy)}
    shape = "".join(capsule(*bars[b], t / 2) for b in DIGIT_BARS[k])
    d.flat(shape, colour, sw=1.1)


def magic_box(frame):
    """0 at rest, 4 the magic running (the game tints it green), 3 to 1 the countdown."""
    d = Doc(40, 40)
    fill = "#b58ee8" if frame == 0 else "#f4f0ff"
    crate(d, fill, darker(fill, 0.1))
    d.line("M1.5 4.5 Q1.5 1.5 4.5 1.5 L35.5 1.5 Q38.5 1.5 38.5 4.5 L38.5 35.5 Q38.5 38.5 35.5 "
           "38.5 L4.5 38.5 Q1.5 38.5 1.5 35.5 Z", OUTLINE, sw=1.3)
    d.flat(rect(9, 9, 22, 22, 3), darker(fill, 0.35), sw=1.0)
    if frame in (1, 2, 3):
        digit(d, frame, 20, 20, "#ffffff")
    else:
        d.flat(polygon(star_points(20, 20.5, 8.5, 3.8)), GOLD if frame == 0 else "#ffffff",
               sw=1.0)
        d.flat(circle(27, 12.5, 1.0) + circle(12.5, 27, 0.8), "#ffffff", sw=0)
    return d


PIPE = "#4cb860"


def flute_segment(frame):
    """Pipe segments: 0 the first under the mouth, 2 the rest (tinted darker by the game)."""
    d = Doc(57.5, 40)
    d.blob(rect(4, -1, 49.5, 42), PIPE, darker(PIPE, 0.3), off=(3.5, 0), sw=1.3,
           hl=rect(9, -1, 4, 42))
    if frame == 0:
        d.line("M4 6 L53.5 6", darker(PIPE, 0.4), sw=0.9)
    d.flat(circle(47, 20, 1.2), darker(PIPE, 0.45), sw=0)
    return d


def flute_interior():
    d = Doc(57.5, 40)
    d.flat(rect(0, 0, 57.5, 40), "#1d3a26", sw=0)
    d.flat(rect(0, 0, 12, 40), "#16301f", sw=0)
    d.flat(rect(45, 0, 12.5, 40), "#264a30", sw=0)
    return d


def flute_mouth():
    d = Doc(57.5, 20)
    d.blob(rect(1, 1.5, 55.5, 17, 3), PIPE, darker(PIPE, 0.3), off=(3, 1.5), sw=1.3,
           hl=rect(5, 3.5, 4, 12, 1.5))
    d.flat(rect(6, 4.5, 45.5, 4, 2), darker(PIPE, 0.55), sw=0)
    return d


def geyser_back(frame):
    """Opaque water tiles: frame = phase (0, 4, 8, 12) + variant; they repeat vertically and
    the streaks move up a quarter tile per phase."""
    phase, variant = frame // 4, frame % 4
    d = Doc(40, 40)
    d.add('<rect x="0" y="0" width="40" height="40" fill="%s"/>' % WATER)
    d.add('<rect x="0" y="0" width="7" height="40" fill="%s"/>' % darker(WATER, 0.18))
    d.add('<rect x="33" y="0" width="7" height="40" fill="%s"/>' % darker(WATER, 0.18))
    d.add('<rect x="14" y="0" width="8" height="40" fill="%s"/>' % lighter(WATER, 0.18))
    shift = -10.0 * phase
    for k in range(3):
        x = 9 + ((variant * 7 + k * 11) % 22)
        for rep in (-40, 0, 40):
            y = (k * 14 + variant * 5 + shift) % 40 + rep
            d.add('<path d="M%s %s Q%s %s %s %s" fill="none" stroke="#ffffff" stroke-opacity="0.7" '
                  'stroke-width="1.6" stroke-linecap="round"/>'
                  % (n(x), n(y + 8), n(x + 2), n(y + 4), n(x), n(y)))
            d.add('<circle cx="%s" cy="%s" r="1.3" fill="#ffffff" fill-opacity="0.55"/>'
                  % (n((x + 12) % 30 + 5), n(y + 12)))
    return d


def geyser_top(frame):
    d = Doc(40, 20)
    bumps = [(6, 13, 6), (15, 9, 7), (25, 10, 7), (34, 13, 6)]
    shape = "".join(circle(x, y - (1.5 if (i + frame) % 3 == 0 else 0), r)
                    for i, (x, y, r) in enumerate(bumps)) + rect(0, 12, 40, 8.5)
    d.blob(shape, "#f2fbff", "#bfe4f6", off=(1, 1.2), sw=1.0)
    for i in range(3):
        x = 8 + ((i * 13 + frame * 5) % 26)
        d.flat(circle(x, 4 + (i + frame) % 2 * 2, 1.4), "#ffffff", sw=0.8)
    return d


def geyser_source(frame):
    """0 intact, 1 to 3 growing cracks, 4 to 7 the burst stone with water pushing out."""
    d = Doc(60, 40)
    stone = "#9c928a"
    if frame < 4:
        d.blob(path("M3 39 Q4 22 16 15 Q30 6 44 14 Q57 21 57 39 Z"), stone, darker(stone, 0.3),
               off=(2, 2.5), sw=1.3, hl=ellipse(22, 17, 6, 2.5, -20))
        d.flat(ellipse(40, 30, 3, 2) + ellipse(15, 32, 2, 1.4), darker(stone, 0.2), sw=0)
        cracks = ["", "M30 10 L28 18 L32 22",
                  "M30 10 L28 18 L32 22 L29 30 M28 18 L22 22",
                  "M30 10 L28 18 L32 22 L29 30 L33 38 M28 18 L22 22 L18 30 M32 22 L40 24 L45 30"]
        if cracks[frame]:
            d.line(cracks[frame], OUTLINE, sw=1.5)
    else:
        k = frame - 4
        wob = [0, 1.0, 0, -1.0][k]
        d.blob(path("M3 39 Q4 26 13 21 L20 26 L18 39 Z"), stone, darker(stone, 0.3),
               off=(1.5, 2), sw=1.3)
        d.blob(path("M57 39 Q56 26 47 21 L40 26 L42 39 Z"), stone, darker(stone, 0.3),
               off=(1.5, 2), sw=1.3)
        d.blob(path("M20 39 Q%s 14 30 %s Q%s 14 40 39 Z" % (n(22 + wob), n(8 - abs(wob)),
                                                            n(38 - wob))),
               WATER, darker(WATER, 0.2), off=(1.5, 0), sw=1.1)
        for i in range(3):
            d.flat(circle(24 + i * 6, 16 + ((i + k) % 3) * 5, 1.2), "#ffffff", sw=0)
    return d


def button():
    d = Doc(40, 16)
    d.blob(ellipse(20, 8.5, 11, 6.5), "#ef4d4d", darker("#ef4d4d", 0.3), off=(1, 1.5), sw=1.2,
           hl=ellipse(16, 6, 4, 1.6))
    d.blob(rect(2, 10, 36, 5.5, 2), METAL, darker(METAL, 0.3), off=(1, 1), sw=1.2)
    return d


def gate():
    d = Doc(40, 40)
    d.blob(rect(1, 1, 38, 38, 2.5), METAL, darker(METAL, 0.3), off=(2, 2), sw=1.3,
           hl=rect(4, 4, 3, 32, 1.5))
    for x in (11, 20, 29):
        d.flat(rect(x - 1.8, 5, 3.6, 30, 1.8), darker(METAL, 0.18), sw=0)
    d.flat(rect(1, 1, 38, 5) + rect(1, 34, 38, 5), "#f3c03b", sw=0)
    for x in range(0, 40, 8):
        d.flat(polygon([(x + 1, 1), (x + 5, 1), (x + 1, 5)]) +
               polygon([(x + 1, 34), (x + 5, 34), (x + 1, 38)]), OUTLINE, sw=0, opacity=0.8)
    for x, y in ((4, 8.5), (36, 8.5), (4, 31.5), (36, 31.5)):
        d.flat(circle(x, y, 1.1), darker(METAL, 0.5), sw=0)
    d.line("M2.5 1 L37.5 1 Q39 1 39 2.5 L39 37.5 Q39 39 37.5 39 L2.5 39 Q1 39 1 37.5 L1 2.5 "
           "Q1 1 2.5 1 Z", OUTLINE, sw=1.3)
    return d


def puzzle_back():
    """A soft sunburst the piece turns on."""
    d = Doc(32, 32)
    g = d.radial(16, 16, 16, [(0, "#fff6c0", 0.95), (0.55, "#ffd84a", 0.55), (1, "#ffd84a", 0)])
    d.add('<circle cx="16" cy="16" r="16" fill="%s"/>' % g)
    rays = "".join(polygon([(16, 16), (16 + 16 * math.cos(math.radians(a - 7)),
                                       16 + 16 * math.sin(math.radians(a - 7))),
                            (16 + 16 * math.cos(math.radians(a + 7)),
                             16 + 16 * math.sin(math.radians(a + 7)))])
                   for a in range(0, 360, 45))
    d.flat(rays, "#ffffff", sw=0, opacity=0.45)
    return d


def jigsaw(cx, cy, s):
    """A jigsaw piece of side 2s around a centre, with a knob on top and right."""
    a = s
    k = s * 0.45
    return path("M%s %s L%s %s A%s %s 0 1 1 %s %s L%s %s L%s %s A%s %s 0 1 1 %s %s L%s %s "
                "L%s %s Z" % (
                    n(cx - a), n(cy - a), n(cx - k * 0.8), n(cy - a), n(k), n(k), n(cx + k * 0.8),
                    n(cy - a), n(cx + a), n(cy - a), n(cx + a), n(cy - k * 0.8), n(k), n(k),
                    n(cx + a), n(cy + k * 0.8), n(cx + a), n(cy + a), n(cx - a), n(cy + a)))


def puzzle_front():
    d = Doc(32, 32)
    d.blob(jigsaw(15, 17, 6.5), GOLD, darker(GOLD, 0.3), off=(1, 1.2), sw=1.1,
           hl=ellipse(12, 14, 2.2, 1.2, -30))
    return d


def write(w):
    w.save("tlm_objs/tlm_objs_door_back_e0000.svg", door_back())
    for k in range(7):
        w.save("tlm_objs/tlm_objs_door_front_e%04d.svg" % k, door_front(k))
    for k in range(2):
        w.save("tlm_objs/tlm_objs_wood_e%04d.svg" % k, plank(k))
    w.save("tlm_objs/tlm_objs_box_e0000.svg", box())
    for k in range(5):
        w.save("tlm_objs/tlm_objs_magic_box_e%04d.svg" % k, magic_box(k))
    w.save("tlm_objs/tlm_objs_flute_e0000.svg", flute_segment(0))
    w.save("tlm_objs/tlm_objs_flute_e0001.svg", flute_interior())
    w.save("tlm_objs/tlm_objs_flute_e0002.svg", flute_segment(2))
    w.save("tlm_objs/tlm_objs_flute_e0003.svg", flute_mouth())
    for k in range(16):
        w.save("tlm_objs/tlm_objs_geyser_back_e%04d.svg" % k, geyser_back(k))
    for k in range(3):
        w.save("tlm_objs/tlm_objs_geyser_top_e%04d.svg" % k, geyser_top(k))
    for k in range(8):
        w.save("tlm_objs/tlm_objs_geysersource_e%04d.svg" % k, geyser_source(k))
    w.save("tlm_objs/tlm_objs_button_e0000.svg", button())
    w.save("tlm_objs/tlm_objs_gate_e0000.svg", gate())
    w.save("tlm_objs/tlm_objs_puzzle_back_e0000.svg", puzzle_back())
    w.save("tlm_objs/tlm_objs_puzzle_front_e0000.svg", puzzle_front())
