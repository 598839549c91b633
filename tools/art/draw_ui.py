"""The interface: buttons and their icons, level grid, stars, logo, win and game-over pictures,
world buttons, achievements, tutorials, dialog box parts, splash logos, player help and the
particle pictures. Letters are drawn as strokes, so no font is needed and the output never
depends on the fonts of the machine."""

import json
import math
import os

import draw_characters as ch
import draw_levels as lv
import draw_objects as ob
from svgkit import (OUTLINE, Doc, capsule, circle, darker, ellipse, lighter, mix, n, path,
                    polygon, rect, star_points)

WHITE = "#ffffff"
GOLD = "#ffc93a"
BTN = {"green": "#4cc26a", "red": "#ef5350", "orange": "#ffa33a", "blue": "#4aa8ee",
       "purple": "#9c76e0", "teal": "#36b8a8", "grey": "#9aa3ad", "pink": "#f06ba8",
       "navy": "#4a6fd6"}

# Letter strokes in a box 1 wide and 1 high (top-left origin).
LETTERS = {
    "T": [[(0, 0), (1, 0)], [(0.5, 0), (0.5, 1)]],
    "L": [[(0.1, 0), (0.1, 1), (0.9, 1)]],
    "M": [[(0, 1), (0, 0), (0.5, 0.55), (1, 0), (1, 1)]],
    "V": [[(0, 0), (0.5, 1), (1, 0)]],
    "I": [[(0.5, 0), (0.5, 1)]],
    "X": [[(0, 0), (1, 1)], [(1, 0), (0, 1)]],
}


def letters(d, word, x, y, size, colour=WHITE, width=None, spacing=0.32, outline=OUTLINE):
    """Strokes a word of the letters above plus O, D and Q, `size` high, from (x, y)."""
    width = width or size * 0.26
    paths = []
    cx = x
    for c in word:
        w = size * (0.95 if c in "OQDM" else (0.2 if c == "I" else 0.8))
        if c in "OQ":
            paths.append("M%s %s A%s %s 0 1 1 %s %s A%s %s 0 1 1 %s %s" % (
                n(cx), n(y + size / 2), n(w / 2), n(size / 2), n(cx + w), n(y + size / 2),
                n(w / 2), n(size / 2), n(cx), n(y + size / 2)))
            if c == "Q":
                paths.append("M%s %s L%s %s" % (n(cx + w * 0.6), n(y + size * 0.7),
                                                n(cx + w * 1.05), n(y + size * 1.08)))
        elif c == "D":
            paths.append("M%s %s L%s %s L%s %s Q%s %s %s %s Q%s %s %s %s Z" % (
                n(cx), n(y), n(cx), n(y + size), n(cx + w * 0.4), n(y + size), n(cx + w),
                n(y + size), n(cx + w), n(y + size / 2), n(cx + w), n(y), n(cx + w * 0.4), n(y)))
        else:
            for stroke in LETTERS[c]:
                paths.append("M" + " L".join("%s %s" % (n(cx + px * w), n(y + py * size))
                                             for px, py in stroke))
        cx += w + size * spacing
    joined = " ".join(paths)
    d.line(joined, outline, sw=width + size * 0.16)
    d.line(joined, colour, sw=width)
    return cx - size * spacing - x


def word_width(word, size, spacing=0.32):
    w = sum(size * (0.95 if c in "OQDM" else (0.2 if c == "I" else 0.8)) for c in word)
    return w + size * spacing * (len(word) - 1)


def round_button(size, colour, margin=2.0):
    d = Doc(size, size)
    c = size / 2.0
    r = c - margin
    d.blob(circle(c, c, r), colour, darker(colour, 0.28), off=(size * 0.03, size * 0.05),
           sw=size * 0.035, hl=ellipse(c - r * 0.35, c - r * 0.45, r * 0.42, r * 0.22, -30))
    return d


def square_button(size, colour):
    d = Doc(size, size)
    d.blob(rect(2, 2, size - 4, size - 4, size * 0.22), colour, darker(colour, 0.28),
           off=(size * 0.03, size * 0.05), sw=size * 0.035,
           hl=ellipse(size * 0.32, size * 0.22, size * 0.2, size * 0.08, -15))
    return d


def icon(d, shape, sw):
    """A white icon with the outline."""
    d.flat(shape, WHITE, sw=sw)


def icon_line(d, p, width, sw):
    d.line(p, OUTLINE, sw=width + 2 * sw)
    d.line(p, WHITE, sw=width)


def arrow_circle(d, c, r, width, sw):
    """A circular arrow turning clockwise, its head near the top."""
    a0, a1 = math.radians(-30), math.radians(-120 + 360)
    p0 = (c + r * math.cos(a0), c + r * math.sin(a0))
    p1 = (c + r * math.cos(a1), c + r * math.sin(a1))
    icon_line(d, "M%s %s A%s %s 0 1 1 %s %s" % (n(p0[0]), n(p0[1]), n(r), n(r), n(p1[0]),
                                                 n(p1[1])), width, sw)
    t = (math.cos(a1 + math.pi / 2), math.sin(a1 + math.pi / 2))
    nrm = (math.cos(a1), math.sin(a1))
    h = r * 0.6
    head = [(p1[0] + t[0] * h, p1[1] + t[1] * h),
            (p1[0] + nrm[0] * h - t[0] * 0.15 * h, p1[1] + nrm[1] * h - t[1] * 0.15 * h),
            (p1[0] - nrm[0] * h - t[0] * 0.15 * h, p1[1] - nrm[1] * h - t[1] * 0.15 * h)]
    icon(d, polygon(head), sw)


def gear(c, r, teeth=8):
    pts_ = []
    for i in range(teeth * 4):
        a = math.radians(i * 360.0 / (teeth * 4))
        rr = r if (i % 4) in (0, 1) else r * 0.74
        pts_.append((c[0] + rr * math.cos(a), c[1] + rr * math.sin(a)))
    return polygon(pts_)


def cloud_icon(cx, cy, s):
    return (ellipse(cx, cy + 2 * s, 9 * s, 4.5 * s) + circle(cx - 4 * s, cy, 4 * s) +
            circle(cx + 2 * s, cy - 2 * s, 5.2 * s))


def speaker(cx, cy, s):
    return polygon([(cx - 7 * s, cy - 3 * s), (cx - 3 * s, cy - 3 * s), (cx + 2 * s, cy - 8 * s),
                    (cx + 2 * s, cy + 8 * s), (cx - 3 * s, cy + 3 * s), (cx - 7 * s, cy + 3 * s)])


