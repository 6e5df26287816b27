"""The level's head-up display in the gameplay HUD template: health, the gun in
hand with its ammunition, the runtime message box (GameUIManager and its
widgets), and the look of the on-screen controls: translucent round pads with
icons instead of grey squares with words. ControlsLayout mirrors the controls
for a left-handed player."""
from content import style as S
from content.common import ui_rect
from content.widgets import CENTER, STRETCH, TOP, TOP_LEFT, TOP_RIGHT, icon_obj, label

ICON_OF = {"Fire": "fire", "Reload": "reload", "Jump": "jump", "Run": "run", "Zoom": "aim", "Drop": "drop",
           "ChangeGun": "gun", "BuyBullets": "ammo"}
SIZE_OF = {"Fire": S.HUD_FIRE, "Reload": S.HUD_BUTTON, "Jump": S.HUD_BUTTON, "Run": S.HUD_BUTTON,
           "Zoom": S.HUD_BUTTON, "Drop": S.HUD_BUTTON}
TINT_OF = {"Fire": [0.86, 0.24, 0.18, 0.5], "Zoom": [0.2, 0.45, 0.8, 0.42], "BuyBullets": [0.78, 0.45, 0.1, 0.85],
           "ChangeGun": S.HUD_PAD}


def _image(obj):
    for c in obj["components"]:
        if c["component"] == "Image":
            return c
    return None


def _rect(obj):
    return obj["components"][0]


def pad_look(obj, tint):
    """A round translucent pad with a light rim."""
    img = _image(obj)
    img.clear()
    img.update({"component": "Image", "sprite": S.CIRCLE_SPRITE, "color": list(tint)})
    obj.setdefault("children", []).insert(0, ui_rect("Rim", STRETCH, (0, 0), (0, 0), [
        {"component": "Image", "sprite": S.RING_SPRITE, "color": S.HUD_PAD_RIM, "raycastTarget": False}]))


def restyle_controls(hud):
    for obj in hud["children"]:
        name = obj["name"]
        if name in SIZE_OF:
            size = SIZE_OF[name]
            _rect(obj)["sizeDelta"] = [size, size]
            pad_look(obj, TINT_OF.get(name, S.HUD_PAD))
            obj["children"] = [c for c in obj["children"] if c["name"] != "Label"]
            inner = int(size * 0.5)
            obj["children"].append(icon_obj("Icon", ICON_OF[name], (inner, inner), colour=S.HUD_ICON))
        elif name in ("ChangeGun", "BuyBullets"):
            w, h = (170, 96) if name == "ChangeGun" else (150, 96)
            _rect(obj)["sizeDelta"] = [w, h]
            img = _image(obj)
            img.clear()
            img.update(S.sliced(TINT_OF[name]))
            obj["children"] = [c for c in obj["children"] if c["name"] != "Label"]
            obj["children"].append(icon_obj("Icon", ICON_OF[name], (52, 52), (-w / 2 + 40, 0), colour=S.HUD_ICON))
            obj["children"].append(label("Label", "GUNS" if name == "ChangeGun" else "AMMO", S.FONT_CAPTION,
                                         (w - 76, h), (30, 0), colour=S.WHITE, bold=True))
        elif name == "PickUp":
            _rect(obj)["sizeDelta"] = [260, 96]
            img = _image(obj)
            img.clear()
            img.update(S.sliced([0.2, 0.45, 0.8, 0.8]))
            for c in obj["children"]:
                if c["name"] == "Label":
                    c["components"][1].update({"fontSize": S.FONT_BUTTON, "fontStyle": "Bold"})
        elif name == "Joystick":
            _rect(obj)["sizeDelta"] = [S.HUD_STICK, S.HUD_STICK]
            pad_look(obj, S.HUD_PAD)
            for c in obj["children"]:
                if c["name"] == "Knob":
                    c["components"][0]["sizeDelta"] = [100, 100]
                    _image(c).update({"sprite": S.CIRCLE_SPRITE, "color": [1, 1, 1, 0.55]})
        elif name == "ZoomSlider":
            # Left of the jump and run column, clear of the buy-bullets button that slides in at the
            # right edge and of the gun panel above.
            _rect(obj)["sizeDelta"] = [44, 200]
            obj["position"] = [-240, 100, 0]
            _image(obj).update({"sprite": S.PANEL_SPRITE, "type": "Sliced", "border": [S.BORDER_PX] * 4,
                                "pixelsPerUnit": S.BORDER_PX / 20, "color": S.HUD_PAD})
            for c in obj["children"]:
                if c["name"] == "Handle":
                    c["components"][0]["sizeDelta"] = [72, 72]
                    _image(c).update({"sprite": S.CIRCLE_SPRITE, "color": [1, 1, 1, 0.85]})
        elif name == "MissionLabel":
            c = obj["components"][1]
            c.update({"fontSize": S.FONT_CAPTION, "color": S.TEXT_DIM, "fontStyle": "Bold"})
        elif name == "MissionNumber":
            obj["components"][1].update({"fontSize": 34, "color": S.GOLD, "fontStyle": "Bold"})


