"""Writes the windows gallery, content/Scenes/WindowsDemo.json (every window template in turn, the
side menu and every widget), the row template the side menu adds rows from,
content/Resources/Prefabs/UI/MenuOption.json, and the game menu's level cell,
content/Resources/Prefabs/UI/LevelCell.json.

    python3 tools/ui_windows/make_windows_demo.py               writes the three files
    python3 tools/ui_windows/make_windows_demo.py --game-menu   prints the side menu object that
                                                                Scenes/Game.json holds in its canvas
"""
import os
import sys

from make_window_templates import WINDOWS
from side_menu import ROW_GAP, ROW_HEIGHT, level_cell_template, option_template, side_menu
from uilib import (CARD, GREEN, ROUNDED, button, component, dumps_object, fill, icon, icon_image, image, label, obj, rect,
                   ref, write)

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")


def prize_block():
    """The progress block: a title, a second line, the progress text and its slider."""
    slider = obj("Slider", rect((0.5, 0.5), None, (0, -30), (700, 40)), [
        image([0.3, 0.33, 0.45, 1], ROUNDED, raycast=True),
        component("Engine.Slider", maxValue=10, value=3, wholeNumbers=True, fillRect=ref("prizeFill"),
                  handleRect=ref("prizeHandle")),
    ], [
        obj("Fill Area", fill(), [], [obj("Fill", rect((0, 0), (0.3, 1), (0, 0), (0, 0)), [image(GREEN, ROUNDED)], id_="prizeFill")]),
        obj("Handle Area", rect((0, 0), (1, 1), (0, 0), (-50, 0)), [], [
            obj("Handle", rect((0.3, 0), (0.3, 1), (0, 0), (50, 30)), [image([1, 1, 1, 1], ROUNDED)], id_="prizeHandle")]),
    ], id_="prizeSlider")
    return obj("Prize", rect((0.5, 0.5), None, (0, 130), (880, 560)), [
        image(CARD, ROUNDED),
        component("UI.LuckyPrize", title=ref("prizeTitle"), memory=ref("prizeMemory"), progress=ref("prizeProgress"),
                  button=ref("prizeButton"), slider=ref("prizeSlider"), message=ref("message"), titleText="Lucky prize",
                  memoryTextTemplate="Collect ten stars to open it", withMemory=True, maxSliderValue=10),
    ], [
        icon_image("Star", "prizeStar", "Star", (-330, 190), 110, color=[1, 0.84, 0.3, 1]),
        dict(label("Title", rect((0.5, 0.5), None, (40, 190), (620, 100)), 64, bold=True, align="MiddleLeft"),
             id="prizeTitle"),
        dict(label("Memory", rect((0.5, 0.5), None, (0, 105), (800, 70)), 42, color=[1, 1, 1, 0.8]), id="prizeMemory"),
        dict(label("Progress", rect((0.5, 0.5), None, (0, 45), (400, 60)), 44, bold=True), id="prizeProgress"),
        slider,
        button("Open", "prizeButton", "Gallery/Open", (0, -170), size=(420, 130), font=56),
    ], id_="prize")


def widgets():
    message = obj("Message", rect((0.5, 0.5), None, (-330, 380), (420, 90)), [
        component("Engine.CanvasGroup", alpha=0),
        component("Engine.Text", text="", fontSize=56, fontStyle="Bold", color=[1, 0.84, 0.3, 1], alignment="MiddleCenter",
                  raycastTarget=False),
        component("Core.UI.Message", canvasGroup=ref("message"), rectTransform=ref("message"), text=ref("message"),
                  offset=[0, 160]),
    ], id_="message")
    switch_handle = obj("Handle", rect((0, 0), (0.5, 1), (0, 0), (0, 0)), [image([1, 1, 1, 1], ROUNDED)], id_="demoHandle")
    switch = obj("Switch", rect((1, 0.5), None, (-40, 0), (180, 84), pivot=(1, 0.5)), [
        image([0.3, 0.33, 0.45, 1], ROUNDED, raycast=True),
        component("Engine.Toggle"),
        component("Core.UI.ToggleSwitch", toggle=ref("demoSwitch"), fillRect=ref("demoFill"), handleRect=ref("demoHandle")),
    ], [
        obj("Fill", fill(), [image([0.26, 0.55, 0.95, 1], ROUNDED)], id_="demoFill"),
        obj("Handle Area", fill(8), [], [switch_handle]),
    ], id_="demoSwitch")
    row = obj("Switch Row", rect((0.5, 0.5), None, (0, -250), (880, 140)), [image(CARD, ROUNDED)], [
        label("Label", rect((0, 0), (1, 1), (-120, 0), (-280, 0)), 52, "Demo/Sound", align="MiddleLeft"),
        switch,
    ])
    spinner = obj("Spinner Row", rect((0.5, 0.5), None, (0, -430), (880, 160)), [image(CARD, ROUNDED)], [
        icon_image("Spinner", "spinner", "Spinner", (-340, 0), 110, color=[0.45, 0.75, 1, 1],
                   components=[component("UI.Animations.RotationAnimation", speed=-6)]),
        label("Label", rect((0, 0), (1, 1), (80, 0), (-220, 0)), 46, "Gallery/Loading", align="MiddleLeft"),
    ])
    return obj("Widgets", fill(), [], [prize_block(), row, spinner, message])


def scene():
    canvas = obj("Canvas", {"type": "Engine.RectTransform"}, [
        component("Engine.Canvas", sortingOrder=0),
        component("Engine.CanvasScaler", uiScaleMode="ScaleWithScreenSize", referenceResolution=[1080, 1920],
                  matchWidthOrHeight=0.5),
    ], [
        label("Title", rect((0.5, 1), None, (0, -250), (1000, 120)), 72, "Gallery/Title", bold=True, overflow="Overflow"),
        widgets(),
        obj("Windows", fill(), [component("Core.UI.Windows.WindowsManager")]),
        side_menu(),
    ])
    return {"kind": "scene", "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [
            component("Engine.Camera", backgroundColor=[0.2, 0.25, 0.36, 1], fieldOfView=60)]},
        {"name": "Audio", "components": [component("Core.Audio.AudioManager", audioPlayerPrefab={"asset": "Prefabs/AudioPlayer"})]},
        canvas,
        {"name": "Gallery", "components": [component(
            "WindowsDemo.WindowsGallery", windows=list(WINDOWS), holdSeconds=1.2, widgetInterval=2.5, menu=ref("menuPanel"),
            message=ref("message"), prize=ref("prize"), demoSwitch=ref("demoSwitch"), addedOption="Gallery/Added",
            addedIcon=icon("Check"), addedRowY=-250 - 5 * (ROW_HEIGHT + ROW_GAP))]},
    ]}


def main():
    if "--game-menu" in sys.argv:
        print(dumps_object(side_menu(levels=True), indent=7))
        return
    write(os.path.join(ROOT, "Scenes", "WindowsDemo.json"), scene())
    write(os.path.join(ROOT, "Resources", "Prefabs", "UI", "MenuOption.json"), option_template())
    write(os.path.join(ROOT, "Resources", "Prefabs", "UI", "LevelCell.json"), level_cell_template())
    print("wrote Scenes/WindowsDemo.json, Resources/Prefabs/UI/MenuOption.json and Resources/Prefabs/UI/LevelCell.json")


if __name__ == "__main__":
    main()
