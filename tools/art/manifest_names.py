"""The frame and picture names of assets/manifest.json, expanded as the resource tools do."""

import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
MANIFEST = os.path.join(ROOT, "assets", "manifest.json")
SVG_ROOT = os.path.join(ROOT, "assets", "art", "svg")


def _names(entry):
    if "name" in entry:
        return [entry["name"]]
    if "prefix" in entry:
        numbers = entry.get("numbers", list(range(entry.get("count", 0))))
        return ["%s_e%04d.png" % (entry["prefix"], k) for k in numbers]
    numbers = entry.get("numbers")
    if numbers is None:
        first = entry.get("first", 0)
        numbers = list(range(first, first + entry["count"]))
    return [entry["pattern"] % k for k in numbers]


def base(name):
    for ext in (".pvr.ccz", ".png"):
        if name.endswith(ext):
            return name[: -len(ext)]
    return name


def load():
    with open(MANIFEST, encoding="utf-8") as f:
        return json.load(f)


def sources():
    """(svg path below assets/art/svg, width, height) of every frame and picture."""
    m = load()
    out = []
    for sheet in m["sheets"]:
        for entry in sheet["frames"]:
            for name in _names(entry):
                out.append(("%s/%s.svg" % (sheet["name"], base(name)),) + tuple(entry["size"]))
    for entry in m["pictures"]:
        for name in _names(entry):
            out.append(("%s.svg" % base(name),) + tuple(entry["size"]))
    return out


def sizes():
    return {path: (w, h) for path, w, h in sources()}
