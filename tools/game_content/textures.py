"""The game's procedural textures: name -> (width, height, shade(u, v)).

u, v run over [0, 1) with v = 0 at the bottom. On lofted meshes u goes around the outline and v
along the sweep; on cut faces (u, v) span the box of the section with v up.
"""
import math

from pnglib import fbm, mix, rgb, smoothstep, value_noise


def atlas_image(atlas, size, shade):
    """A size x size texture over a chart layout (meshlib.Atlas): each texel shows the tiling
    pattern `shade` at the place of the surface it lands on, so a painted surface looks as its
    tiling texture did. Rows top first, as pnglib.write_png takes them."""
    rows = []
    for y in range(size):
        v = 1.0 - (y + 0.5) / size
        row = []
        for x in range(size):
            pu, pv = atlas.pattern_at((x + 0.5) / size * atlas.side, v * atlas.side)
            row.append(shade(pu % 1.0, pv % 1.0))
        rows.append(row)
    return rows


def _spots(u, v, cells, radius, seed, jitter=0.7):
    """Distance-like value of the nearest of one random point per cell (tiling); < radius
    inside a spot. Returns (distance, cell hash)."""
    best, best_id = 9.0, 0.0
    cu, cv = u * cells, v * cells
    iu, iv = math.floor(cu), math.floor(cv)
    for du in (-1, 0, 1):
        for dv in (-1, 0, 1):
            a, b = iu + du, iv + dv
            ha = value_noise(a % cells + 0.0, b % cells + 0.0, seed)
            hb = value_noise(a % cells + 0.0, b % cells + 0.0, seed + 101)
            px, py = a + 0.5 + (ha - 0.5) * jitter, b + 0.5 + (hb - 0.5) * jitter
            d = math.hypot(cu - px, cv - py)
            if d < best:
                best, best_id = d, value_noise(a % cells + 0.0, b % cells + 0.0, seed + 202)
    return best, best_id


# ------------------------------------------------------------------------------------ foods

def crust(u, v):
    n = fbm(u, v, 6, 4, 3)
    base = mix(rgb("#b86a26"), rgb("#e0a458"), n)
    flour = smoothstep(0.72, 0.8, fbm(u, v, 12, 2, 9))
    return mix(base, rgb("#f3e4c6"), flour * 0.6)


def crumb(u, v):
    # A crust band along the loaf-like outline, soft crumb with pores inside.
    du, dv = abs(2 * u - 1), abs(2 * v - 1)
    d = (du ** 2.6 + dv ** 2.6) ** (1 / 2.6)
    pores, _ = _spots(u, v, 14, 0.2, 5)
    c = mix(rgb("#f7e7bf"), rgb("#ead195"), fbm(u, v, 10, 3, 4))
    c = mix(rgb("#d9b878"), c, smoothstep(0.12, 0.22, pores))
    return mix(c, rgb("#a65f22"), smoothstep(0.84, 0.9, d))


def butter(u, v):
    return mix(rgb("#f7e07a"), rgb("#fff3b0"), fbm(u, v, 4, 2, 1))


def jam(u, v):
    return mix(rgb("#a50d22"), rgb("#e0263e"), fbm(u, v, 4, 3, 2))


def carrot_skin(u, v):
    rings = 0.5 + 0.5 * math.sin(v * 2 * math.pi * 9 + 2.5 * fbm(u, v, 4, 2, 7))
    c = mix(rgb("#f37a16"), rgb("#ff9c3a"), fbm(u, v, 8, 3, 8))
    return mix(c, rgb("#c9560a"), smoothstep(0.82, 0.97, rings) * 0.7)


def carrot_cut(u, v):
    r = math.hypot(2 * u - 1, 2 * v - 1)
    c = mix(rgb("#ffc23d"), rgb("#ff9a1c"), smoothstep(0.25, 0.45, r))
    c = mix(c, rgb("#ff8412"), smoothstep(0.5, 0.75, r))
    c = mix(c, rgb("#d65b06"), smoothstep(0.88, 0.97, r))
    spokes = 0.5 + 0.5 * math.cos(math.atan2(2 * v - 1, 2 * u - 1) * 14)
    return mix(c, rgb("#ffd27a"), spokes * (1 - smoothstep(0.2, 0.5, r)) * 0.35)


