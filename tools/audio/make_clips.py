#!/usr/bin/env python3
"""Synthesises the game's audio clips into content/Resources/Audio as Ogg Vorbis files.

  MainTheme       a 16 s loop (120 bpm, 8 bars): bass, chords and a lead; stereo, 44.1 kHz
  ButtonClick     a short click
  ToggleOn/Off    a rising / falling pair of blips
  WindowOpen/Close  a soft swoosh up / down
  GrindSoft       a grain of grinding for soft food (bread, cake, cheese, sausage)
  GrindCrunch     ... for crunchy food (carrot)
  GrindWood       ... for wood (log, pencil)
  GrindPaper      ... for card and paper (gift)
  Cut             the slice: a short hiss with a metallic ring
  Win             a rising major arpeggio
  Lose            a falling "wah wah"
  BloodSplash     a wet splat

Grains of grinding are 0.36 s with soft ends: the game starts one every 0.3 s while a piece
grinds, so they overlap into a steady sound. Everything but the theme is mono at 22.05 kHz
(the mixer resamples to the device's rate).

Synthesis uses only the standard library and a seeded generator, so the samples are the same
on every run. Encoding needs `oggenc` (Debian: vorbis-tools) at generation time only; the build
and the game decode with stb_vorbis. With --wav the clips are written as 16-bit WAV instead
(for listening or when oggenc is missing).

Run from anywhere: python3 tools/audio/make_clips.py [--wav]
"""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

OUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "Resources", "Audio"))
SFX_RATE = 22050
MUSIC_RATE = 44100
TAU = 2.0 * math.pi


# ---- building blocks -------------------------------------------------------------------------

def silence(seconds, rate):
    return [0.0] * int(round(seconds * rate))


def mix_into(buffer, samples, start, gain=1.0):
    """Adds samples into buffer from index start (the buffer grows when needed)."""
    end = start + len(samples)
    if end > len(buffer):
        buffer.extend([0.0] * (end - len(buffer)))
    for i, s in enumerate(samples):
        buffer[start + i] += s * gain


def envelope(n, rate, attack, release, hold=None):
    """Linear attack, optional hold, then an exponential-ish release to zero at the end."""
    a = max(1, int(attack * rate))
    out = []
    for i in range(n):
        if i < a:
            out.append(i / a)
        else:
            t = (i - a) / max(1, n - a)
            out.append((1.0 - t) ** (1.0 / max(release, 1e-3)) if hold is None else max(0.0, 1.0 - t))
    return out


def tone(freq, seconds, rate, shape="sine", glide=None, vibrato=0.0):
    """An oscillator; glide makes the frequency move linearly to that value over the note."""
    n = int(round(seconds * rate))
    phase = 0.0
    out = []
    for i in range(n):
        t = i / n
        f = freq + ((glide - freq) * t if glide is not None else 0.0)
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TAU * 5.5 * i / rate)
        phase += f / rate
        p = phase % 1.0
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "triangle":
            v = 4.0 * abs(p - 0.5) - 1.0
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
        else:  # a soft saw: a few harmonics, so it does not alias at low rates
            v = sum(math.sin(TAU * p * k) / k for k in range(1, 6)) * 0.6
        out.append(v)
    return out


def noise(seconds, rate, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(round(seconds * rate)))]


def lowpass(samples, rate, cutoff):
    """One-pole low-pass; cutoff may be a function of the sample index."""
    out, y = [], 0.0
    for i, x in enumerate(samples):
        c = cutoff(i) if callable(cutoff) else cutoff
        k = 1.0 - math.exp(-TAU * c / rate)
        y += k * (x - y)
        out.append(y)
    return out


def highpass(samples, rate, cutoff):
    low = lowpass(samples, rate, cutoff)
    return [x - l for x, l in zip(samples, low)]


def shaped(samples, env):
    return [s * e for s, e in zip(samples, env)]


def normalise(samples, peak):
    top = max(1e-9, max(abs(s) for s in samples))
    return [s * peak / top for s in samples]