# Buttons that carry a word under their icon (the pause panel's play, retry and exit): taller
# than the square buttons, the icon in the upper part (kind: centre in points from the top,
# scale of the 40-point icon) and a band for one or two lines of the word below it, which the HUD
# fits into LABEL_BAND (x, y from the bottom, width, height).
LABELLED_BUTTONS = {"play": (15.0, 0.62), "retry": (15.0, 0.62), "exit": (15.0, 0.62)}
LABELLED_SIZE = (46, 54)
LABEL_BAND = (4, 4, 38, 23)
# The end screens' big buttons stand 5 points past the screen's corner: their disc keeps clear of
# the edges.
CORNER_BUTTONS = ("retry_big", "next_big")
CORNER_MARGIN = 7.0


def button_icon(kind, size):
    """The icon of a button named by its kind, drawn into a fresh button picture."""
    colours = {"ach": "orange", "back": "orange", "cancel": "red", "ok": "green",
               "cloud_off": "grey", "cloud_on": "blue", "sound_off": "grey", "sound_on": "blue",
               "twitter": "blue", "facebook": "navy", "replay_intro_video": "purple",
               "params": "teal", "googleplayservices": "green", "pause": "orange",
               "play": "green", "retry": "orange", "exit": "red", "help": "purple",
               "player_help": "pink", "retry_big": "orange", "next_big": "green"}
    square = kind in ("pause", "play", "retry", "exit", "help", "player_help")
    colour = BTN[colours[kind]]
    if kind in LABELLED_BUTTONS:
        w, h = LABELLED_SIZE
        d = Doc(w, h)
        d.blob(rect(2, 2, w - 4, h - 4, 9), colour, darker(colour, 0.28), off=(1.2, 2.0),
               sw=1.4, hl=ellipse(w * 0.32, 8, w * 0.2, 3, -15))
    elif square:
        d = square_button(size, colour)
    elif kind in CORNER_BUTTONS:
        d = round_button(size, colour, CORNER_MARGIN)
    else:
        d = round_button(size, colour)
    c = size / 2.0
    s = size / 40.0
    sw = 1.1 * s
    if kind in LABELLED_BUTTONS:
        # The game writes the button's word across its lower part: the icon keeps to the top.
        y, scale = LABELLED_BUTTONS[kind]
        d.group("translate(%s %s) scale(%s) translate(%s %s)" % (
            n(LABELLED_SIZE[0] / 2.0), n(y), n(scale), n(-c), n(-c)))
    elif kind in CORNER_BUTTONS:
        d.group("translate(%s %s) scale(%s) translate(%s %s)" % (
            n(c), n(c), n((c - CORNER_MARGIN) / (c - 2)), n(-c), n(-c)))
    if kind == "ach":
        icon(d, path("M%s %s L%s %s Q%s %s %s %s Q%s %s %s %s Z" % (
            n(c - 8 * s), n(c - 9 * s), n(c + 8 * s), n(c - 9 * s), n(c + 8 * s), n(c + 3 * s),
            n(c), n(c + 4 * s), n(c - 8 * s), n(c + 3 * s), n(c - 8 * s), n(c - 9 * s))) +
             rect(c - 1.8 * s, c + 3 * s, 3.6 * s, 4 * s) + rect(c - 6 * s, c + 7 * s, 12 * s, 3 * s, 1 * s),
             sw)
        icon_line(d, "M%s %s Q%s %s %s %s M%s %s Q%s %s %s %s" % (
            n(c - 8 * s), n(c - 6 * s), n(c - 13 * s), n(c - 5 * s), n(c - 7.5 * s), n(c + 0.5 * s),
            n(c + 8 * s), n(c - 6 * s), n(c + 13 * s), n(c - 5 * s), n(c + 7.5 * s), n(c + 0.5 * s)),
            1.8 * s, sw)
    elif kind in ("back", "next_big"):
        k = -1 if kind == "back" else 1
        icon(d, polygon([(c + k * 10 * s, c), (c + k * 1 * s, c - 9 * s), (c + k * 1 * s, c - 4 * s),
                         (c - k * 9 * s, c - 4 * s), (c - k * 9 * s, c + 4 * s),
                         (c + k * 1 * s, c + 4 * s), (c + k * 1 * s, c + 9 * s)]), sw)
    elif kind == "cancel":
        icon_line(d, "M%s %s L%s %s M%s %s L%s %s" % (
            n(c - 7 * s), n(c - 7 * s), n(c + 7 * s), n(c + 7 * s), n(c + 7 * s), n(c - 7 * s),
            n(c - 7 * s), n(c + 7 * s)), 4.5 * s, sw)
    elif kind == "ok":
        icon_line(d, "M%s %s L%s %s L%s %s" % (n(c - 8 * s), n(c + 0.5 * s), n(c - 2.5 * s),
                                                n(c + 6 * s), n(c + 8.5 * s), n(c - 6 * s)),
                  4.5 * s, sw)
    elif kind.startswith("cloud"):
        icon(d, cloud_icon(c, c, s), sw)
        if kind == "cloud_off":
            icon_line(d, "M%s %s L%s %s" % (n(c - 10 * s), n(c + 10 * s), n(c + 10 * s),
                                            n(c - 10 * s)), 2.5 * s, sw)
        else:
            icon_line(d, "M%s %s L%s %s L%s %s" % (n(c - 3.5 * s), n(c + 2 * s), n(c - 0.5 * s),
                                                    n(c + 5 * s), n(c + 4.5 * s), n(c - 1 * s)),
                      1.6 * s, 0.3 * s)
    elif kind.startswith("sound"):
        icon(d, speaker(c - 2 * s, c, s), sw)
        if kind == "sound_on":
            icon_line(d, "M%s %s Q%s %s %s %s M%s %s Q%s %s %s %s" % (
                n(c + 3.5 * s), n(c - 4 * s), n(c + 7 * s), n(c), n(c + 3.5 * s), n(c + 4 * s),
                n(c + 6.5 * s), n(c - 8 * s), n(c + 12 * s), n(c), n(c + 6.5 * s), n(c + 8 * s)),
                1.8 * s, sw)
        else:
            icon_line(d, "M%s %s L%s %s M%s %s L%s %s" % (
                n(c + 4 * s), n(c - 4 * s), n(c + 11 * s), n(c + 4 * s), n(c + 11 * s),
                n(c - 4 * s), n(c + 4 * s), n(c + 4 * s)), 2.2 * s, sw)
    elif kind == "twitter":
        # A little songbird.
        icon(d, ellipse(c - 1 * s, c + 1.5 * s, 8 * s, 6 * s, -15) + circle(c + 5 * s, c - 4 * s, 4.2 * s) +
             polygon([(c - 8 * s, c + 1 * s), (c - 13 * s, c - 4 * s), (c - 6 * s, c - 2 * s)]), sw)
        d.flat(polygon([(c + 8.5 * s, c - 5 * s), (c + 12.5 * s, c - 3.5 * s), (c + 8.5 * s, c - 2.5 * s)]),
               GOLD, sw=0.7 * s)
        d.flat(circle(c + 5.5 * s, c - 4.8 * s, 1 * s), OUTLINE, sw=0)
    elif kind == "facebook":
        icon_line(d, "M%s %s L%s %s Q%s %s %s %s L%s %s M%s %s L%s %s" % (
            n(c - 1 * s), n(c + 10 * s), n(c - 1 * s), n(c - 4 * s), n(c - 1 * s), n(c - 9 * s),
            n(c + 5 * s), n(c - 9 * s), n(c + 6 * s), n(c - 9 * s), n(c - 6 * s), n(c - 1 * s),
            n(c + 5 * s), n(c - 1 * s)), 3.6 * s, sw)
    elif kind == "replay_intro_video":
        icon(d, rect(c - 10 * s, c - 7 * s, 20 * s, 14 * s, 2.5 * s), sw)
        d.flat(polygon([(c - 3 * s, c - 4.5 * s), (c + 5 * s, c), (c - 3 * s, c + 4.5 * s)]),
               BTN["purple"], sw=0)
    elif kind == "params":
        icon(d, gear((c, c), 10 * s), sw)
        d.flat(circle(c, c, 3.6 * s), BTN["teal"], sw=sw)
    elif kind == "googleplayservices":
        icon(d, rect(c - 12 * s, c - 6 * s, 24 * s, 12 * s, 6 * s), sw)
        d.flat(rect(c - 8.5 * s, c - 1 * s, 6 * s, 2 * s) + rect(c - 6.5 * s, c - 3 * s, 2 * s, 6 * s),
               BTN["green"], sw=0)
        d.flat(circle(c + 5 * s, c - 1.5 * s, 1.4 * s) + circle(c + 8 * s, c + 1.5 * s, 1.4 * s),
               BTN["red"], sw=0)
    elif kind == "pause":
        icon(d, rect(c - 6.5 * s, c - 8 * s, 4.5 * s, 16 * s, 1.5 * s) +
             rect(c + 2 * s, c - 8 * s, 4.5 * s, 16 * s, 1.5 * s), sw)
    elif kind == "play":
        icon(d, polygon([(c - 5 * s, c - 9 * s), (c + 9 * s, c), (c - 5 * s, c + 9 * s)]), sw)
    elif kind in ("retry", "retry_big"):
        arrow_circle(d, c, 8 * s, 3.6 * s, sw)
    elif kind == "exit":
        icon(d, rect(c - 9 * s, c - 9 * s, 11 * s, 18 * s, 1.5 * s), sw)
        d.flat(rect(c - 7 * s, c - 7 * s, 7 * s, 14 * s, 1 * s), darker(BTN["red"], 0.4), sw=0)
        icon(d, polygon([(c + 10 * s, c), (c + 4 * s, c - 6 * s), (c + 4 * s, c - 2.5 * s),
                         (c - 2 * s, c - 2.5 * s), (c - 2 * s, c + 2.5 * s), (c + 4 * s, c + 2.5 * s),
                         (c + 4 * s, c + 6 * s)]), sw)
    elif kind == "help":
        icon_line(d, "M%s %s Q%s %s %s %s Q%s %s %s %s L%s %s" % (
            n(c - 5 * s), n(c - 4 * s), n(c - 5 * s), n(c - 9.5 * s), n(c), n(c - 9.5 * s),
            n(c + 6 * s), n(c - 9 * s), n(c + 4 * s), n(c - 3 * s), n(c), n(c + 2.5 * s)), 3.6 * s, sw)
        icon(d, circle(c, c + 7.5 * s, 2.3 * s), sw)
    elif kind == "player_help":
        # A wing: the help gives the chickens wings.
        icon(d, path("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
            n(c - 9 * s), n(c + 6 * s), n(c - 8 * s), n(c - 8 * s), n(c + 10 * s), n(c - 9 * s),
            n(c + 6 * s), n(c - 4 * s), n(c + 8 * s), n(c - 2 * s), n(c + 3 * s), n(c + 2 * s),
            n(c + 5 * s), n(c + 4 * s), n(c - 2 * s), n(c + 7 * s), n(c - 9 * s), n(c + 6 * s))), sw)
    if kind in LABELLED_BUTTONS or kind in CORNER_BUTTONS:
        d.end()
    return d