def leaves(u, v):
    return mix(rgb("#2f8a24"), rgb("#5cc040"), fbm(u, v, 6, 3, 11))


def bark(u, v):
    streak = fbm(u * 1.0, v, 4, 4, 13)
    grooves = value_noise(u * 40, v * 3, 14)
    c = mix(rgb("#4a2c17"), rgb("#7b5030"), streak)
    return mix(c, rgb("#2c190c"), smoothstep(0.55, 0.8, grooves) * 0.8)


def rings(u, v):
    x, y = 2 * u - 1, 2 * v - 1
    r = math.hypot(x, y)
    wobble = 0.06 * fbm(u, v, 4, 3, 15)
    ring = 0.5 + 0.5 * math.sin((r + wobble) * 2 * math.pi * 7)
    c = mix(rgb("#e9c58e"), rgb("#c99156"), smoothstep(0.3, 0.9, ring))
    c = mix(rgb("#a8703c"), c, smoothstep(0.03, 0.09, r))
    return mix(c, rgb("#4a2c17"), smoothstep(0.86, 0.93, r))


def mushroom_cap(u, v):
    d, _ = _spots(u, v * 0.6, 6, 0.2, 21)
    c = mix(rgb("#c4161c"), rgb("#ee3b2b"), fbm(u, v, 4, 2, 22))
    return mix(rgb("#fff8ec"), c, smoothstep(0.16, 0.22, d))


def mushroom_cap2(u, v):
    return mix(rgb("#8c5a2b"), rgb("#c48a4c"), fbm(u, v, 5, 3, 23))


def mushroom_stem(u, v):
    return mix(rgb("#efe4cf"), rgb("#fffaf0"), fbm(u, v, 4, 2, 24))


def moss(u, v):
    return mix(rgb("#3f8f2a"), rgb("#8fd04a"), fbm(u, v, 8, 4, 25))


def cake_side(u, v):
    c = mix(rgb("#f0cf8a"), rgb("#fbe6b5"), fbm(u, v, 8, 3, 31))
    dots, _ = _spots(u, v, 10, 0.1, 32)
    return mix(rgb("#d9ac62"), c, smoothstep(0.08, 0.14, dots))


def icing(u, v):
    return mix(rgb("#f48fb1"), rgb("#ffc2d6"), fbm(u, v, 5, 2, 33))


def cake_layers(u, v):
    sponge = mix(rgb("#f2d08c"), rgb("#fde9b9"), fbm(u, v, 10, 3, 34))
    pores, _ = _spots(u, v, 16, 0.1, 35)
    sponge = mix(rgb("#dcb066"), sponge, smoothstep(0.08, 0.15, pores))
    wob = 0.01 * math.sin(u * 40)
    y = v + wob
    if y > 0.78:
        return mix(rgb("#f48fb1"), rgb("#ffb3cc"), fbm(u, v, 5, 2, 36))
    if 0.26 < y < 0.31 or 0.55 < y < 0.6:
        return mix(rgb("#fff7f2"), rgb("#ffe8ee"), fbm(u, v, 6, 2, 37))
    if 0.31 <= y < 0.36 or 0.6 <= y < 0.64:
        return mix(rgb("#b3122e"), rgb("#e2334e"), fbm(u, v, 6, 2, 38))
    return sponge


def berry(u, v):
    d, _ = _spots(u, v, 8, 0.1, 41)
    c = mix(rgb("#c8102e"), rgb("#f2314a"), fbm(u, v, 4, 2, 42))
    return mix(rgb("#ffe27a"), c, smoothstep(0.05, 0.09, d))


def wax(u, v):
    stripe = (u * 2 + v * 1.5) % 1.0
    return rgb("#4f9cf5") if stripe < 0.5 else rgb("#ffffff")


def cream(u, v):
    return mix(rgb("#fff9f4"), rgb("#ffeef2"), fbm(u, v, 4, 2, 43))


def sausage_skin(u, v):
    c = mix(rgb("#8e2f1d"), rgb("#b8482c"), fbm(u, v, 6, 4, 51))
    gloss = smoothstep(0.6, 0.9, fbm(u * 0.5, v, 3, 2, 52))
    return mix(c, rgb("#d9775a"), gloss * 0.35)


