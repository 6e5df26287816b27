"""The look every screen and dialog shares: colours, corner radius, font sizes,
button sizes and the sprite paths of the icons tools/gen_icons.py writes.

Canvases are laid out at 1280x720 reference units; on a phone that is about
the width of a thumb per 96 units, so nothing a finger taps is smaller."""

# Colours, RGBA 0..1. A dusk palette: deep blue-grey panels, warm amber accents.
INK = [0.07, 0.08, 0.11, 1]              # darkest backdrop
PANEL = [0.13, 0.15, 0.2, 0.96]          # dialog body
PANEL_EDGE = [0.32, 0.36, 0.45, 1]       # frame around dialogs
PANEL_SOFT = [0.2, 0.23, 0.3, 0.92]      # rows and cards inside a panel
SCRIM = [0, 0, 0, 0.55]                  # dims the screen behind a dialog
ACCENT = [0.98, 0.62, 0.18, 1]           # primary buttons (play, continue)
ACCENT_DARK = [0.78, 0.4, 0.08, 1]
GOOD = [0.32, 0.74, 0.36, 1]             # confirm, unlocked, on
BAD = [0.84, 0.26, 0.22, 1]              # danger, fire, off
COOL = [0.27, 0.56, 0.86, 1]             # secondary buttons (aim, info)
NEUTRAL = [0.3, 0.33, 0.4, 1]            # tertiary buttons
TEXT = [0.97, 0.95, 0.9, 1]              # body text
TEXT_DIM = [0.72, 0.72, 0.76, 1]         # captions, hints
TEXT_DARK = [0.1, 0.08, 0.06, 1]         # text on amber
GOLD = [1.0, 0.8, 0.2, 1]                # coins, stars
LOCKED = [0.36, 0.38, 0.44, 1]           # locked level discs
HUD_PAD = [0.05, 0.06, 0.08, 0.38]       # translucent round pads of the on-screen controls
HUD_PAD_RIM = [1, 1, 1, 0.35]
HUD_ICON = [1, 1, 1, 0.9]
WHITE = [1, 1, 1, 1]
CLEAR = [1, 1, 1, 0]

# Corner radius of panels and buttons, in reference units; the sliced sprite's
# border is drawn at this size.
RADIUS = 24
BORDER_PX = 32       # border of the sliced sprites in pixels (64x64 pictures at 1 pixel per 0.75 unit)
PIXELS_PER_UNIT = BORDER_PX / RADIUS

# Font sizes (reference units).
FONT_TITLE = 64
FONT_HEADING = 40
FONT_BUTTON = 30
FONT_BODY = 26
FONT_CAPTION = 22
FONT_SMALL = 18

# Touch target sizes (reference units); nothing tappable is smaller than TOUCH_MIN.
TOUCH_MIN = 96
BUTTON = (280, 96)        # primary text button
BUTTON_WIDE = (380, 104)
BUTTON_SMALL = (200, 96)
ICON_BUTTON = (104, 104)  # square icon button (settings, sound, back)
HUD_BUTTON = 130          # round gameplay buttons
HUD_FIRE = 180
HUD_STICK = 250
ICON_INSET = 0.62         # an icon's share of its button

# Sprites (content paths without the extension resolve to .png).
SPRITES = "Sprites"
UI = SPRITES + "/UI/"
PANEL_SPRITE = UI + "panel"          # rounded rectangle, sliced, white (tinted by the image colour)
PANEL_FRAME_SPRITE = UI + "panel_frame"  # rounded outline, sliced
CIRCLE_SPRITE = UI + "circle"        # filled disc with a soft edge
RING_SPRITE = UI + "ring"            # outline disc for pads
ICONS = {name: UI + name for name in (
    "star", "star_empty", "lock", "coin", "speaker", "speaker_off", "note", "note_off", "gear", "back", "play",
    "pause", "fire", "reload", "jump", "run", "aim", "ammo", "gun", "hand", "drop", "heart", "share", "rate",
    "mail", "shield", "info", "close", "check", "apps", "home", "restart", "next", "video", "spinner")}


def sprite_file(path):
    """The file a sprite path names, relative to content/."""
    return path if path.endswith(".png") else path + ".png"


def sliced(colour=PANEL, sprite=PANEL_SPRITE, raycast=True):
    """An Image component for a rounded panel or button face."""
    return {"component": "Image", "sprite": sprite, "type": "Sliced", "color": list(colour),
            "border": [BORDER_PX] * 4, "pixelsPerUnit": PIXELS_PER_UNIT, "raycastTarget": raycast}


def icon(name, colour=WHITE, raycast=False):
    """An Image component showing one of the icons, aspect kept."""
    return {"component": "Image", "sprite": ICONS[name], "color": list(colour), "preserveAspect": True,
            "raycastTarget": raycast}


def text(value, size=FONT_BODY, colour=TEXT, align="MiddleCenter", bold=False):
    """A Text component in the house font."""
    t = {"component": "Text", "text": value, "fontSize": size, "color": list(colour), "alignment": align,
         "raycastTarget": False}
    if bold:
        t["fontStyle"] = "Bold"
    return t