def exclam():
    d = Doc(12, 16)
    d.blob(ellipse(6, 8, 5.2, 7.2), BTN["red"], darker(BTN["red"], 0.3), off=(0.6, 0.8), sw=0.9)
    d.line("M6 3.6 L6 9", WHITE, sw=2.2)
    d.flat(circle(6, 12.2, 1.2), WHITE, sw=0)
    return d


def level_tile(locked):
    """The level grid tile. The game tints it: black for a normal level, a colour per bonus
    quarter. A tint multiplies the colours, so under black only the alpha draws: the tile is
    white, its parts told apart by their opacity (a solid rim, a dense body, a lighter gloss).
    The lock variant, the locked levels' tile, the level badge's shadow and the bonus badge, is a
    fainter tile with a soft edge and no rim."""
    d = Doc(44, 40)
    shape = rect(2.5, 2.5, 39, 35, 8)
    if locked:
        fid = d.new_id("f")
        d.defs.append('<filter id="%s" x="-0.1" y="-0.1" width="1.2" height="1.2">'
                      '<feGaussianBlur stdDeviation="0.9"/></filter>' % fid)
        d.add('<g fill="#ffffff" fill-opacity="0.55" filter="url(#%s)">%s</g>' % (fid, shape))
        return d
    d.add('<g fill="#ffffff" fill-opacity="0.8">%s</g>' % shape)
    # The gloss: the upper part lets more of the backdrop through.
    cid = d.new_id("c")
    d.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, rect(4.5, 4.5, 35, 31, 6.5)))
    d.add('<g clip-path="url(#%s)" fill="#ffffff" fill-opacity="0.12">%s</g>'
          % (cid, ellipse(22, 4, 26, 11)))
    d.add('<g fill="none" stroke="#ffffff" stroke-width="2">%s</g>' % shape)
    return d


