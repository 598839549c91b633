#!/usr/bin/env python3
"""Makes the intro video assets/res_common/tqgk_intro_video.mp4 from the game's own art: the
flock sleep-walks across a meadow into the door, the hero slides in after them, and the logo
drops in and blinks. Frames are SVG documents built from the art generators, drawn with
rsvg-convert and encoded with ffmpeg (H.264 and AAC, bit-exact flags, one thread, so the same
sources give the same file); the sound is the start of the title music.

    tools/video/make_intro.py [--frames-only DIR]
"""

import math
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, os.path.join(HERE, "..", "art"))

import draw_characters as ch  # noqa: E402
import draw_levels as lv  # noqa: E402
import draw_objects as ob  # noqa: E402
import draw_ui as ui  # noqa: E402
from svgkit import Doc, n  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "assets", "res_common", "tqgk_intro_video.mp4")
MUSIC = os.path.join(ROOT, "assets", "res_snd_ogg", "tlm_bgm_main_theme.ogg")
W, H = 480, 320
FPS = 30
SECONDS = 6.0
GROUND = 250.0
DOOR_X = 392.0


def ease_out(t):
    t = min(max(t, 0.0), 1.0)
    return 1 - (1 - t) ** 3


def bounce(t):
    t = min(max(t, 0.0), 1.0)
    return 1 - abs(math.cos(t * math.pi * 2.5)) * (1 - t) ** 2


def chicken(d, x, frame_counter, scale=1.4, shrink=1.0, eyes="normal"):
    legs = int(frame_counter * 0.5) % 8
    k = int(frame_counter * 0.55) % 20
    bob = 0.00125 * (k if k <= 9 else 19 - k) * 40
    s = scale * shrink
    t = "translate(%s %s) scale(%s)" % (n(x - 20 * s), n(GROUND - 39 * s), n(s))
    tb = "translate(%s %s) scale(%s)" % (n(x - 20 * s), n(GROUND - 39 * s + bob * s), n(s))
    d.embed(ch.chicken_legs(legs), t)
    d.embed(ch.chicken_body(eyes), tb)
    d.embed(ch.chicken_arms(0), tb)


def tolmo(d, x, frame_counter, dragged, scale=1.6):
    c = frame_counter % 13
    legs = c + 1 if c + 1 <= 6 else 12 - c
    arm_b = c if c <= 6 else 13 - c
    top = frame_counter % 15
    top = 15 - top if top > 7 else top
    t = "translate(%s %s) scale(%s)" % (n(x - 28 * scale), n(GROUND - 55 * scale), n(scale))
    flip = "translate(%s 0) scale(-1 1) %s" % (n(2 * x), t)
    lean = "rotate(%s %s %s) " % (n(-8 if dragged else 0), n(x), n(GROUND - 20))
    d.embed(ch.tolmo_legs(legs if dragged else 0), lean + t)
    d.embed(ch.tolmo_arm(6 - arm_b if dragged else 0), lean + t)
    d.embed(ch.tolmo_arm(arm_b if dragged else 0), lean + flip)
    d.embed(ch.tolmo_body(), lean + t)
    d.embed(ch.tolmo_mouth(1 if dragged else 0), lean + t)
    d.embed(ch.tolmo_eyes(2 if dragged else 0), lean + t)
    d.embed(ch.tolmo_top(top if dragged else 3), lean + t)


