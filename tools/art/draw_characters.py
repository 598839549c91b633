"""The chickens (tlm_ais) and the hero (tlm_tolmo): every frame a child sprite shows.

All frames of one character share one frame size and centre, so the legs, body and arms line
up when the game stacks them at the same point. The chickens face right; the game flips them.
"""

import math

from svgkit import (OUTLINE, Doc, capsule, circle, darker, ellipse, lighter, n, path, polygon,
                    rotate)

# Chicken colours.
FEATHER = "#fffaf0"
FEATHER_SHADE = "#e3d5bf"
COMB = "#e8453c"
BEAK = "#f6a623"
LEG = "#f09a2a"
BLUSH = "#f7a3a0"

# Hero colours.
TOLMO = "#8f6ede"
TOLMO_SHADE = "#6a4cb8"
BELLY = "#c7b6f4"
FOOT = "#5a3d9e"


def chicken_body(kind):
    """kind: 'normal' (sleep-walking), 'door' (awake, happy) or 'dying'."""
    d = Doc(40, 40)
    # Comb behind the head.
    d.flat(circle(24.6, 6.8, 2.3) + circle(27.6, 5.6, 2.6) + circle(30.6, 7.2, 2.2), COMB, sw=1.1)
    # Tail feathers, body and head as one outline.
    shape = (ellipse(8.5, 14.5, 4.2, 2.2, -35) + ellipse(8.0, 18.0, 4.4, 2.2, -10) +
             ellipse(18.5, 21.5, 10.8, 9.2) + circle(27.2, 13.2, 6.6))
    if kind == "dying":
        # Ruffled: a few feathers stand out of the back.
        shape += ellipse(13.5, 11.8, 1.6, 3.4, -25) + ellipse(17.5, 11.2, 1.4, 3.0, 10)
    d.blob(shape, FEATHER, FEATHER_SHADE, off=(1.6, 2.0), sw=1.2,
           hl=ellipse(14.5, 16.0, 4.5, 2.4, -20))
    # Beak and wattle.
    d.flat(ellipse(32.6, 18.2, 1.4, 2.0), COMB, sw=0.9)
    if kind == "dying":
        d.flat(polygon([(32.4, 11.6), (37.4, 12.4), (33.0, 13.8)]), BEAK, sw=0.9)
        d.flat(polygon([(32.6, 14.4), (36.6, 16.2), (32.4, 16.4)]), BEAK, sw=0.9)
    else:
        d.flat(polygon([(32.4, 11.8), (37.6, 14.2), (32.4, 16.2)]), BEAK, sw=0.9)
        d.line("M32.8 14.1 L36.6 14.2", darker(BEAK, 0.35), sw=0.5)
    # Cheek and eye.
    d.flat(ellipse(27.0, 16.2, 1.9, 1.2), BLUSH, sw=0, opacity=0.8)
    if kind == "normal":
        d.line("M25.8 11.9 Q27.9 13.7 30.0 11.9", sw=1.0)
        d.line("M25.6 11.2 L25.0 10.6", sw=0.6)
    elif kind == "door":
        d.flat(ellipse(28.2, 11.8, 1.5, 1.9), OUTLINE, sw=0)
        d.flat(circle(28.7, 11.1, 0.55), "#ffffff", sw=0)
    else:
        d.line("M26.4 10.4 L29.4 13.4 M29.4 10.4 L26.4 13.4", sw=1.0)
    return d


def wing_shape(big):
    """A wing in its own coordinates: the shoulder at (0, 0), pointing left."""
    k = 1.45 if big else 1.0
    return (ellipse(-5.2 * k, 0, 6.2 * k, 3.6 * k) + ellipse(-10.0 * k, 1.6 * k, 2.6 * k, 1.5 * k, 20) +
            ellipse(-9.0 * k, -1.4 * k, 2.2 * k, 1.3 * k, -15))