def sausage_cut(u, v):
    r = math.hypot(2 * u - 1, 2 * v - 1)
    fat, _ = _spots(u, v, 9, 0.1, 53)
    c = mix(rgb("#e58c86"), rgb("#f2aaa2"), fbm(u, v, 8, 3, 54))
    c = mix(rgb("#fff3ea"), c, smoothstep(0.07, 0.11, fat))
    return mix(c, rgb("#8e2f1d"), smoothstep(0.9, 0.96, r))


def knot(u, v):
    return mix(rgb("#8a3a20"), rgb("#b8643b"), fbm(u, v, 5, 3, 55))


def ketchup(u, v):
    return mix(rgb("#b3120f"), rgb("#e8302a"), fbm(u, v, 4, 2, 56))


def mustard(u, v):
    return mix(rgb("#e0a80f"), rgb("#ffd640"), fbm(u, v, 4, 2, 57))


def pencil_paint(u, v):
    facet = (u * 6) % 1.0
    edge = smoothstep(0.0, 0.06, facet) * smoothstep(0.0, 0.06, 1 - facet)
    c = mix(rgb("#e8a800"), rgb("#ffd21f"), edge)
    return mix(c, rgb("#fff08a"), smoothstep(0.35, 0.5, facet) * smoothstep(0.35, 0.5, 1 - facet) * 0.3)


def pencil_cut(u, v):
    x, y = 2 * u - 1, 2 * v - 1
    r = math.hypot(x, y)
    ang = math.atan2(y, x)
    hexr = math.cos(math.pi / 6) / max(math.cos(((ang - math.pi / 6) % (math.pi / 3)) - math.pi / 6), 1e-3)
    c = mix(rgb("#e9c48d"), rgb("#d8a868"), 0.5 + 0.5 * math.sin(r * 40 + fbm(u, v, 4, 2, 61) * 3))
    c = mix(rgb("#2f3238"), c, smoothstep(0.24, 0.28, r))
    return mix(c, rgb("#f0b90b"), smoothstep(0.9, 0.94, r / hexr))


def pencil_wood(u, v):
    return mix(rgb("#e2b57c"), rgb("#f3d3a1"), fbm(u, v, 6, 3, 62))


def ferrule(u, v):
    ridge = 0.5 + 0.5 * math.sin(v * 2 * math.pi * 10)
    return mix(rgb("#9aa3ad"), rgb("#e4e9ef"), ridge)


def eraser(u, v):
    return mix(rgb("#f07f9a"), rgb("#ff9fb4"), fbm(u, v, 4, 2, 63))


def lead(u, v):
    return mix(rgb("#30333a"), rgb("#5a606b"), fbm(u, v, 4, 2, 64))


def cheese(u, v):
    d, _ = _spots(u, v, 5, 0.2, 71, jitter=0.9)
    c = mix(rgb("#f7c631"), rgb("#ffdf6b"), fbm(u, v, 6, 3, 72))
    return mix(rgb("#d9a214"), c, smoothstep(0.17, 0.24, d))


def cheese_cut(u, v):
    d, _ = _spots(u, v, 6, 0.2, 73, jitter=0.9)
    c = mix(rgb("#fbd548"), rgb("#ffe98f"), fbm(u, v, 6, 3, 74))
    return mix(rgb("#e2ac1e"), c, smoothstep(0.16, 0.22, d))


def grape(u, v):
    return mix(rgb("#4d1a63"), rgb("#8e3fae"), fbm(u, v, 3, 2, 75))


def olive(u, v):
    return mix(rgb("#56701b"), rgb("#93ad3a"), fbm(u, v, 3, 2, 76))


def gift_paper(u, v):
    ribbon = abs(u - 0.5) < 0.07 or abs(v - 0.5) < 0.07
    if ribbon:
        shine = 0.5 + 0.5 * math.sin((u + v) * 30)
        return mix(rgb("#e7a913"), rgb("#ffdc5e"), shine)
    d, _ = _spots(u, v, 5, 0.12, 81, jitter=0.3)
    c = mix(rgb("#c01a34"), rgb("#e0304c"), fbm(u, v, 4, 2, 82))
    return mix(rgb("#ffffff"), c, smoothstep(0.1, 0.13, d))