def padlock(cx, cy, s):
    d_body = rect(cx - 6 * s, cy - 1 * s, 12 * s, 9 * s, 2 * s)
    shackle = "M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s" % (
        n(cx - 4 * s), n(cy), n(cx - 4 * s), n(cy - 3 * s), n(4 * s), n(4 * s), n(cx + 4 * s),
        n(cy - 3 * s), n(cx + 4 * s), n(cy))
    return d_body, shackle


def lock_picture():
    d = Doc(16, 20)
    body, shackle = padlock(8, 10.5, 1.0)
    d.line(shackle, OUTLINE, sw=3.6)
    d.line(shackle, "#c8ced8", sw=1.8)
    d.blob(body, GOLD, darker(GOLD, 0.3), off=(0.6, 0.8), sw=1.0)
    d.flat(circle(8, 13.4, 1.2), OUTLINE, sw=0)
    return d


def star_row(count):
    """The stars of a level tile, drawn over the tile and centred on it: the frame is the tile's
    width and 8 points taller, and the stars sit on the tile's lower edge, under its numeral."""
    d = Doc(44, 48)
    for i in range(3):
        cx = 8.5 + i * 13.5
        shape = polygon(star_points(cx, 41.6, 6.3, 2.9))
        if i < count:
            d.blob(shape, GOLD, darker(GOLD, 0.25), off=(0.4, 0.6), sw=0.8)
        else:
            d.flat(shape, "#7d7488", sw=0.8)
    return d


def big_star(full):
    d = Doc(48, 48)
    shape = polygon(star_points(24, 25.5, 21.5, 10.5))
    if full:
        d.blob(shape, GOLD, "#e89a1c", off=(1.6, 2.4), sw=1.6, hl=ellipse(18, 17, 4.5, 2.5, -30))
    else:
        d.blob(shape, "#b8b0c4", "#948aa3", off=(1.6, 2.4), sw=1.6)
    return d


def puzzle_icon():
    """The win screen's piece count icon. The screen centres it just under the middle star, so
    the piece sits low in its frame and its knob clears the star's lower points."""
    d = Doc(40, 40)
    d.blob(ob.jigsaw(18, 27, 11), GOLD, darker(GOLD, 0.3), off=(1.2, 1.6), sw=1.4,
           hl=ellipse(13, 22, 3.5, 1.8, -30))
    return d


def selection_ring():
    d = Doc(72, 72)
    c, r = 36.0, 32.0
    shape = ""
    for k in range(8):
        a0 = math.radians(k * 45 + 6)
        a1 = math.radians(k * 45 + 34)
        shape += "M%s %s A%s %s 0 0 1 %s %s " % (n(c + r * math.cos(a0)), n(c + r * math.sin(a0)),
                                                  n(r), n(r), n(c + r * math.cos(a1)),
                                                  n(c + r * math.sin(a1)))
    d.line(shape, OUTLINE, sw=6.0, opacity=0.6)
    d.line(shape, "#fff6b0", sw=3.4)
    return d


def logo_eyes(frame):
    d = Doc(60, 20)
    for x in (18.5, 41.5):
        if frame == 0:
            d.flat(ellipse(x, 10, 8.4, 8.6), WHITE, sw=1.4)
            d.flat(ellipse(x + 1.2, 11, 4.6, 5.2), OUTLINE, sw=0)
            d.flat(circle(x - 0.4, 8.8, 1.6), WHITE, sw=0)
        else:
            d.line("M%s 10 Q%s 16 %s 10" % (n(x - 7.5), n(x), n(x + 7.5)), sw=2.2)
    return d


def logo():
    """The title logo: the hero's face; the blinking eyes are another sprite at its centre."""
    d = Doc(200, 120)
    d.line("M100 16 Q98 9 101 5", OUTLINE, sw=4)
    d.line("M100 16 Q98 9 101 5", "#6fb543", sw=2)
    d.blob(ellipse(90, 7, 9, 4.2, 20), "#7ccc4a", darker("#7ccc4a"), off=(1, 1.2), sw=1.6)
    d.blob(ellipse(111, 6, 9, 4.2, -25), "#7ccc4a", darker("#7ccc4a"), off=(1, 1.2), sw=1.6)
    d.blob(ellipse(100, 62, 66, 48), ch.TOLMO, ch.TOLMO_SHADE, off=(5, 6), sw=2.4,
           hl=ellipse(70, 34, 16, 8, -25))
    d.flat(ellipse(66, 74, 8, 4.5) + ellipse(134, 74, 8, 4.5), "#ff9cc2", sw=0, opacity=0.8)
    d.line("M88 77 Q100 85 112 77", sw=2.4)
    # The name on a ribbon.
    d.blob(path("M14 92 Q100 80 186 92 L180 116 Q100 106 20 116 Z"), "#ffb43a", "#e68a1c",
           off=(1.5, 2.5), sw=2.0)
    size = 17
    w = word_width("TOLMO", size, 0.3)
    letters(d, "TOLMO", 100 - w / 2, 91, size, WHITE, width=4.4, spacing=0.3)
    return d


def win_tolmo():
    d = Doc(100, 100)
    k = 100 / 56.0 * 0.95
    t = "translate(%s %s) scale(%s)" % (n(50 - 28 * k), n(52 - 30 * k), n(k))
    d.embed(ch.tolmo_legs(3), t)
    d.embed(ch.tolmo_arm(6), t)
    d.embed(ch.tolmo_arm(6), "translate(100 0) scale(-1 1) " + t)
    d.embed(ch.tolmo_body(), t)
    d.embed(ch.tolmo_mouth(1), t)
    happy = Doc(56, 56)
    for x in (22.3, 33.7):
        happy.line("M%s 22 Q%s 16.5 %s 22" % (n(x - 3.8), n(x), n(x + 3.8)), sw=1.6)
    d.embed(happy, t)
    d.embed(ch.tolmo_top(5), t)
    return d


def win_chicken(k):
    d = Doc(72, 72)
    s = 72 / 40.0
    flip = "translate(72 0) scale(-1 1) " if k == 1 else ""
    t = flip + "scale(%s)" % n(s)
    d.embed(ch.chicken_legs(2 if k == 0 else 6), t)
    d.embed(ch.chicken_body("door"), t)
    d.embed(ch.chicken_arms(3), t)
    return d


GAMEOVER_LIFT = 8.0