def chicken_arms(frame):
    d = Doc(40, 40)
    shoulder = (21.0, 19.5)
    # (angle in degrees, clockwise from pointing left is upward; big wing)
    poses = {0: (-18, False), 1: (62, False), 2: (-48, False),
             3: (78, True), 4: (30, True), 5: (-22, True), 6: (14, True)}
    angle, big = poses[frame]
    d.group("translate(%s %s) rotate(%s)" % (n(shoulder[0]), n(shoulder[1]), n(angle)))
    d.blob(wing_shape(big), FEATHER, FEATHER_SHADE, off=(0.8, 1.2), sw=1.1,
           hl=ellipse(-5.0, -1.2, 3.0, 1.0))
    k = 1.45 if big else 1.0
    d.line("M%s %s Q%s %s %s %s" % (n(-3 * k), n(0.8 * k), n(-6 * k), n(1.8 * k), n(-9 * k), n(1.4 * k)),
           darker(FEATHER_SHADE, 0.2), sw=0.7)
    d.end()
    return d


def leg(d, hip, angle, lift=0.0, toes_up=False):
    """One chicken leg from the hip, `angle` degrees from straight down (positive: forward)."""
    length = 8.2 - lift
    a = math.radians(angle)
    foot = (hip[0] + math.sin(a) * length, hip[1] + math.cos(a) * length)
    toe_dir = -30 if toes_up else 0
    toes = []
    for t in (-28, 0, 26):
        b = math.radians(t + toe_dir + angle * 0.5)
        toes.append((foot[0] + math.cos(b) * 3.4, foot[1] + math.sin(b) * 3.4 * 0.55))
    back = (foot[0] - 1.6, foot[1] + 0.3)
    p = "M%s %s L%s %s" % (n(hip[0]), n(hip[1]), n(foot[0]), n(foot[1]))
    for t in toes:
        p += " M%s %s L%s %s" % (n(foot[0]), n(foot[1]), n(t[0]), n(t[1]))
    p += " M%s %s L%s %s" % (n(foot[0]), n(foot[1]), n(back[0]), n(back[1]))
    d.line(p, OUTLINE, sw=2.6)
    d.line(p, LEG, sw=1.3)


def chicken_legs(frame):
    d = Doc(40, 40)
    hips = [(16.8, 29.0), (21.6, 29.0)]
    if frame < 8:
        ph = 2 * math.pi * frame / 8.0
        swing = 30 * math.sin(ph)
        lift_a = max(0.0, math.cos(ph + math.pi / 2)) * 1.8
        lift_b = max(0.0, -math.cos(ph + math.pi / 2)) * 1.8
        # The leg behind first, a shade darker.
        leg(d, hips[0], -swing, lift_b)
        leg(d, hips[1], swing, lift_a)
    elif frame == 8:
        leg(d, hips[0], -55, 1.5, toes_up=True)
        leg(d, hips[1], 60, 1.5, toes_up=True)
    else:
        leg(d, hips[0], -20, 2.5, toes_up=True)
        leg(d, hips[1], 95, 0.5, toes_up=True)
    return d


# The hero -----------------------------------------------------------------------------------

HERO_CX, HERO_CY = 28.0, 26.0


def tolmo_body():
    d = Doc(56, 56)
    d.blob(ellipse(HERO_CX, HERO_CY, 17.0, 16.4), TOLMO, TOLMO_SHADE, off=(2.2, 2.8), sw=1.4,
           hl=ellipse(20.5, 16.5, 5.5, 3.2, -30))
    d.flat(ellipse(HERO_CX, 33.0, 10.5, 8.0), BELLY, sw=0, opacity=0.55)
    d.flat(ellipse(18.6, 29.6, 2.8, 1.7) + ellipse(37.4, 29.6, 2.8, 1.7), "#ff9cc2", sw=0,
           opacity=0.75)
    return d


def tolmo_legs(frame):
    d = Doc(56, 56)
    s = frame / 6.0
    for hip, sign, side in (((22.5, 38.5), 1, -1), ((33.5, 38.5), -1, 1)):
        angle = sign * 28 * s
        a = math.radians(angle)
        knee = 11.5 - 1.5 * s * (1 if sign > 0 else 0)
        foot = (hip[0] + math.sin(a) * knee, hip[1] + math.cos(a) * knee)
        d.blob(capsule(hip[0], hip[1], foot[0], foot[1], 3.0), TOLMO_SHADE,
               darker(TOLMO_SHADE, 0.2), off=(0.6, 0.6), sw=1.2)
        d.blob(ellipse(foot[0] + side * 2.2, foot[1] + 0.8, 5.0, 2.8, side * 6 - angle * 0.4),
               FOOT, darker(FOOT, 0.25), off=(0.6, 0.8), sw=1.2,
               hl=ellipse(foot[0] + side * 1.0, foot[1] - 0.4, 2.0, 0.8))
    return d


