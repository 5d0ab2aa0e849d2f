"""The twelve levels: each object's shape, pieces, looks and tuning, and the difficulty curve.

Every object is built in its own local space: x along the push (the front, towards the grinder,
at +x), y up with the table top at y = 0, z across. The level file places the object so that its
front starts GAP short of the cutting plane.

Painting: the pen starts in the colour of the level's first (grinding) effect, takes each piece's
colour while it is ground and the level's `main` colour after it: what grinding leaves on the
object, chosen to stand out against the body. `paint` names the body's groups that take paint, the ones the pen's detection camera
sees where the object meets the grinder (make_levels.py prints what it sees). Each gets a chart
layout of its own (meshlib.Mesh.pack), a texture drawn on that layout and a TintoraPaintable slot.

Tuning per level:
  speed     the object's startSpeed, world units per second; slow and fast ones alternate, so a
            level's pace is not told by its place
  keep      share of the body's length (from its back) that a perfect cut keeps; it moves the
            target along the object from level to level
and by the level's place in LEVELS, window(index): the seconds during which a release wins (the
size passes through target +- zone), from 0.8 s on the first level down to 0.25 s on the eighth,
and about that after. The generator turns these into targetValue and zoneValue from the real
mesh (tune, make_levels.py).
"""
import math

import meshlib as ml

SLICE_X = 1.0   # world x of the cutting plane (the slicer marker, the grinder's face)
GAP = 0.3       # the object's front starts this far short of the plane
# Every object's front (its body's and pieces' largest x) lies at this local x, so that every
# level's root, and the pen the level places there, starts at the same world x: the pen's
# detection camera then sees the grinder's face from one place in every level.
FRONT = 1.2


def _ccw(section):
    area = 0.0
    for i in range(len(section)):
        a, b = section[i], section[(i + 1) % len(section)]
        area += a[0] * b[1] - b[0] * a[1]
    return section if area > 0 else list(reversed(section))


def loaf_section(n, half_h, half_w):
    """Outline of a loaf in (y, z): a domed top, near-vertical sides and a flat, rounded bottom;
    y from 0 to 2 * half_h."""
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        c, s = math.cos(t), math.sin(t)
        p = 2.6 if s >= 0 else 6.0  # dome above, flat below
        z = half_w * math.copysign(abs(c) ** (2.0 / p), c)
        y = math.copysign(abs(s) ** (2.0 / p), s)
        y = half_h + (y * half_h * 1.0 if s >= 0 else y * half_h)
        pts.append((y, z))
    return _ccw(pts)


def lathe_x(profile, segments, group, yc, **kw):
    """A lathe about the line y = yc, z = 0 along x."""
    stations = [(t, r, r, yc, 0.0) for t, r in profile]
    return ml.loft(ml.circle(segments), stations, group, axis="x", **kw)


def piece(name, mesh, material, effect, colour):
    return {"name": name, "mesh": mesh, "material": material, "effect": effect, "colour": colour}


# ------------------------------------------------------------------------------------ levels

def bread():
    L, half_h, half_w = 2.3, 0.46, 0.56
    sec = loaf_section(32, half_h, half_w)
    ends = [(-L / 2, 0.70), (-L / 2 + 0.05, 0.86), (-L / 2 + 0.15, 0.96), (-L / 2 + 0.32, 1.0),
            (L / 2 - 0.32, 1.0), (L / 2 - 0.15, 0.96), (L / 2 - 0.05, 0.86), (L / 2, 0.70)]
    # The outline's bottom is at y = 0, so the rounded ends shrink towards it and stay on the table.
    stations = [(t, s, s, 0.0, 0.0) for t, s in ends]
    body = ml.loft(sec, stations, "Crust", axis="x", u_repeat=2.0, v_along=0.6, back_seam=True)
    top = 2 * half_h
    butter = ml.loft(ml.rectangle(0.05, 0.2, rounding=0.03), [(0.45, 1, 1, top + 0.02, 0.0), (0.8, 1, 1, top + 0.02, 0.0)],
                     "Butter", axis="x")
    jam = ml.uv_sphere((0.12, top - 0.01, 0.18), (0.2, 0.07, 0.17), "Jam", rings=8, segments=14)
    seeds = ml.Mesh()
    for x, z in [(-0.2, -0.25), (-0.05, 0.05), (0.1, -0.32), (-0.3, 0.2), (0.25, 0.32)]:
        seeds.append(ml.uv_sphere((x, top, z), (0.05, 0.025, 0.035), "Seeds", rings=4, segments=8))
    return {
        "id": "Bread", "title": "Bread loaf", "body": body,
        "materials": {"Crust": "Bread_Crust"}, "paint": ["Crust"],
        "cut": "Bread_Crumb",
        "pieces": [piece("Butter", butter, "Bread_Butter", "chips", "#f6dc6a"),
                   piece("Jam", jam, "Bread_Jam", "splash", "#c8162c"),
                   piece("Seeds", seeds, "Bread_Seeds", "chips", "#efe1b8")],
        "grind": "#d99a4e", "main": "#f3e2b8", "speed": 0.6, "keep": 0.56,
        "pen": {"radius": 9, "opacity": 1.0, "smoothTip": False, "smoothTipExponent": 1.0},
    }


