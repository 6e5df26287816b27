"""The level map's screen: the levels along a winding path in a scroll view
(the level-map widget and its markers), the coin balance, the gun, the sound and
music switches, settings, back, and the row of small buttons (rate, share, our
apps, privacy, feedback)."""
import math

from content import style as S
from content.common import ui_rect
from content.records import LEVELS
from content.widgets import (BOTTOM_LEFT, BOTTOM_RIGHT, CENTER, STRETCH, TOP_LEFT, TOP_RIGHT, call, icon_button,
                             icon_obj, label)

STEP = 250           # distance between markers along the map
MARGIN = 260         # empty map before the first and after the last marker
DISC = 132           # marker disc
LEFT_MID = ((0, 0.5), (0, 0.5))


def marker_position(n):
    return (MARGIN + (n - 1) * STEP, round(95 * math.sin((n - 1) * 0.85), 1))


def path_dots():
    dots = []
    for n in range(1, len(LEVELS)):
        (x0, y0), (x1, y1) = marker_position(n), marker_position(n + 1)
        for k in range(1, 5):
            t = k / 5
            dots.append(ui_rect("Dot%d_%d" % (n, k), LEFT_MID, (x0 + (x1 - x0) * t, y0 + (y1 - y0) * t), (18, 18),
                                [{"component": "Image", "sprite": S.CIRCLE_SPRITE, "color": [1, 0.92, 0.75, 0.55],
                                  "raycastTarget": False}]))
    return dots


def marker(lv):
    n = lv.number
    star_slots = [(-44, 92, 14), (0, 104, 0), (44, 92, -14)]
    stars = [ui_rect("Star%d" % (i + 1), CENTER, (x, y), (46, 46),
                     [{"component": "Image", "sprite": S.ICONS["star_empty"], "preserveAspect": True,
                       "raycastTarget": False}]) for i, (x, y, _) in enumerate(star_slots)]
    kids = [
        ui_rect("Current", CENTER, (0, 0), (DISC + 30, DISC + 30),
                [{"component": "Image", "sprite": S.RING_SPRITE, "color": S.GOLD, "raycastTarget": False}],
                active=False),
        ui_rect("Disc", CENTER, (0, 0), (DISC, DISC),
                [{"component": "Image", "sprite": S.CIRCLE_SPRITE, "color": S.ACCENT, "raycastTarget": False}],
                [ui_rect("Rim", STRETCH, (0, 0), (0, 0),
                         [{"component": "Image", "sprite": S.RING_SPRITE, "color": [1, 1, 1, 0.55],
                           "raycastTarget": False}])]),
        label("Number", str(n), 52, (DISC, DISC), colour=S.WHITE, bold=True),
        ui_rect("Lock", CENTER, (0, 2), (64, 64), [S.icon("lock")], active=False),
        label("Caption", lv.caption, S.FONT_CAPTION, (230, 40), (0, -DISC / 2 - 28), colour=S.TEXT),
    ] + stars
    # The marker object stays on the map's centre line (the scroll brings its position to the
    # viewport's centre); its rect, and with it everything drawn, rides the wave by its pivot.
    x, y = marker_position(n)
    box = DISC + 20
    return ui_rect("Level%d" % n, LEFT_MID, (x, 0), (box, box),
                   [{"component": "Image", "color": S.CLEAR}, {"component": "Button"},
                    {"component": "MapLevel", "number": n, "disc": "Disc", "numberText": "Number",
                     "caption": "Caption", "stars": ["Star1", "Star2", "Star3"], "lockIcon": "Lock",
                     "currentMarker": "Current", "button": "."}], kids, pivot=(0.5, round(0.5 - y / box, 4)))


