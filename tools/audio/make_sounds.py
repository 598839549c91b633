#!/usr/bin/python3
"""Makes every sound effect and music track of the manifest from the recipes below, evens out
their loudness and writes them as Ogg Vorbis into assets/res_snd_ogg (the files that are
committed; the resource build copies them into the root).

    tools/audio/make_sounds.py [NAME...]      (Debian's python3 with python3-numpy, python3-scipy
                                               and oggenc from vorbis-tools)

Loudness: effects at -18 dBFS and music at -20 dBFS, measured as the RMS of the 50 ms windows
within 20 dB of the loudest window; peaks at most -1 dBFS. The table it prints is the
measurement of the decoded files.
"""

import json
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from synth import (SR, adsr, bandpass, count, env, fade, glide, highpass, loudness, lowpass,  # noqa
                   noise, normalise, osc, peak_db, place, seamless, Song, voice, tvec)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "assets", "res_snd_ogg")
EFFECT_DB = -18.0
MUSIC_DB = -20.0


def cat(*parts):
    return np.concatenate(parts)


def silence(dur):
    return np.zeros(count(dur))


def mix(length, *items):
    """items: (sound, start seconds, gain)."""
    buf = np.zeros(count(length))
    for x, at, g in items:
        place(buf, x, at * SR, g)
    return buf


# Effects ----------------------------------------------------------------------------------

def ui_btn():
    return osc(glide(900, 1500, 0.06), 0.06) * env(0.06, 0.002, 0.02)


def ui_btn_error():
    a = osc(220, 0.12, "square") * env(0.12, 0.003, 0.06)
    b = osc(160, 0.16, "square") * env(0.16, 0.003, 0.08)
    return lowpass(cat(a, b), 1800)


def ui_start_game():
    notes = [523.25, 659.25, 783.99, 1046.5]
    return mix(0.7, *[(osc(f, 0.3, "tri") * env(0.3, 0.003, 0.12), i * 0.08, 1.0)
                      for i, f in enumerate(notes)])


def ui_flip():
    n = noise(0.25, 11)
    sweep = bandpass(n, 500, 3000) * np.sin(np.linspace(0, np.pi, count(0.25))) ** 2
    return sweep


def ui_bonus_unlocked():
    notes = [783.99, 987.77, 1174.66, 1567.98, 1975.5]
    items = [(osc(f, 0.5) * env(0.5, 0.002, 0.2) + 0.3 * osc(f * 2, 0.5) * env(0.5, 0.002, 0.08),
              i * 0.07, 1.0) for i, f in enumerate(notes)]
    return mix(1.0, *items)


def cluck(pitch, dur=0.14, vowel=("a", "o"), seed=1):
    p = glide(pitch * 1.35, pitch, dur, 0.5)
    v = voice(p, list(vowel), dur, breath=0.2, seed=seed, vibrato=30)
    return v * env(dur, 0.004, dur * 0.35)


def chicken_run():
    return mix(0.5, (cluck(700, 0.09, seed=2), 0, 1.0), (cluck(760, 0.09, seed=3), 0.11, 1.0),
               (cluck(900, 0.22, ("a", "e"), seed=4), 0.22, 1.2))


def chicken_v(k):
    pitches = [620, 700, 560]
    return mix(0.45, (cluck(pitches[k], 0.1, seed=10 + k), 0, 1.0),
               (cluck(pitches[k] * 1.1, 0.16, ("o", "a"), seed=20 + k), 0.12 + 0.02 * k, 1.0))


def thump(freq, dur, seed, bright=1500):
    body = osc(glide(freq * 1.6, freq, dur), dur) * env(dur, 0.002, dur * 0.25)
    click = lowpass(noise(dur, seed), bright) * env(dur, 0.001, 0.015)
    return body + 0.6 * click


def chicken_land(k):
    feathers = bandpass(noise(0.18, 40 + k), 2000, 6000) * env(0.18, 0.01, 0.05) * 0.4
    return mix(0.25, (thump(110 + 30 * k, 0.12, 30 + k, 900), 0, 1.0), (feathers, 0.01, 1.0))


