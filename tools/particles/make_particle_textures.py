#!/usr/bin/env python3
"""Generates the particle textures in content/Resources/Particles.

  Default.png  a soft round dot: white, alpha falling smoothly from the centre to the rim
  Glow.png     a bright core with a wide faint halo, for additive sparks
  Square.png   a flat white square with a thin soft edge, for chips and confetti

Run from anywhere: python3 tools/particles/make_particle_textures.py. The output is committed;
running it again gives the same bytes. Only the standard library is used.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pngwrite import write_png  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "Resources", "Particles")
SIZE = 64


def radius(x, y):
    """Distance of the pixel centre from the texture centre, 1 at the middle of an edge."""
    cx = (x + 0.5) / SIZE * 2.0 - 1.0
    cy = (y + 0.5) / SIZE * 2.0 - 1.0
    return math.sqrt(cx * cx + cy * cy)


def alpha_byte(a):
    return max(0, min(255, int(round(a * 255.0))))


def soft_dot(x, y):
    r = radius(x, y)
    a = 0.0 if r >= 1.0 else (1.0 - r * r) ** 2  # smooth at the centre, zero slope at the rim
    return (255, 255, 255, alpha_byte(a))


def glow(x, y):
    r = radius(x, y)
    core = max(0.0, 1.0 - r / 0.35) ** 1.5
    halo = 0.0 if r >= 1.0 else 0.45 * (1.0 - r) ** 2
    return (255, 255, 255, alpha_byte(min(1.0, core + halo)))


def square(x, y):
    edge = 2.0 / SIZE  # the soft border, in the same units as the distance to the edge
    cx = abs((x + 0.5) / SIZE * 2.0 - 1.0)
    cy = abs((y + 0.5) / SIZE * 2.0 - 1.0)
    inside = 1.0 - max(cx, cy)  # 0 at the border, 1 at the centre
    a = max(0.0, min(1.0, inside / (2.0 * edge)))
    return (255, 255, 255, alpha_byte(a))


def main():
    os.makedirs(ROOT, exist_ok=True)
    for name, pixel in (("Default", soft_dot), ("Glow", glow), ("Square", square)):
        write_png(os.path.join(ROOT, name + ".png"), SIZE, SIZE, pixel)


if __name__ == "__main__":
    main()
