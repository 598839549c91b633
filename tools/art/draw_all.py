#!/usr/bin/env python3
"""Writes every SVG source of the game's art below assets/art/svg and lists what the manifest
names but no source covers yet (those keep their placeholders).

    tools/art/draw_all.py [--check]

--check writes nothing and fails when a written file would change (the committed sources are
the generator's output).
"""

import os
import sys

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import manifest_names  # noqa: E402
import svgkit  # noqa: E402
import draw_characters  # noqa: E402
import draw_objects  # noqa: E402
import draw_levels  # noqa: E402
import draw_ui  # noqa: E402

MODULES = [draw_characters, draw_objects, draw_levels, draw_ui]


def main():
    check = "--check" in sys.argv[1:]
    w = svgkit.Writer(manifest_names.SVG_ROOT, dry=check)
    for m in MODULES:
        m.write(w)
    sizes = manifest_names.sizes()
    unknown = [p for p in w.written if p not in sizes]
    missing = [p for p in sorted(sizes) if p not in set(w.written)]
    for p in unknown:
        print("draw_all: %s is not a frame or picture of the manifest" % p, file=sys.stderr)
    print("draw_all: %d sources, %d of the manifest's %d pictures without one%s"
          % (len(w.written), len(missing), len(sizes), (": " + ", ".join(missing)) if missing else ""))
    if check and w.changed:
        print("draw_all: out of date: " + ", ".join(w.changed), file=sys.stderr)
        return 1
    return 1 if unknown else 0


if __name__ == "__main__":
    sys.exit(main())