def chicken_walk(k):
    f = 1500 + 180 * ((k * 7) % 10)
    tick = bandpass(noise(0.07, 50 + k), f, f * 2.2) * env(0.07, 0.001, 0.008)
    return tick + 0.3 * osc(300 + 20 * k, 0.07) * env(0.07, 0.001, 0.01)


def chicken_wings():
    flap = bandpass(noise(0.09, 60), 400, 2500) * env(0.09, 0.012, 0.025)
    return mix(0.3, (flap, 0, 1.0), (flap, 0.11, 0.7))


def tolmo_blink():
    return osc(glide(600, 900, 0.07), 0.07) * env(0.07, 0.002, 0.015)


def tolmo_land(k):
    return mix(0.3, (thump(70 + 15 * k, 0.2, 70 + k, 700), 0, 1.0))


def tolmo_slide():
    base = bandpass(noise(1.3, 80), 300, 1800)
    grain = lowpass(noise(1.3, 81), 60)
    x = base * (0.7 + 0.6 * grain / (np.max(np.abs(grain)) + 1e-9))
    return seamless(x, 0.3)


def syllable(pitch, vowels, dur, seed, consonant=None):
    """A voice syllable of the hero: an optional consonant, then the vowels."""
    parts = []
    if consonant == "b":
        parts.append(lowpass(noise(0.018, seed), 600) * env(0.018, 0.001, 0.006) * 0.8)
    elif consonant == "l":
        pass
    elif consonant == "r":
        dur = max(dur, 0.3)
    v = voice(pitch, vowels, dur, breath=0.04, seed=seed)
    shape = env(dur, 0.015, dur * 0.45, hold=dur * 0.3)
    if consonant == "r":
        shape = shape * (0.65 + 0.35 * np.sin(2 * np.pi * 28 * tvec(dur)))
    parts.append(v * shape)
    return cat(*parts)


def tolmo_touched(k):
    p = glide([420, 470, 390][k], [620, 560, 520][k], 0.22, 0.7)
    return syllable(p, [["o", "a"], ["u", "i"], ["oe", "o"]][k], 0.22, 90 + k)


def tolmo_released():
    p = glide(520, 360, 0.3)
    return syllable(p, ["a", "oe"], 0.3, 95)


def tolmo_happy(k):
    notes = [[440, 554, 659], [494, 587, 740], [392, 494, 587, 784]][k]
    dur = 0.14
    parts = [syllable(glide(f * 0.98, f * 1.02, dur), ["a", "e"] if i % 2 else ["e", "a"], dur,
                      100 + 10 * k + i, "l" if i else None) for i, f in enumerate(notes)]
    return cat(*parts)


def tolmo_roll(k):
    p = glide(380 + 30 * k, 300 + 50 * (k % 3), 0.4)
    return syllable(p, [["o", "o"], ["a", "o"], ["u", "a"], ["oe", "a"], ["o", "u"]][k], 0.4,
                    120 + k, "r")


def tolmo_bla(k):
    base = [360, 400, 440, 380, 420, 460, 340, 480, 390, 430, 370, 450][k]
    vowel = ["a", "e", "o", "a", "i", "o", "a", "u", "e", "a", "o", "i"][k]
    end = base * [1.15, 0.9, 1.05, 0.85, 1.2, 0.95, 1.1, 0.9, 1.0, 1.25, 0.8, 1.05][k]
    return syllable(glide(base, end, 0.16), ["oe", vowel], 0.16, 140 + k, "b")


def door_open():
    creak_f = glide(180, 260, 0.5) * (1 + 0.05 * np.sin(2 * np.pi * 11 * tvec(0.5)))
    creak = osc(creak_f, 0.5, "saw") * (0.5 + 0.5 * np.abs(np.sin(2 * np.pi * 23 * tvec(0.5))))
    creak = bandpass(creak, 300, 2500) * adsr(0.5, a=0.04, d=0.1, s=0.8, r=0.15)
    return creak