def carrot():
    yc = 0.42
    prof = [(-1.2, 0.22), (-1.17, 0.33), (-1.1, 0.40), (-0.95, 0.42), (-0.6, 0.40), (-0.2, 0.35), (0.2, 0.28),
            (0.5, 0.215)]
    body = lathe_x(prof, 24, "Carrot", yc, v_along=3.0, back_seam=True)
    # The green crown at the back, where the leaves were cut off.
    crown = lathe_x([(-1.32, 0.05), (-1.28, 0.16), (-1.2, 0.2), (-1.16, 0.2)], 16, "Leaves", yc)
    body.append(crown)
    tip_a = lathe_x([(0.5, 0.215), (0.72, 0.16), (0.86, 0.12)], 24, "TipA", yc)
    tip_b = lathe_x([(0.86, 0.12), (1.02, 0.07), (1.15, 0.02)], 24, "TipB", yc)
    return {
        "id": "Carrot", "title": "Carrot", "body": body,
        "materials": {"Carrot": "Carrot_Skin", "Leaves": "Carrot_Leaves"}, "paint": ["Carrot"],
        "cut": "Carrot_Cut",
        "pieces": [piece("TipBig", tip_a, "Carrot_Skin", "chips", "#ff8a1e"),
                   piece("TipSmall", tip_b, "Carrot_Tip", "chips", "#ffb347")],
        "grind": "#ff7a12", "main": "#ffc46b", "speed": 0.9, "keep": 0.46,
        "pen": {"radius": 12, "opacity": 1.0, "smoothTip": False, "smoothTipExponent": 1.0},
    }


def log():
    yc, r = 0.5, 0.5
    prof = []
    for i in range(13):
        x = -1.2 + 2.4 * i / 12
        bump = 0.025 * math.sin(i * 2.1) + 0.015 * math.cos(i * 3.7)
        prof.append((x, r + bump))
    body = lathe_x(prof, 28, "Bark", yc, u_repeat=3.0, v_along=0.8, smooth_angle=70, back_seam=True)
    # A short branch stub on the near side (part of the log).
    stub = ml.lathe([(0.0, 0.1), (0.25, 0.085), (0.28, 0.06)], 10, "Bark", axis="z")
    ml.rotate(stub, "y", 180)
    body.append(stub.translate((-0.45, yc + 0.12, -(r - 0.08))))
    top = yc + r
    cap1 = ml.uv_sphere((0.72, top + 0.16, 0.1), (0.2, 0.11, 0.2), "Cap", rings=8, segments=16)
    cap1.append(ml.lathe([(top - 0.08, 0.07), (top + 0.12, 0.06)], 10, "Stem", axis="y").translate((0.72, 0.0, 0.1)))
    cap2 = ml.uv_sphere((0.3, top + 0.11, -0.18), (0.14, 0.08, 0.14), "Cap", rings=8, segments=14)
    cap2.append(ml.lathe([(top - 0.08, 0.05), (top + 0.06, 0.045)], 10, "Stem", axis="y").translate((0.3, 0.0, -0.18)))
    moss = ml.uv_sphere((0.95, yc + 0.28, -0.3), (0.22, 0.16, 0.16), "Moss", rings=8, segments=14)
    return {
        "id": "Log", "title": "Log", "body": body,
        "materials": {"Bark": "Log_Bark"}, "paint": ["Bark"],
        "cut": "Log_Rings",
        "pieces": [piece("RedMushroom", cap1, ["Log_MushroomCap", "Log_MushroomStem"], "chips", "#e03a2e"),
                   piece("BrownMushroom", cap2, ["Log_MushroomCap2", "Log_MushroomStem"], "chips", "#c98b4a"),
                   piece("Moss", moss, "Log_Moss", "dust", "#5fae3c")],
        "grind": "#8a5a33", "main": "#d9b37a", "speed": 0.7, "keep": 0.62,
        "pen": {"radius": 9, "opacity": 1.0, "smoothTip": False, "smoothTipExponent": 1.0},
    }