def gift_cut(u, v):
    flutes = 0.5 + 0.5 * math.sin(u * 2 * math.pi * 24)
    c = mix(rgb("#b98a52"), rgb("#d8ad74"), flutes)
    paper = smoothstep(0.92, 0.96, max(abs(2 * u - 1), abs(2 * v - 1)))
    return mix(c, rgb("#c01a34"), paper)


def bow(u, v):
    shine = 0.5 + 0.5 * math.sin(u * 2 * math.pi * 3 + v * 6)
    return mix(rgb("#e0a010"), rgb("#ffe170"), shine)


def tag(u, v):
    return mix(rgb("#fff8e8"), rgb("#f2e6cc"), fbm(u, v, 4, 2, 83))


def chocolate_bar(u, v):
    c = mix(rgb("#4a2412"), rgb("#6b3a1e"), fbm(u, v, 4, 2, 111))
    edge = max(abs(2 * u - 1), abs(2 * v - 1))
    return mix(c, rgb("#8a5230"), smoothstep(0.82, 0.95, edge) * 0.6)


def chocolate_wrapper(u, v):
    band = abs(v - 0.5) < 0.16
    if band:
        return mix(rgb("#f4c542"), rgb("#ffe08a"), 0.5 + 0.5 * math.sin(u * 2 * math.pi * 6))
    c = mix(rgb("#4b1f7a"), rgb("#6a2fa8"), fbm(u, v, 4, 2, 112))
    return mix(c, rgb("#8d5ad0"), smoothstep(0.6, 0.9, fbm(u, v, 10, 2, 113)) * 0.4)


def chocolate_cut(u, v):
    c = mix(rgb("#5a2d16"), rgb("#7a4526"), fbm(u, v, 8, 3, 114))
    nuts, _ = _spots(u, v, 7, 0.12, 115)
    c = mix(rgb("#d9a868"), c, smoothstep(0.1, 0.14, nuts))
    return mix(c, rgb("#3a1a0b"), smoothstep(0.88, 0.95, max(abs(2 * u - 1), abs(2 * v - 1))))


def foil(u, v):
    crinkle = fbm(u, v, 12, 3, 116)
    return mix(rgb("#8e98a4"), rgb("#f4f7fa"), smoothstep(0.3, 0.75, crinkle))


def nut(u, v):
    return mix(rgb("#8a5226"), rgb("#c08448"), fbm(u, v, 5, 3, 117))


def caramel(u, v):
    return mix(rgb("#c77712"), rgb("#f0b040"), fbm(u, v, 4, 2, 118))


def corn_kernels(u, v):
    cu, cv = (u * 16) % 1.0, (v * 10) % 1.0
    bump = math.hypot(2 * cu - 1, 2 * cv - 1)
    c = mix(rgb("#ffd43b"), rgb("#f2b01e"), smoothstep(0.3, 0.95, bump))
    return mix(c, rgb("#c98a10"), smoothstep(0.95, 1.15, bump))


def corn_stalk(u, v):
    return mix(rgb("#a9b36a"), rgb("#d8d49a"), fbm(u, v, 4, 3, 119))


def corn_cut(u, v):
    r = math.hypot(2 * u - 1, 2 * v - 1)
    ang = math.atan2(2 * v - 1, 2 * u - 1)
    c = mix(rgb("#f6efcf"), rgb("#e8dca8"), fbm(u, v, 6, 2, 120))
    kernels = 0.5 + 0.5 * math.cos(ang * 14)
    ring = mix(rgb("#ffd43b"), rgb("#f4e08a"), kernels)
    return mix(c, ring, smoothstep(0.55, 0.62, r))


def pin_wood(u, v):
    grain = 0.5 + 0.5 * math.sin(v * 2 * math.pi * 3 + 6 * fbm(u, v, 3, 3, 121))
    return mix(rgb("#e2bf88"), rgb("#f3dcae"), grain * 0.7 + 0.3 * fbm(u, v, 8, 2, 122))


def pin_handle(u, v):
    return mix(rgb("#a8251c"), rgb("#d23b2e"), fbm(u, v, 4, 2, 123))


def pin_rings(u, v):
    r = math.hypot(2 * u - 1, 2 * v - 1)
    ring = 0.5 + 0.5 * math.sin((r + 0.05 * fbm(u, v, 4, 2, 124)) * 2 * math.pi * 9)
    c = mix(rgb("#f6e2b8"), rgb("#ddb97e"), ring)
    return mix(c, rgb("#b88a52"), smoothstep(0.88, 0.95, r))


