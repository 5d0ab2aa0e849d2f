#!/usr/bin/env python3
"""Writes the levels and everything they name:

  content/Resources/Levels/LevelWrap_<n>.json   the level assets (LevelWrap), n = 0, 1, ...
  content/Resources/Levels/Objects/<Id>.json    each level's object template (ObjectMovement, pieces)
  content/Resources/Levels/Effects/<Id>_*.json  the effects of the pieces and of the grinding
  content/Resources/Levels/Materials/*.material the objects' materials (textures: make_meshes.py)
  content/Resources/Levels/Surfaces/*.material  the materials of the bodies' painted groups, each
                                                with a texture of its own (make_meshes.py)
  content/Resources/Prefabs/TintoraPen.json     the pen template and its detection camera

targetValue and zoneValue come from the meshes themselves: the target is the size the game
computes for the body cut at the level's `keep` share of its length, and the zone is the half
width (in size) of the sizes the body passes through, at the object's speed, in the level's
window of levels.window(index) seconds of holding, so a release inside that window wins and a
release after it loses. The table printed gives, per level, the window as held ("wins when held"
from .. to, and its length) and the centre, where the bot releases. Run make_meshes.py first (same definitions); then
python3 tools/game_content/make_levels.py prints each level's numbers.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import levels  # noqa: E402
import pnglib  # noqa: E402

RESOURCES = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "Resources"))

LIT = "Lit/Diffuse"

# name -> (shader, tint, texture under Levels/Textures or None)
MATERIALS = {
    "Bread_Crust": (LIT, "#ffffff", "Crust"), "Bread_Crumb": (LIT, "#ffffff", "Crumb"),
    "Bread_Butter": (LIT, "#ffffff", "Butter"), "Bread_Jam": (LIT, "#ffffff", "Jam"),
    "Bread_Seeds": (LIT, "#f3e6c4", None),
    "Carrot_Skin": (LIT, "#ffffff", "CarrotSkin"), "Carrot_Tip": (LIT, "#ffd9a8", "CarrotSkin"),
    "Carrot_Leaves": (LIT, "#ffffff", "Leaves"), "Carrot_Cut": (LIT, "#ffffff", "CarrotCut"),
    "Log_Bark": (LIT, "#ffffff", "Bark"), "Log_Rings": (LIT, "#ffffff", "Rings"),
    "Log_MushroomCap": (LIT, "#ffffff", "MushroomCap"), "Log_MushroomCap2": (LIT, "#ffffff", "MushroomCap2"),
    "Log_MushroomStem": (LIT, "#ffffff", "MushroomStem"), "Log_Moss": (LIT, "#ffffff", "Moss"),
    "Cake_Side": (LIT, "#ffffff", "CakeSide"), "Cake_Icing": (LIT, "#ffffff", "Icing"),
    "Cake_Layers": (LIT, "#ffffff", "CakeLayers"), "Cake_Berry": (LIT, "#ffffff", "Berry"),
    "Cake_Leaf": (LIT, "#ffffff", "Leaves"), "Cake_Wax": (LIT, "#ffffff", "Wax"),
    "Cake_Flame": ("Unlit/Color", "#ffc93c", None), "Cake_Cream": (LIT, "#ffffff", "Cream"),
    "Sausage_Skin": (LIT, "#ffffff", "SausageSkin"), "Sausage_Cut": (LIT, "#ffffff", "SausageCut"),
    "Sausage_Knot": (LIT, "#ffffff", "Knot"), "Sausage_Ketchup": (LIT, "#ffffff", "Ketchup"),
    "Sausage_Mustard": (LIT, "#ffffff", "Mustard"),
    "Pencil_Eraser": (LIT, "#ffffff", "Eraser"), "Pencil_Ferrule": (LIT, "#ffffff", "Ferrule"),
    "Pencil_Paint": (LIT, "#ffffff", "PencilPaint"), "Pencil_Cut": (LIT, "#ffffff", "PencilCut"),
    "Pencil_Lead": (LIT, "#ffffff", "Lead"), "Pencil_Wood": (LIT, "#ffffff", "PencilWood"),
    "Cheese_Side": (LIT, "#ffffff", "Cheese"), "Cheese_Cut": (LIT, "#ffffff", "CheeseCut"),
    "Cheese_Grape": (LIT, "#ffffff", "Grape"), "Cheese_Olive": (LIT, "#ffffff", "Olive"),
    "Gift_Paper": (LIT, "#ffffff", "GiftPaper"), "Gift_Lid": (LIT, "#ffe8ec", "GiftPaper"),
    "Gift_Cut": (LIT, "#ffffff", "GiftCut"), "Gift_Tag": (LIT, "#ffffff", "Tag"),
    "Gift_String": (LIT, "#c81d3a", None), "Gift_Bow": (LIT, "#ffffff", "Bow"),
    "Chocolate_Bar": (LIT, "#ffffff", "ChocolateBar"), "Chocolate_Squares": (LIT, "#ffe9dc", "ChocolateBar"),
    "Chocolate_Wrapper": (LIT, "#ffffff", "ChocolateWrapper"), "Chocolate_Cut": (LIT, "#ffffff", "ChocolateCut"),
    "Chocolate_Foil": (LIT, "#ffffff", "Foil"), "Chocolate_Nut": (LIT, "#ffffff", "Nut"),
    "Chocolate_Caramel": (LIT, "#ffffff", "Caramel"),
    "Corn_Kernels": (LIT, "#ffffff", "CornKernels"), "Corn_Tip": (LIT, "#fff2c0", "CornKernels"),
    "Corn_Stalk": (LIT, "#ffffff", "CornStalk"), "Corn_Cut": (LIT, "#ffffff", "CornCut"),
    "Corn_Butter": (LIT, "#ffffff", "Butter"),
    "RollingPin_Wood": (LIT, "#ffffff", "PinWood"), "RollingPin_Handle": (LIT, "#ffffff", "PinHandle"),
    "RollingPin_Cut": (LIT, "#ffffff", "PinRings"), "RollingPin_Dough": (LIT, "#ffffff", "Dough"),
    "RollingPin_Flour": (LIT, "#fbfaf4", None),
    "Soap_Bar": (LIT, "#ffffff", "Soap"), "Soap_Cut": (LIT, "#ffffff", "SoapCut"), "Soap_Duck": (LIT, "#ffffff", "Duck"),
    "Soap_Beak": (LIT, "#ff8a1e", None), "Soap_Bubble": (LIT, "#ffffff", "Bubble"),
    "CutLine": ("Unlit/Texture", "#ffffff", "Marker"), "CutLineBlue": ("Unlit/Texture", "#ffffff", "MarkerBlue"),
}


def used_materials():
    """The materials under Levels/Materials that something names: the pieces, the cut faces and
    cut lines, and the bodies' groups that take no paint (a painted group has a surface of its
    own instead)."""
    used = set()
    for make in levels.LEVELS:
        d = make()
        used.add(d["cut"])
        used.add(d.get("cut_line", "CutLine"))
        for p in d["pieces"]:
            used.update(p["material"] if isinstance(p["material"], list) else [p["material"]])
        used.update(m for g, m in d["materials"].items() if g not in d["paint"])
    return used


def path(*parts):
    p = os.path.join(RESOURCES, *parts)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    return p


def write_json(p, doc):
    with open(p, "w", newline="\n") as f:
        f.write(json.dumps(doc, indent=1) + "\n")


def colour(hex_colour, alpha=1.0):
    return [round(c, 4) for c in pnglib.rgb(hex_colour, alpha)]


def r4(values):
    return [round(v, 4) for v in values]


# ------------------------------------------------------------------------------------ effects

def effect(name, kind, hex_colour, per_step=False):
    """A one-shot effect template that destroys itself when its particles are gone. Its cone
    leans back towards -x, out of the grinder's mouth. `per_step` effects are the grinding
    spray copied on every physics step of a contact, so they emit only a couple of particles."""
    c = colour(hex_colour)
    fade = {"enabled": True, "keys": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 0.7, "color": [1, 1, 1, 1]},
                                      {"time": 1, "color": [1, 1, 1, 0]}]}
    count = 2 if per_step else 14
    if kind == "chips":
        main = {"duration": 0.1, "loop": False, "startLifetime": [0.45, 0.9], "startSpeed": [2.0, 4.2],
                "startSize": [0.06, 0.13], "startRotation": [0, 360], "startColor": c, "gravityModifier": 1.3,
                "simulationSpace": "World", "maxParticles": 40, "stopAction": "Destroy"}
        fields = {"main": main, "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": count}]},
                  "shape": {"shapeType": "Cone", "radius": 0.12, "angle": 32, "rotation": [-90, 0, 0],
                            "randomDirectionAmount": 0.15},
                  "colorOverLifetime": fade, "rotationOverLifetime": {"enabled": True, "angularVelocity": [-540, 540]},
                  "renderer": {"material": {"asset": "Particles/Chip"}}}
    elif kind == "splash":
        main = {"duration": 0.1, "loop": False, "startLifetime": [0.35, 0.75], "startSpeed": [1.5, 3.6],
                "startSize": [0.07, 0.16], "startColor": c, "gravityModifier": 1.8, "simulationSpace": "World",
                "maxParticles": 40, "stopAction": "Destroy"}
        fields = {"main": main, "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": count}]},
                  "shape": {"shapeType": "Cone", "radius": 0.08, "angle": 40, "rotation": [-90, 0, 0],
                            "randomDirectionAmount": 0.2},
                  "colorOverLifetime": fade, "sizeOverLifetime": {"enabled": True, "start": 1, "end": 0.5},
                  "renderer": {"material": {"asset": "Particles/Soft"}}}
    elif kind == "sparks":
        main = {"duration": 0.1, "loop": False, "startLifetime": [0.25, 0.55], "startSpeed": [2.5, 5.5],
                "startSize": [0.06, 0.12], "startColor": c, "gravityModifier": 1.2, "simulationSpace": "World",
                "maxParticles": 40, "stopAction": "Destroy"}
        fields = {"main": main, "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": count}]},
                  "shape": {"shapeType": "Cone", "radius": 0.06, "angle": 40, "rotation": [-90, 0, 0],
                            "randomDirectionAmount": 0.2},
                  "colorOverLifetime": {"enabled": True, "keys": [{"time": 0, "color": [1, 1, 1, 1]},
                                                                  {"time": 1, "color": [1, 0.6, 0.3, 0]}]},
                  "sizeOverLifetime": {"enabled": True, "start": 1, "end": 0.3},
                  "renderer": {"material": {"asset": "Particles/Spark"}}}
    else:  # dust
        main = {"duration": 0.1, "loop": False, "startLifetime": [0.6, 1.1], "startSpeed": [0.4, 1.2],
                "startSize": [0.15, 0.3], "startRotation": [0, 360], "startColor": c, "gravityModifier": -0.05,
                "simulationSpace": "World", "maxParticles": 20, "stopAction": "Destroy"}
        fields = {"main": main, "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": max(2, count // 2)}]},
                  "shape": {"shapeType": "Sphere", "radius": 0.12},
                  "colorOverLifetime": {"enabled": True, "keys": [{"time": 0, "color": [1, 1, 1, 0]},
                                                                  {"time": 0.15, "color": [1, 1, 1, 0.9]},
                                                                  {"time": 1, "color": [1, 1, 1, 0]}]},
                  "sizeOverLifetime": {"enabled": True, "start": 0.6, "end": 1.6},
                  "renderer": {"material": {"asset": "Particles/Soft"}, "sortMode": "Distance"}}
    return {"kind": "template", "object": {"name": name, "rotation": [0, 0, 35],
                                           "components": [{"type": "Engine.ParticleSystem", "fields": fields}]}}


# ------------------------------------------------------------------------------------ objects

def material_refs(names):
    return [{"asset": "Levels/Materials/" + n} for n in names]


def object_template(d, t):
    lo, hi = d["body"].bounds()
    parts = []
    children = []
    for p in d["pieces"]:
        plo, phi = p["mesh"].bounds()
        centre = [(a + b) / 2 for a, b in zip(plo, phi)]
        size = [b - a for a, b in zip(plo, phi)]
        mats = p["material"] if isinstance(p["material"], list) else [p["material"]]
        pid = "piece" + p["name"]
        parts.append({"ref": pid})
        children.append({
            "name": p["name"], "id": pid, "tag": "PlayerTag", "position": r4(centre),
            "components": [
                {"type": "Engine.MeshFilter", "fields": {"mesh": {"asset": "Levels/Meshes/%s_%s" % (d["id"], p["name"])}}},
                {"type": "Engine.MeshRenderer", "fields": {"materials": material_refs(mats)}},
                {"type": "Engine.BoxCollider", "fields": {"center": [0, 0, 0], "size": r4(size)}},
                {"type": "Engine.Rigidbody"},
                {"type": "ObjectPart", "fields": {"ps": {"asset": "Levels/Effects/%s_%s" % (d["id"], p["name"])}}},
            ]})
    # The cut line: where the grinder's face should meet the object. It rides along with the
    # pieces (it is listed with them, so cuts keep it) but has no collider: nothing grinds it.
    parts.append({"ref": "cutLine"})
    children.append({
        "name": "CutLine", "id": "cutLine",
        "components": [
            {"type": "Engine.MeshFilter", "fields": {"mesh": {"asset": "Levels/Meshes/%s_CutLine" % d["id"]}}},
            {"type": "Engine.MeshRenderer", "fields": {"materials": material_refs([d.get("cut_line", "CutLine")])}},
            {"type": "ObjectPart"},
        ]})
    order = d["body"].welded().order
    body_mats = [{"asset": "Levels/Surfaces/" + levels.surface_name(d, g)} if g in d["paint"]
                 else {"asset": "Levels/Materials/" + d["materials"][g]} for g in order]
    root = {
        "name": d["title"], "id": "object", "tag": "PlayerTag", "position": r4(t["root"]),
        "components": [
            {"type": "Engine.MeshFilter", "fields": {"mesh": {"asset": "Levels/Meshes/" + d["id"]}}},
            {"type": "Engine.MeshRenderer", "fields": {"materials": body_mats}},
            {"type": "Engine.MeshCollider", "fields": {"convex": True}},
            {"type": "Engine.Rigidbody"},
            {"type": "ObjectMovement", "fields": {"objectParts": parts, "objectCollider": {"ref": "object"},
                                                  "startSpeed": d["speed"]}},
            # The painted slots only; the game saves nothing (no savePath). Strokes join only
            # within a chart: a frame moves the pen a texel or two, a jump over a gutter is a new
            # stroke, not a line drawn across the layout.
            {"type": "TintoraPaintable", "fields": {"materialIndexWhitelist": [order.index(g) for g in d["paint"]],
                                                   "maxDistance": max_distance(d)}},
        ],
        "children": children,
    }
    return {"kind": "template", "object": root}


def max_distance(d):
    """The longest stroke segment that still joins, in texels: shorter than a gutter between the
    charts of every painted group."""
    return round(min(0.8 * levels.SURFACE_GUTTER * levels.surface_texels(d, g) / d["surfaces"][g].side
                     for g in d["paint"]), 1)


def level_asset(index, d, t):
    pen = {"radius": 10, "opacity": 1.0, "smoothTip": False, "smoothTipExponent": 1.0, "eraser": False,
           "keepTarget": True, "paintInvisible": False}
    pen.update(d["pen"])
    return {"kind": "asset", "type": "LevelWrap", "fields": {
        "levelId": index,
        "objectMove": {"asset": "Levels/Objects/" + d["id"]},
        "psList": [{"asset": "Levels/Effects/%s_Grind" % d["id"]}, {"asset": "Levels/Effects/%s_Dust" % d["id"]}],
        "objectMaterial": {"asset": "Levels/Materials/" + d["cut"]},
        "penData": pen,
        "mainColor": colour(d["main"]),
        "handOffset": r4(t["hand_offset"]),
        "targetValue": round(t["target"], 5),
        "zoneValue": round(t["zone"], 5),
    }}


def main():
    used = used_materials()
    for name, (shader, tint, texture) in sorted(MATERIALS.items()):
        if name not in used:
            continue
        doc = {"shader": shader, "colors": {"_Color": colour(tint)}}
        if texture:
            doc["textures"] = {"_MainTex": "Levels/Textures/" + texture}
        write_json(path("Levels", "Materials", name + ".material"), doc)
    views = []
    print("level  object           speed  start   target  zone    body at plane  wins when held (s)    window  centre  blood  all gone")
    for index, make in enumerate(levels.LEVELS):
        d = levels.prepared(make)
        t = levels.tune(d, levels.window(index))
        for p in d["pieces"]:
            write_json(path("Levels", "Effects", "%s_%s.json" % (d["id"], p["name"])),
                       effect("%s %s" % (d["id"], p["name"]), p["effect"], p["colour"]))
        write_json(path("Levels", "Effects", "%s_Grind.json" % d["id"]), effect(d["id"] + " grind", "chips", d["grind"], True))
        write_json(path("Levels", "Effects", "%s_Dust.json" % d["id"]), effect(d["id"] + " dust", "dust", d["grind"], True))
        for g in d["paint"]:
            shader, tint, _ = MATERIALS[d["materials"][g]]
            name = levels.surface_name(d, g)
            write_json(path("Levels", "Surfaces", name + ".material"),
                       {"shader": shader, "colors": {"_Color": colour(tint)}, "textures": {"_MainTex": "Levels/Surfaces/" + name}})
        write_json(path("Levels", "Objects", d["id"] + ".json"), object_template(d, t))
        write_json(path("Levels", "LevelWrap_%d.json" % index), level_asset(index, d, t))
        print("%5d  %-15s  %5.2f  %6.4f  %6.4f  %6.4f  %5.2f s        %5.2f .. %5.2f  %6.3f s  %5.2f   %5.2f  %5.2f" % (
            index, d["title"], d["speed"], t["full"], t["target"], t["zone"], t["first_cut"], t["win_from"],
            t["win_to"], t["win_to"] - t["win_from"], t["hold"], t["blood"], t["gone"]))
        views.append((d, levels.pen_view(d, t)))
    print("\nwhat the pen sees over the winning push (group and world point), and its strokes")
    for d, seen in views:
        where = " ".join("-" if s is None else "%s(%.2f %.2f %.2f)" % (s[0], *s[1]) for s in seen)
        sizes = ", ".join("%s %d px (stroke radius %.3f)" % (g, levels.surface_texels(d, g),
                                                             d["pen"]["radius"] * d["surfaces"][g].side / levels.surface_texels(d, g))
                          for g in d["paint"])
        print("  %-8s %s\n           %s" % (d["id"], where, sizes))
    write_json(path("Prefabs", "TintoraPen.json"), pen_template())


def pen_template():
    """The pen and its detection camera (levels.pen_camera_placement): orthographic and narrow,
    since only its centre pixel counts and its frustum picks the surfaces that switch into
    texture-space mode; disabled and inactive, as the pen wants it between its renders; cleared
    to transparent black, which the position texel reads as no hit."""
    position, rotation = levels.pen_camera_placement()
    camera = {"orthographic": True, "orthographicSize": 0.1, "nearClipPlane": 1.0,
              "farClipPlane": 2 * levels.PEN_CAMERA_DISTANCE, "clearFlags": "SolidColor",
              "backgroundColor": [0, 0, 0, 0]}
    return {"kind": "template", "object": {
        "name": "TintoraPen", "components": [
            {"type": "TintoraPen", "fields": {"color": [0, 0, 0, 1], "uvcam": {"ref": "penCamera"}}}],
        "children": [{"name": "Pen Camera", "id": "penCamera", "active": False, "position": r4(position),
                      "rotation": r4(rotation),
                      "components": [{"type": "Engine.Camera", "enabled": False, "fields": camera}]}]}}


if __name__ == "__main__":
    main()
