"""Adverts and the maker's remote side: the ads controller in the map scene, the
dialogs of the reward and remote flows (loading, update prompt, our-apps with its
panel, privacy page), the reward panel the shop dialogs embed, and the sample
documents under content/remote that the local server and the tests serve."""
from content.common import ui_rect, write_file, write_resource

STRETCH = ((0, 0), (1, 1))
CENTRE = ((0.5, 0.5), (0.5, 0.5))
PANEL_BG = [0.12, 0.11, 0.1, 0.96]
DIM = [0, 0, 0, 0.55]
GOLD = [0.95, 0.78, 0.35, 1]
TEXT = [0.95, 0.92, 0.85, 1]


def _text(name, value, pos, size, font=28, colour=TEXT, active=True, align="MiddleCenter"):
    return ui_rect(name, CENTRE, pos, size,
                   [{"component": "Text", "text": value, "fontSize": font, "alignment": align,
                     "color": colour, "raycastTarget": False}], active=active)


def _button(name, caption, pos, size=(220, 70), colour=(0.55, 0.2, 0.12, 1), active=True):
    return ui_rect(name, CENTRE, pos, size,
                   [{"component": "Image", "color": list(colour)}, {"component": "Button"}],
                   [_text("Label", "<b>%s</b>" % caption, (0, 0), size, 26)], active=active)


def _dialog(name, component, panel_size, children, extra_root=()):
    """A full-screen dimmer that takes the taps, with the visible panel as its first child."""
    root = ui_rect(name, STRETCH, (0, 0), (0, 0),
                   [{"component": "Image", "color": DIM}] + ([component] if component else []),
                   [ui_rect("Panel", CENTRE, (0, 0), panel_size, [{"component": "Image", "color": PANEL_BG}],
                            children)] + list(extra_root))
    return root


def loading_dialog():
    dots = [_text("Loading%d" % i, "<b>.</b>", (-30 + 30 * i, -10), (30, 60), 48, GOLD) for i in range(3)]
    return _dialog("loadingDialog", {
        "component": "Loading",
        "lodingtxt": ["Panel/Loading0", "Panel/Loading1", "Panel/Loading2"],
        "infotxt": "Panel/Info", "btn_OK": "Panel/btn_OK", "btn_Cancel": "Panel/btn_Cancel"}, (560, 320), [
        _text("Title", "<b>Loading video</b>", (0, 100), (500, 60), 34, GOLD)] + dots + [
        _text("Info", "No video is available now.\nPlease try again later.", (0, 10), (500, 120), 26,
              active=False),
        _button("btn_OK", "OK", (0, -110), active=False),
        _button("btn_Cancel", "Cancel", (0, -110))])


def update_dialog():
    return _dialog("UpdateAvailbleDialog", {"component": "UpdateAppScreen"}, (640, 360), [
        _text("Title", "<b>Update available</b>", (0, 120), (600, 60), 36, GOLD),
        _text("Message", "A new version of Brimhollow is out,\nwith new levels and fixes.", (0, 30), (600, 110)),
        _button("UpdateButton", "Update", (-130, -115), colour=(0.2, 0.45, 0.2, 1)),
        _button("LaterButton", "Later", (130, -115))])


def our_apps_dialog():
    return _dialog("OurApps", {"component": "OurApps", "content": "Panel/Scroll/Content", "message": "Panel/Message"},
                   (1000, 600), [
        _text("Title", "<b>More games</b>", (0, 255), (900, 60), 38, GOLD),
        ui_rect("Scroll", CENTRE, (0, -10), (940, 420),
                [{"component": "Image", "color": [0, 0, 0, 0.25]}, {"component": "ScrollRect",
                                                                  "content": "Content", "vertical": False}],
                [ui_rect("Content", ((0, 0.5), (0, 0.5)), (0, 0), (2400, 400), pivot=(0, 0.5))]),
        _text("Message", "", (0, 0), (800, 120), 30, active=False),
        _button("CloseButton", "Close", (0, -260), (200, 60))])


def our_app_panel():
    return ui_rect("ourapppanel", ((0, 0.5), (0, 0.5)), (0, 0), (220, 380), [{"component": "OurAppPanel",
                                                                             "title": "Frame/Title",
                                                                             "appImage": "Frame/Picture"}], [
        ui_rect("Frame", CENTRE, (0, 0), (210, 370),
                [{"component": "Image", "color": [0.2, 0.18, 0.16, 1]}, {"component": "Button"}], [
            ui_rect("Picture", CENTRE, (0, 60), (190, 190), [{"component": "Image", "color": [1, 1, 1, 0]}]),
            _text("Title", "", (0, -95), (200, 80), 22)])])


def privacy_dialog():
    return _dialog("PrivacyPolicyDialog", {"component": "PrivacyPolicyWebView", "connectionPanel": "ConnectionPanel"},
                   (1180, 640), [
        _text("Title", "<b>Privacy policy</b>", (0, 285), (900, 60), 34, GOLD),
        _text("Opened", "The privacy policy opens in your browser.", (0, 0), (1000, 80), 28),
        _button("BackButton", "Back", (0, -270), (200, 60))],
        [ui_rect("ConnectionPanel", STRETCH, (0, 0), (0, 0), [{"component": "Image", "color": DIM}], [
            ui_rect("Panel", CENTRE, (0, 0), (560, 300), [{"component": "Image", "color": PANEL_BG}], [
                _text("Message", "Network Error\ncheck your internet connection", (0, 40), (520, 120), 30),
                _button("CloseButton", "Close", (0, -90))])], active=False)])


def watch_video_panel():
    """The reward button that the coin shop and the bullet shop embed."""
    return ui_rect("WatchVideoPanel", CENTRE, (0, 0), (300, 130),
                   [{"component": "Button"}, {"component": "WatchVideoTimer", "timerString": "Caption"}], [
        ui_rect("Image", STRETCH, (0, 0), (0, 0), [{"component": "Image", "color": [0.3, 0.22, 0.5, 1]}]),
        _text("Caption", "Watch video", (0, 0), (290, 120), 26)])


APPS = [
    ("Rustvale Rally", "Dirt roads,<br/> dusk races.", "rally"),
    ("Brimhollow", "This very game.", "brimhollow"),
    ("Cinder Keep", "Hold the keep<br/>till dawn.", "keep"),
    ("Hollow Pines", "A quiet walk<br/> through the woods.", "pines"),
]


def remote_samples():
    write_file("remote/brimhollow/version.json", {"vCode": "5"})
    write_file("remote/brimhollow/ourapps.json", {"responseCode": "1", "arrlstOurApps": [
        {"title": t, "desc": d, "img_url": "http://127.0.0.1:8765/brimhollow/img/%s.png" % slug,
         "redirect_url": "https://play.google.com/store/apps/details?id=com.valtrik.%s" % slug}
        for t, d, slug in APPS]})


def extend_map(scene):
    objects = scene["objects"]
    at = next(i for i, o in enumerate(objects) if o["name"] == "AnalyticsManager") + 1
    objects.insert(at, {"name": "AdsController", "components": [{"component": "AdsController"}]})


def write_all():
    for doc in (loading_dialog(), update_dialog(), our_apps_dialog(), our_app_panel(), privacy_dialog()):
        write_resource("MyPrefab/Dialogs/" + doc["name"], doc)
    write_resource("MyPrefab/WatchVideoPanel", watch_video_panel())
    remote_samples()