def cake():
    r, h = 0.95, 0.7
    stations = [(0.0, r, r, 0.0, 0.0), (h * 0.78, r, r, 0.0, 0.0), (h, r * 1.01, r * 1.01, 0.0, 0.0),
                (h + 0.04, r * 0.96, r * 0.96, 0.0, 0.0), (h + 0.06, r * 0.86, r * 0.86, 0.0, 0.0)]
    body = ml.loft(ml.circle(36), stations, ["Sponge", "Icing", "Icing", "Icing"], axis="y",
                   cap_groups=("Sponge", "Icing"), u_repeat=6.0, v_along=1.3, smooth_angle=60, back_seam=True)
    top = h + 0.06
    berries = ml.Mesh()
    for x, z in [(0.62, -0.28), (0.55, 0.3), (0.78, 0.02)]:
        berry = ml.lathe([(0.0, 0.02), (0.04, 0.08), (0.1, 0.1), (0.17, 0.06), (0.2, 0.02)], 12, "Berry", axis="y")
        berries.append(berry.translate((x, top - 0.02, z)))
    leaves = ml.Mesh()
    for x, z in [(0.62, -0.28), (0.55, 0.3), (0.78, 0.02)]:
        leaves.append(ml.uv_sphere((x, top + 0.18, z), (0.07, 0.02, 0.07), "Leaf", rings=4, segments=8))
    berries.append(leaves)
    candle = ml.lathe([(top - 0.02, 0.045), (top + 0.42, 0.045)], 12, "Wax", axis="y", v_along=4.0).translate((0.3, 0.0, 0.0))
    candle.append(ml.uv_sphere((0.3, top + 0.5, 0.0), (0.035, 0.07, 0.035), "Flame", rings=6, segments=10))
    cream = ml.Mesh()
    for k in range(7):
        a = math.radians(-70 + 140 * k / 6)
        x, z = 0.8 * math.cos(a), 0.8 * math.sin(a)
        cream.append(ml.lathe([(0.0, 0.07), (0.06, 0.065), (0.12, 0.03), (0.16, 0.008)], 10, "Cream", axis="y")
                     .translate((x, top - 0.03, z)))
    return {
        "id": "Cake", "title": "Strawberry cake", "body": body,
        "materials": {"Sponge": "Cake_Side", "Icing": "Cake_Icing"}, "paint": ["Icing"],
        "cut": "Cake_Layers",
        "pieces": [piece("Strawberries", berries, ["Cake_Berry", "Cake_Leaf"], "splash", "#e8233f"),
                   piece("Candle", candle, ["Cake_Wax", "Cake_Flame"], "sparks", "#5aa9ff"),
                   piece("Cream", cream, "Cake_Cream", "splash", "#fff4f0")],
        "grind": "#f6c9d6", "main": "#c2185b", "speed": 1.05, "keep": 0.58,
        "pen": {"radius": 6, "opacity": 1.0, "smoothTip": False, "smoothTipExponent": 1.0},
    }


def sausage():
    yc, r, L = 0.32, 0.32, 2.5
    # The tied tail at the back, a round back end, the long middle, and the start of the front end;
    # the rest of the front end is the knot piece.
    prof = [(-L / 2 - 0.12, 0.035), (-L / 2 - 0.07, 0.07), (-L / 2 - 0.02, 0.1)]
    cb, cf = -L / 2 + r, L / 2 - r
    for i in range(1, 9):
        a = math.pi - math.pi / 2 * i / 8
        prof.append((cb + r * math.cos(a), max(0.1, r * math.sin(a))))
    prof += [(0.0, r)]
    for i in range(0, 6):
        a = math.pi / 2 - math.pi / 2 * i / 8
        prof.append((cf + r * math.cos(a), r * math.sin(a)))
    body = lathe_x(prof, 24, "Skin", yc, v_along=1.0, back_seam=True)
    end = []
    for i in range(5, 8):
        a = math.pi / 2 - math.pi / 2 * i / 8
        end.append((cf + r * math.cos(a), max(r * math.sin(a), 0.1)))
    end += [(L / 2 + 0.02, 0.075), (L / 2 + 0.08, 0.07), (L / 2 + 0.13, 0.035)]
    knot = lathe_x(end, 24, "Knot", yc)
    top = yc + r
    ketchup = ml.Mesh()
    for k in range(5):
        x = 0.15 + 0.14 * k
        ketchup.append(ml.uv_sphere((x, top + 0.0, 0.07 * math.sin(k * 1.7)), (0.1, 0.05, 0.08), "Ketchup", rings=6, segments=10))
    mustard = ml.Mesh()
    for k in range(4):
        x = -0.55 + 0.15 * k
        mustard.append(ml.uv_sphere((x, top - 0.005, 0.06 * math.cos(k * 1.9)), (0.09, 0.045, 0.07), "Mustard", rings=6, segments=10))
    return {
        "id": "Sausage", "title": "Sausage", "body": body,
        "materials": {"Skin": "Sausage_Skin"}, "paint": ["Skin"],
        "cut": "Sausage_Cut",
        "pieces": [piece("Knot", knot, "Sausage_Knot", "chips", "#a3502f"),
                   piece("Ketchup", ketchup, "Sausage_Ketchup", "splash", "#d8201c"),
                   piece("Mustard", mustard, "Sausage_Mustard", "splash", "#f2c12e")],
        "grind": "#c9614a", "main": "#f0a58c", "speed": 0.65, "keep": 0.42,
        "pen": {"radius": 11, "opacity": 1.0, "smoothTip": False, "smoothTipExponent": 1.0},
    }


