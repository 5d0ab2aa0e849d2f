"""Small procedural textures written as PNG files (RGBA, 8 bits), standard library only.

Images are built as rows of (r, g, b, a) floats in [0, 1], row 0 at the top as PNG stores it.
The noise is a seeded value noise, so every run writes the same bytes.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

import pngwrite  # noqa: E402  (the content generators' shared PNG writer, tools/pngwrite.py)


def write_png(path, pixels):
    """Writes rows of (r, g, b, a) floats in [0, 1], row 0 at the top."""
    height, width = len(pixels), len(pixels[0])

    def pixel(x, y):
        return bytes(int(max(0.0, min(1.0, c)) * 255.0 + 0.5) for c in pixels[y][x])

    pngwrite.write_png(path, width, height, pixel)


def image(width, height, shade):
    """shade(u, v) -> (r, g, b, a) with u, v in [0, 1) and v = 0 at the bottom row."""
    return [[shade((x + 0.5) / width, 1.0 - (y + 0.5) / height) for x in range(width)] for y in range(height)]


def _hash(ix, iy, seed):
    h = (ix * 374761393 + iy * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def value_noise(x, y, seed=0, period=None):
    """Smooth noise in [0, 1] on a unit lattice; tiles when `period` (cells) is given."""
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def h(a, b):
        if period:
            a, b = a % period, b % period
        return _hash(a, b, seed)

    top = h(ix, iy) * (1 - sx) + h(ix + 1, iy) * sx
    bottom = h(ix, iy + 1) * (1 - sx) + h(ix + 1, iy + 1) * sx
    return top * (1 - sy) + bottom * sy


def fbm(u, v, cells=8, octaves=4, seed=0):
    """Tiling fractal noise over the unit square, in [0, 1]."""
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        c = cells * (2 ** o)
        total += amp * value_noise(u * c, v * c, seed + o * 17, period=c)
        norm += amp
        amp *= 0.5
    return total / norm


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def smoothstep(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def rgb(hex_colour, alpha=1.0):
    """'#rrggbb' -> (r, g, b, a) floats."""
    h = hex_colour.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, alpha)


def rounded_rect_sprite(size, radius, colour=(1, 1, 1, 1)):
    """A white rounded rectangle with an antialiased edge, for sliced UI images."""
    def shade(u, v):
        x, y = u * size, v * size
        dx = max(radius - x, 0.0, x - (size - radius))
        dy = max(radius - y, 0.0, y - (size - radius))
        d = math.hypot(dx, dy) - radius
        a = max(0.0, min(1.0, 0.5 - d))
        return (colour[0], colour[1], colour[2], colour[3] * a)
    return image(size, size, shade)