def gameover_tolmo():
    """The sad hero without its face: mouth, eyes and tear are sprites at the same centre."""
    d = Doc(120, 120)
    k = 120 / 56.0
    # Raised by GAMEOVER_LIFT in its frame, like its face's sprites: the screen stands the frame
    # on its lower edge, and the feet keep clear of it.
    t = "translate(%s %s) scale(%s)" % (n(60 - 28 * k), n(60 - GAMEOVER_LIFT - 26 * k), n(k))
    d.embed(ch.tolmo_legs(0), t)
    d.embed(ch.tolmo_arm(0), t)
    d.embed(ch.tolmo_arm(0), "translate(120 0) scale(-1 1) " + t)
    d.embed(ch.tolmo_body(), t)
    droop = Doc(56, 56)
    droop.group("rotate(60 28 11.2)")
    droop.embed(ch.tolmo_top(7))
    droop.end()
    d.embed(droop, t)
    return d


def gameover_mouth():
    d = Doc(120, 120)
    d.group("translate(0 %s)" % n(-GAMEOVER_LIFT))
    d.flat(path("M48 80 Q60 68 72 80 Q60 75 48 80 Z"), "#5b1f2e", sw=1.8)
    d.end()
    return d


def gameover_tear():
    d = Doc(120, 120)
    d.group("translate(0 %s)" % n(-GAMEOVER_LIFT))
    d.blob(path("M44 56 Q40 62 40 65 A4 4 0 0 0 48 65 Q48 62 44 56 Z"), "#8fd6ff", "#5cb6ea",
           off=(0.5, 0.6), sw=1.2, hl=circle(42.6, 64, 1))
    d.end()
    return d


def gameover_eye(frame):
    d = Doc(120, 120)
    lid = 0.0 if frame == 0 else 1.2
    d.group("translate(0 %s)" % n(-GAMEOVER_LIFT))
    for x in (47.8, 72.2):
        d.flat(ellipse(x, 49, 8, 8.6), WHITE, sw=2.2)
        d.flat(ellipse(x, 52 + lid * 0.5, 4.2, 4.6), OUTLINE, sw=0)
        d.flat(circle(x - 1.4, 50.5 + lid * 0.5, 1.3), WHITE, sw=0)
        # Heavy sad lids and brows.
        d.flat(path("M%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" % (
            n(x - 8.6), n(47 + lid), n(x), n(39), n(x + 8.6), n(47 + lid), n(x + 8.6), n(40),
            n(x), n(36), n(x - 8.6), n(40))), ch.TOLMO_SHADE, sw=0)
        d.line("M%s %s Q%s %s %s %s" % (n(x - 8.2), n(46.5 + lid), n(x), n(41 + lid), n(x + 8.2),
                                          n(46.5 + lid)), sw=2.2)
    # Sad brows: their inner ends raised.
    d.line("M40 39 L54 34 M80 39 L66 34", sw=2.6)
    d.end()
    return d


NUMERALS = ["I", "II", "III", "IV"]


def world_button(number):
    d = Doc(88, 88)
    frame = rect(3, 3, 82, 82, 16)
    cid = d.new_id("c")
    d.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, frame))
    d.flat(frame, "#000000", sw=2.0)
    d.add('<g clip-path="url(#%s)">' % cid)
    if number <= 4:
        style = number - 1
        s = lv.STYLES[style]
        g = d.linear(0, 0, 0, 88, [(0, s["sky"][0]), (1, s["sky"][2])])
        d.add('<rect x="0" y="0" width="88" height="88" fill="%s"/>' % g)
        d.flat(lv.cloud_shape(62, 22, 0.45), s["cloud"], sw=0)
        d.blob(path("M-4 92 L-4 62 Q20 46 46 58 Q70 68 92 54 L92 92 Z"), s["grass"],
               darker(s["grass"], 0.2), off=(0, -3), sw=1.4)
        deco = {0: ch.chicken_body("normal"), 1: lv.bush(2), 2: lv.bush(5), 3: lv.tree(2)}[style]
        if style == 0:
            d.embed(ch.chicken_legs(0), "translate(8 34) scale(0.8)")
            d.embed(deco, "translate(8 34) scale(0.8)")
            d.embed(ch.chicken_arms(0), "translate(8 34) scale(0.8)")
        elif style == 3:
            d.embed(deco, "translate(52 20) scale(0.5)")
        else:
            d.embed(deco, "translate(44 38) scale(0.6)")
        d.add("</g>")
        d.line(path_of_rect(3, 3, 82, 82, 16), sw=2.0)
        w = word_width(NUMERALS[number - 1], 20, 0.3)
        letters(d, NUMERALS[number - 1], 44 - w / 2, 60, 20, WHITE, width=5, spacing=0.3)
    else:
        d.add('<rect x="0" y="0" width="88" height="88" fill="%s"/>' %
              ("#8d93a3" if number == 98 else "#6f6a86"))
        d.add("</g>")
        d.line(path_of_rect(3, 3, 82, 82, 16), sw=2.0)
        if number == 98:
            body, shackle = padlock(44, 46, 2.6)
            d.line(shackle, OUTLINE, sw=9)
            d.line(shackle, "#d0d5de", sw=5)
            d.blob(body, GOLD, darker(GOLD, 0.3), off=(1.5, 2), sw=2)
            d.flat(circle(44, 54, 2.6), OUTLINE, sw=0)
        else:
            icon_line(d, "M33 32 Q33 20 44 20 Q56 20 55 31 Q54 38 44 42 L44 50", 8, 2)
            d.flat(circle(44, 63, 4.8), WHITE, sw=2)
    return d


def path_of_rect(x, y, w, h, r):
    return ("M%s %s L%s %s Q%s %s %s %s L%s %s Q%s %s %s %s L%s %s Q%s %s %s %s L%s %s Q%s %s %s "
            "%s Z" % (n(x + r), n(y), n(x + w - r), n(y), n(x + w), n(y), n(x + w), n(y + r),
                      n(x + w), n(y + h - r), n(x + w), n(y + h), n(x + w - r), n(y + h),
                      n(x + r), n(y + h), n(x), n(y + h), n(x), n(y + h - r), n(x), n(y + r),
                      n(x), n(y), n(x + r), n(y)))


ACH_RIMS = ["#ffb43a", "#4cc26a", "#4aa8ee", "#9c76e0", "#ef5350", "#36b8a8", "#f06ba8",
            "#ffb43a", "#4cc26a", "#4aa8ee", "#9c76e0", "#ef5350", "#36b8a8", "#f06ba8"]


# The achievement pop-up's frame is as far from the window's sides as its picture is wide (less
# the frame's 10-point border): the picture's frame is wider than the medal, so that the pop-up
# keeps clear of the 45-point buttons in the top corners (the end screens' exit and bonus badge).
ACH_FRAME = (60, 52)
ACH_MEDAL = 52