def pencil():
    r = 0.27
    yc = r * math.cos(math.pi / 6)  # a flat face on the table
    hexagon = ml.circle(6, phase=math.pi / 6)
    xs = [-1.45, -1.3, -1.27, -1.12, -1.09, 0.75]
    stations = [(xs[0], r * 0.9, r * 0.9, yc, 0.0), (xs[1], r * 0.9, r * 0.9, yc, 0.0),
                (xs[2], r * 1.03, r * 1.03, yc, 0.0), (xs[3], r * 1.03, r * 1.03, yc, 0.0),
                (xs[4], r, r, yc, 0.0), (xs[5], r, r, yc, 0.0)]
    body = ml.loft(hexagon, stations, ["Eraser", "Ferrule", "Ferrule", "Ferrule", "Paint"], axis="x",
                   cap_groups=("Eraser", "Paint"), smooth_angle=20, smooth_stations=False, u_repeat=1.0, v_along=0.5,
                   back_seam=True)
    cone = ml.loft(ml.circle(6, phase=math.pi / 6), [(0.75, r, r, yc, 0.0), (1.12, 0.075, 0.075, yc, 0.0)],
                   "Wood", axis="x", smooth_angle=20, smooth_stations=False)
    tip = ml.loft(ml.circle(12), [(1.12, 0.075, 0.075, yc, 0.0), (1.28, 0.012, 0.012, yc, 0.0)], "Lead", axis="x")
    return {
        "id": "Pencil", "title": "Pencil", "body": body,
        "materials": {"Eraser": "Pencil_Eraser", "Ferrule": "Pencil_Ferrule", "Paint": "Pencil_Paint"}, "paint": ["Paint"],
        "cut": "Pencil_Cut",
        "pieces": [piece("Point", tip, "Pencil_Lead", "dust", "#3b3f48"),
                   piece("Wood", cone, "Pencil_Wood", "chips", "#e7c08a")],
        "grind": "#f3c623", "main": "#55595f", "speed": 1.1, "keep": 0.55,
        "pen": {"radius": 12, "opacity": 1.0, "smoothTip": False, "smoothTipExponent": 1.0},
    }


def cheese():
    h, w = 0.75, 1.25
    sec = [(0.0, -w / 2), (h, -w / 2), (h, w / 2), (0.0, w / 2)]
    sec = _ccw([(y, z) for y, z in sec])
    stations = [(-1.0, 1.0, 1.0, 0.0, 0.0), (0.9, 1.0, 0.3, 0.0, 0.0)]
    body = ml.loft(sec, stations, "Cheese", axis="x", smooth_angle=20, smooth_stations=False, u_repeat=2.0, v_along=0.5,
                   back_seam=True)
    tip = ml.loft(sec, [(0.9, 1.0, 0.3, 0.0, 0.0), (1.25, 1.0, 0.06, 0.0, 0.0)], "Tip", axis="x", smooth_angle=20,
                  smooth_stations=False)
    grape = ml.Mesh()
    for x, y, z in [(0.35, h + 0.09, -0.12), (0.52, h + 0.09, 0.02), (0.4, h + 0.22, -0.02), (0.22, h + 0.09, 0.06)]:
        grape.append(ml.uv_sphere((x, y, z), (0.1, 0.1, 0.1), "Grape", rings=8, segments=12))
    olive = ml.uv_sphere((-0.15, h + 0.07, 0.2), (0.11, 0.075, 0.075), "Olive", rings=8, segments=12)
    return {
        "id": "Cheese", "title": "Cheese wedge", "body": body,
        "materials": {"Cheese": "Cheese_Side"}, "paint": ["Cheese"],
        "cut": "Cheese_Cut",
        "pieces": [piece("Tip", tip, "Cheese_Side", "chips", "#ffd84a"),
                   piece("Grapes", grape, "Cheese_Grape", "splash", "#7a2f8f"),
                   piece("Olive", olive, "Cheese_Olive", "splash", "#7f9a2a")],
        "grind": "#ffe27a", "main": "#e07b1a", "speed": 0.8, "keep": 0.45,
        "pen": {"radius": 8, "opacity": 1.0, "smoothTip": False, "smoothTipExponent": 1.0},
    }


