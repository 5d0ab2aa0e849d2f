"""Writes the window templates of content/Resources/Prefabs/UI/Windows/: the five ready-made
windows and the game's Win and Lose windows, laid out for the portrait reference resolution
(1080 x 1920), their texts localized through terms of Localization/Terms.

    python3 tools/ui_windows/make_window_templates.py

Each window uses one of the six animators, and all six are used:
    CommonWindow             AppearingSequenceWindowAnimation (the card, then its parts pop in)
    DollarsEndWindow         MoveWindowAnimation (the card drops in from above)
    FailedConnectionWindow   FadeInFadeOutWindowAnimation (a cover fades in, the content swaps)
    FailedShowRewardWindow   MoveElementsWindowAnimation (the parts slide in one after another)
    RedeemWindow             MoveWindowAnimation (it never appears: it stands where it rests)
    Win                      ScaleWindowAnimation (the banner, its stars with it, pops up over a glow)
    Lose                     FadeWindowAnimation
"""
import os

from uilib import (CARD, CLOSE_CLIP, GREEN, OPEN_CLIP, RED, ROUNDED, button, component, fill, icon_image, image,
                   label, obj, rect, ref, shade, write)

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "Resources", "Prefabs", "UI",
                   "Windows")
CLIPS = {"openWindowClip": OPEN_CLIP, "closeWindowClip": CLOSE_CLIP}


def template(name, components, children):
    return {"kind": "template", "object": obj(name, fill(), components, children, id_="root")}


def card(children, size=(880, 760), pos=(0, 40), id_="card", components=()):
    return obj("Card", rect((0.5, 0.5), None, pos, size), [image(CARD, ROUNDED)] + list(components), children, id_=id_)


def notice_parts(prefix, sprite, title_term, body_term, group=False):
    """Icon, title and body of a notice card; `group` gives each a canvas group (animated items)."""
    extra = [component("Engine.CanvasGroup")] if group else []
    return [
        icon_image("Icon", prefix + "icon", sprite, (0, 230), 160, components=extra),
        obj("Title", rect((0.5, 0.5), None, (0, 90), (800, 110)),
            [c for c in label("Title", fill(), 72, title_term, bold=True)["components"][1:]] + extra, id_=prefix + "title"),
        obj("Body", rect((0.5, 0.5), None, (0, -40), (760, 150)),
            [c for c in label("Body", fill(), 46, body_term)["components"][1:]] + extra, id_=prefix + "body"),
    ]


def common_window():
    parts = notice_parts("", "Star", "Windows/Common/Title", "Windows/Common/Body", group=True)
    ok = button("OK", "ok", "Windows/OK", (0, -250),
                extra=[component("Engine.CanvasGroup"), component("Core.UI.Windows.WindowCloseButton")])
    items = ["card", "icon", "title", "body", "ok"]
    return template("CommonWindow", [
        component("UI.Windows.CommonWindow", windowName="CommonWindow", windowAnimator=ref("sequence")),
        component("UI.Windows.Animations.AppearingSequenceWindowAnimation", id_="sequence",
                  appearingItems=[ref(i) for i in items], disappearingItems=[ref(i) for i in reversed(items)],
                  fadeDuration=0.3, scaleDuration=0.35, interval=0.08, **CLIPS),
    ], [shade(0.45), card(parts + [ok], components=[component("Engine.CanvasGroup")])])


def dollars_end_window():
    parts = notice_parts("", "Clock", "Windows/DollarsEnd/Title", "Windows/DollarsEnd/Body")
    timer = label("Timer", rect((0.5, 0.5), None, (0, -110), (700, 120)), 96, value="--:--:--", bold=True,
                  color=[1, 0.84, 0.3, 1])
    timer["id"] = "timer"
    parts[2]["components"][0]["fields"]["anchoredPosition"] = [0, 10]
    ok = button("OK", "ok", "Windows/OK", (0, -280))
    return template("DollarsEndWindow", [
        component("UI.Windows.DollarsEndWindow", windowName="DollarsEndWindow", windowAnimator=ref("move"),
                  okButton=ref("ok"), timer=ref("timer")),
        component("UI.Windows.Animations.MoveWindowAnimation", id_="move", target=ref("card"), moveDuration=0.5,
                  moveStartPosition=[0, 1500, 0], moveDefaultPosition=[0, 40, 0], moveEndPosition=[0, 1500, 0],
                  moveEase="OutCubic", **CLIPS),
    ], [shade(), card(parts + [timer, ok], size=(880, 840))])


def failed_connection_window():
    parts = notice_parts("", "NoConnection", "Windows/FailedConnection/Title", "Windows/FailedConnection/Body")
    ok = button("OK", "ok", "Windows/OK", (0, -250), color=RED)
    content = obj("Content", fill(), [], [shade(), card(parts + [ok])], id_="content")
    cover = obj("Cover", fill(), [image([0.05, 0.06, 0.12, 1], raycast=True)], id_="cover", active=False)
    return template("FailedConnectionWindow", [
        component("UI.Windows.FailedConnectionWindow", windowName="FailedConnectionWindow", windowAnimator=ref("fade"),
                  okButton=ref("ok")),
        component("UI.Windows.Animations.FadeInFadeOutWindowAnimation", id_="fade", background=ref("cover"),
                  content=ref("content"), fadeDuration=0.3, fadeInValue=1, fadeOutValue=0, **CLIPS),
    ], [content, cover])


