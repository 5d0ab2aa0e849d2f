"""The side menu as content JSON: a toggle in the top left corner, a back area that dims the
screen, and a panel that slides in from the right with its rows. Shared by the windows gallery
and the game's scene (the game's copy in Scenes/Game.json is this one with the level select:
`make_windows_demo.py --game-menu` prints it).
"""
from uilib import (CARD, GREEN, ROUNDED, component, fill, icon, image, label, obj, rect, ref)

PANEL_WIDTH = 720
ROW_HEIGHT = 140
ROW_GAP = 24

SUPPORT_EMAIL = "support@example.com"
SUPPORT_SUBJECT = "Grinder: help"
WEBSITE = "https://example.com/grinder"


def row_parts(prefix, sprite, term, room=40):
    """The icon and the label of a row, and the MenuOptionView fields naming them; `room` is what
    the label leaves free at the row's right end."""
    ic = obj("Icon", rect((0, 0.5), None, (80, 0), (84, 84)), [image([1, 1, 1, 1], icon(sprite) if sprite else None)],
             id_=prefix + "Icon")
    text = label("Label", rect((0, 0), (1, 1), ((150 - room) / 2, 0), (-(150 + room), 0)), 52, term, align="MiddleLeft")
    text["id"] = prefix + "Label"
    fields = {"icon": ref(prefix + "Icon"), "label": ref(prefix + "Label"), "localization": ref(prefix + "Label")}
    return [ic, text], fields


def row_rect(index):
    return rect((0, 1), (1, 1), (0, -250 - index * (ROW_HEIGHT + ROW_GAP)), (-60, ROW_HEIGHT), pivot=(0.5, 1))


def action_row(index, prefix, sprite, term, action_components):
    """A row the whole of which is a button: a click runs its action and closes the menu."""
    children, fields = row_parts(prefix, sprite, term)
    fields["button"] = ref(prefix)
    return obj(term.split("/")[-1], row_rect(index), [
        image([1, 1, 1, 0.07], ROUNDED, raycast=True),
        component("Engine.Button", targetGraphic=ref(prefix)),
        component("UI.Buttons.ScaleButtonAnimation"),
        component("UI.MenuOptionView", **fields),
    ] + action_components, children, id_=prefix)


def switch(prefix, kind):
    """An on/off switch over the mute flag of one kind of audio (on: it plays)."""
    handle = obj("Handle", rect((0, 0), (0.5, 1), (0, 0), (0, 0)), [image([1, 1, 1, 1], ROUNDED)], id_=prefix + "Handle")
    return obj("Switch", rect((1, 0.5), None, (-40, 0), (180, 84), pivot=(1, 0.5)), [
        image([0.3, 0.33, 0.45, 1], ROUNDED, raycast=True),
        component("Engine.Toggle", isOn=True),
        component("Core.UI.ToggleSwitch", toggle=ref(prefix + "Switch"), fillRect=ref(prefix + "Fill"),
                  handleRect=ref(prefix + "Handle"), transitionDuration=0.25),
        component("UI.AudioMuteSwitch", kind=kind),
        # Last: its click sound needs the audio manager, and the switches above must not wait for it.
        component("Core.Audio.AudioToggle"),
    ], [
        obj("Fill", rect((0, 0), (1, 1), (0, 0), (0, 0)), [image(GREEN, ROUNDED)], id_=prefix + "Fill"),
        obj("Handle Area", fill(8), [], [handle]),
    ], id_=prefix + "Switch")


def switch_row(index, prefix, sprite, term, kind):
    """A row with a switch: the switch takes the touches, the menu stays open."""
    children, fields = row_parts(prefix, sprite, term, room=240)
    return obj(term.split("/")[-1], row_rect(index), [
        image([1, 1, 1, 0.07], ROUNDED),
        component("UI.MenuOptionView", **fields),
    ], children + [switch(prefix, kind)], id_=prefix)


def option_template():
    """The row that UIMenuController.AddOption copies."""
    children, fields = row_parts("option", None, "")
    fields["button"] = ref("option")
    return {"kind": "template", "object": obj("Menu Option", rect((0, 1), (1, 1), (0, 0), (-60, ROW_HEIGHT), pivot=(0.5, 1)), [
        image([1, 1, 1, 0.07], ROUNDED, raycast=True),
        component("Engine.Button", targetGraphic=ref("option")),
        component("UI.Buttons.ScaleButtonAnimation"),
        component("UI.MenuOptionView", **fields),
    ], children, id_="option")}


LEVELS_TOP = 250 + 5 * (ROW_HEIGHT + ROW_GAP) + 10  # below the five rows
LEVEL_CELL = 160  # the template's side; the grid scales its cells to fit
LOCKED = [0.2, 0.22, 0.3, 1]