def display():
    """The GameUIManager object: health, weapon and ammunition, the message box."""
    health = ui_rect("Health", TOP_LEFT, (40, -92), (340, 56), [S.sliced(S.HUD_PAD)], [
        icon_obj("Heart", "heart", (40, 40), (-140, 0), colour=[0.95, 0.3, 0.3, 1]),
        ui_rect("Bar", CENTER, (10, 0), (210, 20), [S.sliced(S.INK), {
            "component": "Scrollbar", "handleRect": "Sliding/Handle", "size": 1, "value": 0, "interactable": False}],
            [ui_rect("Sliding", STRETCH, (0, 0), (-4, -4), [], [
                ui_rect("Handle", STRETCH, (0, 0), (0, 0),
                        [S.sliced([0.36, 0.8, 0.38, 1], raycast=False)])])]),
        label("Points", "100", S.FONT_CAPTION, (60, 44), (140, 0), colour=S.TEXT, bold=True)], pivot=(0, 0.5))
    health["components"][0]["pivot"] = [0, 0.5]
    weapon = ui_rect("Weapon", TOP_RIGHT, (-440, -78), (290, 100), [S.sliced(S.HUD_PAD)], [
        ui_rect("Image", CENTER, (-82, 6), (116, 60),
                [{"component": "Image", "sprite": "Sprites/Guns/Pistol.png", "preserveAspect": True,
                  "raycastTarget": False}]),
        label("Bullets", "0", 36, (96, 56), (30, 8), colour=S.WHITE, bold=True, align="MiddleRight"),
        label("Slash", "/", S.FONT_CAPTION, (20, 40), (88, 2), colour=S.TEXT_DIM),
        label("Clip", "0", S.FONT_CAPTION, (60, 40), (126, 2), colour=S.TEXT_DIM, align="MiddleLeft"),
        label("Name", "", S.FONT_SMALL, (260, 28), (0, -34), colour=S.TEXT_DIM)])
    message = ui_rect("Message", TOP, (0, -190), (640, 96), [S.sliced([0.08, 0.09, 0.13, 0.86])], [
        label("Text", "", S.FONT_BODY, (600, 84), colour=S.TEXT)], active=False)
    hud_window = ui_rect("HUD", STRETCH, (0, 0), (0, 0), [], [health, weapon])
    root = "GameUIManager/"
    return ui_rect("GameUIManager", STRETCH, (0, 0), (0, 0), [{
        "component": "GameUIManager", "_HUDComponents": {
            "hudWindow": "/" + root + "HUD", "healthScrollbar": "/" + root + "HUD/Health/Bar",
            "healthPoint": "/" + root + "HUD/Health/Points", "bulletCount": "/" + root + "HUD/Weapon/Bullets",
            "clipCount": "/" + root + "HUD/Weapon/Clip", "weaponName": "/" + root + "HUD/Weapon/Name",
            "weaponImage": "/" + root + "HUD/Weapon/Image",
            "runtimeMessage": {"messageWindow": "/" + root + "Message", "message": "/" + root + "Message/Text"}}}],
        [hud_window, message])


def extend_hud(hud):
    restyle_controls(hud)
    # The display sits under the controls in drawing order, right after the look pad.
    hud["children"].insert(1, display())
    hud["components"].append({"component": "ControlsLayout", "controls": [
        "/" + n for n in ("FreeLookTouchpad", "Joystick", "Fire", "Reload", "Jump", "Run", "Zoom", "Drop",
                          "ZoomSlider")]})


TUTORIAL_ICONS = ["run", "aim", "fire", "star"]


def _walk(objs):
    for o in objs:
        yield o
        yield from _walk(o.get("children", []))


def extend_level(record, layout, scene):
    """The first level's tutorial pages: a panel, the control's icon, the tip on two lines at most, and
    below the tip (never over it) the buttons that step through the pages."""
    for obj in _walk(scene["objects"]):
        if not obj["name"].startswith("Tutorial") or obj["name"] == "Tutorial":
            continue
        page = int(obj["name"][len("Tutorial"):]) - 1
        obj["components"][0]["sizeDelta"] = [640, 300]
        obj["components"].insert(1, S.sliced([0.08, 0.09, 0.13, 0.82], raycast=False))
        for kid in obj["children"]:
            if kid["name"] == "Icon":
                kid["position"] = [0, 75, 0]
                kid["components"][1].update(S.icon(TUTORIAL_ICONS[page], S.GOLD))
            elif kid["name"] == "Tip":
                kid["position"] = [0, -15, 0]
                kid["components"][0]["sizeDelta"] = [600, 80]
                kid["components"][1].update(S.text(kid["components"][1]["text"], S.FONT_BODY + 2, S.TEXT))
        # The pages are stepped through with their own buttons: next, or skip the rest.
        from content.dialogs import button
        last = page == len(TUTORIAL_ICONS) - 1
        obj["children"] += [button("Next", (170, -110), (200, 60), "changeNextTutorial", "PLAY" if last else "NEXT",
                                   S.ACCENT),
                            button("Skip", (-170, -110), (200, 60), "skip", "SKIP", S.NEUTRAL)]