def failed_show_reward_window():
    parts = notice_parts("", "Gift", "Windows/FailedShowReward/Title", "Windows/FailedShowReward/Body")
    ok = button("OK", "ok", "Windows/OK", (0, -250))
    moving = parts + [ok]
    rests = [p["components"][0]["fields"]["anchoredPosition"] for p in moving]
    return template("FailedShowRewardWindow", [
        component("UI.Windows.FailedShowRewardWindow", windowName="FailedShowRewardWindow",
                  windowAnimator=ref("elements"), okButton=ref("ok")),
        component("Engine.CanvasGroup"),
        component("UI.Windows.Animations.MoveElementsWindowAnimation", id_="elements",
                  elements=[ref(p["id"]) for p in moving], moveDuration=0.4, moveInterval=0.08,
                  startPositions=[[x - 1200, y, 0] for x, y in rests], defaultPositions=[[x, y, 0] for x, y in rests],
                  endPositions=[[x + 1200, y, 0] for x, y in rests], content=ref("root"), fadeInDuration=0.3,
                  fadeOutDuration=0.25, **CLIPS),
    ], [shade(), card(moving)])


def redeem_window():
    parts = notice_parts("", "Gift", "Windows/Redeem/Title", "Windows/Redeem/Body")
    parts[0]["components"][1]["fields"]["color"] = [1, 0.84, 0.3, 1]
    return template("RedeemWindow", [
        component("UI.Windows.RedeemWindow", windowName="RedeemWindow", windowAnimator=ref("move")),
        component("UI.Windows.Animations.MoveWindowAnimation", id_="move", target=ref("card"), moveDuration=0.4,
                  moveStartPosition=[-1200, 40, 0], moveDefaultPosition=[0, 40, 0], moveEndPosition=[1200, 40, 0],
                  **CLIPS),
    ], [shade(0.35), card(parts, size=(880, 620))])


def banner(color, title_term, body_term, components=(), id_="banner"):
    return obj("Banner", rect((0.5, 0.5), None, (0, 560), (860, 250)), [image(color[:3] + [0.94], ROUNDED)] + list(components), [
        label("Title", rect((0, 0.4), (1, 1), (0, 0), (0, 0)), 100, title_term, bold=True, overflow="Overflow"),
        label("Body", rect((0, 0), (1, 0.42), (0, 0), (0, 0)), 50, body_term, color=[1, 1, 1, 0.92]),
    ], id_=id_)


def stars_banner(color, title_term, body_term, components=()):
    """The win's banner: a row of star marks between the title and the body. OutcomeView writes
    the marks into "Stars" when the window has opened; they scale in and out with the banner. It
    grows downwards only, so its top edge stays where the lose banner's is, clear of the top bar."""
    return obj("Banner", rect((0.5, 0.5), None, (0, 525), (860, 320)), [image(color[:3] + [0.94], ROUNDED)] + list(components), [
        label("Title", rect((0, 0.58), (1, 1), (0, 0), (0, 0)), 96, title_term, bold=True, overflow="Overflow"),
        label("Stars", rect((0, 0.28), (1, 0.62), (0, 0), (0, 0)), 88, value="", color=[1, 0.84, 0.25, 1],
              overflow="Overflow"),
        label("Body", rect((0, 0), (1, 0.3), (0, 0), (0, 0)), 46, body_term, color=[1, 1, 1, 0.92]),
    ], id_="banner")


def win_window():
    # The banner lies above the play and below NEXT: nothing in it takes touches.
    glow = obj("Glow", rect((0.5, 0.5), None, (0, 540), (1300, 760)),
               [image([1, 0.86, 0.35, 1], texture={"asset": "Game/UI/Glow"})], id_="glow")
    scale = component("UI.Windows.Animations.ScaleWindowAnimation", id_="pop", scaleDuration=0.45, scaleValue=[1, 1],
                      unscaleValue=[0, 0], scaleEase="OutBack", unscaleEase="InBack", background=ref("glow"),
                      fadeDuration=0.4, fadeInValue=0.8, fadeOutValue=0)
    return template("Win", [
        component("UI.Windows.CommonWindow", windowName="Win", windowAnimator=ref("pop")),
        component("Engine.CanvasGroup", blocksRaycasts=False),
    ], [glow, stars_banner(GREEN, "Windows/Win/Title", "Windows/Win/Body", [scale])])


def lose_window():
    return template("Lose", [
        component("UI.Windows.CommonWindow", windowName="Lose", windowAnimator=ref("fade")),
        component("Engine.CanvasGroup", blocksRaycasts=False),
        component("UI.Windows.Animations.FadeWindowAnimation", id_="fade", content=ref("root"), fadeDuration=0.35,
                  fadeInEase="OutCubic"),
    ], [banner(RED, "Windows/Lose/Title", "Windows/Lose/Body")])


WINDOWS = {
    "CommonWindow": common_window,
    "DollarsEndWindow": dollars_end_window,
    "FailedConnectionWindow": failed_connection_window,
    "FailedShowRewardWindow": failed_show_reward_window,
    "RedeemWindow": redeem_window,
    "Win": win_window,
    "Lose": lose_window,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in WINDOWS.items():
        write(os.path.join(OUT, name + ".json"), make())
    print("wrote", len(WINDOWS), "window templates to", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
