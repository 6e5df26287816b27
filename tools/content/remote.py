"""Adverts and the maker's remote side: the ads controller in the map scene, the
dialogs of the reward and remote flows (loading, update prompt, our-apps with its
panel, privacy page), the reward panel that the coin shop and the bullet shop
embed, and the sample documents under content/remote that a local server serves."""
import struct
import zlib

from content import style as S
from content.common import ui_rect, write_bytes, write_file, write_resource

CENTER = ((0.5, 0.5), (0.5, 0.5))
STRETCH = ((0, 0), (1, 1))


def _d():
    # The dialog helpers; imported late because the dialogs module embeds the reward panel from here.
    from content import dialogs
    return dialogs


def reward_panel(pos, size=(320, 104)):
    """The reward button (WatchVideoTimer): its first child's image greys out while it waits."""
    return ui_rect("WatchVideoPanel", CENTER, pos, size,
                   [{"component": "Button"}, {"component": "ButtonCall", "method": "WatchVideo"},
                    {"component": "WatchVideoTimer", "timerString": "Caption"}], [
        ui_rect("Face", STRETCH, (0, 0), (0, 0), [S.sliced(S.COOL)]),
        ui_rect("Icon", ((0, 0.5), (0, 0.5)), (52, 0), (60, 60), [S.icon("video")]),
        ui_rect("Caption", STRETCH, (40, 0), (-100, 0), [S.text("Watch video", S.FONT_CAPTION, S.TEXT,
                                                                bold=True)])])


def loading_dialog():
    d = _d()
    size = (620, 360)
    dots = [ui_rect("Loading%d" % i, CENTER, (-60 + 60 * i, 10), (44, 44), [S.icon("spinner", S.ACCENT)])
            for i in range(3)]
    kids = [d.title("LOADING VIDEO", 120, S.TEXT, 560)] + dots + [
        ui_rect("Info", CENTER, (0, 20), (560, 110),
                [S.text("No video is available right now.\nPlease try again later.", S.FONT_BODY, S.TEXT)],
                active=False),
        d.button("btn_OK", (0, -110), S.BUTTON, "Ok_Cancel_Both", "OK", S.ACCENT),
        d.button("btn_Cancel", (0, -110), S.BUTTON, "Ok_Cancel_Both", "CANCEL", S.NEUTRAL, text_colour=S.TEXT)]
    kids[-2]["active"] = False
    comp = {"component": "Loading", "lodingtxt": ["/Panel/Loading%d" % i for i in range(3)],
            "infotxt": "/Panel/Info", "btn_OK": "/Panel/btn_OK", "btn_Cancel": "/Panel/btn_Cancel"}
    return d.dialog("loadingDialog", comp, d.panel(size, kids))


def update_dialog():
    d = _d()
    size = (720, 420)
    kids = [d.title("UPDATE AVAILABLE", 145, S.ACCENT, 640),
            d.txt("Message", "A new version of Brimhollow is out,\nwith new levels and fixes.", (0, 40), (640, 110)),
            d.button("LaterButton", (-160, -125), S.BUTTON, "OnlaterbtnUpdateDialog", "LATER", S.NEUTRAL,
                     text_colour=S.TEXT),
            d.button("UpdateButton", (160, -125), S.BUTTON, "OnUpdatebtnUpdateDialog", "UPDATE", S.GOOD)]
    return d.dialog("UpdateAvailbleDialog", {"component": "UpdateAppScreen"}, d.panel(size, kids))


def our_apps_dialog():
    d = _d()
    size = (1080, 620)
    kids = [d.title("MORE GAMES", 250, S.ACCENT, 600), d.close_button(size, "Close"),
            ui_rect("Scroll", CENTER, (0, -40), (1000, 440),
                    [S.sliced(S.PANEL_SOFT), {"component": "ScrollRect", "content": "Content", "vertical": False}],
                    [ui_rect("Content", ((0, 0.5), (0, 0.5)), (0, 0), (2600, 420), pivot=(0, 0.5))]),
            ui_rect("Message", CENTER, (0, -40), (900, 140), [S.text("", S.FONT_BODY, S.TEXT)], active=False)]
    comp = {"component": "OurApps", "content": "/Panel/Scroll/Content", "message": "/Panel/Message"}
    return d.dialog("OurApps", comp, d.panel(size, kids))


def our_app_panel():
    # The card's first child carries the picture (its first image) and the title (its second
    # child): the dialog manager fills both by position.
    return ui_rect("ourapppanel", ((0, 0.5), (0, 0.5)), (0, 0), (240, 400),
                   [S.sliced(S.PANEL), {"component": "OurAppPanel", "title": "Card/Title",
                                        "appImage": "Card/Picture"}], [
        ui_rect("Card", CENTER, (0, 0), (230, 390),
                [{"component": "Button"}, {"component": "ButtonCall", "method": "openApp"}], [
            ui_rect("Picture", CENTER, (0, 70), (200, 200), [{"component": "Image", "color": list(S.CLEAR),
                                                             "preserveAspect": True}]),
            ui_rect("Title", CENTER, (0, -100), (220, 90), [S.text("", S.FONT_CAPTION, S.TEXT, bold=True)])])])


