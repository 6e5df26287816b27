"""The dialog templates under MyPrefab/Dialogs/ and the level's pre-play panel,
in the look of style.py: a dimmed screen, a rounded panel that slides (the
template's first child), buttons of at least TOUCH_MIN units bound to the
dialog's methods by name (ButtonCall), texts sized to their boxes."""
from content import style as S
from content.common import ui_rect, write_resource
from content.widgets import settings_button

CENTER = ((0.5, 0.5), (0.5, 0.5))
STRETCH = ((0, 0), (1, 1))

# Unlock prices of the five guns: a few levels of saving each (a level pays
# roughly 30 to 120 coins with head shots). Gun 0 is owned from the first launch.
GUN_PRICES = [0, 150, 300, 600, 1000]


def txt(name, value, pos, size, font=S.FONT_BODY, colour=S.TEXT, align="MiddleCenter", bold=False):
    return ui_rect(name, CENTER, pos, size, [S.text(value, font, colour, align, bold)])


def button(name, pos, size, method, caption=None, colour=S.ACCENT, icon=None, arg=None, text_colour=None,
           extra=(), children=()):
    call = {"component": "ButtonCall", "method": method}
    if arg is not None:
        call["arg"] = arg
    kids = []
    if icon and caption:
        kids.append(ui_rect("Icon", ((0, 0.5), (0, 0.5)), (size[1] * 0.5 + 8, 0), (size[1] * 0.6, size[1] * 0.6),
                            [S.icon(icon)]))
        kids.append(ui_rect("Label", STRETCH, (size[1] * 0.3, 0), (-size[1] * 0.6 - 16, 0),
                            [S.text(caption, S.FONT_BUTTON, text_colour or S.TEXT_DARK, bold=True)]))
    elif icon:
        kids.append(ui_rect("Icon", CENTER, (0, 0), (size[0] * S.ICON_INSET, size[1] * S.ICON_INSET),
                            [S.icon(icon)]))
    elif caption:
        kids.append(ui_rect("Label", STRETCH, (0, 0), (-16, 0),
                            [S.text(caption, S.FONT_BUTTON, text_colour or S.TEXT_DARK, bold=True)]))
    return ui_rect(name, CENTER, pos, size, [S.sliced(colour), {"component": "Button"}, call] + list(extra),
                   kids + list(children))


def close_button(panel_size, method):
    w, h = panel_size
    return button("Close", (w / 2 - 76, h / 2 - 76), S.ICON_BUTTON, method, colour=S.NEUTRAL, icon="close")


def panel(size, children, name="Panel", colour=S.PANEL):
    frame = ui_rect("Frame", STRETCH, (0, 0), (0, 0), [S.sliced(S.PANEL_EDGE, S.PANEL_FRAME_SPRITE, False)])
    return ui_rect(name, CENTER, (0, 0), size, [S.sliced(colour)], [frame] + list(children))


def title(value, y, colour=S.ACCENT, width=700):
    return txt("Title", value, (0, y), (width, 60), S.FONT_HEADING, colour, bold=True)