def achievement(k):
    d = Doc(*ACH_FRAME)
    d.embed(achievement_medal(k), "translate(%s 0)" % n((ACH_FRAME[0] - ACH_MEDAL) / 2.0))
    return d


def achievement_medal(k):
    d = Doc(ACH_MEDAL, ACH_MEDAL)
    rim = ACH_RIMS[k]
    d.flat(polygon([(16, 34), (10, 50), (18, 46), (22, 51), (26, 38)]) +
           polygon([(36, 34), (42, 50), (34, 46), (30, 51), (26, 38)]), darker(rim, 0.1), sw=1.2)
    d.blob(circle(26, 23, 20), rim, darker(rim, 0.3), off=(1.5, 2), sw=1.5)
    d.blob(circle(26, 23, 15), "#fff4dc", "#ecd9b2", off=(1, 1.5), sw=1.2)
    emblem = Doc(40, 40)
    t = "translate(6 3) scale(1)"
    if k == 0:  # first chicken saved
        emblem.embed(ch.chicken_body("door"))
        d.embed(emblem, "translate(8 4) scale(0.9)")
    elif k == 1:  # a door
        d.embed(ob.door_back(), "translate(17 9) scale(0.38)")
        d.embed(ob.door_front(3), "translate(17 9) scale(0.38)")
    elif k == 2:  # a star
        d.flat(polygon(star_points(26, 24, 10, 4.6)), GOLD, sw=1.2)
    elif k == 3:  # three stars
        for cx, cy in ((18, 26), (26, 19), (34, 26)):
            d.flat(polygon(star_points(cx, cy, 5.5, 2.5)), GOLD, sw=1.0)
    elif k == 4:  # a puzzle piece
        d.flat(ob.jigsaw(25, 24, 6.5), GOLD, sw=1.2)
    elif k == 5:  # crates
        d.embed(ob.box(), "translate(16 13) scale(0.5)")
    elif k == 6:  # the magic box
        d.embed(ob.magic_box(0), "translate(16 13) scale(0.5)")
    elif k == 7:  # the geyser
        d.flat(path("M26 12 Q33 22 33 27 A7 7 0 0 1 19 27 Q19 22 26 12 Z"), ob.WATER, sw=1.2)
    elif k == 8:  # flutes
        d.embed(ob.flute_mouth(), "translate(15 14) scale(0.38)")
        d.embed(ob.flute_segment(0), "translate(15 21.5) scale(0.38)")
    elif k == 9:  # wings: help
        d.flat(path("M16 30 Q17 15 36 14 Q32 20 34 22 Q29 25 31 27 Q24 31 16 30 Z"), WHITE,
               sw=1.2)
    elif k == 10:  # a whole world
        d.flat(circle(26, 23, 9), "#7ccc4a", sw=1.2)
        d.flat(path("M19 20 Q24 16 28 20 Q31 24 35 21") + circle(24, 27, 2.4), "#4aa8ee", sw=0)
    elif k == 11:  # the hero
        emblem = Doc(56, 56)
        emblem.embed(ch.tolmo_body())
        emblem.embed(ch.tolmo_eyes(0))
        emblem.embed(ch.tolmo_mouth(0))
        d.embed(emblem, "translate(9 5) scale(0.6)")
    elif k == 12:  # a heart: levels won without losing one chicken
        d.flat(path("M26 33 Q14 25 17 18 Q21 12 26 18 Q31 12 35 18 Q38 25 26 33 Z"), "#ef5350",
               sw=1.2)
    else:  # a crown
        d.flat(polygon([(16, 30), (16, 17), (21, 23), (26, 14), (31, 23), (36, 17), (36, 30)]),
               GOLD, sw=1.2)
    del t
    return d


def hand(d, x, y, s=1.0):
    """A pointing hand, fingertip at (x, y)."""
    d.blob(capsule(x, y + 1 * s, x, y + 9 * s, 2.2 * s) + ellipse(x + 2 * s, y + 13 * s, 5.5 * s, 5 * s),
           "#ffd7b0", "#e8b088", off=(0.5, 0.7), sw=1.1 * s)


TUTORIALS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets",
                         "levels", "tutorials.json")


def tutorial_numbers():
    """The tutorial pictures to draw: one per entry of the table the level lab also reads."""
    with open(TUTORIALS, encoding="utf-8") as f:
        return [t["number"] for t in json.load(f)["tutorials"]]