def privacy_dialog():
    d = _d()
    size = (1180, 660)
    kids = [d.title("PRIVACY POLICY", 265, S.ACCENT, 700),
            d.txt("Opened", "The privacy policy opens in your browser.", (0, 20), (1000, 80)),
            d.button("BackButton", (0, -250), S.BUTTON, "back", "BACK", S.NEUTRAL, "back", text_colour=S.TEXT)]
    offline = ui_rect("ConnectionPanel", STRETCH, (0, 0), (0, 0),
                      [{"component": "Image", "color": list(S.SCRIM), "raycastTarget": True}],
                      [d.panel((640, 340), [
                          d.txt("Message", "Network Error\ncheck your internet connection", (0, 50), (580, 120)),
                          d.button("CloseButton", (0, -100), S.BUTTON, "close", "CLOSE", S.ACCENT)])],
                      active=False)
    comp = {"component": "PrivacyPolicyWebView", "connectionPanel": "/ConnectionPanel"}
    return d.dialog("PrivacyPolicyDialog", comp, d.panel(size, kids), [offline])


APPS = [
    ("Rustvale Rally", "Dirt roads,<br/> dusk races.", "rally", (200, 96, 40)),
    ("Brimhollow", "This very game.", "brimhollow", (120, 40, 30)),
    ("Cinder Keep", "Hold the keep<br/>till dawn.", "keep", (70, 80, 130)),
    ("Hollow Pines", "A quiet walk<br/> through the woods.", "pines", (40, 110, 70)),
]

# Where the samples are served from: `python3 -m http.server 8765 --bind 127.0.0.1 --directory content/remote`
# answers the game's built-in addresses (or pass --remote-base http://127.0.0.1:8765/brimhollow).
SAMPLE_BASE = "http://127.0.0.1:8765/brimhollow"


def png(w, h, pixel):
    """An RGB PNG, each pixel from pixel(x, y) -> (r, g, b); the bytes are the same on every run."""
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def app_picture(colour, size=128):
    """A game's card picture: its colour at dusk over a dark ground, with a pale moon."""
    r, g, b = colour

    def pixel(x, y):
        if (x - 88) ** 2 + (y - 36) ** 2 < 14 ** 2:
            return (235, 225, 200)
        if y > 92 + ((x * 7) % 11):
            return (24, 22, 26)
        k = 0.45 + 0.55 * y / size
        return (int(r * k), int(g * k), int(b * k))

    return png(size, size, pixel)


PRIVACY_PAGE = """<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>Brimhollow - Privacy policy</title></head>
<body>
<h1>Brimhollow privacy policy</h1>
<p>Brimhollow keeps your progress, coins and settings on this device only.</p>
<p>Game events (a level started, won or lost, a gun changed, a video watched) are written to a
file in the game's data folder, with no device or user identifier. They are sent nowhere unless
an analytics collector has been set up for this installation.</p>
<p>The adverts shown are the game's own stand-ins; the install keeps one random identifier for
them, made on this device and used for nothing else.</p>
<p>Questions: write to the address of the feedback button.</p>
</body>
</html>
"""


def remote_samples():
    write_file("remote/brimhollow/version.json", {"vCode": "5"})
    write_file("remote/brimhollow/ourapps.json", {"responseCode": "1", "arrlstOurApps": [
        {"title": t, "desc": desc, "img_url": "%s/img/%s.png" % (SAMPLE_BASE, slug),
         "redirect_url": "https://play.google.com/store/apps/details?id=com.valtrik.%s" % slug}
        for t, desc, slug, _ in APPS]})
    for _, _, slug, colour in APPS:
        write_bytes("remote/brimhollow/img/%s.png" % slug, app_picture(colour))
    write_bytes("remote/brimhollow/privacy.html", PRIVACY_PAGE.encode("utf-8"))


def managers():
    """The long-lived managers of the first scene a run opens: the first of each stays, later copies go."""
    return [{"name": "AnalyticsManager", "components": [{"component": "AnalyticsManager"}]},
            {"name": "AdsController", "components": [{"component": "AdsController"}]}]


def extend_home(scene):
    scene["objects"][0:0] = managers()


def extend_map(scene):
    objects = scene["objects"]
    at = next(i for i, o in enumerate(objects) if o["name"] == "AnalyticsManager") + 1
    objects.insert(at, {"name": "AdsController", "components": [{"component": "AdsController"}]})


def write_all():
    for doc in (loading_dialog(), update_dialog(), our_apps_dialog(), our_app_panel(), privacy_dialog()):
        write_resource("MyPrefab/Dialogs/" + doc["name"], doc)
    remote_samples()
