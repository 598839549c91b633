"""The four level styles: sky, cloud strip, ground fill tile, ground border strip and the
decorations (lights, trees, bushes, grass, ropes).

Style 0 a spring meadow by day, 1 an autumn evening, 2 a night wood, 3 a winter hill. Tiles
that repeat draw every element once more a period away, so the edges meet exactly.
"""

import math

from svgkit import (OUTLINE, Doc, circle, darker, ellipse, lighter, mix, n, path, polygon, rect)

STYLES = [
    {"sky": ["#5fb6f0", "#a9dcfa", "#e6f6ff"], "cloud": "#ffffff", "grass": "#7ccc4a",
     "soil": "#a8744a", "pebble": "#8c5e3a", "leaf": "#5cb83a", "trunk": "#8a5a34",
     "bush": "#58b043", "berry": "#ff6f6f", "light": "#fff2b0", "rope": "#c9a066"},
    {"sky": ["#f08a5d", "#f9c37a", "#fde8b4"], "cloud": "#ffe1c8", "grass": "#d9a63a",
     "soil": "#9a5f3c", "pebble": "#7b4a2d", "leaf": "#e0803a", "trunk": "#7a4a2e",
     "bush": "#d86a35", "berry": "#ffd34a", "light": "#ffd59a", "rope": "#b88a56"},
    {"sky": ["#101b3d", "#23366e", "#3f5a96"], "cloud": "#5d6fa6", "grass": "#3f9c7a",
     "soil": "#3f3a5c", "pebble": "#2e2a46", "leaf": "#2f7f6a", "trunk": "#4a3a4e",
     "bush": "#2f8a72", "berry": "#c6ff6a", "light": "#c8ff8a", "rope": "#8a7a9a"},
    {"sky": ["#8fb4d8", "#c5dcef", "#f2f8fd"], "cloud": "#ffffff", "grass": "#f4fbff",
     "soil": "#8a8fa6", "pebble": "#6d7288", "leaf": "#3f8a6a", "trunk": "#6a4a3a",
     "bush": "#5a9a86", "berry": "#e8454a", "light": "#d8f0ff", "rope": "#a89a88"},
]


def sky(style):
    s = STYLES[style]
    d = Doc(64, 512)
    g = d.linear(0, 0, 0, 512, [(0, s["sky"][0]), (0.6, s["sky"][1]), (1, s["sky"][2])])
    d.add('<rect x="0" y="0" width="64" height="512" fill="%s"/>' % g)
    if style == 2:
        # Stars: the strip repeats across, so they stay inside it.
        for i, (x, y, r) in enumerate([(8, 30, 1.0), (40, 60, 0.8), (22, 110, 1.2), (55, 150, 0.7),
                                       (12, 190, 0.8), (33, 240, 1.0), (50, 20, 0.6),
                                       (28, 300, 0.7)]):
            d.add('<circle cx="%s" cy="%s" r="%s" fill="#ffffff" fill-opacity="%s"/>'
                  % (n(x), n(y), n(r), n(0.9 - 0.08 * i)))
    return d


def cloud_shape(cx, cy, s):
    return (ellipse(cx, cy, 26 * s, 11 * s) + circle(cx - 12 * s, cy - 6 * s, 11 * s) +
            circle(cx + 6 * s, cy - 10 * s, 14 * s) + circle(cx + 20 * s, cy - 3 * s, 9 * s))


def clouds(style):
    s = STYLES[style]
    d = Doc(256, 128)
    c = s["cloud"]
    for cx, cy, k in ((50, 50, 1.0), (160, 88, 0.8), (225, 36, 0.6)):
        for rep in (-256, 0, 256):
            if -60 < cx + rep < 316:
                d.blob(cloud_shape(cx + rep, cy, k), c, mix(c, s["sky"][0], 0.3), off=(0, -3 * k),
                       sw=0)
    return d


def scatter(count, seed, w, h):
    """Deterministic spots spread over a w x h tile."""
    out = []
    x = seed
    for i in range(count):
        x = (x * 1103515245 + 12345) % 2147483648
        a = x / 2147483648.0
        x = (x * 1103515245 + 12345) % 2147483648
        b = x / 2147483648.0
        x = (x * 1103515245 + 12345) % 2147483648
        c = x / 2147483648.0
        out.append((a * w, b * h, c))
    return out