def door_send():
    chime = [(osc(f, 0.6) * env(0.6, 0.002, 0.25), 0.05 + i * 0.09, 0.6)
             for i, f in enumerate([659.25, 987.77])]
    return mix(0.8, (thump(90, 0.25, 150, 800), 0, 1.0), *chime)


def wood_break(k):
    cracks = []
    for i in range(4 + k):
        c = bandpass(noise(0.07, 160 + 10 * k + i), 700 + 300 * i, 4000) * env(0.07, 0.001, 0.015)
        cracks.append((c, 0.025 * i + 0.01 * k, 1.0 - 0.12 * i))
    return mix(0.4, (thump(140, 0.2, 170 + k, 1200), 0, 0.8), *cracks)


def box_land():
    knock = osc(glide(260, 180, 0.15), 0.15) * env(0.15, 0.001, 0.04)
    return mix(0.25, (thump(95, 0.2, 180, 1400), 0, 1.0), (knock, 0.0, 0.5))


def magic(rising):
    d = 0.6
    f = glide(400, 1200, d) if rising else glide(1100, 350, d)
    shimmer = osc(f, d) * (0.6 + 0.4 * np.sin(2 * np.pi * 18 * tvec(d)))
    sparkle = highpass(noise(d, 190 if rising else 191), 5000) * 0.15
    return (shimmer + sparkle) * adsr(d, a=0.02, d=0.1, s=0.8, r=0.25)


def mb_tick(tock):
    f = 1300 if not tock else 950
    x = bandpass(noise(0.06, 200 + tock), f, f * 1.6) * env(0.06, 0.001, 0.01)
    return x + 0.5 * osc(f, 0.06) * env(0.06, 0.001, 0.012)


def flute():
    d = 0.4
    f = glide(500, 1000, d, 0.6)
    tone = osc(f, d) + 0.2 * osc(f * 2, d)
    air = bandpass(noise(d, 210), 1500, 5000) * 0.25
    return (tone + air) * adsr(d, a=0.03, d=0.05, s=0.8, r=0.2)


def button():
    return mix(0.15, (bandpass(noise(0.03, 220), 2000, 6000) * env(0.03, 0.001, 0.006), 0, 1.0),
               (osc(1200, 0.05, "square") * env(0.05, 0.001, 0.01), 0.02, 0.4))


def gate(on):
    d = 0.7
    f = glide(70, 110, d) if on else glide(110, 70, d)
    motor = lowpass(osc(f, d, "saw"), 900) * (0.7 + 0.3 * np.sin(2 * np.pi * 30 * tvec(d)))
    clank = thump(200, 0.15, 230 + on, 2500)
    return mix(0.9, (motor * adsr(d, a=0.05, d=0.05, s=0.9, r=0.1), 0, 1.0), (clank, d - 0.05, 0.8))


def puzzle():
    notes = [1046.5, 1318.5, 1568.0, 2093.0]
    return mix(1.1, *[(osc(f, 0.6) * env(0.6, 0.002, 0.3) + 0.2 * osc(f * 3, 0.6) * env(0.6, 0.002, 0.05),
                       i * 0.06, 1.0) for i, f in enumerate(notes)])


def stream():
    x = bandpass(noise(1.9, 240), 400, 3500) + 0.4 * lowpass(noise(1.9, 241), 300)
    gurgle = np.sin(2 * np.pi * 3 * tvec(1.9)) * 0.2 + 1
    return seamless(x * gurgle, 0.4)


def surf():
    d = 0.6
    return bandpass(noise(d, 250), 300, 4000) * np.sin(np.linspace(0, np.pi, count(d))) ** 1.5


def splash(k):
    d = 0.45
    burst = bandpass(noise(d, 260 + k), 500, 6000) * env(d, 0.004, 0.09)
    drops = [(osc(glide(900 + 200 * i, 1500 + 300 * i, 0.05), 0.05) * env(0.05, 0.001, 0.015),
              0.08 + 0.06 * i + 0.02 * k, 0.3) for i in range(3)]
    return mix(0.5, (burst, 0, 1.0), (thump(120, 0.15, 270 + k, 800), 0, 0.5), *drops)


