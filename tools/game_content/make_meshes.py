#!/usr/bin/env python3
"""Writes the game's meshes and textures:

  content/Resources/Levels/Meshes/    each level's object (its body), its pieces and its cut line
  content/Resources/Levels/Textures/  the objects' textures
  content/Resources/Levels/Surfaces/  the textures of the bodies' painted groups, drawn on their
                                      chart layouts (levels.py, meshlib.Mesh.pack)
  content/Resources/Game/Meshes/      the grinder's toothed drum and the player's hand
  content/Resources/Game/Textures/    the scene's textures
  content/Resources/Game/UI/          the rounded sprite of buttons and panels

Run from anywhere: python3 tools/game_content/make_meshes.py. The output is committed; running it
again writes the same bytes. Standard library only. Meshes are closed (every outline is capped),
so the slicer can cap them when they are cut.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import levels  # noqa: E402
import make_levels  # noqa: E402
import meshlib as ml  # noqa: E402
import pnglib  # noqa: E402
import textures  # noqa: E402

RESOURCES = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "Resources"))

# The grinder's drum: a toothed wheel about the z axis.
DRUM_ROOT_RADIUS = 1.5
DRUM_TIP_RADIUS = 1.72
DRUM_DEPTH = 1.9
DRUM_TEETH = 16


def out(*parts):
    path = os.path.join(RESOURCES, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def drum():
    """The toothed drum: the wheel's outline swept along z; caps face -z (the camera) and +z."""
    section = []
    step = 2 * math.pi / DRUM_TEETH
    for k in range(DRUM_TEETH):
        a = k * step
        section += [(DRUM_ROOT_RADIUS * math.cos(a), DRUM_ROOT_RADIUS * math.sin(a)),
                    (DRUM_TIP_RADIUS * math.cos(a + 0.3 * step), DRUM_TIP_RADIUS * math.sin(a + 0.3 * step)),
                    (DRUM_TIP_RADIUS * math.cos(a + 0.55 * step), DRUM_TIP_RADIUS * math.sin(a + 0.55 * step)),
                    (DRUM_ROOT_RADIUS * math.cos(a + 0.8 * step), DRUM_ROOT_RADIUS * math.sin(a + 0.8 * step))]
    half = DRUM_DEPTH / 2
    return ml.loft(section, [(-half, 1, 1, 0, 0), (half, 1, 1, 0, 0)], "Teeth", axis="z", smooth_angle=15,
                   smooth_stations=False, cap_groups=("Face", "Face"), u_repeat=16.0)


def capsule_x(x0, x1, radius, y, z, group, segments=12):
    """A capsule along x from x0 to x1 (tips included)."""
    prof = [(x0 + radius * (1 - math.cos(math.pi / 2 * i / 4)), max(radius * math.sin(math.pi / 2 * i / 4), radius * 0.15))
            for i in range(5)]
    prof += [(x1 - radius * (1 - math.cos(math.pi / 2 * i / 4)), max(radius * math.sin(math.pi / 2 * i / 4), radius * 0.15))
             for i in reversed(range(5))]
    return ml.loft(ml.circle(segments), [(t, r, r, y, z) for t, r in prof], group, axis="x")


