"""UI building blocks in the house look (tools/content/style.py): rounded panels,
text and icon buttons, switches, the loading bar and the settings dialog templates."""
from content import style as S
from content.common import ui_rect, write_resource

CENTER = ((0.5, 0.5), (0.5, 0.5))
STRETCH = ((0, 0), (1, 1))
TOP_LEFT, TOP_RIGHT = ((0, 1), (0, 1)), ((1, 1), (1, 1))
BOTTOM_LEFT, BOTTOM_RIGHT = ((0, 0), (0, 0)), ((1, 0), (1, 0))
TOP, BOTTOM = ((0.5, 1), (0.5, 1)), ((0.5, 0), (0.5, 0))


def label(name, value, size=S.FONT_BODY, box=(300, 50), pos=(0, 0), anchor=CENTER, colour=S.TEXT,
          align="MiddleCenter", bold=False):
    return ui_rect(name, anchor, pos, box, [S.text(value, size, colour, align, bold)])


def icon_obj(name, icon, box, pos=(0, 0), anchor=CENTER, colour=S.WHITE):
    return ui_rect(name, anchor, pos, box, [S.icon(icon, colour)])


def call(method, arg=None):
    c = {"component": "ButtonCall", "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, text, method=None, size=S.BUTTON, pos=(0, 0), anchor=CENTER, colour=S.ACCENT, icon=None,
           text_colour=None, font=S.FONT_BUTTON, active=True):
    """A rounded text button, an optional icon at its left."""
    comps = [S.sliced(colour), {"component": "Button"}]
    if method:
        comps.append(call(method))
    tc = text_colour or (S.TEXT_DARK if colour in (S.ACCENT, S.GOLD) else S.TEXT)
    kids = []
    w, h = size
    if icon:
        ih = int(h * 0.56)
        kids.append(icon_obj("Icon", icon, (ih, ih), (-w / 2 + 18 + ih / 2, 0), colour=tc))
        kids.append(label("Label", text, font, (w - ih - 44, h - 16), (ih / 2 + 6, 0), colour=tc, bold=True))
    else:
        kids.append(label("Label", text, font, (w - 32, h - 16), colour=tc, bold=True))
    return ui_rect(name, anchor, pos, size, comps, kids, active)


def icon_button(name, icon, method=None, pos=(0, 0), anchor=CENTER, size=S.ICON_BUTTON, colour=S.NEUTRAL,
                icon_colour=S.WHITE, active=True, round_=False):
    face = ({"component": "Image", "sprite": S.CIRCLE_SPRITE, "color": list(colour)} if round_
            else S.sliced(colour))
    comps = [face, {"component": "Button"}]
    if method:
        comps.append(call(method))
    inner = int(min(size) * S.ICON_INSET)
    return ui_rect(name, anchor, pos, size, comps, [icon_obj("Icon", icon, (inner, inner), colour=icon_colour)],
                   active)


def scrim(name="Scrim"):
    """Dims and blocks everything behind a dialog."""
    return ui_rect(name, STRETCH, (0, 0), (0, 0), [{"component": "Image", "color": S.SCRIM}])


def dialog_panel(title, size, children, name="Panel"):
    """The dialog's sliding panel: a rounded body with a framed edge and a title bar."""
    w, h = size
    head = [ui_rect("Frame", STRETCH, (0, 0), (0, 0),
                    [S.sliced(S.PANEL_EDGE, S.PANEL_FRAME_SPRITE, raycast=False)]),
            label("Title", title, S.FONT_HEADING, (w - 160, 70), (0, h / 2 - 56), bold=True, colour=S.GOLD)]
    return ui_rect(name, CENTER, (0, 0), size, [S.sliced(S.PANEL)], head + list(children))


def switch(name, method, on, pos, anchor=CENTER, size=(150, 68)):
    """A pill switch with an on look and an off look; exactly one is shown. The
    tap area around it is finger-sized."""
    w, h = size
    knob = h - 14

    def look(which, shown):
        colour = S.GOOD if which == "On" else S.LOCKED
        x = (w / 2 - knob / 2 - 7) * (1 if which == "On" else -1)
        return ui_rect(which, CENTER, (0, 0), size, [S.sliced(colour, raycast=False)], [
            ui_rect("Knob", CENTER, (x, 0), (knob, knob),
                    [{"component": "Image", "sprite": S.CIRCLE_SPRITE, "color": S.WHITE, "raycastTarget": False}]),
            label("Text", "ON" if which == "On" else "OFF", S.FONT_SMALL, (w - knob - 20, h),
                  (-x * 0.55, 0), colour=S.WHITE, bold=True)], active=shown)
    return ui_rect(name, anchor, pos, (max(w, S.TOUCH_MIN), max(h + 30, S.TOUCH_MIN)),
                   [{"component": "Image", "color": S.CLEAR}, {"component": "Button"}, call(method)],
                   [look("On", on), look("Off", not on)])


