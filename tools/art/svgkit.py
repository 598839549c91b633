"""Small helpers that write the SVG sources of the game's art in one style.

The style: a dark brown outline of even width, flat colours, one shade (an inner shadow on the
lower right, made by clipping the shape with a copy of itself moved up and left) and one soft
highlight on the upper left. Every picture is drawn in points; the resource pipeline draws the
files with librsvg at content scale 1, 2 and 4.

Output is deterministic: numbers are printed with at most three decimals, ids count from 0 in
each document, and nothing depends on time or the machine.
"""

import math
import os
import re

OUTLINE = "#3b2a20"


def n(v):
    """A number as short text with at most three decimals."""
    t = "%.3f" % v
    t = t.rstrip("0").rstrip(".")
    return "0" if t in ("-0", "") else t


def pts(points):
    return " ".join("%s,%s" % (n(x), n(y)) for x, y in points)


def mix(a, b, t):
    """Mixes two #rrggbb colours."""
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02x" % round(x + (y - x) * t) for x, y in zip(ca, cb))


def darker(c, t=0.22):
    return mix(c, "#1a1020", t)


def lighter(c, t=0.45):
    return mix(c, "#ffffff", t)


class Doc:
    """One SVG document of `w` x `h` points."""

    def __init__(self, w, h):
        self.w = w
        self.h = h
        self.defs = []
        self.body = []
        self.ids = 0

    def new_id(self, kind):
        self.ids += 1
        return "%s%d" % (kind, self.ids)

    def add(self, text):
        self.body.append(text)
        return self

    def text(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" '
                'viewBox="0 0 %s %s" preserveAspectRatio="none">\n'
                % (n(self.w), n(self.h), n(self.w), n(self.h)))
        defs = ("<defs>\n" + "\n".join(self.defs) + "\n</defs>\n") if self.defs else ""
        return head + defs + "\n".join(self.body) + "\n</svg>\n"

    # Gradients: stops are (offset 0..1, colour[, opacity]).
    def linear(self, x1, y1, x2, y2, stops):
        gid = self.new_id("g")
        s = "".join('<stop offset="%s" stop-color="%s"%s/>'
                    % (n(o), c, (' stop-opacity="%s"' % n(rest[0])) if rest else "")
                    for o, c, *rest in stops)
        self.defs.append('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" '
                         'y1="%s" x2="%s" y2="%s">%s</linearGradient>'
                         % (gid, n(x1), n(y1), n(x2), n(y2), s))
        return "url(#%s)" % gid

    def radial(self, cx, cy, r, stops):
        gid = self.new_id("g")
        s = "".join('<stop offset="%s" stop-color="%s"%s/>'
                    % (n(o), c, (' stop-opacity="%s"' % n(rest[0])) if rest else "")
                    for o, c, *rest in stops)
        self.defs.append('<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" '
                         'cy="%s" r="%s">%s</radialGradient>' % (gid, n(cx), n(cy), n(r), s))
        return "url(#%s)" % gid

    def blob(self, shape, fill, shade=None, off=(1.2, 1.6), sw=1.3, hl=None, outline=OUTLINE):
        """A shape (one SVG element without paint, e.g. from `ellipse`) filled with `fill`,
        shaded on its lower right, with an optional highlight element and an outline."""
        shade = shade or darker(fill)
        cid = self.new_id("c")
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, shape))
        # The outline is drawn behind at twice its width, so only its outer half shows and
        # shapes that overlap within one element read as one outline.
        out = []
        if sw > 0:
            out.append('<g fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round">%s</g>'
                       % (outline, n(2 * sw), shape))
        out += ['<g fill="%s">%s</g>' % (shade, shape),
               '<g clip-path="url(#%s)"><g fill="%s" transform="translate(%s,%s)">%s</g>'
               % (cid, fill, n(-off[0]), n(-off[1]), shape)]
        if hl:
            out.append('<g fill="#ffffff" fill-opacity="0.45">%s</g>' % hl)
        out.append("</g>")
        self.body.append("\n".join(out))
        return self

    def flat(self, shape, fill, sw=1.3, outline=OUTLINE, opacity=None):
        """A shape in one colour with an outline (sw 0: none)."""
        op = ' fill-opacity="%s"' % n(opacity) if opacity is not None else ""
        if sw > 0:
            self.body.append('<g fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round" '
                             'stroke-linecap="round">%s</g>' % (outline, n(2 * sw), shape))
        self.body.append('<g fill="%s"%s>%s</g>' % (fill, op, shape))
        return self

    def line(self, d, colour=OUTLINE, sw=1.3, opacity=None):
        """An open path stroked with round ends."""
        op = ' stroke-opacity="%s"' % n(opacity) if opacity is not None else ""
        self.body.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s" '
                         'stroke-linecap="round" stroke-linejoin="round"%s/>'
                         % (d, colour, n(sw), op))
        return self

    def embed(self, other, transform=""):
        """Draws another document inside this one (its ids renamed so they stay unique)."""
        prefix = self.new_id("e") + "_"

        def rename(text):
            text = re.sub(r'id="([a-z0-9_]+)"', lambda m: 'id="%s%s"' % (prefix, m.group(1)), text)
            return re.sub(r"url\(#([a-z0-9_]+)\)", lambda m: "url(#%s%s)" % (prefix, m.group(1)),
                          text)

        self.defs.extend(rename(x) for x in other.defs)
        self.body.append('<g transform="%s">' % transform if transform else "<g>")
        self.body.extend(rename(x) for x in other.body)
        self.body.append("</g>")
        return self

    def group(self, transform):
        self.body.append('<g transform="%s">' % transform)
        return self

    def end(self):
        self.body.append("</g>")
        return self