def gift():
    hx, hz, hb, lid = 0.7, 0.62, 0.95, 0.22
    body = ml.box((-hx, 0.0, -hz), (hx, hb, hz), "Paper")
    body.append(ml.box((-hx - 0.04, hb, -hz - 0.04), (hx + 0.04, hb + lid, hz + 0.04), "Lid"))
    top = hb + lid
    bow = ml.Mesh()
    for ang in (35, -35):
        a = math.radians(ang)
        loop = ml.uv_sphere((0.0, 0.0, 0.0), (0.22, 0.1, 0.08), "Bow", rings=8, segments=14)
        pts = []
        for x, y, z in loop.positions:
            pts.append((x * math.cos(a) * 0.5 + 0.42 + z * 0.0, y + top + 0.12 + abs(x) * 0.5, x * math.sin(a) * 1.5 + z))
        loop.positions = pts
        bow.append(loop)
    bow.append(ml.uv_sphere((0.42, top + 0.07, 0.0), (0.09, 0.07, 0.09), "Bow", rings=6, segments=12))
    tag = ml.box((hx + 0.01, 0.3, -0.28), (hx + 0.05, 0.62, 0.02), "Tag")
    tag.append(ml.box((hx + 0.005, 0.6, -0.14), (hx + 0.02, hb + 0.02, -0.12), "String"))
    return {
        "id": "Gift", "title": "Gift box", "body": body,
        "materials": {"Paper": "Gift_Paper", "Lid": "Gift_Lid"}, "paint": ["Paper"],
        "cut": "Gift_Cut", "cut_line": "CutLineBlue",  # red stripes would vanish on the red paper
        "pieces": [piece("Tag", tag, ["Gift_Tag", "Gift_String"], "chips", "#fff6e0"),
                   piece("Bow", bow, "Gift_Bow", "sparks", "#ffd23f")],
        "grind": "#e23b4e", "main": "#f4e3c3", "speed": 1.2, "keep": 0.6,
        "pen": {"radius": 9, "opacity": 1.0, "smoothTip": False, "smoothTipExponent": 1.0},
    }


def chocolate():
    L, h, w = 2.3, 0.42, 0.92
    body = ml.box((-L / 2, 0.0, -w / 2), (L / 2, h, w / 2), "Chocolate")
    # The bar's squares, raised on its top; the back of the bar is still in its paper.
    for i in range(6):
        x0 = -L / 2 + 0.06 + i * (L - 0.12) / 6
        for z0 in (-w / 2 + 0.06, 0.03):
            body.append(ml.box((x0 + 0.03, h, z0), (x0 + (L - 0.12) / 6 - 0.03, h + 0.07, z0 + w / 2 - 0.09), "Squares"))
    body.append(ml.box((-L / 2 - 0.03, -0.0, -w / 2 - 0.03), (-L / 2 + 0.85, h + 0.12, w / 2 + 0.03), "Wrapper"))
    foil = ml.box((L / 2 - 0.14, 0.0, -w / 2 - 0.025), (L / 2 + 0.03, h + 0.1, w / 2 + 0.025), "Foil")
    nuts = ml.Mesh()
    for x, z in [(0.35, -0.2), (0.55, 0.18), (0.72, -0.05)]:
        nuts.append(ml.uv_sphere((x, h + 0.11, z), (0.08, 0.07, 0.08), "Nut", rings=6, segments=10))
    caramel = ml.uv_sphere((-0.05, h + 0.06, 0.12), (0.22, 0.05, 0.16), "Caramel", rings=6, segments=14)
    return {
        "id": "Chocolate", "title": "Chocolate bar", "body": body,
        "materials": {"Chocolate": "Chocolate_Bar", "Squares": "Chocolate_Squares", "Wrapper": "Chocolate_Wrapper"},
        "paint": ["Chocolate"], "cut": "Chocolate_Cut",
        "pieces": [piece("Foil", foil, "Chocolate_Foil", "sparks", "#d8dee6"),
                   piece("Nuts", nuts, "Chocolate_Nut", "chips", "#b5773a"),
                   piece("Caramel", caramel, "Chocolate_Caramel", "splash", "#e09a2c")],
        "grind": "#6b3a1e", "main": "#f2d7b0", "speed": 0.7, "keep": 0.52,
        "pen": {"radius": 9, "opacity": 1.0, "smoothTip": False, "smoothTipExponent": 1.0},
    }


def corn():
    yc = 0.36
    prof = [(-1.05, 0.2), (-1.0, 0.3), (-0.9, 0.35), (-0.5, 0.36), (0.0, 0.34), (0.4, 0.3), (0.62, 0.26)]
    body = lathe_x(prof, 24, "Kernels", yc, u_repeat=2.0, v_along=1.5, back_seam=True)
    # The stalk the cob was broken from, at the back.
    body.append(lathe_x([(-1.3, 0.12), (-1.22, 0.15), (-1.05, 0.16), (-1.0, 0.16)], 12, "Stalk", yc))
    tip = lathe_x([(0.62, 0.26), (0.82, 0.2), (0.96, 0.12), (1.04, 0.03)], 24, "Tip", yc)
    butter = ml.loft(ml.rectangle(0.06, 0.16, rounding=0.03), [(-0.2, 1, 1, 2 * yc + 0.02, 0.0), (0.15, 1, 1, 2 * yc + 0.02, 0.0)],
                     "Butter", axis="x")
    return {
        "id": "Corn", "title": "Corn cob", "body": body,
        "materials": {"Kernels": "Corn_Kernels", "Stalk": "Corn_Stalk"}, "paint": ["Kernels"],
        "cut": "Corn_Cut",
        "pieces": [piece("Tip", tip, "Corn_Tip", "chips", "#ffe066"),
                   piece("Butter", butter, "Corn_Butter", "splash", "#fff1a8")],
        "grind": "#f2c230", "main": "#7a4a12", "speed": 1.0, "keep": 0.6,
        "pen": {"radius": 13, "opacity": 1.0, "smoothTip": False, "smoothTipExponent": 1.0},
    }


