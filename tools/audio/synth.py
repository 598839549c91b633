"""A small synthesiser for the game's sounds: oscillators, noise, filters, envelopes, a formant
voice and a note sequencer whose loops wrap around, so looping tracks have no seam.

Everything is computed from fixed seeds, so the same recipe gives the same samples.
"""

import numpy as np
from scipy import signal

SR = 22050


def seconds(n):
    return n / float(SR)


def count(dur):
    return max(1, int(round(dur * SR)))


def tvec(dur):
    return np.arange(count(dur)) / float(SR)


def phase(freq, dur):
    """Running phase (radians) of a frequency that may change over time."""
    n = count(dur)
    f = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    return np.cumsum(2 * np.pi * f / SR)


def osc(freq, dur, shape="sine"):
    p = phase(freq, dur)
    if shape == "sine":
        return np.sin(p)
    if shape == "tri":
        return 2 / np.pi * np.arcsin(np.sin(p))
    if shape == "saw":
        return 2 * ((p / (2 * np.pi)) % 1.0) - 1
    if shape == "square":
        return np.sign(np.sin(p))
    raise ValueError(shape)


def glide(f0, f1, dur, curve=1.0):
    """A frequency moving from f0 to f1 (exponentially when curve is 1)."""
    x = np.linspace(0, 1, count(dur)) ** curve
    return f0 * (f1 / f0) ** x


def noise(dur, seed):
    return np.random.default_rng(seed).uniform(-1, 1, count(dur))


def env(dur, attack=0.005, decay=0.2, hold=0.0):
    """Rises over `attack`, holds, then falls exponentially with time constant `decay`."""
    t = tvec(dur)
    a = np.clip(t / max(attack, 1e-4), 0, 1)
    d = np.exp(-np.clip(t - attack - hold, 0, None) / max(decay, 1e-4))
    return a * d


def adsr(dur, a=0.01, d=0.1, s=0.7, r=0.1):
    n = count(dur)
    out = np.full(n, s)
    na, nd, nr = count(a), count(d), count(r)
    out[:na] = np.linspace(0, 1, na)[: n]
    if na < n:
        seg = out[na:na + nd]
        out[na:na + nd] = np.linspace(1, s, nd)[: len(seg)]
    if nr < n:
        out[-nr:] *= np.linspace(1, 0, nr)
    return out


def butter(x, kind, freq, order=2):
    nyq = SR / 2.0
    if kind == "band":
        lo, hi = freq
        b, a = signal.butter(order, [max(lo, 20) / nyq, min(hi, nyq * 0.95) / nyq], btype="band")
    else:
        b, a = signal.butter(order, min(freq, nyq * 0.95) / nyq, btype=kind)
    return signal.lfilter(b, a, x)


def lowpass(x, f, order=2):
    return butter(x, "low", f, order)


def highpass(x, f, order=2):
    return butter(x, "high", f, order)


def bandpass(x, lo, hi, order=2):
    return butter(x, "band", (lo, hi), order)


def resonator(x, freq, bw):
    """A two-pole resonance at `freq` (Hz, may be an array) of bandwidth `bw`."""
    freq = np.broadcast_to(np.asarray(freq, dtype=np.float64), x.shape)
    r = np.exp(-np.pi * bw / SR)
    y = np.zeros_like(x)
    y1 = y2 = 0.0
    c2 = -r * r
    gain = 1 - r
    cos_w = np.cos(2 * np.pi * freq / SR)
    for i in range(len(x)):
        v = gain * x[i] + 2 * r * cos_w[i] * y1 + c2 * y2
        y[i] = v
        y2, y1 = y1, v
    return y


VOWELS = {  # formant frequencies of a small, bright voice
    "a": (900, 1500, 2900), "e": (600, 2200, 3100), "i": (380, 2700, 3400),
    "o": (550, 950, 2700), "u": (400, 850, 2600), "oe": (500, 1600, 2600),
}


def voice(pitch, vowels, dur, breath=0.05, seed=1, vibrato=6.0):
    """A voiced sound gliding through `vowels` (a list of keys) with a pitch curve."""
    n = count(dur)
    p = np.broadcast_to(np.asarray(pitch, dtype=np.float64), (n,)).copy()
    t = tvec(dur)
    p = p * (1 + 0.015 * np.sin(2 * np.pi * vibrato * t))
    source = osc(p, dur, "saw") * 0.7 + osc(p, dur, "square") * 0.15
    source += breath * noise(dur, seed)
    # Formant tracks move between the vowels.
    keys = np.linspace(0, 1, len(vowels))
    tracks = []
    for k in range(3):
        values = [VOWELS[v][k] for v in vowels]
        tracks.append(np.interp(np.linspace(0, 1, n), keys, values))
    out = (resonator(source, tracks[0], 90) * 1.0 + resonator(source, tracks[1], 120) * 0.55 +
           resonator(source, tracks[2], 180) * 0.25)
    return out


def place(buf, x, at, gain=1.0, wrap=False):
    """Adds x into buf from sample `at`; with wrap, what passes the end comes back at the start."""
    at = int(at)
    n = len(buf)
    if wrap:
        idx = (np.arange(len(x)) + at) % n
        np.add.at(buf, idx, x * gain)
    else:
        end = min(n, at + len(x))
        if end > at:
            buf[at:end] += x[: end - at] * gain
    return buf


