#!/usr/bin/env python3
"""Writes the level drawings of world 1 (tlm_l1_*.svg) from the compact descriptions in
world1.py. Run it from anywhere; it rewrites the SVGs next to this file:

    python3 assets/levels/make_levels.py [tlm_l1_05 ...]
    python3 assets/levels/make_levels.py --check   # fails when a drawing differs from its description

Each description gives the ground outline as a list of points (document units, y down, the page
480 by 320), the objects as rectangles by their bottom-left corner, and the decorations by their
bottom centre. The drawings are plain Inkscape documents: a `physics:` layer with the ground
path and the objects, and a `gfx:` layer with the decoration images of the style's sheet, so a
designer can open one, move things and save it again (absolute paths, repeated commands)."""

import os
import sys
from xml.sax.saxutils import quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import world1  # noqa: E402

WIDTH = 480
HEIGHT = 320

# Sizes of the objects in document units (40 make a metre).
HERO = (24, 28)
CHICKEN = (24, 24)
DOOR = (40, 60)
PIECE = (16, 16)

# Decoration frames of each style's sheet and their drawn sizes.
DECO_SIZES = {
    "tree": (64, 96),
    "bush": (64, 40),
    "grass": (48, 24),
    "light": (128, 128),
    "rope": (8, 64),
}


def fmt(value):
    text = ("%.2f" % value).rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def path_data(points):
    head = "M %s,%s" % (fmt(points[0][0]), fmt(points[0][1]))
    rest = " ".join("L %s,%s" % (fmt(x), fmt(y)) for x, y in points[1:])
    return head + " " + rest + " z"


class Writer:
    def __init__(self):
        self.physics = []
        self.gfx = []
        self.counts = {}

    def next_id(self, kind):
        self.counts[kind] = self.counts.get(kind, 0) + 1
        return "%s-%d" % (kind, self.counts[kind])

    def rect(self, kind, x, y, w, h, gd=None, physics=None):
        attrs = 'id="%s" x="%s" y="%s" width="%s" height="%s"' % (
            self.next_id(kind), fmt(x), fmt(y), fmt(w), fmt(h))
        if gd:
            attrs += " gd=%s" % quoteattr(gd)
        if physics:
            attrs += " physics=%s" % quoteattr(physics)
        self.physics.append("    <rect %s/>" % attrs)

    def ground(self, points, delta=None):
        gd = "obj=Ground" + (",set=delta:%d" % delta if delta else "")
        self.physics.append('    <path id="%s" d="%s" gd="%s"/>' % (
            self.next_id("ground"), path_data(points), gd))

    def image(self, frame, cx, bottom, w, h):
        self.gfx.append(
            '    <image id="%s" xlink:href="%s" x="%s" y="%s" width="%s" height="%s"/>' % (
                self.next_id("deco"), frame, fmt(cx - w / 2.0), fmt(bottom - h), fmt(w), fmt(h)))


