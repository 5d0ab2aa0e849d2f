"""Writes the UI icons of the windows and the side menu: white shapes on transparent pixels, drawn
from signed distances with one pixel of anti-aliasing, 96 x 96 each, and a sprite asset per icon.

    python3 tools/ui_icons/make_ui_icons.py        (writes content/Resources/UI/Icons/)

Every run writes the same bytes. Shapes are in a unit square, x right and y up, (0, 0) at the
lower left; the picture is tinted by the Image that shows it.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

import pngwrite  # noqa: E402  (tools/pngwrite.py)

SIZE = 96
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "Resources", "UI", "Icons")


def segment(px, py, ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - r


def circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def box(px, py, cx, cy, hw, hh, r=0.0):
    qx, qy = abs(px - cx) - hw + r, abs(py - cy) - hh + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def arc(px, py, cx, cy, r, width, start, end):
    """A ring from angle `start` to `end` (degrees, counter-clockwise), with round ends."""
    a = math.degrees(math.atan2(py - cy, px - cx)) % 360.0
    span = (end - start) % 360.0
    if (a - start) % 360.0 <= span:
        return abs(math.hypot(px - cx, py - cy) - r) - width
    ends = [(cx + r * math.cos(math.radians(d)), cy + r * math.sin(math.radians(d))) for d in (start, end)]
    return min(math.hypot(px - ex, py - ey) for ex, ey in ends) - width


def triangle(px, py, a, b, c):
    d = min(segment(px, py, *a, *b, 0.0), segment(px, py, *b, *c, 0.0), segment(px, py, *c, *a, 0.0))

    def side(p0, p1):
        return (px - p0[0]) * (p1[1] - p0[1]) - (py - p0[1]) * (p1[0] - p0[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    inside = (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
    return -d if inside else d


def union(*ds):
    return min(ds)


def cut(d, hole):
    return max(d, -hole)


W = 0.055  # stroke half width


ICONS = {
    "Menu": lambda x, y: union(*(segment(x, y, 0.2, h, 0.8, h, W) for h in (0.28, 0.5, 0.72))),
    "Close": lambda x, y: union(segment(x, y, 0.25, 0.25, 0.75, 0.75, W), segment(x, y, 0.25, 0.75, 0.75, 0.25, W)),
    "Sound": lambda x, y: union(
        box(x, y, 0.24, 0.5, 0.08, 0.12),
        triangle(x, y, (0.22, 0.5), (0.52, 0.8), (0.52, 0.2)),
        arc(x, y, 0.52, 0.5, 0.16, W * 0.8, -45, 45),
        arc(x, y, 0.52, 0.5, 0.3, W * 0.8, -45, 45)),
    "Music": lambda x, y: union(
        circle(x, y, 0.3, 0.26, 0.11), circle(x, y, 0.7, 0.34, 0.11),
        segment(x, y, 0.39, 0.26, 0.39, 0.78, W * 0.8), segment(x, y, 0.79, 0.34, 0.79, 0.86, W * 0.8),
        segment(x, y, 0.39, 0.78, 0.79, 0.86, W * 1.3)),
    "Restart": lambda x, y: union(
        arc(x, y, 0.5, 0.5, 0.28, W, 60, 350),
        triangle(x, y, (0.56, 0.88), (0.74, 0.62), (0.48, 0.6))),
    "Mail": lambda x, y: union(
        cut(box(x, y, 0.5, 0.5, 0.36, 0.25, 0.04), box(x, y, 0.5, 0.5, 0.36 - 2 * W, 0.25 - 2 * W)),
        segment(x, y, 0.18, 0.7, 0.5, 0.46, W), segment(x, y, 0.82, 0.7, 0.5, 0.46, W)),
    "Link": lambda x, y: union(
        cut(circle(x, y, 0.5, 0.5, 0.36), circle(x, y, 0.5, 0.5, 0.36 - 2 * W)),
        segment(x, y, 0.14, 0.5, 0.86, 0.5, W * 0.8),
        cut(box(x, y, 0.5, 0.5, 0.16, 0.36, 0.16), box(x, y, 0.5, 0.5, 0.16 - 1.6 * W, 0.36 - 1.6 * W, 0.16 - 1.6 * W)),
        segment(x, y, 0.2, 0.7, 0.8, 0.7, W * 0.7), segment(x, y, 0.2, 0.3, 0.8, 0.3, W * 0.7)),
    "Star": lambda x, y: star(x, y),
    "Clock": lambda x, y: union(
        cut(circle(x, y, 0.5, 0.5, 0.38), circle(x, y, 0.5, 0.5, 0.38 - 2 * W)),
        segment(x, y, 0.5, 0.5, 0.5, 0.74, W), segment(x, y, 0.5, 0.5, 0.66, 0.42, W)),
    "NoConnection": lambda x, y: union(
        arc(x, y, 0.5, 0.3, 0.44, W, 45, 135), arc(x, y, 0.5, 0.3, 0.28, W, 45, 135), circle(x, y, 0.5, 0.3, 0.08),
        segment(x, y, 0.18, 0.86, 0.82, 0.14, W)),
    "Gift": lambda x, y: union(
        box(x, y, 0.5, 0.34, 0.3, 0.2, 0.03), box(x, y, 0.5, 0.6, 0.36, 0.08, 0.03),
        arc(x, y, 0.4, 0.76, 0.1, W * 0.8, 0, 300), arc(x, y, 0.6, 0.76, 0.1, W * 0.8, 240, 180)),
    "Check": lambda x, y: union(segment(x, y, 0.22, 0.52, 0.42, 0.3, W * 1.2), segment(x, y, 0.42, 0.3, 0.8, 0.74, W * 1.2)),
    "Spinner": lambda x, y: arc(x, y, 0.5, 0.5, 0.34, W * 1.2, 0, 270),
    "Lock": lambda x, y: union(
        cut(box(x, y, 0.5, 0.36, 0.28, 0.21, 0.05), union(circle(x, y, 0.5, 0.4, 0.06), box(x, y, 0.5, 0.3, 0.025, 0.08))),
        arc(x, y, 0.5, 0.57, 0.17, W * 1.1, 0, 180), segment(x, y, 0.33, 0.57, 0.33, 0.5, W * 1.1),
        segment(x, y, 0.67, 0.57, 0.67, 0.5, W * 1.1)),
}


def polygon(px, py, points):
    """Signed distance to a closed polygon (even-odd inside test)."""
    d = min(segment(px, py, *points[i], *points[(i + 1) % len(points)], 0.0) for i in range(len(points)))
    inside = False
    for i in range(len(points)):
        (ax, ay), (bx, by) = points[i], points[(i + 1) % len(points)]
        if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return -d if inside else d


def star(x, y):
    points = []
    for i in range(10):
        r = 0.42 if i % 2 == 0 else 0.18
        a = math.radians(90 + 36 * i)
        points.append((0.5 + r * math.cos(a), 0.48 + r * math.sin(a)))
    return polygon(x, y, points)


def write_icon(name, shape):
    coverage = []
    for row in range(SIZE):
        line = []
        for col in range(SIZE):
            x, y = (col + 0.5) / SIZE, 1.0 - (row + 0.5) / SIZE
            d = shape(x, y) * SIZE  # in pixels
            line.append(max(0.0, min(1.0, 0.5 - d)))
        coverage.append(line)

    def pixel(px, py):
        return bytes((255, 255, 255, int(coverage[py][px] * 255.0 + 0.5)))

    pngwrite.write_png(os.path.join(OUT, name + ".png"), SIZE, SIZE, pixel)
    with open(os.path.join(OUT, name + "Sprite.json"), "w") as f:
        json.dump({"kind": "asset", "type": "Engine.Sprite",
                   "fields": {"texture": {"asset": "UI/Icons/" + name}, "rect": [0, 0, 0, 0]}}, f)
        f.write("\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, shape in ICONS.items():
        write_icon(name, shape)
    print("wrote", len(ICONS), "icons to", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