def dialog(name, component, first, others=(), scrim=S.SCRIM):
    """A dialog root: its own canvas (drawn over the gameplay HUD when it stands
    alone), a dim backdrop that takes every touch, the component, the panel first."""
    comps = [{"component": "Canvas", "sortOrder": 10},
             {"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
             {"component": "Image", "color": list(scrim), "raycastTarget": True}]
    if component:
        comps.append(component)
    return {"name": name, "components": comps, "children": [first] + list(others)}


def mission_info():
    size = (940, 600)
    kids = [
        close_button(size, "OnClose"),
        txt("LevelLabel", "LEVEL", (-50, 250), (160, 50), S.FONT_CAPTION, S.TEXT_DIM, "MiddleRight"),
        txt("MissionNumber", "1", (90, 250), (100, 60), S.FONT_HEADING, S.ACCENT, "MiddleLeft", True),
        title("MISSION", 195, S.TEXT, 500),
        ui_rect("Card", CENTER, (0, 60), (860, 190), [S.sliced(S.PANEL_SOFT, raycast=False)]),
        ui_rect("Target", CENTER, (-340, 60), (140, 140), [S.icon("info")]),
        txt("MissionText", "", (90, 60), (660, 176), S.FONT_CAPTION, S.TEXT, "MiddleLeft"),
        txt("RecommendedLabel", "RECOMMENDED GUN", (-200, -80), (360, 40), S.FONT_SMALL, S.TEXT_DIM),
        ui_rect("RecommendedGun", CENTER, (-200, -145), (260, 90), [S.icon("gun")]),
        txt("RecommendedName", "", (-200, -210), (360, 44), S.FONT_CAPTION, S.GOLD, bold=True),
        button("Continue", (230, -170), S.BUTTON_WIDE, "OnContinue", "PLAY", S.ACCENT, "play"),
    ]
    comp = {"component": "MissionInfoDialog", "txtmissiotnInfo": "/Panel/MissionText",
            "txtMissionNumber": "/Panel/MissionNumber", "recommendedGunImg": "/Panel/RecommendedGun",
            "targetImg": "/Panel/Target", "txtRecommended": "/Panel/RecommendedName"}
    return dialog("MissionInfoDialog", comp, panel(size, kids))


def pre_win():
    banner = ui_rect("Banner", CENTER, (0, 40), (720, 180), [S.sliced(S.PANEL)], [
        ui_rect("Frame", STRETCH, (0, 0), (0, 0), [S.sliced(S.GOLD, S.PANEL_FRAME_SPRITE, False)]),
        ui_rect("Star", CENTER, (-280, 0), (110, 110), [S.icon("star", S.GOLD)]),
        ui_rect("Star2", CENTER, (280, 0), (110, 110), [S.icon("star", S.GOLD)]),
        txt("Content", "Mission completed", (0, 0), (440, 90), S.FONT_HEADING, S.GOLD, bold=True)])
    return dialog("PreWinPanel", {"component": "PreWinPanel", "txtContent": "/Banner/Content"}, banner,
                  scrim=[0, 0, 0, 0])


def result_row(name, label_text, y):
    return txt(name, label_text, (0, y), (520, 46), S.FONT_BODY, S.TEXT, "MiddleLeft")


def mission_complete():
    size = (900, 640)
    stars = []
    for i, (x, y, s) in enumerate([(-150, 150, 120), (0, 175, 150), (150, 150, 120)]):
        stars.append(ui_rect("StarBack%d" % (i + 1), CENTER, (x, y), (s, s), [S.icon("star_empty", S.TEXT_DIM)]))
    for i, (x, y, s) in enumerate([(-150, 150, 120), (0, 175, 150), (150, 150, 120)]):
        stars.append(ui_rect("Star%d" % (i + 1), CENTER, (x, y), (s, s), [S.icon("star", S.GOLD)]))
    kids = [title("MISSION COMPLETE", 265, S.GOLD)] + stars + [
        ui_rect("Card", CENTER, (0, -40), (600, 230), [S.sliced(S.PANEL_SOFT, raycast=False)]),
        result_row("Time", "Time:  ", 35),
        result_row("Kills", "Zombies killed:  ", -15),
        result_row("HeadShots", "Head shots:  ", -65),
        result_row("Coins", "Coins earned:  ", -115),
        button("Back", (-300, -235), S.BUTTON_SMALL, "OnBackButtonPressed", None, S.NEUTRAL, "home"),
        button("Restart", (0, -235), S.BUTTON_SMALL, "OnRestartButtonPreesed", None, S.COOL, "restart"),
        button("Next", (300, -235), S.BUTTON_SMALL, "OnNextButtonPreesed", "NEXT", S.ACCENT, "next"),
    ]
    comp = {"component": "MissionCompeletDialog", "txtmissiotntime": "/Panel/Time", "txtkills": "/Panel/Kills",
            "txtheadshot": "/Panel/HeadShots", "txtEarnGold": "/Panel/Coins", "btnNext": "/Panel/Next",
            "stars": ["/Panel/Star1", "/Panel/Star2", "/Panel/Star3"]}
    return dialog("MissionCompleteDialog", comp, panel(size, kids))


def mission_failed():
    size = (760, 460)
    kids = [
        ui_rect("Skull", CENTER, (0, 130), (110, 110), [S.icon("heart", S.BAD)]),
        title("MISSION FAILED", 45, S.BAD),
        txt("Message", "The dead got the better of you this time.", (0, -20), (640, 50), S.FONT_BODY,
            S.TEXT_DIM),
        button("Back", (-150, -145), S.BUTTON_SMALL, "OnBackButtonPreesed", None, S.NEUTRAL, "home"),
        button("Restart", (150, -145), S.BUTTON, "OnRestartButtonPreesed", "RETRY", S.ACCENT, "restart"),
    ]
    d = dialog("MissionFailed", {"component": "MissionFailed"}, panel(size, kids))
    # It sits under the gameplay buttons, below the level's own UI: its canvas keeps
    # its sort order there so it still covers the goal panel and the rest.
    d["components"][0]["overrideSorting"] = True
    return d


def pause():
    size = (640, 560)
    sound = button("Sound", (210, 200), S.ICON_BUTTON, "OnSoundButtonClicked", colour=S.NEUTRAL, children=[
        ui_rect("SoundOn", CENTER, (0, 0), (64, 64), [S.icon("speaker")]),
        ui_rect("SoundOff", CENTER, (0, 0), (64, 64), [S.icon("speaker_off", S.TEXT_DIM)], active=False)])
    kids = [
        title("PAUSED", 200, S.TEXT, 360),
        sound,
        button("Play", (0, 60), S.BUTTON_WIDE, "OnPlayButtonClicked", "RESUME", S.ACCENT, "play"),
        button("Restart", (0, -65), S.BUTTON_WIDE, "OnReStartButtonClick", "RESTART", S.COOL, "restart",
               text_colour=S.TEXT),
        button("Exit", (0, -190), S.BUTTON_WIDE, "OnExitButtonClicked", "LEVEL MAP", S.NEUTRAL, "home",
               text_colour=S.TEXT),
        settings_button((-210, 200)),
        # While this marker is in the dialog the back key resumes the level.
        {"name": "GoBackConforDialog", "components": [{"component": "RectTransform", "sizeDelta": [0, 0]}]},
    ]
    comp = {"component": "PauseDialog", "soundOn": "/Panel/Sound/SoundOn", "soundOff": "/Panel/Sound/SoundOff"}
    return dialog("PauseDialog", comp, panel(size, kids))


def info(name, action):
    size = (680, 380)
    kids = [ui_rect("Icon", CENTER, (0, 130), (72, 72), [S.icon("coin" if action else "info", S.GOLD)]),
            txt("Message", "", (0, 30), (600, 120), S.FONT_BODY, S.TEXT)]
    if action:
        kids += [button("No", (-150, -115), S.BUTTON_SMALL, "OnNoClicked", "NO", S.NEUTRAL, text_colour=S.TEXT),
                 button("Yes", (150, -115), S.BUTTON_SMALL, "OnYesClicked", "YES", S.GOOD)]
    else:
        kids += [button("Ok", (0, -115), S.BUTTON, "OnOkClicked", "OK", S.ACCENT)]
    return dialog(name, {"component": "InfoDialog", "txtMsg": "/Panel/Message"}, panel(size, kids))


def gun_sprite(gun):
    return S.SPRITES + "/Guns/" + gun.name.replace(" ", "")


def gun_card(n, gun):
    w, h = 196, 320
    return ui_rect("Gun%d" % n, CENTER, (-420 + n * 210, -10), (w, h),
                   [S.sliced(S.PANEL_SOFT), {"component": "Button"},
                    {"component": "ButtonCall", "method": "OnGunPanelClick", "arg": n}], [
                       # The first child shows while the gun is owned.
                       ui_rect("Owned", CENTER, (0, -115), (170, 60), [S.sliced(S.GOOD, raycast=False)], [
                           ui_rect("Label", STRETCH, (0, 0), (0, 0), [S.text("OWNED", S.FONT_SMALL, S.TEXT_DARK,
                                                                              bold=True)])]),
                       ui_rect("Picture", CENTER, (0, 60), (180, 110), [S.icon("gun") | {"sprite": gun_sprite(gun)}]),
                       txt("Name", gun.name.upper(), (0, -30), (188, 60), S.FONT_SMALL, S.TEXT, bold=True),
                       ui_rect("Lock", CENTER, (0, -115), (170, 60), [S.sliced(S.INK, raycast=False)], [
                           ui_rect("Icon", CENTER, (-55, 0), (40, 40), [S.icon("lock", S.TEXT_DIM)]),
                           ui_rect("CoinIcon", CENTER, (-12, 0), (34, 34), [S.icon("coin", S.GOLD)]),
                           txt("Price", str(GUN_PRICES[n]), (42, 0), (80, 44), S.FONT_CAPTION, S.GOLD,
                               "MiddleLeft", True)]),
                       ui_rect("Frame", STRETCH, (0, 0), (8, 8), [S.sliced(S.GOLD, S.PANEL_FRAME_SPRITE, False)],
                               active=False),
                   ])


def gun_dialog(guns):
    size = (1160, 560)
    kids = [title("GUNS", 225, S.TEXT, 400), close_button(size, "OnClose")]
    kids += [gun_card(n, g) for n, g in enumerate(guns)]
    kids.append(txt("Hint", "Tap a gun to see it. Locked guns open for coins.", (0, -225), (900, 44),
                    S.FONT_CAPTION, S.TEXT_DIM))
    box = panel((680, 380), [
        ui_rect("Icon", CENTER, (0, 130), (72, 72), [S.icon("lock", S.GOLD)]),
        txt("Question", "", (0, 30), (600, 120), S.FONT_BODY),
        button("No", (-150, -115), S.BUTTON_SMALL, "Gun_InFoNo", "NO", S.NEUTRAL, text_colour=S.TEXT),
        button("Yes", (150, -115), S.BUTTON_SMALL, "Gun_InFoYes", "UNLOCK", S.GOOD)], name="Box")
    # The second child: the unlock confirmation, hidden when the dialog opens.
    confirm = ui_rect("Gun_InfoPanel", STRETCH, (0, 0), (0, 0),
                      [{"component": "Image", "color": list(S.SCRIM), "raycastTarget": True}], [box],
                      active=False)
    panels = [{"mainPanel": "/Panel/Gun%d" % n, "lockImage": "/Panel/Gun%d/Lock" % n,
               "selectedPanelFrame": "/Panel/Gun%d/Frame" % n, "price": GUN_PRICES[n],
               "txtPrice": "/Panel/Gun%d/Lock/Price" % n} for n in range(len(guns))]
    comp = {"component": "GunDialog", "Gun_InfoPanel": "/Gun_InfoPanel", "infoText": "/Gun_InfoPanel/Box/Question",
            "gunPanels": panels, "dialogPos": [0, 0, 0], "dialogPos1": [0, 800, 0]}
    return dialog("GunDialog", comp, panel(size, kids), [confirm])


def stat_row(name, label_text, y):
    return [txt(name + "Label", label_text, (35, y), (220, 44), S.FONT_CAPTION, S.TEXT_DIM, "MiddleLeft"),
            txt(name, "0", (265, y), (150, 44), S.FONT_BODY, S.TEXT, "MiddleRight", True)]


def gun_info():
    size = (760, 500)
    kids = [txt("Title", "", (0, 190), (600, 60), S.FONT_HEADING, S.ACCENT, bold=True),
            # The picture on a card of its own, clear of the figures beside it.
            ui_rect("PictureCard", CENTER, (-225, 35), (250, 210), [S.sliced(S.PANEL_SOFT, raycast=False)]),
            ui_rect("Picture", CENTER, (-225, 35), (220, 140), [S.icon("gun")])]
    kids += stat_row("Damage", "DAMAGE", 110) + stat_row("Range", "RANGE", 60) + \
        stat_row("Bullet", "MAGAZINE", 10) + stat_row("BulletClip", "SPARE BULLETS", -40)
    kids += [button("NotNow", (-160, -175), S.BUTTON, "OnNotNowButtonClicked", "NOT NOW", S.NEUTRAL,
                    text_colour=S.TEXT),
             button("Use", (160, -175), S.BUTTON, "OnUseButtonClicked", "USE", S.GOOD, "check")]
    comp = {"component": "GunInfoDialog", "txtTitle": "/Panel/Title", "txtDamage": "/Panel/Damage",
            "txtRange": "/Panel/Range", "txtBullet": "/Panel/Bullet", "txtBulletClip": "/Panel/BulletClip",
            "gunImage": "/Panel/Picture"}
    return dialog("GunInFoDialog", comp, panel(size, kids))


def bullet_shop():
    size = (980, 540)
    kids = [title("BULLETS", 215, S.TEXT, 400), close_button(size, "OnCloseBtnClocked"),
            ui_rect("Gun", CENTER, (0, 125), (240, 110), [S.icon("gun")])]
    for i in range(3):
        x = -300 + i * 300
        kids.append(ui_rect("Pack%d" % (i + 1), CENTER, (x, -80), (260, 250),
                            [S.sliced(S.PANEL_SOFT), {"component": "Button"},
                             {"component": "ButtonCall", "method": "onPanelClicked", "arg": i}], [
                                ui_rect("Icon", CENTER, (0, 70), (80, 80), [S.icon("ammo", S.ACCENT)]),
                                txt("Bullets", "0", (0, 5), (220, 50), S.FONT_HEADING, S.TEXT, bold=True),
                                txt("Caption", "BULLETS", (0, -35), (220, 30), S.FONT_SMALL, S.TEXT_DIM),
                                ui_rect("Price", CENTER, (0, -90), (200, 56), [S.sliced(S.ACCENT, raycast=False)], [
                                    ui_rect("CoinIcon", CENTER, (-50, 0), (38, 38), [S.icon("coin", S.GOLD)]),
                                    txt("Coins", "0", (20, 0), (110, 44), S.FONT_BUTTON, S.TEXT_DARK,
                                        "MiddleLeft", True)])]))
    from content.remote import reward_panel  # the video reward for bullets
    kids.append(reward_panel((-300, 125), (300, 96)))
    comp = {"component": "BulletShop", "gunImg": "/Panel/Gun",
            "bulletShopData": [{"mainPanel": "/Panel/Pack%d" % (i + 1), "txtCoins": "/Panel/Pack%d/Price/Coins" % (i + 1),
                                "txtBulleteValue": "/Panel/Pack%d/Bullets" % (i + 1)} for i in range(3)]}
    return dialog("BulletShopDialog", comp, panel(size, kids))


def coin_shop():
    size = (760, 460)
    kids = [title("COINS", 170, S.GOLD, 400), close_button(size, "OnClose"),
            ui_rect("CoinIcon", CENTER, (-70, 70), (84, 84), [S.icon("coin", S.GOLD)]),
            txt("Balance", "0", (60, 70), (180, 84), S.FONT_TITLE, S.TEXT, "MiddleLeft", True),
            txt("Hint", "One coin for every zombie, ten for every head shot.\nWin missions to fill your purse.",
                (0, -40), (660, 80), S.FONT_CAPTION, S.TEXT_DIM)]
    from content.remote import reward_panel  # the video reward for coins
    kids.append(reward_panel((0, -150)))
    return dialog("ShopDialog", {"component": "Dialog_Shop", "txtCoins": "/Panel/Balance"}, panel(size, kids))


def black_screen():
    cover = ui_rect("Cover", STRETCH, (0, 0), (0, 0), [{"component": "Image", "color": list(S.INK)}])
    d = dialog("BlackScreen", None, cover, scrim=S.INK)
    # The cover before an advert hides everything, the result dialogs included.
    d["components"][0].update({"sortOrder": 20, "overrideSorting": True})
    return d


def pre_play_panel(n, name="PrePlayPanel", heading=None):
    """The level's briefing before play (replaces the placeholder of the level module)."""
    box = panel((880, 420), [
        title(heading or "MISSION %d" % n, 150, S.ACCENT),
        ui_rect("Target", CENTER, (-330, 10), (130, 130), [S.icon("info")]),
        txt("Content", "", (80, 10), (640, 190), S.FONT_CAPTION, S.TEXT, "MiddleLeft"),
        button("Ok", (0, -145), S.BUTTON, "onOkButtonClicked", "GO", S.ACCENT, "play")], name="DialogPanel")
    return {"name": name, "active": False,
            "components": [{"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                            "sizeDelta": [0, 0]},
                           {"component": "Image", "color": list(S.SCRIM), "raycastTarget": True},
                           {"component": "PrePlayPanel", "DialogPanel": "DialogPanel",
                            "content": "DialogPanel/Content", "iconORImage": "DialogPanel/Target"}],
            "children": [box]}


def extend_level(lv, layout, scene):
    """Level UI over the gameplay HUD, filling the screen so dialogs under it cover it;
    the real pre-play panel in place of the placeholder."""
    for obj in scene["objects"]:
        if obj.get("name") != "Canvas":
            continue
        obj["components"][0]["sortOrder"] = 2
        level_ui = obj["children"][0]
        level_ui["components"][0].update({"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})
        screen = level_ui["children"][0]
        screen["components"][0].update({"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})
        kids = screen["children"]
        for i, child in enumerate(kids):
            if child.get("name") == "PrePlayPanel":
                kids[i] = pre_play_panel(lv.number)
            elif child.get("name") == "PrePlayPanelNewZombie":
                kids[i] = pre_play_panel(lv.number, child["name"], "A NEW ZOMBIE WALKS")


def write_all():
    from content.records import SHOP_GUNS
    docs = {
        "MissionInfoDialog": mission_info(), "PreWinPanel": pre_win(), "MissionCompleteDialog": mission_complete(),
        "MissionFailed": mission_failed(), "PauseDialog": pause(), "inFoDialog": info("inFoDialog", False),
        "inFoActionDialog": info("inFoActionDialog", True), "GunDialog": gun_dialog(SHOP_GUNS),
        "GunInFoDialog": gun_info(), "BulletShopDialog": bullet_shop(), "ShopDialog": coin_shop(),
        "BlackScreen": black_screen(),
    }
    for name, doc in docs.items():
        write_resource("MyPrefab/Dialogs/" + name, doc)
