"""Builders of content JSON for UI objects (scenes and templates), shared by the UI generators.

Every builder returns plain dicts in the format of platform/scene/SceneBuilder.h. Sizes are canvas
units of the portrait reference resolution, 1080 x 1920.
"""
import json

ROUNDED = {"asset": "Game/UI/RoundedSprite"}
WHITE = [1, 1, 1, 1]
CARD = [0.17, 0.2, 0.34, 1]
GREEN = [0.2, 0.72, 0.4, 1]
RED = [0.86, 0.18, 0.22, 1]
OPEN_CLIP = {"asset": "Audio/WindowOpen"}
CLOSE_CLIP = {"asset": "Audio/WindowClose"}


def ref(id_):
    return {"ref": id_}


def icon(name):
    return {"asset": "UI/Icons/" + name + "Sprite"}


def obj(name, rect, components=(), children=(), id_=None, active=True):
    o = {"name": name}
    if id_:
        o["id"] = id_
    if not active:
        o["active"] = False
    o["components"] = [rect] + list(components)
    if children:
        o["children"] = list(children)
    return o


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pos=(0, 0), size=(100, 100), pivot=None):
    fields = {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
              "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        fields["pivot"] = list(pivot)
    return {"type": "Engine.RectTransform", "fields": fields}


def fill(inset=0):
    return rect((0, 0), (1, 1), (0, 0), (-2 * inset, -2 * inset))


def component(type_, id_=None, **fields):
    c = {"type": type_}
    if id_:
        c["id"] = id_
    if fields:
        c["fields"] = fields
    return c


def image(color, sprite=None, raycast=False, sliced=None, texture=None):
    fields = {"color": list(color), "raycastTarget": raycast}
    if sprite:
        fields["sprite"] = sprite
        if sliced is None:
            sliced = sprite == ROUNDED
    if texture:
        fields["texture"] = texture
    if sliced:
        fields["type"] = "Sliced"
    return component("Engine.Image", **fields)


def text(size, term=None, value="", color=WHITE, bold=False, align="MiddleCenter", overflow=None):
    fields = {"text": value or term or "", "fontSize": size, "color": list(color), "alignment": align,
              "raycastTarget": False}
    if bold:
        fields["fontStyle"] = "Bold"
    if overflow:
        fields["horizontalOverflow"] = overflow
    parts = [component("Engine.Text", **fields)]
    if term is not None:  # "" keeps a localized label whose term is set later
        parts.append(component("Engine.LocalizedText", term=term))
    return parts


def label(name, rect_, size, term=None, value="", **kw):
    return obj(name, rect_, text(size, term, value, **kw))


def button(name, id_, term, pos, size=(520, 150), color=GREEN, extra=(), anchor=(0.5, 0.5), font=64):
    """A rounded button with a bold label; it shrinks a little while pressed."""
    return obj(name, rect(anchor, anchor, pos, size), [
        image(color, ROUNDED, raycast=True),
        component("Engine.Button", targetGraphic=ref(id_)),
        component("UI.Buttons.ScaleButtonAnimation"),
    ] + list(extra), [label("Label", fill(), font, term, bold=True)], id_=id_)


def icon_image(name, id_, sprite, pos, size=150, color=WHITE, components=()):
    return obj(name, rect((0.5, 0.5), None, pos, (size, size)), [image(color, icon(sprite))] + list(components), id_=id_)


def shade(alpha=0.55):
    """A full-screen dimming behind a window; it takes the touches meant for what lies below."""
    return obj("Shade", fill(), [image((0.02, 0.03, 0.08, alpha), raycast=True)])


def dumps(value, indent=0, width=110):
    """JSON with what fits on a line kept on one line, the rest one member or element a line."""
    flat = json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [pad + json.dumps(k, ensure_ascii=False) + ": " + dumps(v, indent + 2, width).lstrip() for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dumps(v, indent + 2, width).lstrip() for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def write(path, doc):
    with open(path, "w", encoding="utf-8") as f:
        f.write(dumps(doc))
        f.write("\n")


def dumps_object(o, indent=0, width=130):
    """A scene object in the hand-written scenes' style: its name and id on the first line, one
    component a line where it fits, children after."""
    pad = " " * indent

    def one(value):
        return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))

    head = {k: v for k, v in o.items() if k not in ("components", "children")}
    lines = [pad + one(head)[:-1] + ","]
    comps = []
    for c in o.get("components", []):
        flat = one(c)
        if len(flat) + indent + 4 <= width:
            comps.append(pad + "   " + flat)
        else:
            rest = {k: v for k, v in c.items() if k != "fields"}
            fields = dumps(c.get("fields", {}), indent + 4, width).lstrip()
            comps.append(pad + "   " + one(rest)[:-1] + ",\n" + pad + '    "fields": ' + fields + "}")
    lines.append(pad + ' "components": [\n' + ",\n".join(comps) + "\n" + pad + " ]")
    if o.get("children"):
        kids = ",\n".join(dumps_object(ch, indent + 3, width) for ch in o["children"])
        lines[-1] += ","
        lines.append(pad + ' "children": [\n' + kids + "\n" + pad + " ]")
    return "\n".join(lines) + "}"