def level_cell_template():
    """The cell LevelSelect copies for each level: its number, its stars, a lock while locked."""
    return {"kind": "template", "object": obj("Level Cell", rect((0.5, 1), None, (0, 0), (LEVEL_CELL, LEVEL_CELL)), [
        image(LOCKED, ROUNDED, raycast=True),
        component("Engine.Button", targetGraphic=ref("levelCell")),
        component("LevelCell", button=ref("levelCell"), background=ref("levelCell"), number=ref("levelCellNumber"),
                  stars=ref("levelCellStars"), lock=ref("levelCellLock"), openColor=[0.26, 0.3, 0.48, 1],
                  currentColor=GREEN, lockedColor=LOCKED),
    ], [
        dict(label("Number", rect((0, 0.38), (1, 1), (0, 0), (0, 0)), 64, value="1", bold=True), id="levelCellNumber"),
        dict(label("Stars", rect((0, 0.04), (1, 0.42), (0, 0), (0, 0)), 40, value="", color=[1, 0.84, 0.3, 1],
                   overflow="Overflow"), id="levelCellStars"),
        obj("Lock", rect((0.5, 0.24), None, (0, 0), (56, 56)), [image([1, 1, 1, 0.75], icon("Lock"))], id_="levelCellLock",
            active=False),
    ], id_="levelCell")}


def level_select():
    """The header and the grid of levels, filling the panel below the rows; its cells are made at
    run time from the level files, so any number of levels fits."""
    header = label("Levels Header", rect((0, 1), (1, 1), (0, -LEVELS_TOP), (-60, 80), pivot=(0.5, 1)), 52, "Menu/Levels",
                   bold=True, align="MiddleLeft")
    grid = obj("Levels", rect((0, 0), (1, 1), (0, -(LEVELS_TOP + 100)), (-60, -(LEVELS_TOP + 100 + 40)), pivot=(0.5, 1)), [
        component("LevelSelect", controller=ref("gameController"), menu=ref("menuPanel"),
                  cellPrefab={"asset": "Prefabs/UI/LevelCell"}, columns=4, spacing=20, maxCellSize=LEVEL_CELL),
    ], id_="levelSelect")
    return [header, grid]


def side_menu(extra_rows=(), levels=False):
    """The gallery's menu, or with `levels` the game's, whose level select wires to its GameController."""
    rows = [
        switch_row(0, "menuSound", "Sound", "Menu/Sound", "Sound"),
        switch_row(1, "menuMusic", "Music", "Menu/Music", "Music"),
        action_row(2, "menuRestart", "Restart", "Menu/Restart", [component("Core.UI.Buttons.ReloadSceneButton")]),
        action_row(3, "menuSupport", "Mail", "Menu/Support",
                   [component("UI.SupportButton", supportEmail=SUPPORT_EMAIL, subjectText=SUPPORT_SUBJECT)]),
        action_row(4, "menuWebsite", "Link", "Menu/Website", [component("Core.UI.Buttons.UrlButton", url=WEBSITE)]),
    ] + list(extra_rows)
    placed = [ref(r["id"]) for r in rows if any(c["type"] == "Engine.Button" for c in r["components"])]
    back = obj("Back", fill(), [image([0.02, 0.03, 0.08, 0], raycast=True), component("Engine.Button")], id_="menuBack")
    panel = obj("Panel", rect((1, 0), (1, 1), (0, 0), (PANEL_WIDTH, 0)), [
        image(CARD[:3] + [0.98], raycast=True),
        component("UI.UIMenuController", back=ref("menuBack"), optionViewPrefab={"asset": "Prefabs/UI/MenuOption"},
                  menuOptions=placed, content=ref("menuContent"), menuButton=ref("menuToggle"), menuIcon=ref("menuIcon"),
                  normalIcon=icon("Menu"), activeIcon=icon("Close"), duration=0.35, delay=0.05, moveEase="OutCubic",
                  fadeDuration=0.3, fadeEase="Linear", fadeEndValue=0.55, fadeStartValue=0),
    ], [
        label("Header", rect((0, 1), (1, 1), (-60, -130), (-200, 120)), 72, "Menu/Settings", bold=True),
        obj("Content", fill(), [], rows + (level_select() if levels else []), id_="menuContent"),
    ], id_="menuPanel")
    # Top left, level with the game's own sound switch in the top right corner.
    toggle = obj("Menu Toggle", rect((0, 1), None, (115, -155), (150, 150)), [
        image([0.1, 0.12, 0.2, 0.85], ROUNDED, raycast=True),
        component("Engine.Toggle"),
        component("UI.Buttons.ScaleButtonAnimation"),
    ], [obj("Icon", fill(22), [image([1, 1, 1, 1], icon("Menu"))], id_="menuIcon")], id_="menuToggle")
    return obj("Side Menu", fill(), [], [back, panel, toggle])
