#!/usr/bin/env python3
"""The screen gallery: plays the runs of tests/fixtures/gallery/screens.txt headless and writes
the screenshots of every screen at each window size and in each language, one contact sheet per
language (ImageMagick's montage), and checks what it saw.

    tools/gallery.py --tlm build/debug/desktop/tlm --out gallery/      # every size and language
    tools/gallery.py --tlm TLM --check --sizes 960x640 --langs en --run title
    tools/gallery.py --tlm TLM --layout --langs de --no-pictures   # the layout check alone

Fails (status 1) when a run does not exit 0, when the GL renderer refused a draw command, when
a picture is of one colour only (nothing drawn) or, with --layout, when a label overlaps another,
runs out of its button, panel or the window, or is too small to read (tlm's --layout-at).

Taps are written for a 480 x 320 window (960x640), and so are the lines of a level replay that
press the HUD. A mark after a tap moves it with the window: "#>" keeps its distance from the
right edge, "#^" from the top edge, "#|" from the centre (both ways), "#=" from the middle height,
"#<" from the lower left corner; a marked line of a replay is a window point (the level layer is
centred in the window). Unmarked lines are not moved.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURES = os.path.join(ROOT, "tests", "fixtures")
SCREENS = os.path.join(FIXTURES, "gallery", "screens.txt")
SIZES = ["960x640", "1280x720", "1024x768"]
LANGS = ["en", "de", "ru", "ja", "ar", "zh"]
DESIGN_HEIGHT = 320.0
TAPS_WIDTH = 480.0


def read_screens(path=SCREENS):
    runs = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] == "run":
                runs.append({"name": words[1], "frames": int(words[2]), "args": words[3:],
                             "shots": []})
            elif words[0] == "shot":
                runs[-1]["shots"].append((words[1], int(words[2])))
            else:
                raise SystemExit("%s: unknown line %r" % (path, line))
    return runs


def fixture(word):
    return os.path.join(FIXTURES, word[1:]) if word.startswith("@") else word


def window_size(size):
    """The window in points: 480 wide when the frame is 3:2 or narrower, else 320 high."""
    w, h = (float(v) for v in size.split("x"))
    if w / h <= TAPS_WIDTH / DESIGN_HEIGHT:
        return TAPS_WIDTH, h * TAPS_WIDTH / w
    return w * DESIGN_HEIGHT / h, DESIGN_HEIGHT


def moved_inputs(src, dst, size, level):
    """The taps (or, with `level`, a level replay) of `src` for a window of `size` (see the
    module's text)."""
    w, h = window_size(size)
    dx, dy = w - TAPS_WIDTH, h - DESIGN_HEIGHT
    with open(src, encoding="utf-8") as f, open(dst, "w", encoding="utf-8") as out:
        for line in f:
            body, hash_, note = line.partition("#")
            words = body.split()
            note = note.strip().split(" ")[0] if hash_ else ""
            marked = bool(note) and set(note) <= set("<>|=^")
            if len(words) == 4 and marked:
                x, y = float(words[2]), float(words[3])
                x += dx if ">" in note else (dx / 2 if "|" in note else 0.0)
                y += dy if "^" in note else (dy / 2 if "|" in note or "=" in note else 0.0)
                if level:
                    # The level layer is centred in the window.
                    x, y = x - dx / 2, y - dy / 2
                words[2], words[3] = "%g" % x, "%g" % y
            if words:
                out.write(" ".join(words) + "\n")


def play(tlm, run, size, lang, outdir, pictures, layout):
    """Plays one run; returns (report, problems)."""
    work = tempfile.mkdtemp(prefix="tlm-gallery-")
    try:
        data = os.path.join(work, "data")
        os.makedirs(data)
        args = [tlm, "--headless", "--frames", str(run["frames"]), "--size", size, "--lang", lang,
                "--data-dir", data, "--report"]
        words = list(run["args"])
        while words:
            word = words.pop(0)
            if word == "--store":
                shutil.copyfile(fixture(words.pop(0)), os.path.join(data, "settings.plist"))
            elif word in ("--taps", "--replay"):
                moved = os.path.join(work, "run" + word[1:])
                moved_inputs(fixture(words.pop(0)), moved, size, word == "--replay")
                args += [word, moved]
            else:
                args.append(fixture(word))
        for name, frame in run["shots"]:
            if pictures:
                args += ["--screenshot", os.path.join(outdir, name + ".png"), "--at", str(frame)]
            if layout:
                args += ["--layout-at", str(frame)]
        proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    where = "%s %s %s" % (run["name"], size, lang)
    problems = []
    if proc.returncode != 0:
        return None, ["%s: tlm exited %d: %s" % (where, proc.returncode, proc.stderr.strip())]
    report = json.loads(proc.stdout.strip().splitlines()[-1])
    if report.get("rejectedCommands", 0) != 0:
        problems.append("%s: %d draw commands rejected" % (where, report["rejectedCommands"]))
    names = dict((frame, name) for name, frame in run["shots"])
    for shot in report.get("screenshots", []):
        if shot["uniform"]:
            problems.append("%s: %s is of one colour (nothing drawn)" %
                            (where, os.path.basename(shot["path"])))
    for entry in report.get("layout", []):
        for problem in entry["problems"]:
            problems.append("%s: %s: %s" % (where, names.get(entry["frame"], entry["frame"]),
                                            problem))
    return report, problems


def contact_sheet(outdir, lang, sizes, runs, sheet):
    montage = shutil.which("montage")
    if montage is None:
        print("gallery: no montage (scripts/setup --authoring installs ImageMagick); no sheet",
              file=sys.stderr)
        return
    tiles = []
    for size in sizes:
        for run in runs:
            for name, _ in run["shots"]:
                path = os.path.join(outdir, lang, size, name + ".png")
                if os.path.exists(path):
                    tiles += ["-label", "%s %s" % (name, size), path]
    if tiles:
        subprocess.run([montage, "-font", "DejaVu-Sans", "-pointsize", "11"] + tiles +
                       ["-tile", "6x", "-geometry", "320x213>+3+3", "-background", "#dddddd",
                        sheet], check=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--tlm", required=True, help="the tlm program")
    ap.add_argument("--out", help="folder of the pictures and sheets (default: a temporary one)")
    ap.add_argument("--sizes", default=",".join(SIZES))
    ap.add_argument("--langs", default=",".join(LANGS))
    ap.add_argument("--run", action="append", help="only these runs (repeatable)")
    ap.add_argument("--check", action="store_true", help="no contact sheets")
    ap.add_argument("--layout", action="store_true", help="also check the labels' layout")
    ap.add_argument("--no-pictures", action="store_true", help="no screenshots (no GL)")
    opts = ap.parse_args()
    runs = [r for r in read_screens() if not opts.run or r["name"] in opts.run]
    if opts.run and len(runs) != len(opts.run):
        raise SystemExit("gallery: unknown run among %s" % opts.run)
    out = opts.out or tempfile.mkdtemp(prefix="tlm-gallery-out-")
    sizes = opts.sizes.split(",")
    langs = opts.langs.split(",")
    problems = []
    shots = 0
    for lang in langs:
        for size in sizes:
            outdir = os.path.join(out, lang, size)
            os.makedirs(outdir, exist_ok=True)
            for run in runs:
                _, found = play(opts.tlm, run, size, lang, outdir, not opts.no_pictures,
                                opts.layout)
                problems += found
                shots += len(run["shots"])
        if not opts.check and not opts.no_pictures:
            contact_sheet(out, lang, sizes, runs, os.path.join(out, "sheet_%s.png" % lang))
    for problem in problems:
        print(problem)
    print("gallery: %d screens in %d runs, %d problems; pictures in %s" %
          (shots, len(runs) * len(langs) * len(sizes), len(problems), out))
    if not opts.out and opts.no_pictures:
        shutil.rmtree(out, ignore_errors=True)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