def tolmo_arm(frame):
    """Arm A, on the hero's left; arm B is the same picture flipped."""
    d = Doc(56, 56)
    shoulder = (14.5, 28.5)
    theta = math.radians(118 + (222 - 118) * frame / 6.0)
    hand = (shoulder[0] + math.cos(theta) * 11.5, shoulder[1] + math.sin(theta) * 11.5)
    d.blob(capsule(shoulder[0], shoulder[1], hand[0], hand[1], 2.7), TOLMO, TOLMO_SHADE,
           off=(0.6, 0.8), sw=1.2)
    d.blob(circle(hand[0], hand[1], 3.6), lighter(TOLMO, 0.25), TOLMO_SHADE, off=(0.8, 0.9),
           sw=1.2, hl=circle(hand[0] - 1.1, hand[1] - 1.1, 1.1))
    return d


def tolmo_eyes(frame):
    d = Doc(56, 56)
    eyes = [(22.3, 21.0), (33.7, 21.0)]
    if frame == 1:
        for x, y in eyes:
            d.line("M%s %s Q%s %s %s %s" % (n(x - 3.6), n(y + 0.6), n(x), n(y + 3.6), n(x + 3.6),
                                             n(y + 0.6)), sw=1.4)
        return d
    for x, y in eyes:
        d.flat(ellipse(x, y, 4.1, 5.0), "#ffffff", sw=1.2)
    if frame == 0:
        pupils = [(x + 0.6, y + 0.8) for x, y in eyes]
    else:
        pupils = [(x + 0.2, y - 1.8) for x, y in eyes]
    for px, py in pupils:
        d.flat(ellipse(px, py, 2.3, 2.7), OUTLINE, sw=0)
        d.flat(circle(px - 0.8, py - 1.0, 0.8), "#ffffff", sw=0)
    if frame == 2:
        # Raised brows: lifted and excited.
        d.line("M18.4 13.8 Q21.8 11.0 25.4 13.2", sw=1.4)
        d.line("M30.6 13.2 Q34.2 11.0 37.6 13.8", sw=1.4)
    return d


def tolmo_mouth(frame):
    d = Doc(56, 56)
    mouth_dark = "#5b1f2e"
    tongue = "#f07a8a"
    if frame == 0:
        d.line("M23.2 32.6 Q28 36.8 32.8 32.6", sw=1.4)
    elif frame == 1:
        d.flat(path("M22.6 31.8 Q28 31.0 33.4 31.8 Q32.8 38.6 28 38.6 Q23.2 38.6 22.6 31.8 Z"),
               mouth_dark, sw=1.2)
        d.flat(ellipse(28.0, 36.6, 3.2, 1.6), tongue, sw=0)
    elif frame == 2:
        d.flat(ellipse(28.0, 34.4, 2.4, 2.8), mouth_dark, sw=1.2)
    elif frame == 3:
        d.flat(path("M22.0 32.4 Q28 31.6 34.0 32.4 Q31.4 36.6 28 36.6 Q24.6 36.6 22.0 32.4 Z"),
               mouth_dark, sw=1.2)
        d.flat(path("M23.4 32.6 Q28 32.0 32.6 32.6 L32.0 33.8 Q28 33.4 24.0 33.8 Z"), "#ffffff",
               sw=0)
    else:
        d.flat(ellipse(28.0, 34.6, 3.4, 4.0), mouth_dark, sw=1.2)
        d.flat(ellipse(28.0, 37.0, 2.2, 1.2), tongue, sw=0)
    return d