def fade_ends(samples, rate, seconds):
    n = min(len(samples) // 2, int(seconds * rate))
    out = list(samples)
    for i in range(n):
        w = 0.5 - 0.5 * math.cos(math.pi * i / n)
        out[i] *= w
        out[-1 - i] *= w
    return out


def midi(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


# ---- the clips -------------------------------------------------------------------------------

def button_click(rng):
    r = SFX_RATE
    body = shaped(tone(1800, 0.045, r, "triangle", glide=900), envelope(int(0.045 * r), r, 0.001, 0.25))
    tick = shaped(highpass(noise(0.012, r, rng), r, 2500), envelope(int(0.012 * r), r, 0.0005, 0.3))
    out = list(body)
    mix_into(out, tick, 0, 0.6)
    return normalise(out, 0.7)


def blips(notes, rng):
    r = SFX_RATE
    out = []
    for i, n in enumerate(notes):
        b = shaped(tone(midi(n), 0.07, r, "triangle"), envelope(int(0.07 * r), r, 0.003, 0.4))
        mix_into(out, b, int(i * 0.06 * r))
    return normalise(out, 0.6)


def swoosh(up, rng):
    r = SFX_RATE
    seconds = 0.28
    n = int(seconds * r)
    lo, hi = (300.0, 3200.0) if up else (3200.0, 300.0)
    air = lowpass(noise(seconds, r, rng), r, lambda i: lo + (hi - lo) * i / n)
    env = [math.sin(math.pi * i / n) ** 2 for i in range(n)]
    whistle = tone(lo * 0.6, seconds, r, "sine", glide=hi * 0.35)
    out = [a * e * 1.4 + w * e * 0.15 for a, w, e in zip(air, whistle, env)]
    return normalise(out, 0.55)


def grind(kind, rng):
    """A 0.36 s grain; the motor hum's phase starts and ends at zero so grains overlap smoothly."""
    r = SFX_RATE
    seconds = 0.36
    n = int(seconds * r)
    hum = tone(100.0, seconds, r, "saw")  # the grinder's motor, the same in every kind
    if kind == "Soft":
        body = lowpass(noise(seconds, r, rng), r, 700)
        body = [b * (0.7 + 0.3 * math.sin(TAU * 23 * i / r)) for i, b in enumerate(body)]
        mixw = (2.2, 0.25)
    elif kind == "Crunch":
        body = [0.0] * n
        for _ in range(38):
            at = rng.randrange(0, n - 300)
            crack = shaped(highpass(noise(0.012, r, rng), r, 1500), envelope(int(0.012 * r), r, 0.0005, 0.2))
            mix_into(body, crack, at, rng.uniform(0.4, 1.0))
        body = body[:n]
        mixw = (1.0, 0.18)
    elif kind == "Wood":
        rasp = tone(140.0, seconds, r, "saw", vibrato=0.08)
        grit = highpass(noise(seconds, r, rng), r, 900)
        body = [0.6 * a * (0.5 + 0.5 * math.sin(TAU * 31 * i / r)) + 0.5 * g for i, (a, g) in enumerate(zip(rasp, grit))]
        body = lowpass(body, r, 3500)
        mixw = (1.0, 0.2)
    else:  # Paper
        hiss = highpass(noise(seconds, r, rng), r, 2500)
        body = [h * (0.55 + 0.45 * math.sin(TAU * 47 * i / r) ** 2) for i, h in enumerate(hiss)]
        mixw = (1.1, 0.15)
    out = [b * mixw[0] + h * mixw[1] for b, h in zip(body, hum)]
    return fade_ends(normalise(out, 0.5), r, 0.05)


def cut(rng):
    r = SFX_RATE
    seconds = 0.32
    n = int(seconds * r)
    hiss = shaped(highpass(noise(seconds, r, rng), r, 1800), envelope(n, r, 0.002, 0.15))
    ring = shaped([a + 0.5 * b for a, b in zip(tone(2350, seconds, r), tone(3710, seconds, r))], envelope(n, r, 0.001, 0.3))
    thud = shaped(tone(140, 0.09, r, glide=60), envelope(int(0.09 * r), r, 0.001, 0.5))
    out = [h * 0.8 + g * 0.35 for h, g in zip(hiss, ring)]
    mix_into(out, thud, 0, 0.8)
    return normalise(out, 0.75)


def win(rng):
    r = SFX_RATE
    out = []
    for i, n in enumerate([72, 76, 79, 84]):
        length = 0.16 if i < 3 else 0.75
        note = [a + 0.35 * b for a, b in zip(tone(midi(n), length, r, "triangle"), tone(midi(n + 12), length, r))]
        mix_into(out, shaped(note, envelope(len(note), r, 0.005, 0.6 if i < 3 else 1.5)), int(i * 0.13 * r))
    chord = [sum(v) for v in zip(*(tone(midi(n), 0.75, r) for n in (60, 64, 67)))]
    mix_into(out, shaped(chord, envelope(len(chord), r, 0.01, 1.5)), int(0.39 * r), 0.35)
    return normalise(out, 0.75)


def lose(rng):
    r = SFX_RATE
    out = []
    for i, (a, b, length) in enumerate([(62, 61, 0.32), (61, 60, 0.32), (60, 55, 0.7)]):
        wah = tone(midi(a), length, r, "saw", glide=midi(b), vibrato=0.01 if i == 2 else 0.0)
        n = len(wah)
        wah = lowpass(wah, r, lambda k, n=n: 400 + 1600 * math.sin(math.pi * k / n))
        mix_into(out, shaped(wah, envelope(n, r, 0.01, 0.8)), int(i * 0.34 * r))
    return normalise(out, 0.7)


def blood_splash(rng):
    r = SFX_RATE
    seconds = 0.34
    n = int(seconds * r)
    splat = lowpass(noise(seconds, r, rng), r, lambda i: 2400 * (1 - i / n) + 200)
    blob = tone(320, seconds, r, "sine", glide=70)
    env = envelope(n, r, 0.002, 0.35)
    out = [(s * 1.6 + b * 0.6) * e for s, b, e in zip(splat, blob, env)]
    for _ in range(6):  # droplets
        at = rng.randrange(int(0.08 * r), n - 800)
        drop = shaped(tone(rng.uniform(900, 1500), 0.03, r, glide=400), envelope(int(0.03 * r), r, 0.001, 0.3))
        mix_into(out, drop, at, 0.25)
    return normalise(out[:n], 0.7)


def main_theme(rng):
    """8 bars at 120 bpm in A minor: Am F C G, twice; the last bar leads back to the first."""
    r = MUSIC_RATE
    beat = 0.5
    bars = 8
    length = int(bars * 4 * beat * r)
    left, right = [0.0] * length, [0.0] * length
    chords = [(57, 60, 64), (53, 57, 60), (48, 55, 60), (55, 59, 62)] * 2
    roots = [45, 41, 48, 43] * 2
    lead = [76, 74, 72, 74, 76, 76, 76, None, 74, 74, 74, None, 76, 79, 79, None,
            76, 74, 72, 74, 76, 76, 76, 76, 74, 74, 76, 74, 72, None, None, None]

    def place(samples, at, gl, gr):
        for i, s in enumerate(samples):
            k = at + i
            if k >= length:
                break
            left[k] += s * gl
            right[k] += s * gr

    for bar in range(bars):
        start = int(bar * 4 * beat * r)
        for step in range(8):  # the bass in eighths: root and octave
            note = roots[bar] + (12 if step % 2 else 0)
            b = tone(midi(note), beat * 0.45, r, "triangle")
            place(shaped(b, envelope(len(b), r, 0.004, 0.5)), start + int(step * beat * 0.5 * r), 0.32, 0.32)
        for n in chords[bar]:  # a soft pad over the whole bar
            p = tone(midi(n), 4 * beat * 0.97, r, "saw")
            p = lowpass(p, r, 900)
            place(shaped(p, envelope(len(p), r, 0.08, 0.7)), start, 0.07, 0.05)
        for half in range(2):  # the lead in half notes of the 32-step line
            idx = bar * 4 + half * 2
            for k in range(2):
                n = lead[idx + k]
                if n is None:
                    continue
                m = tone(midi(n), beat * 0.9, r, "square")
                m = lowpass(m, r, 2500)
                place(shaped(m, envelope(len(m), r, 0.01, 0.6)), start + int((half * 2 + k) * beat * r), 0.09, 0.12)
        for step in range(4):  # a hi-hat on every beat, brighter off the beat
            hat = shaped(highpass(noise(0.04, r, rng), r, 6000), envelope(int(0.04 * r), r, 0.001, 0.2))
            place(hat, start + int((step + 0.5) * beat * r), 0.05, 0.07)
            kick = shaped(tone(110, 0.12, r, glide=45), envelope(int(0.12 * r), r, 0.001, 0.4))
            if step % 2 == 0:
                place(kick, start + int(step * beat * r), 0.35, 0.35)
    peak = max(max(abs(s) for s in left), max(abs(s) for s in right))
    gain = 0.7 / peak
    return [v * gain for pair in zip(left, right) for v in pair]


CLIPS = [
    # name, channels, rate, synthesis, oggenc quality
    ("MainTheme", 2, MUSIC_RATE, main_theme, 0),
    ("ButtonClick", 1, SFX_RATE, button_click, 2),
    ("ToggleOn", 1, SFX_RATE, lambda rng: blips([72, 79], rng), 2),
    ("ToggleOff", 1, SFX_RATE, lambda rng: blips([79, 72], rng), 2),
    ("WindowOpen", 1, SFX_RATE, lambda rng: swoosh(True, rng), 1),
    ("WindowClose", 1, SFX_RATE, lambda rng: swoosh(False, rng), 1),
    ("GrindSoft", 1, SFX_RATE, lambda rng: grind("Soft", rng), 1),
    ("GrindCrunch", 1, SFX_RATE, lambda rng: grind("Crunch", rng), 1),
    ("GrindWood", 1, SFX_RATE, lambda rng: grind("Wood", rng), 1),
    ("GrindPaper", 1, SFX_RATE, lambda rng: grind("Paper", rng), 1),
    ("Cut", 1, SFX_RATE, cut, 1),
    ("Win", 1, SFX_RATE, win, 2),
    ("Lose", 1, SFX_RATE, lose, 2),
    ("BloodSplash", 1, SFX_RATE, blood_splash, 1),
]


def write_wav(path, samples, channels, rate):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, channels, rate, rate * channels * 2, channels * 2, 16))
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def main():
    as_wav = "--wav" in sys.argv[1:]
    oggenc = shutil.which("oggenc")
    if not as_wav and not oggenc:
        sys.exit("make_clips: oggenc not found (apt-get install vorbis-tools), or give --wav")
    os.makedirs(OUT, exist_ok=True)
    total = 0
    with tempfile.TemporaryDirectory() as tmp:
        for index, (name, channels, rate, make, quality) in enumerate(CLIPS):
            samples = make(random.Random(1000 + index))
            wav = os.path.join(OUT if as_wav else tmp, name + ".wav")
            write_wav(wav, samples, channels, rate)
            if as_wav:
                target = wav
            else:
                target = os.path.join(OUT, name + ".ogg")
                # A fixed serial number and no encoder tag: the same input gives the same bytes.
                subprocess.run([oggenc, "-Q", "-q", str(quality), "--serial", str(4242 + index), "--discard-comments",
                                "-o", target, wav], check=True)
            size = os.path.getsize(target)
            total += size
            print(f"{os.path.relpath(target)}: {len(samples) / channels / rate:.2f} s, {size} bytes")
    print(f"total: {total} bytes")


if __name__ == "__main__":
    main()