def build(level):
    w = Writer()
    width = level.get("width", WIDTH)
    for outline in level["ground"]:
        w.ground(outline)
    # Invisible walls at both edges keep everything on the page.
    w.rect("left-border", -40, -200, 40, HEIGHT + 200, "obj=Borderblocker")
    w.rect("right-border", width, -200, 40, HEIGHT + 200, "obj=Borderblocker")
    for kind, args in level["objects"]:
        place(w, kind, args)
    for frame, cx, bottom, *scale in level.get("deco", []):
        base = frame.split("_")[2]
        dw, dh = DECO_SIZES[base]
        s = scale[0] if scale else 1.0
        w.image(frame, cx, bottom, dw * s, dh * s)
    config = "style=%d" % level.get("style", 0)
    if level.get("tuto") is not None:
        config += ",tuto=%d" % level["tuto"]
    lines = [
        '<?xml version="1.0" encoding="UTF-8" standalone="no"?>',
        "<!-- %s -->" % level["teaches"],
        '<!-- Written by make_levels.py from world1.py; edit the description there, or edit this'
        ' drawing in Inkscape and carry the change back. -->',
        '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"'
        ' xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape"'
        ' xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd"'
        ' width="%d" height="%d" viewBox="0 0 %d %d" game_config="%s">' % (
            width, HEIGHT, width, HEIGHT, config),
        '  <sodipodi:namedview id="view" inkscape:document-units="px"/>',
        '  <g id="layer-gfx" inkscape:label="gfx:decorations" inkscape:groupmode="layer">',
    ]
    lines += w.gfx
    lines.append("  </g>")
    lines.append('  <g id="layer-physics" inkscape:label="physics:level" inkscape:groupmode="layer">')
    lines += w.physics
    lines.append("  </g>")
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def place(w, kind, a):
    """Objects by their bottom-left corner (x, bottom) unless stated."""
    if kind == "hero":
        x, bottom = a
        w.rect("hero", x, bottom - HERO[1], HERO[0], HERO[1], "obj=Tolmo")
    elif kind == "chicken":
        x, bottom = a[0], a[1]
        gd = "obj=Chicken" + (",set=facingLeft:1" if len(a) > 2 and a[2] else "")
        w.rect("chicken", x, bottom - CHICKEN[1], CHICKEN[0], CHICKEN[1], gd)
    elif kind == "door":
        x, bottom = a
        w.rect("door", x, bottom - DOOR[1], DOOR[0], DOOR[1], "obj=Door")
    elif kind == "piece":
        cx, cy = a
        w.rect("piece", cx - PIECE[0] / 2.0, cy - PIECE[1] / 2.0, PIECE[0], PIECE[1], "obj=Puzzle")
    elif kind in ("box", "magicbox"):
        x, bottom, size = a
        w.rect(kind, x, bottom - size, size, size, "obj=" + ("Box" if kind == "box" else "Magicbox"))
    elif kind == "wood":
        x, bottom, ww, hh = a
        w.rect("plank", x, bottom - hh, ww, hh, "obj=Wood")
    elif kind in ("rusher", "tolmoblocker"):
        x, y, ww, hh = a
        w.rect(kind, x, y, ww, hh, "obj=" + ("Rusher" if kind == "rusher" else "Tolmoblocker"))
    elif kind == "button":
        x, bottom, ww, target = a
        w.rect("button", x, bottom - 8, ww, 8, "obj=Button,set=target:%d" % target)
    elif kind == "gate":
        x, y, ww, hh, number, tx, ty = a
        w.rect("gate", x, y, ww, hh, "obj=Gate,set=number:%d;tX:%s;tY:%s" % (number, fmt(tx), fmt(ty)))
    elif kind == "flute":
        x, y, ww, hh, params = a
        w.rect("flute", x, y, ww, hh, "obj=Flute,set=" + params)
    elif kind == "geyser":
        x, y, ww, hh = a
        w.rect("geyser", x, y, ww, hh, "obj=Geyser")
    elif kind == "stone":
        x, bottom, ww, hh = a
        w.rect("stone", x, bottom - hh, ww, hh, "obj=Geysersource")
    elif kind == "block":
        x, y, ww, hh = a
        w.rect("rock", x, y, ww, hh)
    else:
        raise SystemExit("unknown object kind %s" % kind)


def write_levels(levels, argv, note=None):
    """Writes the drawings of `levels` (name, description) next to this file, or only those named
    in argv; with --check in argv, writes nothing and fails (status 1) naming every drawing that
    differs from what its description gives. `note` replaces the comment saying where a drawing
    comes from."""
    check = "--check" in argv
    names = [a for a in argv if a != "--check"]
    stale = []
    for name, level in levels:
        if names and name not in names:
            continue
        text = build(level)
        if note:
            text = text.replace("Written by make_levels.py from world1.py", note)
        path = os.path.join(HERE, name + ".svg")
        if check:
            try:
                with open(path) as old:
                    same = old.read() == text
            except OSError:
                same = False
            if not same:
                stale.append(name + ".svg")
            continue
        with open(path, "w") as out:
            out.write(text)
        print("wrote", name + ".svg")
    if stale:
        print("differs from its description (run %s): %s" % (
            os.path.basename(sys.argv[0]), " ".join(stale)))
        return 1
    return 0


def main():
    return write_levels(world1.LEVELS, sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