def hand():
    """The player's hand, pushing from behind: the palm stands against the object's back face
    (its front at x = 0), the fingers lie on the object's top (their underside at y = 0) and
    reach forward, the thumb runs along the near side, the sleeve goes back out of the picture."""
    m = ml.Mesh()
    palm_y = -0.22
    palm = ml.rectangle(0.33, 0.36, rounding=0.12)
    m.append(ml.loft(palm, [(-0.3, 0.88, 0.9, palm_y, 0), (-0.26, 1, 1, palm_y, 0), (-0.04, 1, 1, palm_y, 0),
                            (0.0, 0.9, 0.92, palm_y, 0)], "Skin", axis="x"))
    reach = levels.FINGER_REACH
    for z, length in [(-0.27, reach - 0.12), (-0.09, reach), (0.09, reach - 0.01), (0.27, reach - 0.11)]:
        m.append(capsule_x(-0.16, length, 0.078, 0.078, z, "Skin"))
    m.append(capsule_x(-0.2, 0.12, 0.085, -0.18, -0.4, "Skin"))
    m.append(ml.loft(ml.circle(18), [(-0.52, 0.4, 0.44, palm_y, 0), (-0.48, 0.44, 0.47, palm_y, 0),
                                     (-0.3, 0.44, 0.47, palm_y, 0), (-0.27, 0.4, 0.44, palm_y, 0)], "Cuff", axis="x"))
    # The sleeve is long enough to reach out of the widest picture even after the hand has followed
    # the object far into the grinder's housing.
    m.append(ml.loft(ml.circle(18), [(-30.0, 0.38, 0.4, palm_y - 0.1, 0), (-9.0, 0.38, 0.4, palm_y - 0.1, 0),
                                     (-0.49, 0.38, 0.4, palm_y, 0)], "Sleeve", axis="x", v_along=0.5))
    return m


def write_textures(table, folder, only=None):
    for name, (w, h, shade) in sorted(table.items()):
        if only is None or name in only:
            pnglib.write_png(out(folder, name + ".png"), pnglib.image(w, h, shade))


def write_surfaces():
    """The painted groups' textures: each group's tiling pattern drawn over its chart layout."""
    for make in levels.LEVELS:
        d = levels.prepared(make)
        for g in d["paint"]:
            texture = make_levels.MATERIALS[d["materials"][g]][2]
            shade = textures.LEVEL_TEXTURES[texture][2]
            size = levels.surface_texels(d, g)
            pnglib.write_png(out("Levels", "Surfaces", levels.surface_name(d, g) + ".png"),
                             textures.atlas_image(d["surfaces"][g], size, shade))


def main():
    only_meshes = "--meshes-only" in sys.argv[1:]  # skip the (slow) textures while iterating
    for index, make in enumerate(levels.LEVELS):
        d = levels.prepared(make)
        t = levels.tune(d, levels.window(index))
        d["body"].write_obj(out("Levels", "Meshes", d["id"] + ".obj"), "%s body" % d["title"])
        for p in d["pieces"]:
            lo, hi = p["mesh"].bounds()
            centre = tuple((a + b) / 2 for a, b in zip(lo, hi))
            # Each piece is stored around its own centre; its object sits there (make_levels.py).
            p["mesh"].translate(tuple(-c for c in centre))
            p["mesh"].write_obj(out("Levels", "Meshes", "%s_%s.obj" % (d["id"], p["name"])), "%s piece %s" % (d["title"], p["name"]))
        levels.marker_mesh(d["body"], t["cut"]).write_obj(out("Levels", "Meshes", d["id"] + "_CutLine.obj"),
                                                          "%s cut line" % d["title"])
    drum().write_obj(out("Game", "Meshes", "Drum.obj"), "Grinder drum")
    hand().write_obj(out("Game", "Meshes", "Hand.obj"), "Player hand")
    if only_meshes:
        return
    used = {make_levels.MATERIALS[m][2] for m in make_levels.used_materials()}
    write_textures(textures.LEVEL_TEXTURES, os.path.join("Levels", "Textures"), used)
    write_surfaces()
    write_textures(textures.SCENE_TEXTURES, os.path.join("Game", "Textures"))
    pnglib.write_png(out("Game", "UI", "Rounded.png"), pnglib.rounded_rect_sprite(96, 40))
    pnglib.write_png(out("Game", "UI", "Glow.png"), pnglib.image(64, 64, lambda u, v: (
        1, 1, 1, max(0.0, 1 - math.hypot(2 * u - 1, 2 * v - 1)) ** 2)))


if __name__ == "__main__":
    main()