def fill_tile(style):
    s = STYLES[style]
    d = Doc(64, 64)
    d.add('<rect x="0" y="0" width="64" height="64" fill="%s"/>' % s["soil"])
    # Soft bands of darker earth.
    for y in (10, 42):
        for rep in (-64, 0, 64):
            d.add('<path d="M-4 %s Q16 %s 32 %s T68 %s L68 %s Q48 %s 32 %s T-4 %s Z" fill="%s" '
                  'fill-opacity="0.2"/>' % (n(y + rep), n(y - 4 + rep), n(y + rep), n(y + rep),
                                             n(y + 8 + rep), n(y + 12 + rep), n(y + 8 + rep),
                                             n(y + 8 + rep), darker(s["soil"], 0.2)))
    for x, y, c in scatter(11, 7 + style, 64, 64):
        rx, ry = 2.0 + 2.5 * c, 1.4 + 1.5 * c
        for dx in (-64, 0, 64):
            for dy in (-64, 0, 64):
                px, py = x + dx, y + dy
                if -6 < px < 70 and -6 < py < 70:
                    d.flat(ellipse(px, py, rx, ry, c * 60 - 30), s["pebble"], sw=0)
                    d.flat(ellipse(px - rx * 0.3, py - ry * 0.35, rx * 0.4, ry * 0.3, c * 60 - 30),
                           lighter(s["soil"], 0.3), sw=0, opacity=0.7)
    return d


def border_strip(style):
    """The rim along a ground's outline: the top row lies on the outline. The game squeezes the
    strip to its border width (32 texture pixels of 128 by default, a quarter of its height),
    so everything is drawn four times taller than it shows."""
    s = STYLES[style]
    d = Doc(64, 32)
    g = s["grass"]
    shade = darker(g, 0.22) if style != 3 else "#b9d3e6"
    # Tufts hanging from the rim, repeating every 8 points so the strip tiles along its length.
    tufts = "M-8 0 L72 0 L72 18"
    for k in range(9, -2, -1):
        x = k * 8 - 8
        depth = 31 if k % 2 == 0 else 26
        tufts += " L%s %s L%s 18" % (n(x + 4), n(depth), n(x))
    tufts += " Z"
    d.add('<path d="%s" fill="%s" transform="translate(0 1.5)"/>' % (tufts, darker(shade, 0.35)))
    d.add('<path d="%s" fill="%s"/>' % (tufts, shade))
    d.add('<rect x="0" y="0" width="64" height="17" fill="%s"/>' % g)
    d.add('<rect x="0" y="4" width="64" height="5" fill="%s"/>' % lighter(g, 0.3))
    d.add('<rect x="0" y="0" width="64" height="4.5" fill="%s"/>' % OUTLINE)
    for x, y, c in scatter(5, 3 + style, 64, 1):
        for rep in (-64, 0, 64):
            d.add('<circle cx="%s" cy="13" r="%s" fill="%s"/>'
                  % (n(x + rep), n(0.8 + 0.6 * c), s["berry"] if style != 3 else "#ffffff"))
    return d