def tolmo_top(frame):
    d = Doc(56, 56)
    tilt = -20 + 40 * frame / 7.0
    base = (28.0, 11.2)
    d.group("rotate(%s %s %s)" % (n(tilt), n(base[0]), n(base[1])))
    d.line("M28 11.2 Q27.2 6.5 28.4 3.6", OUTLINE, sw=2.6)
    d.line("M28 11.2 Q27.2 6.5 28.4 3.6", "#6fb543", sw=1.3)
    leaf = "#7ccc4a"
    d.blob(ellipse(23.8, 4.6, 4.4, 2.2, 20), leaf, darker(leaf), off=(0.5, 0.7), sw=1.0,
           hl=ellipse(23.0, 4.0, 2.0, 0.7, 20))
    d.blob(ellipse(32.6, 3.4, 4.4, 2.2, -25), leaf, darker(leaf), off=(0.5, 0.7), sw=1.0,
           hl=ellipse(32.0, 2.8, 2.0, 0.7, -25))
    d.end()
    return d


def tolmo_bubble():
    """The 'touch me' hint over the hero's shoulder, in the hero's own 56-point frame."""
    d = Doc(56, 56)
    d.blob(circle(45.5, 9.5, 8.2) + polygon([(38.0, 13.0), (36.2, 19.8), (42.8, 16.2)]),
           "#ffffff", "#dfe6f0", off=(1.0, 1.2), sw=1.2)
    # A finger pressing: the hint to touch the hero.
    d.blob(capsule(45.5, 13.4, 45.5, 6.2, 1.9) + ellipse(45.2, 14.4, 3.6, 2.6), "#ffd7b0",
           "#e8b088", off=(0.4, 0.5), sw=0.9)
    d.line("M41.0 4.4 L40.0 3.4 M45.5 2.6 L45.5 1.4 M50.0 4.4 L51.0 3.4", "#f0a020", sw=1.0)
    return d


# The game places every frame's centre on the body's centre. A chicken's body is about 20 x 22
# points and the hero's about 24 x 30 in the levels, so the drawings are fitted into their
# frames with the feet on the bottom of the body: a chicken's 11 points below the centre, the
# hero's 15.
CHICKEN_FIT = (0.85, -4.3)
HERO_FIT = (0.75, -3.75)


def fitted(doc, fit):
    k, dy = fit
    cx, cy = doc.w / 2.0, doc.h / 2.0
    out = Doc(doc.w, doc.h)
    out.embed(doc, "translate(%s %s) scale(%s) translate(%s %s)" % (n(cx), n(cy + dy), n(k),
                                                                   n(-cx), n(-cy)))
    return out


def write(w):
    _write(_Fitting(w))


class _Fitting:
    """Saves the frames of each character fitted to its body."""

    def __init__(self, writer):
        self.writer = writer

    def save(self, relative, doc):
        fit = CHICKEN_FIT if relative.startswith("tlm_ais/") else HERO_FIT
        self.writer.save(relative, fitted(doc, fit))


def _write(w):
    for k in range(10):
        w.save("tlm_ais/tlm_ais_chicken_legs_e%04d.svg" % k, chicken_legs(k))
    for k, kind in enumerate(("normal", "door", "dying")):
        w.save("tlm_ais/tlm_ais_chicken_body_e%04d.svg" % k, chicken_body(kind))
    for k in range(7):
        w.save("tlm_ais/tlm_ais_chicken_arms_e%04d.svg" % k, chicken_arms(k))
    for k in range(7):
        w.save("tlm_tolmo/tlm_tolmo_legs_e%04d.svg" % k, tolmo_legs(k))
        w.save("tlm_tolmo/tlm_tolmo_arm_e%04d.svg" % k, tolmo_arm(k))
    w.save("tlm_tolmo/tlm_tolmo_body_e0000.svg", tolmo_body())
    for k in range(5):
        w.save("tlm_tolmo/tlm_tolmo_mouth_e%04d.svg" % k, tolmo_mouth(k))
    for k in range(3):
        w.save("tlm_tolmo/tlm_tolmo_eyes_e%04d.svg" % k, tolmo_eyes(k))
    for k in range(8):
        w.save("tlm_tolmo/tlm_tolmo_top_e%04d.svg" % k, tolmo_top(k))
    w.save("tlm_tolmo/tlm_tolmo_bubble_e0000.svg", tolmo_bubble())