def frame(i):
    time = i / float(FPS)
    d = Doc(W, H)
    s = lv.STYLES[0]
    g = d.linear(0, 0, 0, H, [(0, s["sky"][0]), (0.7, s["sky"][1]), (1, s["sky"][2])])
    d.add('<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (W, H, g))
    drift = -time * 12
    for cx, cy, k in ((60, 60, 1.0), (250, 90, 0.7), (400, 50, 0.85), (560, 80, 0.8)):
        x = (cx + drift) % 600 - 60
        d.flat(lv.cloud_shape(x, cy, k), s["cloud"], sw=0)
    d.embed(lv.tree(0), "translate(30 %s) scale(1.3)" % n(GROUND - 96 * 1.3 + 4))
    d.embed(lv.bush(0), "translate(150 %s)" % n(GROUND - 38))
    d.embed(lv.tree(1), "translate(300 %s) scale(1.1)" % n(GROUND - 96 * 1.1 + 4))
    # The door, open while chickens go in.
    door_open = 6 if 1.0 < time < 4.7 else (0 if time < 0.8 or time > 5.1 else 3)
    dx, dy, ds = DOOR_X - 36, GROUND - 96 + 2, 1.5
    d.embed(ob.door_back(), "translate(%s %s) scale(%s)" % (n(dx), n(dy), n(ds)))
    # Chickens walk in a line towards the door and shrink into it.
    counter = i * 2
    for k in range(3):
        x = -40 - k * 62 + time * 112
        if x < DOOR_X - 6:
            chicken(d, x, counter + k * 5)
        elif x < DOOR_X + 24:
            shrink = max(0.05, 1 - (x - DOOR_X + 6) / 30.0)
            chicken(d, DOOR_X, counter + k * 5, shrink=shrink, eyes="door")
    d.embed(ob.door_front(door_open), "translate(%s %s) scale(%s)" % (n(dx), n(dy), n(ds)))
    # The ground.
    d.add('<rect x="0" y="%s" width="%d" height="%s" fill="%s"/>' % (n(GROUND), W, n(H - GROUND),
                                                                      s["soil"]))
    for x in range(0, W, 64):
        d.embed(lv.border_strip(0), "translate(%d %s)" % (x, n(GROUND - 2)))
    for x in (110, 250, 340):
        d.embed(lv.grass(0 if x != 250 else 1), "translate(%d %s)" % (x, n(GROUND - 22)))
    # The hero slides in, dragged, then stands and waves.
    if time > 1.6:
        x = -60 + ease_out((time - 1.6) / 2.0) * 290
        tolmo(d, x, i, dragged=time < 3.6)
    # The logo drops in and blinks.
    if time > 3.6:
        t = (time - 3.6) / 0.9
        y = -140 + bounce(t) * (140 + 100)
        d.add('<rect x="0" y="0" width="%d" height="%d" fill="#1a1030" fill-opacity="%s"/>'
              % (W, H, n(0.35 * min(1, (time - 3.6) / 0.5))))
        lt = "translate(%s %s) scale(1.5)" % (n(W / 2 - 150), n(y - 90))
        d.embed(ui.logo(), lt)
        blink = 1 if 4.9 < time < 5.05 else 0
        d.embed(ui.logo_eyes(blink), lt + " translate(70 50)")
    if time > SECONDS - 0.5:
        d.add('<rect x="0" y="0" width="%d" height="%d" fill="#000000" fill-opacity="%s"/>'
              % (W, H, n((time - (SECONDS - 0.5)) / 0.5)))
    return d


def main():
    keep = None
    if "--frames-only" in sys.argv:
        keep = sys.argv[sys.argv.index("--frames-only") + 1]
    tmp = tempfile.mkdtemp()
    try:
        total = int(SECONDS * FPS)
        for i in range(total):
            svg = os.path.join(tmp, "f%04d.svg" % i)
            with open(svg, "w", encoding="utf-8") as f:
                f.write(frame(i).text())
            subprocess.run(["rsvg-convert", "-w", str(W * 2), "-h", str(H * 2), "-b", "#000000",
                            "-o", os.path.join(tmp, "f%04d.png" % i), svg], check=True)
        if keep:
            os.makedirs(keep, exist_ok=True)
            for i in range(0, total, 15):
                shutil.copy(os.path.join(tmp, "f%04d.png" % i), keep)
            return 0
        cmd = ["ffmpeg", "-v", "error", "-y", "-framerate", str(FPS), "-i",
               os.path.join(tmp, "f%04d.png")]
        if os.path.exists(MUSIC):
            cmd += ["-i", MUSIC, "-af", "afade=t=out:st=%s:d=0.8" % (SECONDS - 0.8), "-c:a", "aac",
                    "-b:a", "96k", "-ac", "1"]
        cmd += ["-t", str(SECONDS), "-c:v", "libx264", "-preset", "slow", "-crf", "26",
                "-pix_fmt", "yuv420p", "-threads", "1", "-map_metadata", "-1",
                "-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact",
                "-movflags", "+faststart", OUT]
        subprocess.run(cmd, check=True)
        print("%s: %d frames, %d bytes" % (OUT, total, os.path.getsize(OUT)))
    finally:
        shutil.rmtree(tmp)
    return 0


if __name__ == "__main__":
    sys.exit(main())