def dough(u, v):
    return mix(rgb("#f3dfb6"), rgb("#fff2d8"), fbm(u, v, 4, 2, 125))


def soap(u, v):
    swirl = 0.5 + 0.5 * math.sin(u * 2 * math.pi * 2 + 5 * fbm(u, v, 3, 3, 126))
    return mix(rgb("#f38fbf"), rgb("#ffc6e0"), swirl)


def soap_cut(u, v):
    r = max(abs(2 * u - 1), abs(2 * v - 1))
    c = mix(rgb("#f7a8cf"), rgb("#ffd6ea"), fbm(u, v, 5, 3, 127))
    return mix(c, rgb("#e0609e"), smoothstep(0.9, 0.96, r))


def duck(u, v):
    return mix(rgb("#ffcf1f"), rgb("#ffe56a"), fbm(u, v, 3, 2, 128))


def bubble(u, v):
    return mix(rgb("#cfeaff"), rgb("#ffffff"), smoothstep(0.4, 0.8, fbm(u, v, 3, 2, 129)))


def marker(u, v):
    return rgb("#ffffff") if (u * 24) % 1.0 < 0.5 else rgb("#ff2d55")


def marker_blue(u, v):
    return rgb("#ffffff") if (u * 24) % 1.0 < 0.5 else rgb("#1f6fff")


# ------------------------------------------------------------------------------------ scene

def table_wood(u, v):
    plank = math.floor(v * 4)
    grain = fbm(u * 0.25 + plank * 0.37, v * 4 % 1.0, 8, 4, 91 + int(plank))
    c = mix(rgb("#9a6232"), rgb("#c98a4b"), grain)
    c = mix(c, rgb("#b07840"), value_noise(plank, 0.0, 92) * 0.5)
    seam = (v * 4) % 1.0
    return mix(rgb("#5e3a1c"), c, smoothstep(0.0, 0.04, seam) * smoothstep(0.0, 0.04, 1 - seam))


def wall_tiles(u, v):
    tu, tv = (u * 6) % 1.0, (v * 6) % 1.0
    grout = smoothstep(0.0, 0.04, tu) * smoothstep(0.0, 0.04, 1 - tu) * smoothstep(0.0, 0.04, tv) * smoothstep(0.0, 0.04, 1 - tv)
    tile = mix(rgb("#7fc8c0"), rgb("#a6dcd4"), fbm(u, v, 6, 2, 93) * 0.6 + 0.2 * value_noise(math.floor(u * 6), math.floor(v * 6), 94))
    return mix(rgb("#e8efe9"), tile, grout)


def drum_face(u, v):
    x, y = 2 * u - 1, 2 * v - 1
    r = math.hypot(x, y)
    a = math.atan2(y, x)
    brushed = 0.5 + 0.5 * math.sin(r * 120 + fbm(u, v, 6, 2, 95) * 4)
    c = mix(rgb("#8d96a3"), rgb("#b9c2cc"), brushed * 0.6 + 0.2)
    spokes = 0.5 + 0.5 * math.cos(a * 6)
    c = mix(c, rgb("#5d6672"), smoothstep(0.75, 0.95, spokes) * smoothstep(0.3, 0.35, r) * (1 - smoothstep(0.7, 0.74, r)))
    for k in range(6):
        bx, by = 0.5 * math.cos(k * math.pi / 3 + math.pi / 6), 0.5 * math.sin(k * math.pi / 3 + math.pi / 6)
        d = math.hypot(x - bx, y - by)
        c = mix(rgb("#3a3f47"), c, smoothstep(0.045, 0.06, d))
        c = mix(rgb("#d8dde3"), c, smoothstep(0.0, 0.03, d) if d < 0.045 else 1.0)
    c = mix(c, rgb("#d23a2a"), smoothstep(0.8, 0.82, r) * (1 - smoothstep(0.86, 0.88, r)))
    return mix(c, rgb("#2d3138"), smoothstep(0.16, 0.18, 0.3 - r + 0.15) if r < 0.3 else 0.0)