def rolling_pin():
    yc, r = 0.3, 0.3
    body = lathe_x([(-0.85, 0.27), (-0.82, 0.3), (0.72, 0.3), (0.75, 0.27)], 24, "Wood", yc, u_repeat=2.0, v_along=0.8,
                   back_seam=True)
    # A short grip at the back: the fingers reach over it onto the wood.
    body.append(lathe_x([(-1.1, 0.1), (-1.06, 0.13), (-0.92, 0.12), (-0.85, 0.09)], 14, "Handle", yc, v_along=2.0))
    handle = lathe_x([(0.75, 0.09), (0.85, 0.12), (1.2, 0.13), (1.25, 0.1)], 14, "Handle", yc, v_along=2.0)
    dough = ml.uv_sphere((0.35, 2 * r - 0.02, -0.08), (0.24, 0.09, 0.2), "Dough", rings=8, segments=14)
    flour = ml.uv_sphere((-0.3, 2 * r - 0.02, 0.12), (0.2, 0.05, 0.15), "Flour", rings=6, segments=12)
    return {
        "id": "RollingPin", "title": "Rolling pin", "body": body,
        "materials": {"Wood": "RollingPin_Wood", "Handle": "RollingPin_Handle"}, "paint": ["Wood"],
        "cut": "RollingPin_Cut",
        "pieces": [piece("Handle", handle, "RollingPin_Handle", "chips", "#c0392b"),
                   piece("Dough", dough, "RollingPin_Dough", "splash", "#f7e6c4"),
                   piece("Flour", flour, "RollingPin_Flour", "dust", "#ffffff")],
        "grind": "#e3c08d", "main": "#2f6f8f", "speed": 0.85, "keep": 0.5,
        "pen": {"radius": 13, "opacity": 1.0, "smoothTip": False, "smoothTipExponent": 1.0},
    }


def soap():
    hl, hy, hz = 1.05, 0.24, 0.5
    sec = ml.rectangle(hy, hz, rounding=0.14, per_corner=4)
    ends = [(-hl, 0.8), (-hl + 0.06, 0.94), (-hl + 0.16, 1.0), (hl - 0.16, 1.0), (hl - 0.06, 0.94), (hl, 0.8)]
    body = ml.loft(sec, [(t, s, s, hy, 0.0) for t, s in ends], "Soap", axis="x", u_repeat=2.0, v_along=0.8,
                   smooth_angle=60, back_seam=True)
    top = 2 * hy
    duck = ml.uv_sphere((0.45, top + 0.13, -0.05), (0.2, 0.14, 0.15), "Duck", rings=8, segments=14)
    duck.append(ml.uv_sphere((0.58, top + 0.33, -0.05), (0.1, 0.1, 0.1), "Duck", rings=8, segments=12))
    duck.append(ml.uv_sphere((0.7, top + 0.31, -0.05), (0.06, 0.025, 0.05), "Beak", rings=4, segments=8))
    bubbles = ml.Mesh()
    for x, z, rad in [(0.85, 0.22, 0.09), (0.97, -0.28, 0.07), (0.78, -0.3, 0.06), (-0.25, 0.25, 0.08), (-0.4, 0.05, 0.06)]:
        bubbles.append(ml.uv_sphere((x, top + rad * 0.6, z), (rad, rad, rad), "Bubble", rings=6, segments=10))
    return {
        "id": "Soap", "title": "Soap bar", "body": body,
        "materials": {"Soap": "Soap_Bar"}, "paint": ["Soap"],
        "cut": "Soap_Cut",
        "pieces": [piece("Duck", duck, ["Soap_Duck", "Soap_Beak"], "splash", "#ffd21f"),
                   piece("Bubbles", bubbles, "Soap_Bubble", "dust", "#d8f0ff")],
        "grind": "#f29cc2", "main": "#6a3fa0", "speed": 1.15, "keep": 0.5,
        "pen": {"radius": 10, "opacity": 1.0, "smoothTip": False, "smoothTipExponent": 1.0},
    }


LEVELS = [bread, carrot, log, cake, sausage, pencil, cheese, gift, chocolate, corn, rolling_pin, soap]


# ------------------------------------------------------------------------------------ tuning

FINGER_REACH = 0.56  # how far the hand's longest finger reaches forward from the palm (make_meshes.py)


def prepared(make):
    """The level's definition with its meshes moved so that the body's box is centred on the
    local origin in y (the object's root then stands at half its height above the table, and the
    grinder reports the effects' height there), and its front lies at x = FRONT."""
    d = make()
    lo, hi = d["body"].bounds()
    lift = (lo[1] + hi[1]) / 2.0
    front = max([hi[0]] + [p["mesh"].bounds()[1][0] for p in d["pieces"]])
    shift = (FRONT - front, -lift, 0.0)
    d["body"].translate(shift)
    for p in d["pieces"]:
        p["mesh"].translate(shift)
    d["lift"] = lift - lo[1]  # the root's height above the table
    d["surfaces"] = {g: d["body"].pack(g, SURFACE_GUTTER) for g in d["paint"]}
    return d