def ellipse(cx, cy, rx, ry, rot=0):
    t = ' transform="rotate(%s %s %s)"' % (n(rot), n(cx), n(cy)) if rot else ""
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s/>' % (n(cx), n(cy), n(rx), n(ry), t)


def circle(cx, cy, r):
    return '<circle cx="%s" cy="%s" r="%s"/>' % (n(cx), n(cy), n(r))


def rect(x, y, w, h, r=0, rot=None):
    t = ""
    if rot:
        t = ' transform="rotate(%s %s %s)"' % (n(rot[0]), n(rot[1]), n(rot[2]))
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s"%s/>' % (
        n(x), n(y), n(w), n(h), n(r), t)


def polygon(points):
    return '<polygon points="%s"/>' % pts(points)


def path(d):
    return '<path d="%s"/>' % d


def rotate(p, c, deg):
    a = math.radians(deg)
    x, y = p[0] - c[0], p[1] - c[1]
    return (c[0] + x * math.cos(a) - y * math.sin(a), c[1] + x * math.sin(a) + y * math.cos(a))


def capsule(x1, y1, x2, y2, r):
    """A rounded bar from (x1, y1) to (x2, y2), `r` thick on each side."""
    length = math.hypot(x2 - x1, y2 - y1)
    a = math.degrees(math.atan2(y2 - y1, x2 - x1))
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" transform="rotate(%s %s %s)"/>'
            % (n(x1 - r), n(y1 - r), n(length + 2 * r), n(2 * r), n(r), n(a), n(x1), n(y1)))


def star_points(cx, cy, r_out, r_in, count=5, rot=-90):
    p = []
    for i in range(count * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / count)
        p.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return p


class Writer:
    """Writes documents below assets/art/svg and counts them; a file is written only when its
    text changes, so unchanged sources keep their time stamps."""

    def __init__(self, root, dry=False):
        self.root = root
        self.dry = dry
        self.written = []
        self.changed = []

    def save(self, relative, doc):
        path = os.path.join(self.root, relative)
        if not self.dry:
            os.makedirs(os.path.dirname(path), exist_ok=True)
        text = doc.text()
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old != text:
            self.changed.append(relative)
            if not self.dry:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
        self.written.append(relative)