def teeth_metal(u, v):
    return mix(rgb("#6c7580"), rgb("#c3ccd6"), 0.5 + 0.5 * math.sin(v * 40 + fbm(u, v, 4, 2, 96) * 3))


def hazard(u, v):
    stripe = (u * 8 + v * 2) % 1.0
    return rgb("#ffc21a") if stripe < 0.5 else rgb("#23252b")


def machine(u, v):
    return mix(rgb("#3d4654"), rgb("#505b6b"), fbm(u, v, 6, 3, 97))


def skin(u, v):
    return mix(rgb("#f0b48e"), rgb("#f7c9a6"), fbm(u, v, 4, 2, 98))


def sleeve(u, v):
    weave = 0.5 + 0.5 * math.sin(u * 2 * math.pi * 40) * math.sin(v * 2 * math.pi * 40)
    return mix(rgb("#2f5fc4"), rgb("#3f74de"), weave * 0.5 + fbm(u, v, 4, 2, 99) * 0.5)


def hand_cut(u, v):
    r = math.hypot(2 * u - 1, 2 * v - 1)
    c = mix(rgb("#b3121c"), rgb("#e0313a"), fbm(u, v, 6, 3, 100))
    return mix(rgb("#fff1e6"), c, smoothstep(0.16, 0.2, r))


LEVEL_TEXTURES = {
    "Crust": (128, 128, crust), "Crumb": (128, 128, crumb), "Butter": (32, 32, butter), "Jam": (32, 32, jam),
    "CarrotSkin": (128, 128, carrot_skin), "CarrotCut": (128, 128, carrot_cut), "Leaves": (32, 32, leaves),
    "Bark": (128, 128, bark), "Rings": (256, 256, rings), "MushroomCap": (64, 64, mushroom_cap),
    "MushroomCap2": (32, 32, mushroom_cap2), "MushroomStem": (32, 32, mushroom_stem), "Moss": (64, 64, moss),
    "CakeSide": (128, 128, cake_side), "Icing": (64, 64, icing), "CakeLayers": (256, 256, cake_layers),
    "Berry": (64, 64, berry), "Wax": (32, 32, wax), "Cream": (32, 32, cream),
    "SausageSkin": (128, 128, sausage_skin), "SausageCut": (128, 128, sausage_cut), "Knot": (32, 32, knot),
    "Ketchup": (32, 32, ketchup), "Mustard": (32, 32, mustard),
    "PencilPaint": (128, 32, pencil_paint), "PencilCut": (128, 128, pencil_cut), "PencilWood": (64, 64, pencil_wood),
    "Ferrule": (32, 64, ferrule), "Eraser": (32, 32, eraser), "Lead": (32, 32, lead),
    "Cheese": (128, 128, cheese), "CheeseCut": (128, 128, cheese_cut), "Grape": (32, 32, grape), "Olive": (32, 32, olive),
    "GiftPaper": (128, 128, gift_paper), "GiftCut": (128, 128, gift_cut), "Bow": (64, 64, bow), "Tag": (32, 32, tag),
    "ChocolateBar": (64, 64, chocolate_bar), "ChocolateWrapper": (128, 128, chocolate_wrapper),
    "ChocolateCut": (128, 128, chocolate_cut), "Foil": (64, 64, foil), "Nut": (32, 32, nut), "Caramel": (32, 32, caramel),
    "CornKernels": (128, 128, corn_kernels), "CornStalk": (32, 32, corn_stalk), "CornCut": (128, 128, corn_cut),
    "PinWood": (128, 128, pin_wood), "PinHandle": (32, 32, pin_handle), "PinRings": (128, 128, pin_rings),
    "Dough": (32, 32, dough), "Soap": (128, 128, soap), "SoapCut": (128, 128, soap_cut), "Duck": (32, 32, duck),
    "Bubble": (32, 32, bubble),
    "Marker": (128, 8, marker), "MarkerBlue": (128, 8, marker_blue),
}

SCENE_TEXTURES = {
    "TableWood": (256, 256, table_wood), "WallTiles": (256, 256, wall_tiles), "DrumFace": (256, 256, drum_face),
    "TeethMetal": (64, 64, teeth_metal), "Hazard": (128, 32, hazard), "Machine": (64, 64, machine),
    "Skin": (64, 64, skin), "Sleeve": (64, 64, sleeve), "HandCut": (64, 64, hand_cut),
}