def tutorial(k):
    d = Doc(240, 160)
    # Daytime, as in world 1, whose levels introduce these ideas.
    s = lv.STYLES[0]
    g = d.linear(0, 0, 0, 160, [(0, s["sky"][0]), (1, s["sky"][2])])
    d.blob(rect(3, 3, 234, 154, 14), "#fff8e8", "#efe3c8", off=(2, 3), sw=2)
    cid = d.new_id("c")
    d.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, rect(9, 9, 222, 142, 10)))
    d.add('<g clip-path="url(#%s)">' % cid)
    d.add('<rect x="9" y="9" width="222" height="142" fill="%s"/>' % g)
    d.add('<rect x="9" y="118" width="222" height="40" fill="%s"/>' % s["soil"])
    d.add('<rect x="9" y="114" width="222" height="8" fill="%s"/>' % s["grass"])
    d.add('<rect x="9" y="113" width="222" height="1.5" fill="%s"/>' % OUTLINE)

    def tolmo_at(x, y, scale=1.0, eyes=0, mouth=0, legs=0, arm=0):
        t = "translate(%s %s) scale(%s)" % (n(x - 28 * scale), n(y - 56 * scale), n(scale))
        d.embed(ch.tolmo_legs(legs), t)
        d.embed(ch.tolmo_arm(arm), t)
        d.embed(ch.tolmo_arm(0), "translate(%s 0) scale(-1 1) %s" % (n(2 * x), t))
        d.embed(ch.tolmo_body(), t)
        d.embed(ch.tolmo_mouth(mouth), t)
        d.embed(ch.tolmo_eyes(eyes), t)
        d.embed(ch.tolmo_top(3), t)

    def chicken_at(x, y, scale=1.0, legs=0, arms=0, body="normal", flip=False):
        f = "translate(%s 0) scale(-1 1) " % n(2 * x) if flip else ""
        t = f + "translate(%s %s) scale(%s)" % (n(x - 20 * scale), n(y - 39 * scale), n(scale))
        d.embed(ch.chicken_legs(legs), t)
        d.embed(ch.chicken_body(body), t)
        d.embed(ch.chicken_arms(arms), t)

    def arrow(x0, x1, y):
        icon_line(d, "M%s %s L%s %s" % (n(x0), n(y), n(x1), n(y)), 4, 1.4)
        k_ = 1 if x1 > x0 else -1
        icon(d, polygon([(x1 + k_ * 8, y), (x1, y - 6), (x1, y + 6)]), 1.4)

    if k == 0:  # drag the hero left and right
        tolmo_at(120, 116, 1.3, eyes=2, mouth=1, legs=4)
        arrow(88, 56, 60)
        arrow(152, 184, 60)
        hand(d, 136, 84, 1.3)
    elif k == 1:  # lead the chickens into the door
        d.embed(ob.door_back(), "translate(178 50)")
        d.embed(ob.door_front(5), "translate(178 50)")
        for i, x in enumerate((40, 76, 112)):
            chicken_at(x, 115, 1.1, legs=(i * 3) % 8)
        arrow(132, 164, 70)
    elif k == 2:  # tap a chicken to make it run
        chicken_at(84, 115, 1.5, legs=3)
        hand(d, 92, 62, 1.3)
        d.line("M78 50 L72 42 M92 46 L92 36 M106 50 L112 42", WHITE, sw=3)
        d.line("M78 50 L72 42 M92 46 L92 36 M106 50 L112 42", OUTLINE, sw=1.2)
        # ... and off it runs.
        d.line("M40 80 L24 80 M44 94 L30 94", WHITE, sw=3)
        d.line("M40 80 L24 80 M44 94 L30 94", OUTLINE, sw=1.2)
        arrow(150, 196, 86)
    elif k == 3:  # the magic box floats when the hero touches it
        d.embed(ob.magic_box(3), "translate(114 40) scale(1.1)")
        tolmo_at(88, 116, 1.1, arm=6)
        icon_line(d, "M136 34 L136 20", 4, 1.4)
        icon(d, polygon([(136, 12), (130, 20), (142, 20)]), 1.4)
        d.line("M112 92 L104 100 M114 100 L110 108", WHITE, sw=3)
        d.line("M112 92 L104 100 M114 100 L110 108", OUTLINE, sw=1.2)
    elif k == 4:  # rub the hero over the stone to wake the geyser
        d.embed(ob.geyser_source(2), "translate(90 76) scale(1.0)")
        tolmo_at(62, 116, 1.0, eyes=2, legs=5)
        arrow(150, 180, 60)
        arrow(90, 60, 60)
    else:  # collect the puzzle pieces
        d.embed(ob.puzzle_back(), "translate(124 26) scale(1.6)")
        d.embed(ob.puzzle_front(), "translate(124 26) scale(1.6)")
        tolmo_at(80, 116, 1.1, mouth=1, arm=5)
    d.add("</g>")
    d.line(path_of_rect(9, 9, 222, 142, 10), sw=1.6)
    return d


def dialog_button(yes):
    d = Doc(48, 32)
    colour = BTN["green"] if yes else BTN["red"]
    d.blob(rect(2, 2, 44, 28, 9), colour, darker(colour, 0.28), off=(1.2, 2), sw=1.4,
           hl=ellipse(14, 8, 7, 2.2, -5))
    if yes:
        icon_line(d, "M17 16.5 L22 21.5 L31 11", 3.6, 1.1)
    else:
        icon_line(d, "M18.5 10.5 L29.5 21.5 M29.5 10.5 L18.5 21.5", 3.6, 1.1)
    return d


def scale9():
    d = Doc(24, 24)
    d.blob(rect(1, 1, 22, 22, 9), "#fff8e8", "#efe3c8", off=(0, 0), sw=1.2)
    return d


def line_picture():
    d = Doc(44, 3)
    g = d.linear(0, 0, 44, 0, [(0, WHITE, 0), (0.5, WHITE, 0.9), (1, WHITE, 0)])
    d.add('<rect x="0" y="0.5" width="44" height="2" rx="1" fill="%s"/>' % g)
    return d


def screen_corner():
    """Rounds a corner of the screen: the game puts one in each corner, turned."""
    d = Doc(24, 24)
    d.flat(path("M0 0 L14 0 A14 14 0 0 0 0 14 Z"), "#000000", sw=0)
    return d


def splash_vmd():
    d = Doc(320, 160)
    d.blob(rect(20, 22, 280, 116, 30), "#2e3a7a", "#222c5e", off=(3, 4), sw=3,
           hl=ellipse(80, 40, 40, 8, -5))
    d.flat(polygon(star_points(62, 80, 26, 11)), GOLD, sw=2.4)
    size = 50
    letters(d, "VMD", 104, 55, size, WHITE, width=11, spacing=0.28)
    return d


def splash_tq():
    d = Doc(240, 120)
    d.blob(circle(62, 60, 44), "#ef5350", "#c73b3b", off=(3, 4), sw=3,
           hl=ellipse(48, 36, 14, 6, -30))
    letters(d, "T", 40, 40, 40, WHITE, width=10)
    d.blob(circle(170, 60, 44), "#4aa8ee", "#2f86cc", off=(3, 4), sw=3,
           hl=ellipse(156, 36, 14, 6, -30))
    letters(d, "Q", 148, 40, 40, WHITE, width=10)
    return d


def player_help():
    """Help: the chickens grow wings and fly to the door."""
    d = Doc(400, 300)
    s = lv.STYLES[0]
    d.blob(rect(4, 4, 392, 292, 24), "#fff8e8", "#efe3c8", off=(3, 4), sw=3)
    cid = d.new_id("c")
    d.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, rect(14, 14, 372, 272, 16)))
    d.add('<g clip-path="url(#%s)">' % cid)
    g = d.linear(0, 0, 0, 300, [(0, s["sky"][0]), (1, s["sky"][2])])
    d.add('<rect x="0" y="0" width="400" height="300" fill="%s"/>' % g)
    d.flat(lv.cloud_shape(90, 70, 1.0) + lv.cloud_shape(300, 50, 0.7), WHITE, sw=0)
    d.add('<rect x="0" y="236" width="400" height="70" fill="%s"/>' % s["soil"])
    d.add('<rect x="0" y="230" width="400" height="10" fill="%s"/>' % s["grass"])
    d.add('<rect x="0" y="229" width="400" height="2" fill="%s"/>' % OUTLINE)
    d.embed(ob.door_back(), "translate(300 102) scale(2)")
    d.embed(ob.door_front(6), "translate(300 102) scale(2)")
    for i, (x, y, a) in enumerate(((70, 190, -25), (140, 150, -18), (210, 120, -10))):
        t = "translate(%s %s) rotate(%s) scale(1.8) translate(-20 -20)" % (n(x), n(y), n(a))
        d.embed(ch.chicken_legs(8), t)
        d.embed(ch.chicken_body("normal"), t)
        d.embed(ch.chicken_arms(3 + i), t)
    d.line("M40 220 Q120 170 170 165 Q240 150 290 160", WHITE, sw=3, opacity=0.8)
    d.add("</g>")
    d.line(path_of_rect(14, 14, 372, 272, 16), sw=2)
    # The help button itself, top left, so the picture says which button it is.
    d.embed(button_icon("player_help", 40), "translate(22 22) scale(1.2)")
    return d


