#!/usr/bin/env python3
"""Writes the painting demo: the scene content/Scenes/PaintDemo.json and what it names under
content/Resources/PaintDemo/, and a replay of strokes for it.

  Meshes/Vase.obj         a vase of three materials (foot, belly, neck), each group with a chart
                          layout of its own so that paint lands once; only belly and neck paint
  Meshes/PenModel.obj     a marker of three materials (body, band, tip): the pen controller
                          colours band and tip after its pen
  Meshes/StampModel.obj   a stamp of three materials (handle, base, face): the face shows the image
  Textures/*.png          the board's paper, the vase's glazes, the stamp's image
  Materials/*.material
  Strokes.txt             touches (540 x 960 screen pixels) that draw on the board and the vase:
                          grinder --scene PaintDemo --replay content/Resources/PaintDemo/Strokes.txt

The scene: an orthographic camera looking along +z at a paper board (saved into the data folder
and reloaded on the next run) and the vase below it; a red pen that follows the mouse (or a finger,
or the replay) and paints while a button is held, with the frame rate at the top; a blue pen on
the arrows or WASD, lowered and lifted with space; a stamp sliding to and fro over the board that
presses its image every 0.75 s. Run from anywhere: python3 tools/paint_demo/make_paint_demo.py.
The output is committed; running it again writes the same bytes. Standard library only.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "game_content"))

import meshlib as ml  # noqa: E402
import pnglib  # noqa: E402
import textures  # noqa: E402
from pnglib import fbm, mix, rgb, smoothstep  # noqa: E402

CONTENT = os.path.normpath(os.path.join(HERE, "..", "..", "content"))
RESOURCES = os.path.join(CONTENT, "Resources", "PaintDemo")

SCREEN = (540, 960)      # the replay's screen, the default window
VIEW = 5.0               # the camera's orthographic size (half the view's height)
PEN_Z = -1.5             # pens and the stamp hover in front of the board (z = 0)
RED = [0.86, 0.16, 0.22, 1.0]
BLUE = [0.16, 0.38, 0.92, 1.0]
BOARD = {"position": (0.0, 1.6, 0.0), "scale": (5.0, 4.6, 1.0)}
VASE = {"position": (0.0, -4.7, 0.6), "scale": (1.0, 1.0, 1.0)}


def out(*parts):
    p = os.path.join(RESOURCES, *parts)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    return p


def write_json(p, doc):
    with open(p, "w", newline="\n") as f:
        f.write(json.dumps(doc, indent=1) + "\n")


def asset(*parts):
    return {"asset": "PaintDemo/" + "/".join(parts)}


# ------------------------------------------------------------------------------------ meshes

def vase():
    profile = [(0.0, 0.55), (0.12, 0.62), (0.3, 0.66), (0.55, 0.86), (0.85, 0.95), (1.15, 0.86), (1.4, 0.6),
               (1.62, 0.42), (1.85, 0.4), (2.0, 0.5)]
    groups = ["Foot", "Foot", "Belly", "Belly", "Belly", "Belly", "Neck", "Neck", "Neck"]
    m = ml.loft(ml.circle(40), [(t, r, r, 0.0, 0.0) for t, r in profile], groups, axis="y", cap_groups=("Foot", "Neck"),
                u_repeat=4.0, v_along=1.0, back_seam=True)
    return m, {g: m.pack(g, 0.08) for g in ("Foot", "Belly", "Neck")}


def pen_model():
    """A marker standing on its tip at the origin, along +y."""
    m = ml.loft(ml.circle(16), [(0.02, 0.02, 0.02, 0, 0), (0.28, 0.08, 0.08, 0, 0)], "Tip", axis="y")
    m.append(ml.loft(ml.circle(16), [(0.28, 0.1, 0.1, 0, 0), (0.46, 0.1, 0.1, 0, 0)], "Band", axis="y"))
    m.append(ml.loft(ml.circle(16), [(0.46, 0.09, 0.09, 0, 0), (1.3, 0.09, 0.09, 0, 0), (1.36, 0.06, 0.06, 0, 0)],
                     "Body", axis="y"))
    m.order = ["Body", "Band", "Tip"]  # the material slots the pen controller colours: 1 and 2
    return m


def stamp_model():
    """A stamp whose rubber is at the origin facing +z (the board); the back of its base carries a
    picture of the image (the face), towards the camera, under the handle."""
    m = ml.box((-0.42, -0.42, -0.02), (0.42, 0.42, 0.0), "Base")
    m.append(ml.box((-0.45, -0.45, -0.3), (0.45, 0.45, -0.02), "Base"))
    m.append(ml.box((-0.4, -0.4, -0.31), (0.4, 0.4, -0.3), "Face"))
    m.append(ml.lathe([(-0.3, 0.08), (-0.55, 0.07), (-0.6, 0.16), (-0.78, 0.16), (-0.82, 0.08)], 14, "Handle", axis="z"))
    order = ["Handle", "Base", "Face"]
    m.order = [g for g in order if g in m.groups]
    return m


# ------------------------------------------------------------------------------------ textures

def paper(u, v):
    """Squared paper: a faint grid of 16 x 16 cells."""
    c = mix(rgb("#f4efe2"), rgb("#fbf8f0"), fbm(u, v, 8, 4, 31))
    edge = max(abs((u * 16) % 1.0 - 0.5), abs((v * 16) % 1.0 - 0.5))  # 0.5 on a grid line
    return mix(c, rgb("#b9cde3"), smoothstep(0.44, 0.5, edge) * 0.7)


def foot(u, v):
    return mix(rgb("#3b3431"), rgb("#5a4c45"), fbm(u, v, 6, 3, 41))


def belly(u, v):
    band = 0.5 + 0.5 * math.sin(v * 2 * math.pi * 3)
    c = mix(rgb("#2f7f8f"), rgb("#3fa3ad"), fbm(u, v, 8, 3, 42))
    return mix(c, rgb("#e9e1c7"), smoothstep(0.8, 0.9, band))


def neck(u, v):
    return mix(rgb("#1f5c6b"), rgb("#2b7282"), fbm(u, v, 6, 3, 43))


def stamp_image(u, v):
    """A flower of five petals round a yellow heart, on white that the stamp leaves out (alpha 0)."""
    x, y = 2 * u - 1, 2 * v - 1
    r, a = math.hypot(x, y), math.atan2(y, x)
    petal = 0.55 + 0.35 * abs(math.cos(2.5 * a))
    if r < 0.22:
        return (0.98, 0.8, 0.15, 1.0)
    inside = smoothstep(petal + 0.03, petal - 0.03, r)
    c = mix(rgb("#7a2cc0"), rgb("#c04ad9"), r)
    return (c[0], c[1], c[2], inside) if inside > 0 else (1.0, 1.0, 1.0, 0.0)


def material(shader, colour=(1, 1, 1, 1), texture=None):
    doc = {"shader": shader, "colors": {"_Color": [round(c, 4) for c in colour]}}
    if texture:
        doc["textures"] = {"_MainTex": "PaintDemo/Textures/" + texture}
    return doc


# ------------------------------------------------------------------------------------ scene

def camera_child(name, cid):
    """A pen's or the stamp's detection camera: looks along +z from its owner; narrow, since only
    its centre pixel counts; off, as the painting wants it between its renders."""
    return {"name": name, "id": cid, "active": False, "components": [
        {"type": "Engine.Camera", "enabled": False, "fields": {
            "orthographic": True, "orthographicSize": 0.05, "nearClipPlane": 0.05, "farClipPlane": 6.0,
            "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 0]}}]}


def pen(name, prefix, colour, position, mover, lean):
    return {"name": name, "id": prefix, "position": list(position), "components": [
        {"type": "TintoraPen", "fields": {"color": colour, "uvcam": {"ref": prefix + "Camera"}}},
        mover,
        {"type": "TTRPenController", "fields": {"penMesh": {"ref": prefix + "Model"}, "updateInterval": 0.5}},
    ], "children": [
        camera_child("Pen Camera", prefix + "Camera"),
        {"name": "Pen Model", "id": prefix + "Model", "rotation": [0, 0, lean], "components": [
            {"type": "Engine.MeshFilter", "fields": {"mesh": asset("Meshes", "PenModel")}},
            {"type": "Engine.MeshRenderer", "fields": {"materials": [
                asset("Materials", "PenBody"), asset("Materials", "PenBand"), asset("Materials", "PenTip")]}}]},
    ]}


def text(name, tid, anchor_y, pos_y, size, string, colour):
    return {"name": name, "id": tid, "components": [
        {"type": "Engine.RectTransform", "fields": {"anchorMin": [0, anchor_y], "anchorMax": [1, anchor_y],
                                                    "anchoredPosition": [0, pos_y],
                                                    "sizeDelta": [-60, size * 1.4 * (string.count("\n") + 1)]}},
        {"type": "Engine.Text", "fields": {"text": string, "fontSize": size, "color": colour, "alignment": "MiddleLeft",
                                           "raycastTarget": False}}]}


def scene():
    objects = [
        {"name": "Main Camera", "id": "camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [
            {"type": "Engine.Camera", "fields": {"orthographic": True, "orthographicSize": VIEW, "nearClipPlane": 1,
                                                 "farClipPlane": 30, "backgroundColor": [0.16, 0.18, 0.22, 1]}}]},
        {"name": "Sun", "rotation": [35, -30, 0], "components": [
            {"type": "Engine.Light", "fields": {"color": [1, 0.97, 0.92, 1], "intensity": 1.0}}]},
        {"name": "Board", "position": list(BOARD["position"]), "scale": list(BOARD["scale"]), "components": [
            {"type": "Engine.MeshFilter", "fields": {"mesh": {"asset": "Primitives/Quad"}}},
            {"type": "Engine.MeshRenderer", "fields": {"materials": [asset("Materials", "Board")]}},
            # Saved into <data folder>/PaintDemo when the run ends, and reloaded on the next run.
            {"type": "TintoraPaintable", "fields": {"savePath": "PaintDemo", "persistent": True, "keepOld": False,
                                                   "maxDistance": 64}}]},
        {"name": "Vase", "position": list(VASE["position"]), "components": [
            {"type": "Engine.MeshFilter", "fields": {"mesh": asset("Meshes", "Vase")}},
            {"type": "Engine.MeshRenderer", "fields": {"materials": [
                asset("Materials", "VaseFoot"), asset("Materials", "VaseBelly"), asset("Materials", "VaseNeck")]}},
            # The foot takes no paint.
            {"type": "TintoraPaintable", "fields": {"materialIndexWhitelist": [1, 2]}}]},
        pen("Mouse Pen", "mousePen", RED, (0.0, 2.0, PEN_Z), {"type": "TTRMouseMovement", "fields": {"fpsTM": {"ref": "fps"}}}, -25),
        pen("Keyboard Pen", "keyPen", BLUE, (-1.6, 0.4, PEN_Z), {"type": "TTRPenMovement", "fields": {
            "minPosition": [-2.4, -4.6], "maxPosition": [2.4, 3.8], "stepSize": 0.05}}, 25),
        {"name": "Stamp", "position": [-1.7, 3.2, PEN_Z], "components": [
            {"type": "TintoraStamp", "fields": {"stampTexture": asset("Textures", "Stamp"), "stampPixelSize": [88, 88],
                                               "stampAngle": 15, "uvcam": {"ref": "stampCamera"}}},
            {"type": "TTRStampController", "fields": {"stampMesh": {"ref": "stampModel"}, "updateInterval": 0.75}},
            {"type": "Demo.Pusher", "fields": {"speed": 1.4, "stopX": 1.7, "holdSeconds": 0.0}}],
         "children": [
            camera_child("Stamp Camera", "stampCamera"),
            {"name": "Stamp Model", "id": "stampModel", "position": [0, 0, 0.6], "scale": [0.45, 0.45, 0.45], "components": [
                {"type": "Engine.MeshFilter", "fields": {"mesh": asset("Meshes", "StampModel")}},
                {"type": "Engine.MeshRenderer", "fields": {"materials": [
                    asset("Materials", "StampHandle"), asset("Materials", "StampBase"), asset("Materials", "StampFace")]}}]}]},
        {"name": "Canvas", "components": [
            {"type": "Engine.RectTransform"}, {"type": "Engine.Canvas"},
            {"type": "Engine.CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
                                                       "matchWidthOrHeight": 0.5}}],
         "children": [
            text("FPS Label", "fps", 1, -50, 44, "FPS: ", [1, 1, 1, 0.9]),
            text("Help", "help", 0, 80, 34, "Drag to paint in red\nArrows or WASD move the blue pen; space lowers or lifts it",
                 [1, 1, 1, 0.75])]},
    ]
    return {"kind": "scene", "objects": objects}


# ------------------------------------------------------------------------------------ strokes

def world_to_screen(x, y):
    half_w = VIEW * SCREEN[0] / SCREEN[1]
    return (round((x / half_w + 1) / 2 * SCREEN[0]), round((y / VIEW + 1) / 2 * SCREEN[1]))


def line(a, b, n):
    return [(a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n) for k in range(n + 1)]


def strokes():
    """Three strokes: a wave over the board, a diagonal over it, and one over the vase's belly that
    ends on its foot (which takes no paint)."""
    lines = ["# made by tools/paint_demo/make_paint_demo.py: frame down|move|up pointerId x y (screen pixels)"]
    frame = 10

    def stroke(points):
        nonlocal frame
        for k, (x, y) in enumerate(points):
            sx, sy = world_to_screen(x, y)
            kind = "down" if k == 0 else ("up" if k == len(points) - 1 else "move")
            lines.append("%d %s 1 %d %d" % (frame, kind, sx, sy))
            frame += 1
        frame += 20

    stroke([(-2.0 + 4.0 * k / 60, 2.6 + 0.5 * math.sin(k / 60 * 3 * math.pi)) for k in range(61)])
    stroke([(-1.8 + 3.4 * k / 40, 0.0 + 2.0 * k / 40) for k in range(41)])
    stroke(line((-0.9, -3.6), (0.45, -3.95), 30)[:-1] + line((0.45, -3.95), (0.3, -4.6), 12))
    return "\n".join(lines) + "\n"


def main():
    body, atlases = vase()
    body.write_obj(out("Meshes", "Vase.obj"), "Paint demo vase")
    pen_model().write_obj(out("Meshes", "PenModel.obj"), "Paint demo pen")
    stamp_model().write_obj(out("Meshes", "StampModel.obj"), "Paint demo stamp")
    pnglib.write_png(out("Textures", "Board.png"), pnglib.image(512, 512, paper))
    for group, shade in (("Foot", foot), ("Belly", belly), ("Neck", neck)):
        pnglib.write_png(out("Textures", "Vase%s.png" % group), textures.atlas_image(atlases[group], 256, shade))
    pnglib.write_png(out("Textures", "Stamp.png"), pnglib.image(128, 128, stamp_image))
    lit, unlit = "Lit/Diffuse", "Unlit/Texture"
    mats = {
        "Board": material(unlit, texture="Board"),
        "VaseFoot": material(lit, texture="VaseFoot"), "VaseBelly": material(lit, texture="VaseBelly"),
        "VaseNeck": material(lit, texture="VaseNeck"),
        "PenBody": material("Unlit/Color", (0.85, 0.86, 0.9, 1)), "PenBand": material("Unlit/Color", (0.3, 0.3, 0.3, 1)),
        "PenTip": material("Unlit/Color", (0.1, 0.1, 0.1, 1)),
        "StampHandle": material("Unlit/Color", (0.55, 0.34, 0.2, 1)), "StampBase": material("Unlit/Color", (0.3, 0.2, 0.14, 1)),
        "StampFace": material(unlit, texture="Stamp"),
    }
    for name, doc in mats.items():
        write_json(out("Materials", name + ".material"), doc)
    write_json(os.path.join(CONTENT, "Scenes", "PaintDemo.json"), scene())
    with open(out("Strokes.txt"), "w", newline="\n") as f:
        f.write(strokes())


if __name__ == "__main__":
    main()