def map_screen():
    width = MARGIN * 2 + (len(LEVELS) - 1) * STEP
    content = ui_rect("Content", ((0.5, 0.5), (0.5, 0.5)), (0, 0), (width, 420),
                      [{"component": "LevelMapWidget", "starSprite": S.sprite_file(S.ICONS["star"]),
                        "starEmptySprite": S.sprite_file(S.ICONS["star_empty"])}],
                      path_dots() + [marker(lv) for lv in LEVELS], pivot=(0, 0.5))
    viewport = ui_rect("Viewport", STRETCH, (0, 0), (0, 0), [], [content])
    scroll = ui_rect("MapScroll", ((0, 0.16), (1, 0.84)), (0, 0), (0, 0),
                     [{"component": "Image", "color": [0.03, 0.04, 0.08, 0.5]},
                      {"component": "ScrollRect", "content": "/MapCanvas/MapScreen/MapScroll/Viewport/Content",
                       "viewport": "/MapCanvas/MapScreen/MapScroll/Viewport", "vertical": False,
                       "movementType": "Elastic"}], [viewport])

    coin = ui_rect("Coins", TOP_LEFT, (305, -62), (260, 88),
                   [S.sliced(S.PANEL_SOFT), {"component": "Button"}, call("OnCoinButtonClicked")], [
                       icon_obj("Icon", "coin", (64, 64), (-85, 0)),
                       label("Value", "0", 32, (150, 70), (26, 0), colour=S.GOLD, bold=True, align="MiddleLeft"),
                       ui_rect("Plus", CENTER, (106, 0), (40, 40), [S.sliced(S.GOOD, raycast=False)],
                               [label("Text", "+", 30, (40, 40), colour=S.WHITE, bold=True)])])
    gun = ui_rect("Gun", ((0.5, 1), (0.5, 1)), (40, -62), (250, 96),
                  [S.sliced(S.PANEL_SOFT), {"component": "Button"}, call("OnGunButtonClicked")], [
                      ui_rect("Image", CENTER, (-20, 4), (170, 80),
                              [{"component": "Image", "sprite": "Sprites/Guns/Pistol.png", "preserveAspect": True,
                                "raycastTarget": False}]),
                      label("Label", "GUNS", S.FONT_SMALL, (80, 30), (80, -30), colour=S.TEXT_DIM, bold=True)])

    def switch(name, icon, method, x):
        return ui_rect(name, TOP_RIGHT, (x, -62), S.ICON_BUTTON, [], [
            icon_button("On", icon, method, size=S.ICON_BUTTON, colour=S.NEUTRAL),
            icon_button("Off", icon + "_off", method, size=S.ICON_BUTTON, colour=S.LOCKED,
                        icon_colour=[1, 1, 1, 0.55], active=False)])

    title = label("Title", "BRIMHOLLOW", S.FONT_HEADING + 4, (420, 70), (0, -62), anchor=((0.5, 1), (0.5, 1)),
                  colour=S.GOLD, bold=True)
    small = [("Rate", "rate", "OnRate"), ("Share", "share", "OnShare"), ("OurApps", "apps", "onOurAppButtonClicked"),
             ("Privacy", "shield", "OnPrivacy"), ("Feedback", "mail", "OnFeedBack")]
    row = [icon_button(n, ic, m, pos=(-70 - 116 * i, 70), anchor=BOTTOM_RIGHT, colour=S.NEUTRAL)
           for i, (n, ic, m) in enumerate(reversed(small))]
    hint = label("Hint", "Win a level to open the next one", S.FONT_CAPTION, (520, 44), (300, 70),
                 anchor=BOTTOM_LEFT, colour=S.TEXT_DIM, align="MiddleLeft")
    back = icon_button("Back", "back", "OnBackButtonClicked", pos=(78, -62), anchor=TOP_LEFT, colour=S.NEUTRAL)
    settings = icon_button("Settings", "gear", "OnSettingsButtonClicked", pos=(-70, -62), anchor=TOP_RIGHT)
    # Dark bands under the two button rows, so they read over the sky and the pale ground alike.
    bands = [ui_rect(name, anchor, (0, 0), (0, 0),
                     [{"component": "Image", "color": [0.05, 0.06, 0.09, 0.78], "raycastTarget": False}])
             for name, anchor in (("TopBand", ((0, 0.84), (1, 1))), ("BottomBand", ((0, 0), (1, 0.16))))]
    screen = {"name": "MapScreen", "components": [
        {"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"component": "MapScreenUI", "btnSoundOn": "/MapCanvas/MapScreen/Sound/On",
         "btnSoundOff": "/MapCanvas/MapScreen/Sound/Off", "btnMusicOn": "/MapCanvas/MapScreen/Music/On",
         "btnMusicOff": "/MapCanvas/MapScreen/Music/Off", "currentGunImage": "/MapCanvas/MapScreen/Gun/Image",
         "txtCoins": "/MapCanvas/MapScreen/Coins/Value", "mapScrollview": "/MapCanvas/MapScreen/MapScroll"}],
        "children": bands + [scroll, back, coin, gun, switch("Music", "note", "onMusicButtonClicked", -186),
                     switch("Sound", "speaker", "onSounButtonClicked", -302), settings, hint] + row}
    return screen


def extend_map(scene):
    for obj in scene["objects"]:
        if obj["name"] == "MapCanvas":
            obj["children"] = [map_screen()]