def particle(kind):
    """Particle pictures are light grey or white: the emitters colour them."""
    size = 8 if kind == "sweat" else 16
    d = Doc(size, size)
    if kind == "zzz":
        d.line("M4 4 L12 4 L4 12 L12 12", "#5a6a8a", sw=3.4)
        d.line("M4 4 L12 4 L4 12 L12 12", WHITE, sw=1.9)
    elif kind == "sweat":
        d.flat(path("M4 0.6 Q7.2 4.2 7.2 5.2 A3.2 3.2 0 0 1 0.8 5.2 Q0.8 4.2 4 0.6 Z"), WHITE,
               sw=0)
    elif kind == "firefly":
        g = d.radial(8, 8, 8, [(0, WHITE, 1), (0.3, WHITE, 0.8), (1, WHITE, 0)])
        d.add('<circle cx="8" cy="8" r="8" fill="%s"/>' % g)
    elif kind == "box_explosion":
        d.flat(polygon([(2, 6), (12, 2.5), (14.5, 6.5), (4, 11)]), "#f4e8d8", sw=0.9,
               outline="#6a4a2a")
        d.line("M4.5 7.6 L12 4.8", "#c8b49a", sw=0.7)
    elif kind == "splash":
        d.flat(path("M8 1.5 Q13.5 8 13.5 10 A5.5 5.5 0 0 1 2.5 10 Q2.5 8 8 1.5 Z"), WHITE,
               sw=0, opacity=0.95)
        d.flat(ellipse(6.2, 9.6, 1.3, 2), "#dff2ff", sw=0)
    elif kind == "rocks":
        d.flat(polygon([(3, 6), (7, 2.5), (12.5, 4), (14, 10), (9, 14), (3.5, 12)]), "#e8e4e0",
               sw=1.0, outline="#5a524c")
        d.flat(polygon([(7, 5), (11, 5.5), (8, 8)]), WHITE, sw=0, opacity=0.6)
    else:  # geyser_source: a bubble
        d.flat(circle(8, 8, 6.2), WHITE, sw=0, opacity=0.25)
        d.line("M8 1.8 A6.2 6.2 0 1 1 7.99 1.8", WHITE, sw=1.4)
        d.flat(circle(5.8, 5.6, 1.4), WHITE, sw=0)
    return d


def write(w):
    big = {"ach", "back", "cancel", "ok", "googleplayservices"}
    for kind in ("ach", "back", "cancel", "ok", "cloud_off", "cloud_on", "sound_off", "sound_on",
                 "twitter", "facebook", "replay_intro_video", "params", "googleplayservices",
                 "pause", "play", "retry", "exit", "help", "player_help"):
        w.save("tlm_ui/tlm_ui_btn_%s.svg" % kind, button_icon(kind, 48 if kind in big else 40))
    w.save("tlm_ui/tlm_ui_btn_retry_big.svg", button_icon("retry_big", 64))
    w.save("tlm_ui/tlm_ui_btn_next_big.svg", button_icon("next_big", 64))
    w.save("tlm_ui/tlm_ui_btn_exclam.svg", exclam())
    w.save("tlm_ui/tlm_ui_btn_lvl_back.svg", level_tile(False))
    w.save("tlm_ui/tlm_ui_btn_lvl_back_lock.svg", level_tile(True))
    w.save("tlm_ui/tlm_ui_btn_lvl_lock.svg", lock_picture())
    for k in range(4):
        w.save("tlm_ui/tlm_ui_btn_lvl_stars_e%04d.svg" % k, star_row(k))
    w.save("tlm_ui/tlm_ui_line.svg", line_picture())
    w.save("tlm_ui/tlm_ui_screen_corner.svg", screen_corner())
    w.save("tlm_ui/tlm_ui_star_00.svg", big_star(False))
    w.save("tlm_ui/tlm_ui_star_01.svg", big_star(True))
    w.save("tlm_ui/tlm_ui_puzzle.svg", puzzle_icon())
    w.save("tlm_ui/tlm_ui_tolmo_selection_e0000.svg", selection_ring())
    for k in range(2):
        w.save("tlm_ui/tlm_ui_pic_logo_eyes_e%04d.svg" % k, logo_eyes(k))
    w.save("tlm_ui/tlm_ui_pic_win_tolmo_00.svg", win_tolmo())
    w.save("tlm_ui/tlm_ui_pic_win_chicken_00.svg", win_chicken(0))
    w.save("tlm_ui/tlm_ui_pic_win_chicken_01.svg", win_chicken(1))
    w.save("tlm_ui/tlm_ui_pic_gameover_tolmo_00.svg", gameover_tolmo())
    w.save("tlm_ui/tlm_ui_pic_gameover_tolmo_mouth_00.svg", gameover_mouth())
    w.save("tlm_ui/tlm_ui_pic_gameover_tolmo_tear_00.svg", gameover_tear())
    for k in range(2):
        w.save("tlm_ui/tlm_ui_pic_gameover_tolmo_eye_sad_%02d.svg" % k, gameover_eye(k))
    for k in (1, 2, 3, 4, 98, 99):
        w.save("tlm_ui_worlds/tlm_ui_btn_w_e%04d.svg" % k, world_button(k))
    for k in range(14):
        w.save("tlm_ach/%04d.svg" % k, achievement(k))
    for k in tutorial_numbers():
        w.save("tlm_tuto/tlm_tuto_%02d.svg" % k, tutorial(k))
    w.save("tqdb/tqdb_y.svg", dialog_button(True))
    w.save("tqdb/tqdb_n.svg", dialog_button(False))
    w.save("tqs9.svg", scale9())
    w.save("tlm_ui_pic_logo_back.svg", logo())
    w.save("tlm_ui_pic_player_help.svg", player_help())
    w.save("vmd_splashscreen.svg", splash_vmd())
    w.save("tq_splashscreen.svg", splash_tq())
    for kind in ("zzz", "sweat", "firefly", "box_explosion", "splash", "rocks", "geyser_source"):
        w.save("tlm_em_%s.svg" % kind, particle(kind))