# Paint ends at the edge of the part of the mesh it lands on; charts lie this far apart (world
# units), more than a stroke's half width, so that a stroke that runs over an edge lands on no
# other chart.
SURFACE_GUTTER = 0.15
# The stroke half width the painted textures' sizes aim at, in world units, and the sizes allowed:
# every pen command redraws the whole texture, which on the software renderer costs about 2 ms a
# frame at 256 x 256 and a third of that at 128 x 128, so 192 is the largest that keeps the pen
# within its budget (bench_game's BM_PenDownFrame). For the same reason the pens are hard-tipped
# and opaque: a soft or partly transparent stroke redraws its history image as well.
STROKE_RADIUS = 0.18
SURFACE_SIZES = (128, 192)


# The pen's detection camera. The level places the pen at the object's root (turned (0, 90, 0));
# its camera looks along the game camera's view (the Main Camera of Scenes/Game.json, orthographic,
# turned GAME_VIEW degrees) through the point PEN_TARGET away from the root, so the point it
# sees is the one the player sees there: on the body's visible side just short of the grinder's
# face, where the object meets the grinder (pen_view checks it for every level).
GAME_VIEW = (26.0, -14.0, 0.0)
PEN_TARGET = (0.95, -0.1, 0.0)
PEN_CAMERA_DISTANCE = 10.0


def view_direction(euler):
    """The forward direction of a rotation by Euler angles (degrees; y, then x, as the engine)."""
    x, y = math.radians(euler[0]), math.radians(euler[1])
    return (math.sin(y) * math.cos(x), -math.sin(x), math.cos(y) * math.cos(x))


def pen_camera_placement():
    """The detection camera's local position and rotation under the pen (turned (0, 90, 0))."""
    f = view_direction(GAME_VIEW)
    w = tuple(t - PEN_CAMERA_DISTANCE * c for t, c in zip(PEN_TARGET, f))
    # Undo the pen's turn of 90 degrees about y: local = Ry(-90) world.
    local = (-w[2], w[1], w[0])
    rotation = (GAME_VIEW[0], (GAME_VIEW[1] - 90.0) % 360.0, GAME_VIEW[2])
    return local, rotation


def _ray_triangle(o, d, a, b, c):
    e1, e2 = ml.v_sub(b, a), ml.v_sub(c, a)
    p = ml.v_cross(d, e2)
    det = ml.v_dot(e1, p)
    if abs(det) < 1e-12:
        return None
    s = ml.v_sub(o, a)
    u = ml.v_dot(s, p) / det
    q = ml.v_cross(s, e1)
    v = ml.v_dot(d, q) / det
    t = ml.v_dot(e2, q) / det
    return t if u >= 0 and v >= 0 and u + v <= 1 and t > 0 else None


def pen_view(d, t, samples=5):
    """What the pen's camera sees over the winning push: for the body at the front's arrival at
    the plane and on to the cut point, [(group, world point)] or None where it sees nothing."""
    f = view_direction(GAME_VIEW)
    target = tuple(r + p for r, p in zip(t["root"], PEN_TARGET))
    origin = tuple(c - PEN_CAMERA_DISTANCE * v for c, v in zip(target, f))
    lo, hi = d["body"].bounds()
    first, last = SLICE_X - (t["root"][0] + hi[0]), SLICE_X - (t["root"][0] + t["cut"])
    seen = []
    for k in range(samples):
        push = first + (last - first) * k / (samples - 1)
        at = (t["root"][0] + push, t["root"][1], t["root"][2])
        best = None
        for g in d["paint"]:
            for tri in d["body"].groups[g]:
                a, b, c = (ml.v_add(d["body"].positions[i], at) for i in tri)
                hit = _ray_triangle(origin, f, a, b, c)
                if hit and (best is None or hit < best[0]):
                    best = (hit, g)
        seen.append(None if best is None else (best[1], ml.v_add(origin, ml.v_scale(f, best[0]))))
    return seen


def surface_texels(d, group):
    """Texels along a side of the painted texture of `group`: the allowed size whose texel size
    brings the level's pen radius (in texels) nearest to STROKE_RADIUS in the world."""
    side = d["surfaces"][group].side
    return min(SURFACE_SIZES, key=lambda w: abs(d["pen"]["radius"] * side / w - STROKE_RADIUS))


def surface_name(d, group):
    """Levels/Surfaces/<name>: the material and the texture of a painted group."""
    return "%s_%s" % (d["id"], group)


def size_at(body, cut_x):
    """The size the game computes for the part of `body` below the plane x = cut_x: the product of
    the half sizes of its box (None when the plane misses)."""
    box = body.section_extents(cut_x)
    if box is None:
        return None
    lo, hi = box
    return (hi[0] - lo[0]) / 2.0 * (hi[1] - lo[1]) / 2.0 * (hi[2] - lo[2]) / 2.0