def light(style_colour, size, rays):
    d = Doc(size, size)
    c = size / 2.0
    g = d.radial(c, c, c, [(0, "#ffffff", 0.95), (0.18, style_colour, 0.85),
                           (0.5, style_colour, 0.28), (1, style_colour, 0)])
    d.add('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (n(c), n(c), n(c), g))
    if rays:
        shape = ""
        for k in range(rays):
            a = math.radians(k * 360.0 / rays + 10)
            b = math.radians(k * 360.0 / rays + 16)
            shape += polygon([(c, c), (c + c * 0.9 * math.cos(a), c + c * 0.9 * math.sin(a)),
                              (c + c * 0.9 * math.cos(b), c + c * 0.9 * math.sin(b))])
        d.flat(shape, "#ffffff", sw=0, opacity=0.12)
    return d


def tree(kind):
    """0 a round tree, 1 a tall oak, 2 and 3 snowy firs."""
    d = Doc(64, 96)
    trunk = "#8a5a34"
    if kind in (0, 1):
        d.blob(path("M28 95 L29.5 56 Q30 50 26 44 L30 44 L32 50 L36 42 L38 44 Q34 52 35 58 "
                    "L36 95 Z"), trunk, darker(trunk, 0.3), off=(1.2, 0), sw=1.3)
        leaf = "#5cb83a" if kind == 0 else "#4aa34a"
        if kind == 0:
            crown = circle(32, 32, 22) + circle(18, 42, 12) + circle(46, 42, 12)
        else:
            crown = (ellipse(32, 24, 18, 20) + circle(17, 36, 11) + circle(47, 36, 11) +
                     circle(32, 48, 12))
        d.blob(crown, leaf, darker(leaf, 0.25), off=(3, 4), sw=1.4, hl=ellipse(24, 20, 8, 5, -30))
        for x, y in ((22, 30), (40, 24), (36, 42), (20, 46)):
            d.line("M%s %s q2 -2 4 0" % (n(x), n(y)), darker(leaf, 0.35), sw=0.9)
    else:
        d.blob(rect(28.5, 78, 7, 17, 1), trunk, darker(trunk, 0.3), off=(1, 0), sw=1.2)
        green = "#3f8a6a" if kind == 2 else "#356f5e"
        tiers = [(80, 30, 26), (60, 25, 22), (40, 20, 18), (22, 14, 14)]
        for base, half, height in tiers:
            d.blob(polygon([(32 - half, base), (32, base - height - 4), (32 + half, base)]), green,
                   darker(green, 0.25), off=(2, 0), sw=1.3)
            d.flat(path("M%s %s Q32 %s %s %s L32 %s Z" % (
                n(32 - half * 0.55), n(base - height * 0.45), n(base - height * 0.25),
                n(32 + half * 0.55), n(base - height * 0.45), n(base - height - 4))), "#ffffff",
                sw=0, opacity=0.92)
    return d


def bush(number):
    style = 0 if number < 2 else (1 if number < 5 else 2)
    s = STYLES[style]
    c = s["bush"] if number % 2 == 0 else mix(s["bush"], s["leaf"], 0.5)
    d = Doc(64, 40)
    variants = [
        circle(18, 26, 12) + circle(32, 18, 14) + circle(46, 26, 12) + rect(8, 26, 48, 13, 6),
        circle(22, 22, 14) + circle(42, 24, 13) + rect(9, 26, 46, 13, 6),
        circle(16, 28, 10) + circle(28, 20, 12) + circle(42, 18, 12) + circle(52, 28, 9) +
        rect(7, 28, 50, 11, 5),
    ]
    d.blob(variants[number % 3], c, darker(c, 0.25), off=(2, 3), sw=1.3,
           hl=ellipse(26, 14, 6, 3, -20))
    for i, (x, y, k) in enumerate(scatter(3 + number % 3, 17 + number, 40, 14)):
        d.flat(circle(14 + x, 18 + y, 1.7), s["berry"], sw=0.8)
    return d


def grass(number):
    style = number // 2
    s = STYLES[style]
    g = s["grass"] if style != 3 else "#7cb89a"
    d = Doc(48, 24)
    blades = ""
    for i, (x, _, c) in enumerate(scatter(7, 5 + number, 40, 1)):
        h = 10 + 10 * c
        lean = (c - 0.5) * 8
        blades += path("M%s 23 Q%s %s %s %s Q%s %s %s 23 Z" % (
            n(x + 2), n(x + 3 + lean * 0.3), n(23 - h * 0.6), n(x + 4 + lean), n(23 - h),
            n(x + 5 + lean * 0.3), n(23 - h * 0.5), n(x + 7)))
    d.blob(blades, g, darker(g, 0.3), off=(1, 0), sw=1.0)
    if style == 3:
        d.flat(ellipse(24, 22.5, 20, 2.5), "#ffffff", sw=0.9)
    elif number % 2 == 1:
        d.flat(circle(14, 9, 2.2) + circle(33, 11, 2.0), s["berry"], sw=0.8)
    return d


def rope(number):
    s = STYLES[number]
    c = s["rope"]
    d = Doc(8, 64)
    d.flat(rect(2.5, -1, 3, 66, 1.5), c, sw=0.9)
    for y in range(-4, 68, 5):
        d.line("M2.6 %s L5.4 %s" % (n(y), n(y + 3.5)), darker(c, 0.35), sw=0.8)
    return d


def write(w):
    for k in range(4):
        w.save("tlm_sky_%02d.svg" % k, sky(k))
        w.save("tlm_cloud_%02d.svg" % k, clouds(k))
        w.save("tlm_tile_fill_e%04d.svg" % k, fill_tile(k))
        w.save("tlm_tile_border_e%04d.svg" % k, border_strip(k))
    # Lights are nearly white: the title scene and the levels tint them.
    lights = {0: ("#fff6d8", 128, 8), 1: ("#fff0d8", 128, 0), 2: ("#f4f8ff", 128, 6),
              3: ("#fff4e8", 128, 0), 4: ("#ffe8c8", 96, 0), 5: ("#eaffd8", 96, 0),
              6: ("#e8f4ff", 96, 6)}
    sheet_of_light = {0: 0, 1: 0, 2: 0, 3: 0, 4: 1, 5: 2, 6: 3}
    for k, (c, size, rays) in lights.items():
        w.save("tlm_deco_%02d/tlm_deco_light_e%04d.svg" % (sheet_of_light[k], k),
               light(c, size, rays))
    for k in range(4):
        w.save("tlm_deco_%02d/tlm_deco_tree_e%04d.svg" % (0 if k < 2 else 3, k), tree(k))
    for k in range(9):
        sheet = 0 if k < 2 else (1 if k < 5 else 2)
        w.save("tlm_deco_%02d/tlm_deco_bush_e%04d.svg" % (sheet, k), bush(k))
    for k in range(8):
        w.save("tlm_deco_%02d/tlm_deco_grass_e%04d.svg" % (k // 2, k), grass(k))
    for k in range(4):
        w.save("tlm_deco_%02d/tlm_deco_rope_e%04d.svg" % (k, k), rope(k))
