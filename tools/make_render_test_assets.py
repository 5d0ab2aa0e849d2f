#!/usr/bin/env python3
"""Generates the textures and meshes of the RenderTest scene (content/Resources/RenderTest).

Run from anywhere: python3 tools/make_render_test_assets.py. The output is committed; running it
again gives the same bytes. Only the standard library is used.
"""
import math
import os

from pngwrite import write_png

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "Resources", "RenderTest")


def checker(x, y):
    """8 x 8 cells of cream and teal, with a red top-left cell and a blue bottom-right one, so that
    flips and mirrors are visible."""
    cx, cy = x // 8, y // 8
    if cx == 0 and cy == 0:
        return (220, 40, 40, 255)
    if cx == 7 and cy == 7:
        return (40, 70, 220, 255)
    return (235, 225, 200, 255) if (cx + cy) % 2 == 0 else (30, 130, 130, 255)


def write_torus(path, major=0.6, minor=0.25, rings=32, sides=16):
    """A torus around the y axis, in the right-handed convention of OBJ files (counter-clockwise
    faces seen from outside), with normals and texture coordinates."""
    lines = ["# Torus for the RenderTest scene, made by tools/make_render_test_assets.py",
             "o Torus"]
    for i in range(rings + 1):
        u = i / rings
        a = 2 * math.pi * u
        for j in range(sides + 1):
            v = j / sides
            b = 2 * math.pi * v
            r = major + minor * math.cos(b)
            lines.append("v %.6f %.6f %.6f" % (r * math.cos(a), minor * math.sin(b), r * math.sin(a)))
            lines.append("vn %.6f %.6f %.6f" % (math.cos(b) * math.cos(a), math.sin(b), math.cos(b) * math.sin(a)))
            lines.append("vt %.6f %.6f" % (u * 3, v))
    lines.append("usemtl Torus")
    row = sides + 1
    for i in range(rings):
        for j in range(sides):
            a = i * row + j + 1
            b = (i + 1) * row + j + 1
            c = (i + 1) * row + j + 2
            d = i * row + j + 2
            # Outward-facing and counter-clockwise seen from outside in a right-handed frame.
            lines.append("f %d/%d/%d %d/%d/%d %d/%d/%d" % (a, a, a, d, d, d, c, c, c))
            lines.append("f %d/%d/%d %d/%d/%d %d/%d/%d" % (a, a, a, c, c, c, b, b, b))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    os.makedirs(ROOT, exist_ok=True)
    write_png(os.path.join(ROOT, "Checker.png"), 64, 64, checker)
    write_torus(os.path.join(ROOT, "Torus.obj"))


if __name__ == "__main__":
    main()