def scrape(k):
    d = 0.35 + 0.08 * k
    grit = bandpass(noise(d, 280 + k), 600 + 150 * k, 3500)
    rough = np.abs(lowpass(noise(d, 290 + k), 40))
    rough /= np.max(rough) + 1e-9
    x = grit * (0.4 + 0.6 * rough) * adsr(d, a=0.03, d=0.05, s=0.8, r=0.12)
    if k == 5:  # the burst
        x = mix(d + 0.5, (x, 0, 0.7), (thump(60, 0.5, 299, 600), 0.05, 1.0))
    return x


def earthquake():
    x = lowpass(noise(2.4, 300), 120, order=4) * 3 + 0.3 * bandpass(noise(2.4, 301), 200, 700)
    return seamless(x, 0.5)


EFFECTS = {
    "tlm_fx_ui_btn": ui_btn, "tlm_fx_ui_btn_error": ui_btn_error,
    "tlm_fx_ui_start_game": ui_start_game, "tlm_fx_ui_flip": ui_flip,
    "tlm_fx_ui_bonus_unlocked": ui_bonus_unlocked, "tlm_fx_chicken_run": chicken_run,
    "tlm_fx_chicken_wings": chicken_wings, "tlm_fx_tolmo_blink": tolmo_blink,
    "tlm_fx_tolmo_slide": tolmo_slide, "tlm_fx_tolmo_v_released": tolmo_released,
    "tlm_fx_objs_door_open": door_open, "tlm_fx_objs_door_send": door_send,
    "tlm_fx_objs_box_land": box_land, "tlm_fx_objs_mb_on": lambda: magic(True),
    "tlm_fx_objs_mb_off": lambda: magic(False), "tlm_fx_objs_mb_tick": lambda: mb_tick(0),
    "tlm_fx_objs_mb_tock": lambda: mb_tick(1), "tlm_fx_objs_flute": flute,
    "tlm_fx_objs_button": button, "tlm_fx_objs_gate_on": lambda: gate(1),
    "tlm_fx_objs_gate_off": lambda: gate(0), "tlm_fx_objs_puzzle": puzzle,
    "tlm_fx_stream": stream, "tlm_fx_surf": surf, "tlm_fx_earthquake": earthquake,
}
for _k in range(3):
    EFFECTS["tlm_fx_chicken_v_%02d" % _k] = (lambda k: lambda: chicken_v(k))(_k)
    EFFECTS["tlm_fx_tolmo_land_%02d" % _k] = (lambda k: lambda: tolmo_land(k))(_k)
    EFFECTS["tlm_fx_tolmo_v_touched_%02d" % _k] = (lambda k: lambda: tolmo_touched(k))(_k)
    EFFECTS["tlm_fx_tolmo_v_happy_%02d" % _k] = (lambda k: lambda: tolmo_happy(k))(_k)
    EFFECTS["tlm_fx_objs_wooden_objs_destroy_%02d" % _k] = (lambda k: lambda: wood_break(k))(_k)
for _k in range(2):
    EFFECTS["tlm_fx_chicken_land_%02d" % _k] = (lambda k: lambda: chicken_land(k))(_k)
    EFFECTS["tlm_fx_splash_%02d" % _k] = (lambda k: lambda: splash(k))(_k)
for _k in range(10):
    EFFECTS["tlm_fx_chicken_walk_%02d" % _k] = (lambda k: lambda: chicken_walk(k))(_k)
for _k in range(5):
    EFFECTS["tlm_fx_tolmo_v_roll_%02d" % _k] = (lambda k: lambda: tolmo_roll(k))(_k)
for _k in range(12):
    EFFECTS["tlm_fx_tolmo_v_bla_%02d" % _k] = (lambda k: lambda: tolmo_bla(k))(_k)
for _k in range(6):
    EFFECTS["tlm_fx_scrape_%02d" % _k] = (lambda k: lambda: scrape(k))(_k)


# Music ------------------------------------------------------------------------------------