def fade(x, fin=0.004, fout=0.01):
    x = x.copy()
    a, b = min(len(x), count(fin)), min(len(x), count(fout))
    x[:a] *= np.linspace(0, 1, a)
    x[len(x) - b:] *= np.linspace(1, 0, b)
    return x


def seamless(x, overlap):
    """Turns a sound longer than the loop by `overlap` into a loop: its tail is cross-faded into
    its head (equal power), so the end runs into the start without a step."""
    k = count(overlap)
    body = x[:-k].copy()
    w = np.linspace(0, 1, k)
    body[:k] = body[:k] * np.sqrt(w) + x[-k:] * np.sqrt(1 - w)
    return body


# Loudness: the level of the windows (50 ms) within 20 dB of the loudest, in dBFS of RMS.
WINDOW = 0.05
GATE_DB = 20.0


def loudness(x):
    w = count(WINDOW)
    m = len(x) // w
    if m == 0:
        ms = np.array([np.mean(x ** 2)])
    else:
        ms = np.mean(x[: m * w].reshape(m, w) ** 2, axis=1)
    top = ms.max()
    if top <= 0:
        return -120.0
    kept = ms[ms >= top * 10 ** (-GATE_DB / 10)]
    return 10 * np.log10(np.mean(kept))


def peak_db(x):
    p = np.max(np.abs(x))
    return 20 * np.log10(p) if p > 0 else -120.0


def normalise(x, target_db, peak_limit_db=-1.0):
    """Scales to the target loudness; peaks above the limit are softly compressed, then the level
    is set again, so both hold."""
    y = x.copy()
    for _ in range(6):
        y = y * 10 ** ((target_db - loudness(y)) / 20)
        limit = 10 ** (peak_limit_db / 20)
        if np.max(np.abs(y)) <= limit:
            return y
        # Soft knee: tanh above half the limit.
        knee = limit * 0.5
        big = np.abs(y) > knee
        y[big] = np.sign(y[big]) * (knee + (limit - knee) * np.tanh((np.abs(y[big]) - knee) /
                                                                    (limit - knee)))
    return y * min(1.0, 10 ** (peak_limit_db / 20) / np.max(np.abs(y)))


# Music ----------------------------------------------------------------------------------------

def midi(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


def instrument(kind, freq, dur, seed=0):
    """One note. The note rings past `dur` (its release); the sequencer wraps it."""
    ring = {"pluck": 0.9, "bell": 1.6, "pad": 1.0, "bass": 0.25, "lead": 0.15,
            "marimba": 0.5}[kind]
    total = dur + ring
    if kind == "pluck":
        x = sum(osc(freq * h, total) * (0.6 ** (h - 1)) for h in (1, 2, 3, 4))
        return x * env(total, 0.003, 0.28)
    if kind == "marimba":
        x = osc(freq, total) + 0.25 * osc(freq * 4, total) * env(total, 0.001, 0.05)
        return x * env(total, 0.002, 0.22)
    if kind == "bell":
        t = tvec(total)
        mod = 2.2 * np.exp(-t / 0.5) * np.sin(2 * np.pi * freq * 3.5 * t)
        return np.sin(2 * np.pi * freq * t + mod) * env(total, 0.002, 0.6)
    if kind == "pad":
        x = (osc(freq * 0.997, total, "saw") + osc(freq * 1.003, total, "saw") +
             0.5 * osc(freq / 2, total, "tri"))
        x = lowpass(x, 1400)
        return x * adsr(total, a=0.35, d=0.3, s=0.8, r=ring)
    if kind == "bass":
        x = osc(freq, total, "tri") + 0.3 * osc(freq * 2, total)
        return x * adsr(total, a=0.005, d=0.12, s=0.6, r=ring)
    if kind == "lead":
        x = osc(freq, total, "square") * 0.4 + osc(freq, total, "tri")
        x = lowpass(x, 3000)
        return x * adsr(total, a=0.01, d=0.08, s=0.7, r=ring)
    raise ValueError(kind)


def drum(kind, seed):
    if kind == "kick":
        return osc(glide(140, 45, 0.25), 0.25) * env(0.25, 0.002, 0.09)
    if kind == "snare":
        return (highpass(noise(0.2, seed), 1500) * 0.7 + osc(190, 0.2) * 0.4) * env(0.2, 0.001, 0.05)
    if kind == "hat":
        return highpass(noise(0.06, seed), 6000) * env(0.06, 0.001, 0.015)
    if kind == "shaker":
        return bandpass(noise(0.1, seed), 4000, 9000) * env(0.1, 0.02, 0.03)
    raise ValueError(kind)


class Song:
    """A loop of `bars` bars at `bpm` (4 beats a bar); everything wraps around the loop end."""

    def __init__(self, bpm, bars):
        self.beat = 60.0 / bpm
        self.length = count(self.beat * 4 * bars)
        self.buf = np.zeros(self.length)
        self.seed = 0

    def note(self, kind, beat, beats, m, gain=1.0):
        x = instrument(kind, midi(m), beats * self.beat)
        place(self.buf, x, beat * self.beat * SR, gain, wrap=True)

    def chord(self, kind, beat, beats, notes, gain=1.0):
        for m in notes:
            self.note(kind, beat, beats, m, gain / len(notes) ** 0.5)

    def hit(self, kind, beat, gain=1.0):
        self.seed += 1
        place(self.buf, drum(kind, self.seed), beat * self.beat * SR, gain, wrap=True)

    def samples(self):
        return self.buf
