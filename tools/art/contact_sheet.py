#!/usr/bin/env python3
"""Renders a contact sheet of SVG sources for looking at the art: every source matching the
given prefixes, on a checkered backdrop with its name, at `--scale` (default 2), plus the
character puppets stacked the way the game stacks them.

    tools/art/contact_sheet.py OUT.png [--scale N] [--cols N] PREFIX...
"""

import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import manifest_names  # noqa: E402

STACKS = {
    "stack/chicken": ["tlm_ais/tlm_ais_chicken_legs_e%04d", "tlm_ais/tlm_ais_chicken_body_e%04d",
                      "tlm_ais/tlm_ais_chicken_arms_e%04d"],
    "stack/tolmo": ["tlm_tolmo/tlm_tolmo_legs_e%04d", "tlm_tolmo/tlm_tolmo_arm_e%04d",
                    "tlm_tolmo/tlm_tolmo_arm_e%04d*", "tlm_tolmo/tlm_tolmo_body_e0000",
                    "tlm_tolmo/tlm_tolmo_mouth_e%04d", "tlm_tolmo/tlm_tolmo_eyes_e%04d",
                    "tlm_tolmo/tlm_tolmo_top_e%04d", "tlm_tolmo/tlm_tolmo_bubble_e0000"],
}
STACK_FRAMES = {
    "stack/chicken": [(0, 0, 0), (2, 0, 0), (4, 0, 0), (6, 0, 0), (8, 1, 1), (8, 2, 1), (9, 2, 2),
                      (8, 0, 3), (8, 0, 4), (8, 0, 5), (8, 0, 6)],
    "stack/tolmo": [(0, 0, 0, 0, 0, 0, 0, 0), (3, 3, 3, 0, 1, 1, 3, 0), (6, 6, 0, 0, 2, 2, 7, 0),
                    (0, 6, 0, 0, 3, 0, 0, 0), (0, 0, 0, 0, 4, 0, 0, 0)],
}


def main():
    args = sys.argv[1:]
    out = args.pop(0)
    scale, cols = 2, 10
    if "--scale" in args:
        i = args.index("--scale")
        scale = float(args[i + 1])
        del args[i:i + 2]
    if "--cols" in args:
        i = args.index("--cols")
        cols = int(args[i + 1])
        del args[i:i + 2]
    root = manifest_names.SVG_ROOT
    items = []
    for path, w, h in manifest_names.sources():
        if any(path.startswith(p) for p in args) and os.path.exists(os.path.join(root, path)):
            items.append((path, w, h, [(path, False)]))
    for name, layers in STACKS.items():
        if not any(name.startswith(p) or p == "stack" for p in args):
            continue
        for frames in STACK_FRAMES[name]:
            parts = []
            for layer, f in zip(layers, frames):
                flip = layer.endswith("*")
                base = layer.rstrip("*")
                parts.append(((base % f if "%" in base else base) + ".svg", flip))
            w, h = manifest_names.sizes()[parts[0][0]]
            items.append((name + " " + "/".join(map(str, frames)), w, h, parts))
    cell_w = max(w for _, w, _, _ in items) * scale + 8
    cell_h = max(h for _, _, h, _ in items) * scale + 20
    rows = (len(items) + cols - 1) // cols
    W, H = cols * cell_w, rows * cell_h
    body = ['<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d">' % (W, H),
            '<defs><pattern id="chk" width="16" height="16" patternUnits="userSpaceOnUse">'
            '<rect width="16" height="16" fill="#c9d6c0"/><rect width="8" height="8" fill="#b4c4ab"/>'
            '<rect x="8" y="8" width="8" height="8" fill="#b4c4ab"/></pattern></defs>',
            '<rect width="%d" height="%d" fill="#f4f4f4"/>' % (W, H)]
    for i, (label, w, h, parts) in enumerate(items):
        x, y = (i % cols) * cell_w + 4, (i // cols) * cell_h + 4
        body.append('<rect x="%g" y="%g" width="%g" height="%g" fill="url(#chk)"/>'
                    % (x, y, w * scale, h * scale))
        for part, flip in parts:
            href = part
            t = ' transform="translate(%g 0) scale(-1 1)"' % (2 * x + w * scale) if flip else ""
            body.append('<image x="%g" y="%g" width="%g" height="%g" xlink:href="%s"%s/>'
                        % (x, y, w * scale, h * scale, href, t))
        short = label.split("/")[-1].replace(".svg", "")
        body.append('<text x="%g" y="%g" font-family="DejaVu Sans" font-size="9">%s</text>'
                    % (x, y + h * scale + 11, short[-26:]))
    body.append("</svg>")
    # librsvg reads only files below the folder of the document, so the sheet lives there.
    with tempfile.NamedTemporaryFile("w", suffix=".svg", dir=root, delete=False) as f:
        f.write("\n".join(body))
        tmp = f.name
    subprocess.run(["rsvg-convert", "-o", out, tmp], check=True)
    os.unlink(tmp)
    print("%s: %d pictures" % (out, len(items)))


if __name__ == "__main__":
    main()