def progression(song, chords, beats_per_chord, pad=0.5, bass=0.8, arp=None, arp_gain=0.5):
    for i, ch in enumerate(chords):
        b = i * beats_per_chord
        song.chord("pad", b, beats_per_chord, [m + 12 for m in ch], pad)
        song.note("bass", b, 1.5, ch[0] - 12, bass)
        song.note("bass", b + beats_per_chord / 2, 1.0, ch[0] - 12, bass * 0.7)
        if arp:
            steps = int(beats_per_chord * 2)
            for s in range(steps):
                m = ch[arp[s % len(arp)]] + 24
                song.note("pluck", b + s * 0.5, 0.4, m, arp_gain)


def main_theme():
    s = Song(116, 8)
    C, Am, F, G = [48, 52, 55], [45, 48, 52], [41, 45, 48], [43, 47, 50]
    progression(s, [C, Am, F, G, C, Am, F, G], 4, pad=0.35, bass=0.7, arp=[0, 1, 2, 1],
                arp_gain=0.35)
    melody = [(0, 1, 76), (1, 1, 79), (2, 2, 81), (4, 1, 79), (5, 1, 76), (6, 2, 72),
              (8, 1, 74), (9, 1, 76), (10, 2, 77), (12, 1.5, 76), (13.5, 0.5, 74), (14, 2, 72),
              (16, 1, 76), (17, 1, 79), (18, 2, 84), (20, 1, 83), (21, 1, 81), (22, 2, 79),
              (24, 1, 77), (25, 1, 76), (26, 1, 74), (27, 1, 72), (28, 4, 74)]
    for b, d, m in melody:
        s.note("marimba", b, d, m, 0.6)
    for bar in range(8):
        s.hit("kick", bar * 4, 0.8)
        s.hit("kick", bar * 4 + 2, 0.6)
        s.hit("snare", bar * 4 + 1, 0.35)
        s.hit("snare", bar * 4 + 3, 0.35)
        for e in range(8):
            s.hit("hat", bar * 4 + e * 0.5, 0.18 if e % 2 else 0.25)
    return s.samples()


def ambience(k):
    if k == 0:  # meadow: bright, slow
        s = Song(72, 8)
        chords = [[53, 57, 60], [50, 53, 57], [46, 50, 53], [48, 52, 55]] * 2
        progression(s, chords, 4, pad=0.5, bass=0.35)
        for i, (b, m) in enumerate([(1, 81), (5, 84), (9, 79), (14, 77), (17, 81), (22, 86),
                                    (26, 84), (30, 79)]):
            s.note("bell", b, 1, m, 0.35)
        for bar in range(8):
            s.hit("shaker", bar * 4 + 1.5, 0.12)
    elif k == 1:  # autumn evening: warm dorian plucks
        s = Song(84, 8)
        chords = [[50, 53, 57], [55, 59, 62], [50, 53, 57], [48, 52, 55]] * 2
        progression(s, chords, 4, pad=0.4, bass=0.45, arp=[0, 2, 1, 2], arp_gain=0.22)
        for b, m in [(2, 74), (6, 72), (10, 69), (15, 71), (18, 74), (22, 76), (26, 72),
                     (30, 69)]:
            s.note("marimba", b, 1.5, m, 0.35)
    else:  # night: low drone, twinkles
        s = Song(60, 8)
        chords = [[45, 48, 52], [41, 45, 48], [43, 47, 50], [40, 44, 47]] * 2
        progression(s, chords, 4, pad=0.55, bass=0.3)
        for b, m in [(0.5, 88), (3, 91), (7.5, 84), (11, 93), (13.5, 88), (19, 86), (23.5, 91),
                     (27, 84), (30.5, 93)]:
            s.note("bell", b, 0.5, m, 0.25)
    return s.samples()