# The difficulty curve, in seconds of holding during which a release wins. The floor keeps a
# window a dozen frames wide at 60 frames a second: narrower, a release wins or loses by luck.
WINDOW_FIRST, WINDOW_HARD, HARD_LEVEL, WINDOW_FLOOR = 0.8, 0.25, 7, 0.2
AFTER_HARD = (0.0, -0.02, -0.01, -0.03)  # the levels after HARD_LEVEL, in turn: at or a little below


def window(index):
    """Seconds of holding during which a release wins on level `index`: the window narrows evenly
    (by the same factor a level) from WINDOW_FIRST on the first level to WINDOW_HARD on level
    HARD_LEVEL, and stays about there after, never under WINDOW_FLOOR."""
    if index <= HARD_LEVEL:
        return WINDOW_FIRST * (WINDOW_HARD / WINDOW_FIRST) ** (index / HARD_LEVEL)
    return max(WINDOW_FLOOR, WINDOW_HARD + AFTER_HARD[(index - HARD_LEVEL - 1) % len(AFTER_HARD)])


def tune(d, seconds):
    """The level's numbers for a winning window of `seconds` of holding: the target is the size
    of the body cut at its `keep` share, the zone the half width (in size) of the sizes the body
    passes through in those seconds. The size grows faster at some cuts than at others, so the
    zone is searched for: the window measured back from it is `seconds`, whatever the shape."""
    body = d["body"]
    lo, hi = body.bounds()
    full = (hi[0] - lo[0]) / 2 * (hi[1] - lo[1]) / 2 * (hi[2] - lo[2]) / 2
    cut = lo[0] + d["keep"] * (hi[0] - lo[0])
    target = size_at(body, cut)
    front = max([hi[0]] + [p["mesh"].bounds()[1][0] for p in d["pieces"]])
    root_x = SLICE_X - GAP - front
    # Seconds of holding: the cut point reaches the plane after (plane - root - cut) / speed.
    hold = (SLICE_X - root_x - cut) / d["speed"]

    # Where the window really starts and ends (the size is monotonic in the push).
    def hold_for(size):
        a, b = lo[0] + 1e-4, hi[0] - 1e-4
        for _ in range(60):
            m = (a + b) / 2
            if size_at(body, m) < size:
                a = m
            else:
                b = m
        return (SLICE_X - root_x - (a + b) / 2) / d["speed"]

    a, b = 0.0, min(target - size_at(body, lo[0] + 1e-3), full - target)
    for _ in range(50):
        zone = (a + b) / 2
        if hold_for(target - zone) - hold_for(target + zone) < seconds:
            a = zone
        else:
            b = zone
    zone = a
    # The fingers rest on the top of the back part of the object.
    back_top = body.section_extents(lo[0] + FINGER_REACH * 0.6)[1][1]
    return {
        "full": full, "cut": cut, "target": target, "zone": zone, "root": (root_x, d["lift"], 0.0),
        "hold": hold, "win_from": hold_for(target + zone), "win_to": hold_for(target - zone),
        "first_cut": (SLICE_X - root_x - hi[0]) / d["speed"],
        # The fingertips reach the grinder (blood, and the hand is cut on release) ...
        "blood": (SLICE_X - root_x - lo[0] - FINGER_REACH) / d["speed"],
        # ... and the whole body has passed the plane (a release then cuts nothing).
        "gone": (SLICE_X - root_x - lo[0]) / d["speed"],
        "hand_offset": (lo[0], back_top, 0.0),
    }


def convex_hull(points):
    pts = sorted(set((round(a, 5), round(b, 5)) for a, b in points))
    if len(pts) < 3:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 1e-9:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 1e-9:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def marker_mesh(body, cut_x, grow=0.035, half_width=0.022):
    """A thin band around the body at x = cut_x: where the grinder's face should meet the object
    for a perfect cut."""
    pts = []
    for name in body.order:
        for tri in body.groups[name]:
            for i in range(3):
                p, q = body.positions[tri[i]], body.positions[tri[(i + 1) % 3]]
                if (p[0] - cut_x) * (q[0] - cut_x) < 0.0:
                    t = (cut_x - p[0]) / (q[0] - p[0])
                    pts.append((p[1] + (q[1] - p[1]) * t, p[2] + (q[2] - p[2]) * t))
    hull = convex_hull(pts)
    cy = sum(p[0] for p in hull) / len(hull)
    cz = sum(p[1] for p in hull) / len(hull)
    # Push every point outwards from the centre by `grow`.
    ring = []
    for y, z in hull:
        dy, dz = y - cy, z - cz
        length = math.hypot(dy, dz) or 1.0
        ring.append((y + dy / length * grow, z + dz / length * grow))
    ring = _ccw(ring)
    return ml.loft(ring, [(cut_x - half_width, 1, 1, 0, 0), (cut_x + half_width, 1, 1, 0, 0)], "Marker", axis="x",
                   smooth_angle=60, smooth_stations=False, u_repeat=1.0)