def settings_button(pos, anchor=CENTER):
    """The gear that opens the settings dialog from any dialog (its own opener answers the tap)."""
    b = icon_button("Settings", "gear", "OnSettingsButtonClicked", pos, anchor)
    b["components"].append({"component": "SettingsOpener"})
    return b


def scene_loading_bar():
    """MyPrefab/Dialogs/SceneLoadingBar: a full-screen cover with the bar, the percent and the spinner."""
    track_w = 720
    bar = ui_rect("Bar", CENTER, (0, -40), (track_w, 36), [S.sliced(S.INK)], [
        ui_rect("Fill", STRETCH, (0, 0), (-8, -8),
                [{"component": "Image", "color": S.ACCENT, "type": "Filled", "fillMethod": "Horizontal",
                  "fillAmount": 0, "raycastTarget": False}])])
    return {"name": "SceneLoadingBar", "components": [
        {"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"component": "Image", "color": [0.05, 0.06, 0.09, 1]},
        {"component": "SceneLoadingBar", "fillProgress": "/Bar/Fill", "percentage": "/Percent",
         "loadingCircle": "/Spinner", "circleSpeed": 240}],
        "children": [
            label("Title", "BRIMHOLLOW", S.FONT_TITLE, (900, 100), (0, 150), bold=True, colour=S.GOLD),
            label("Loading", "Loading", S.FONT_HEADING, (500, 60), (0, 40), colour=S.TEXT),
            bar,
            label("Percent", "0 %", S.FONT_BODY, (200, 44), (0, -95), colour=S.TEXT_DIM),
            ui_rect("Spinner", CENTER, (0, -200), (96, 96), [S.icon("spinner", S.ACCENT)]),
            label("Tip", "Head shots earn ten coins and the best stars.", S.FONT_CAPTION, (900, 44), (0, -300),
                  colour=S.TEXT_DIM)]}


def settings_dialog():
    """MyPrefab/Dialogs/SettingsDialog."""
    w, h = 760, 560
    rows = []

    def row(y, caption, widget):
        rows.append(label(caption.replace(" ", "") + "Caption", caption, S.FONT_BODY, (360, 72), (-150, y),
                          align="MiddleLeft"))
        rows.append(widget)
    row(160, "Sound effects", switch("Sound", "OnSoundToggle", True, (200, 160)))
    row(56, "Music", switch("Music", "OnMusicToggle", True, (200, 56)))
    row(-50, "Left-handed controls", switch("LeftHanded", "OnLeftHandedToggle", False, (200, -50)))
    rows.append(label("SensitivityCaption", "Look sensitivity", S.FONT_BODY, (360, 60), (-150, -140),
                      align="MiddleLeft"))
    rows.append(label("SensitivityValue", "100 %", S.FONT_BODY, (160, 60), (250, -140), colour=S.GOLD,
                      align="MiddleRight", bold=True))
    slider = ui_rect("Sensitivity", CENTER, (0, -200), (600, 44),
                     [{"component": "Image", "color": S.CLEAR},
                      {"component": "Slider", "minValue": 25, "maxValue": 250, "value": 100,
                       "wholeNumbers": True, "fillRect": "Track/Fill", "handleRect": "Handle"}],
                     [ui_rect("Track", ((0, 0.5), (1, 0.5)), (0, 0), (0, 14), [S.sliced(S.INK, raycast=False)], [
                         ui_rect("Fill", ((0, 0), (0, 1)), (0, 0), (0, 0),
                                 [{"component": "Image", "color": S.ACCENT, "raycastTarget": False}])]),
                      ui_rect("Handle", ((0, 0.5), (0, 0.5)), (0, 0), (56, 56),
                              [{"component": "Image", "sprite": S.CIRCLE_SPRITE, "color": S.WHITE}])])
    rows.append(slider)
    close = icon_button("Close", "close", "OnClose", (w / 2 - 62, h / 2 - 62), size=S.ICON_BUTTON, colour=S.BAD)
    panel = dialog_panel("SETTINGS", (w, h), rows + [close])
    return {"name": "SettingsDialog", "components": [
        {"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"component": "Image", "color": S.SCRIM},
        {"component": "SettingsDialog", "sensitivitySlider": "/Panel/Sensitivity",
         "txtSensitivity": "/Panel/SensitivityValue", "soundOn": "/Panel/Sound/On", "soundOff": "/Panel/Sound/Off",
         "musicOn": "/Panel/Music/On", "musicOff": "/Panel/Music/Off", "leftHandedOn": "/Panel/LeftHanded/On",
         "leftHandedOff": "/Panel/LeftHanded/Off"}],
        # the panel is the first child: it is what slides
        "children": [panel]}


def write_all():
    write_resource("MyPrefab/Dialogs/SceneLoadingBar", scene_loading_bar())
    write_resource("MyPrefab/Dialogs/SettingsDialog", settings_dialog())