def win():
    s = Song(132, 4)
    G, C, D = [43, 47, 50], [48, 52, 55], [50, 54, 57]
    progression(s, [G, C, D, G], 4, pad=0.3, bass=0.7, arp=[0, 1, 2, 1], arp_gain=0.3)
    fanfare = [(0, 0.5, 79), (0.5, 0.5, 83), (1, 1, 86), (2, 2, 91), (4, 1, 88), (5, 1, 84),
               (6, 2, 88), (8, 1, 86), (9, 1, 90), (10, 2, 93), (12, 1, 91), (13, 1, 86),
               (14, 2, 91)]
    for b, d, m in fanfare:
        s.note("lead", b, d, m, 0.45)
    for bar in range(4):
        s.hit("kick", bar * 4, 0.8)
        s.hit("snare", bar * 4 + 2, 0.4)
        for e in range(8):
            s.hit("hat", bar * 4 + e * 0.5, 0.2)
    return s.samples()


def gameover():
    s = Song(66, 4)
    Am, F, Dm, E = [45, 48, 52], [41, 45, 48], [38, 41, 45], [40, 44, 47]
    progression(s, [Am, F, Dm, E], 4, pad=0.5, bass=0.5)
    for b, d, m in [(0, 2, 76), (2, 2, 72), (4, 2, 69), (6, 2, 72), (8, 2, 74), (10, 2, 69),
                    (12, 3, 68), (15, 1, 71)]:
        s.note("bell", b, d, m, 0.35)
    return s.samples()


MUSIC = {"tlm_bgm_main_theme": main_theme, "tlm_bgm_win": win, "tlm_bgm_gameover": gameover}
for _k in range(3):
    MUSIC["tlm_bgm_ambience_%02d" % _k] = (lambda k: lambda: ambience(k))(_k)


# Output -----------------------------------------------------------------------------------

def manifest_sounds():
    with open(os.path.join(ROOT, "assets", "manifest.json"), encoding="utf-8") as f:
        m = json.load(f)

    def names(entries):
        out = []
        for e in entries:
            if "name" in e:
                out.append((e["name"], e.get("loop", False)))
            else:
                out += [(e["pattern"] % k, e.get("loop", False)) for k in range(e["count"])]
        return out
    return names(m["effects"]), names(m["music"])


def write_ogg(samples, path, quality, serial):
    pcm = np.clip(np.round(samples * 32767), -32768, 32767).astype("<i2")
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "s.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(SR)
            w.writeframes(pcm.tobytes())
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", str(serial), "--discard-comments",
                        "-o", path, wav], check=True)


def decoded(path):
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "d.raw")
        subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", raw],
                       check=True)
        return np.fromfile(raw, dtype="<i2").astype(np.float64) / 32768.0


def main():
    effects, music = manifest_sounds()
    wanted = set(sys.argv[1:])
    missing = [n for n, _ in effects if n not in EFFECTS] + [n for n, _ in music if n not in MUSIC]
    if missing:
        print("make_sounds: no recipe for " + ", ".join(missing), file=sys.stderr)
        return 1
    os.makedirs(OUT, exist_ok=True)
    rows = []
    for name, loop in effects + music:
        if wanted and name not in wanted:
            continue
        is_music = name in MUSIC
        x = (MUSIC if is_music else EFFECTS)[name]()
        if not (loop or is_music):
            x = fade(x)
        x = normalise(x, MUSIC_DB if is_music else EFFECT_DB)
        serial = sum(ord(c) * (i + 1) for i, c in enumerate(name)) % 2147483647
        path = os.path.join(OUT, name + ".ogg")
        write_ogg(x, path, 3 if is_music else 2, serial)
        y = decoded(path)
        seam = abs(y[-1] - y[0]) if (loop or is_music) else float("nan")
        rows.append((name, len(y) / SR, loudness(y), peak_db(y), seam))
    print("%-40s %7s %9s %8s %7s" % ("sound", "seconds", "loudness", "peak", "seam"))
    for name, d, l, p, s in rows:
        print("%-40s %7.2f %8.2f %8.2f %7s" % (name, d, l, p, "" if s != s else "%.4f" % s))
    if rows:
        ls = [r[2] for r in rows]
        print("loudness from %.2f to %.2f dBFS over %d files" % (min(ls), max(ls), len(rows)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
