#!/usr/bin/env python3
"""Draws the game's sprites into content/Sprites as PNGs: the gun and mission
target pictures the level and gun records name, the UI icons, and the rounded
sliced panels every screen uses. Pure Python (zlib only), deterministic, so the
files only change when this script does:  python3 tools/gen_icons.py"""
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from content import style  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")


# ---------------------------------------------------------------- raster ----

class Canvas:
    """An RGBA float picture; shapes are signed distance functions, edges
    antialiased by one pixel of coverage."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def fill(self, sdf, colour, bbox=None, shade=None):
        """Blends colour over every pixel where sdf(x, y) < 0 (pixel units).
        shade(x, y) may return a factor for the colour (a gradient)."""
        x0, y0, x1, y1 = bbox if bbox else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0) - 2), max(0, int(y0) - 2)
        x1, y1 = min(self.w, int(x1) + 3), min(self.h, int(y1) + 3)
        r, g, b, a = colour
        for y in range(y0, y1):
            row = y * self.w
            for x in range(x0, x1):
                d = sdf(x + 0.5, y + 0.5)
                cov = 0.5 - d
                if cov <= 0:
                    continue
                if cov > 1:
                    cov = 1.0
                k = shade(x + 0.5, y + 0.5) if shade else 1.0
                sa = a * cov
                p = self.px[row + x]
                da = p[3]
                oa = sa + da * (1 - sa)
                if oa <= 0:
                    continue
                for i, c in enumerate((min(1.0, r * k), min(1.0, g * k), min(1.0, b * k))):
                    p[i] = (c * sa + p[i] * da * (1 - sa)) / oa
                p[3] = oa

    def erase(self, sdf, bbox=None):
        """Cuts a shape out (alpha to zero inside it)."""
        x0, y0, x1, y1 = bbox if bbox else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0) - 2), max(0, int(y0) - 2)
        x1, y1 = min(self.w, int(x1) + 3), min(self.h, int(y1) + 3)
        for y in range(y0, y1):
            for x in range(x0, x1):
                cov = 0.5 - sdf(x + 0.5, y + 0.5)
                if cov > 0:
                    self.px[y * self.w + x][3] *= max(0.0, 1 - min(1.0, cov))

    def png(self):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                p = self.px[y * self.w + x]
                raw.extend(int(round(max(0.0, min(1.0, c)) * 255)) for c in p)

        def chunk(tag, data):
            c = struct.pack(">I", len(data)) + tag + data
            return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def rbox(cx, cy, hw, hh, rad=0.0, angle=0.0):
    """Rounded box centred at (cx, cy), half sizes hw, hh, turned by angle degrees."""
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def f(x, y):
        dx, dy = x - cx, y - cy
        lx, ly = dx * ca + dy * sa, -dx * sa + dy * ca
        qx, qy = abs(lx) - hw + rad, abs(ly) - hh + rad
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - rad
    return f


def segment(ax, ay, bx, by, width):
    def f(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - width / 2
    return f


def polygon(pts):
    n = len(pts)

    def f(x, y):
        d, inside = 1e9, False
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            vx, vy, px, py = bx - ax, by - ay, x - ax, y - ay
            t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
            d = min(d, math.hypot(px - vx * t, py - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * vx / vy:
                inside = not inside
        return -d if inside else d
    return f


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def arc(cx, cy, r, width, a0, a1):
    """A ring piece from angle a0 to a1 (degrees, 0 = right, counter-clockwise on screen)."""
    def f(x, y):
        ang = math.degrees(math.atan2(-(y - cy), x - cx)) % 360
        lo, hi = a0 % 360, a1 % 360
        within = lo <= ang <= hi if lo <= hi else (ang >= lo or ang <= hi)
        if within:
            return abs(math.hypot(x - cx, y - cy) - r) - width / 2
        ends = []
        for a in (a0, a1):
            ex, ey = cx + r * math.cos(math.radians(a)), cy - r * math.sin(math.radians(a))
            ends.append(math.hypot(x - ex, y - ey) - width / 2)
        return min(ends)
    return f


def star_points(cx, cy, r_out, r_in, n=5, turn=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def vgrad(top, bottom, y0, y1):
    return lambda x, y: top + (bottom - top) * max(0.0, min(1.0, (y - y0) / max(1, y1 - y0)))


def shadowed(c, sdf, colour, offset=3, shade=None, blur=0.0):
    """The shape with a soft drop shadow under it."""
    c.fill(lambda x, y: sdf(x, y - offset) - blur, [0, 0, 0, 0.35])
    c.fill(sdf, colour, shade=shade)


# ---------------------------------------------------------------- icons -----

S = 128  # icon size in pixels
W = style.WHITE
GOLD = style.GOLD


def icon_star(filled=True):
    c = Canvas(S, S)
    pts = star_points(64, 68, 58, 25)
    outer = polygon(pts)
    if filled:
        shadowed(c, outer, [0.72, 0.42, 0.05, 1], offset=4)
        c.fill(polygon(star_points(64, 68, 50, 21)), GOLD, shade=vgrad(1.08, 0.85, 14, 110))
        c.fill(polygon([(64, 24), (76, 52), (64, 60), (52, 52)]), [1, 1, 0.85, 0.55])
    else:
        shadowed(c, outer, [0.1, 0.1, 0.12, 0.9], offset=3)
        c.fill(polygon(star_points(64, 68, 48, 20)), [0.3, 0.32, 0.38, 1])
    return c


def icon_lock():
    c = Canvas(S, S)
    shackle = arc(64, 52, 24, 11, 0, 180)
    legs = union(segment(40, 52, 40, 66, 11), segment(88, 52, 88, 66, 11))
    c.fill(union(shackle, legs), [0.78, 0.8, 0.85, 1])
    body = rbox(64, 86, 38, 30, 9)
    shadowed(c, body, [0.98, 0.72, 0.2, 1], shade=vgrad(1.1, 0.8, 56, 116))
    c.fill(union(circle(64, 80, 8), rbox(64, 94, 4, 10, 2)), [0.35, 0.2, 0.05, 1])
    return c


def icon_coin():
    c = Canvas(S, S)
    shadowed(c, circle(64, 62, 56), [0.8, 0.5, 0.05, 1])
    c.fill(circle(64, 62, 47), GOLD, shade=vgrad(1.12, 0.85, 10, 110))
    c.fill(ring(64, 62, 40, 4), [0.85, 0.55, 0.08, 1])
    # a skull-less "B" would need a font; a raised star reads as a coin at any size
    c.fill(polygon(star_points(64, 64, 24, 11)), [0.86, 0.56, 0.08, 1])
    c.fill(rbox(46, 30, 14, 5, 5, -30), [1, 1, 0.9, 0.5])
    return c


def speaker_shape():
    return union(rbox(34, 64, 13, 17, 3), polygon([(34, 50), (62, 26), (62, 102), (34, 78)]))


def icon_speaker(on=True):
    c = Canvas(S, S)
    sh = speaker_shape()
    if on:
        sh = union(sh, arc(64, 64, 22, 8, -45, 45), arc(64, 64, 40, 8, -45, 45))
    else:
        sh = union(sh, segment(78, 46, 110, 82, 10), segment(110, 46, 78, 82, 10))
    c.fill(sh, W)
    return c


def note_shape():
    return union(circle(40, 94, 15), circle(92, 84, 15), rbox(51, 60, 4.5, 34, 2), rbox(103, 50, 4.5, 34, 2),
                 polygon([(47, 24), (107, 12), (107, 30), (47, 42)]))


def icon_note(on=True):
    c = Canvas(S, S)
    sh = note_shape()
    c.fill(sh, W)
    if not on:
        c.erase(segment(18, 18, 112, 112, 20))
        c.fill(segment(18, 18, 112, 112, 9), W)
    return c


def icon_gear():
    c = Canvas(S, S)
    teeth = [rbox(64, 64, 10, 56, 4, a) for a in range(0, 180, 45)]
    body = union(circle(64, 64, 42), *teeth)
    c.fill(subtract(body, circle(64, 64, 17)), W)
    return c


def arrow_left():
    return union(segment(32, 64, 100, 64, 16), segment(32, 64, 62, 34, 16), segment(32, 64, 62, 94, 16))


def icon_simple(name):
    c = Canvas(S, S)
    shapes = {
        "back": arrow_left(),
        "play": polygon([(40, 22), (106, 64), (40, 106)]),
        "next": union(polygon([(26, 28), (72, 64), (26, 100)]), polygon([(64, 28), (110, 64), (64, 100)])),
        "pause": union(rbox(44, 64, 12, 40, 4), rbox(84, 64, 12, 40, 4)),
        "close": union(segment(34, 34, 94, 94, 16), segment(94, 34, 34, 94, 16)),
        "check": union(segment(26, 66, 54, 94, 16), segment(54, 94, 104, 36, 16)),
        "jump": union(segment(64, 30, 64, 104, 16), segment(64, 28, 32, 60, 16), segment(64, 28, 96, 60, 16)),
        "run": union(segment(30, 30, 62, 64, 15), segment(62, 64, 30, 98, 15), segment(66, 30, 98, 64, 15),
                     segment(98, 64, 66, 98, 15)),
        "aim": union(ring(64, 64, 38, 8), segment(64, 10, 64, 40, 8), segment(64, 88, 64, 118, 8),
                     segment(10, 64, 40, 64, 8), segment(88, 64, 118, 64, 8), circle(64, 64, 6)),
        "fire": union(ring(64, 64, 44, 9), circle(64, 64, 20), segment(64, 4, 64, 30, 9),
                      segment(64, 98, 64, 124, 9), segment(4, 64, 30, 64, 9), segment(98, 64, 124, 64, 9)),
        "reload": union(arc(64, 64, 38, 13, 60, 340),
                        polygon([(84, 10), (100, 44), (64, 46)])),
        "ammo": union(*[union(rbox(x, 74, 9, 30, 3), circle(x, 42, 9), polygon([(x - 9, 44), (x, 22), (x + 9, 44)]))
                        for x in (36, 64, 92)]),
        "heart": union(circle(44, 50, 24), circle(84, 50, 24), polygon([(22, 60), (106, 60), (64, 108)])),
        "share": union(circle(92, 32, 15), circle(36, 64, 15), circle(92, 96, 15), segment(36, 64, 92, 32, 9),
                       segment(36, 64, 92, 96, 9)),
        "rate": polygon(star_points(64, 68, 56, 24)),
        "mail": subtract(rbox(64, 64, 50, 36, 8), union(polygon([(22, 36), (106, 36), (64, 70)]),
                                                         rbox(64, 64, 42, 28, 3, 0))),
        "shield": polygon([(64, 10), (108, 26), (102, 78), (64, 118), (26, 78), (20, 26)]),
        "info": union(circle(64, 30, 11), rbox(64, 78, 10, 32, 4)),
        "apps": union(*[rbox(40 + 48 * (i % 2), 40 + 48 * (i // 2), 19, 19, 7) for i in range(4)]),
        "home": union(polygon([(64, 16), (114, 60), (14, 60)]), rbox(64, 84, 34, 30, 3)),
        "restart": union(arc(64, 66, 38, 13, 120, 420), polygon([(40, 12), (70, 28), (40, 50)])),
        "hand": union(rbox(64, 82, 30, 30, 14), *[rbox(40 + 16 * i, 46, 7, 24, 7) for i in range(4)],
                      rbox(28, 76, 7, 20, 7, -35)),
        "drop": union(segment(64, 20, 64, 88, 16), segment(64, 92, 32, 60, 16), segment(64, 92, 96, 60, 16),
                      rbox(64, 112, 44, 6, 3)),
        "video": union(rbox(52, 64, 40, 30, 8), polygon([(88, 64), (118, 40), (118, 88)])),
        "gun": union(rbox(60, 48, 50, 12, 4), rbox(38, 78, 11, 26, 4, 12), rbox(62, 66, 12, 5, 2)),
        "spinner": arc(64, 64, 46, 14, 0, 280),
    }
    if name == "mail":
        c.fill(rbox(64, 64, 50, 36, 8), W)
        c.erase(union(segment(20, 34, 64, 68, 8), segment(108, 34, 64, 68, 8)))
        return c
    if name == "info":
        c.fill(circle(64, 64, 58), W)
        c.erase(shapes["info"])
        return c
    c.fill(shapes[name], W)
    return c


def panel(frame=False, size=64, radius=28, edge=3):
    """A white rounded rectangle: the face (with a gentle top light) or just its rim."""
    c = Canvas(size, size)
    h = size / 2
    box = rbox(h, h, h - 1, h - 1, radius)
    if frame:
        c.fill(lambda x, y: abs(box(x, y) + edge / 2) - edge / 2, W)
    else:
        c.fill(box, W, shade=vgrad(1.0, 0.86, 0, size))
    return c


def disc(ring_only=False, size=128):
    c = Canvas(size, size)
    h = size / 2
    if ring_only:
        c.fill(ring(h, h, h - 5, 6), W)
    else:
        c.fill(circle(h, h, h - 2), W)
    return c


# ---------------------------------------------------------------- guns ------

GW, GH = 256, 128
METAL = [0.22, 0.23, 0.26, 1]
METAL_LIGHT = [0.48, 0.5, 0.55, 1]
WOOD = [0.55, 0.33, 0.16, 1]


def gun(parts):
    """parts: (sdf, colour) in order; each drawn with a drop shadow under the whole."""
    c = Canvas(GW, GH)
    shape = union(*[p[0] for p in parts])
    c.fill(lambda x, y: shape(x - 2, y - 4), [0, 0, 0, 0.4])
    for sdf, col in parts:
        c.fill(sdf, col, shade=vgrad(1.25, 0.8, 20, 110))
    return c


GUN_SHAPES = {
    "Pistol": lambda: gun([
        (rbox(132, 50, 70, 15, 5), METAL),
        (rbox(100, 86, 17, 34, 6, 14), [0.16, 0.15, 0.15, 1]),
        (rbox(124, 72, 14, 6, 3), METAL),
        (rbox(150, 43, 48, 3, 1.5), METAL_LIGHT),
        (rbox(198, 36, 4, 4, 1), METAL_LIGHT)]),
    "AssaultRifle": lambda: gun([
        (rbox(126, 52, 68, 13, 4), METAL),
        (rbox(218, 50, 28, 5, 2), METAL),
        (rbox(34, 60, 26, 14, 5, 6), WOOD),
        (rbox(132, 86, 11, 24, 3, -14), METAL),
        (rbox(92, 80, 9, 19, 3, 12), WOOD),
        (rbox(170, 62, 24, 8, 3), WOOD),
        (rbox(120, 34, 26, 5, 2), METAL_LIGHT)]),
    "Shotgun": lambda: gun([
        (rbox(150, 48, 96, 8, 3), METAL),
        (rbox(150, 62, 70, 7, 3), [0.3, 0.3, 0.33, 1]),
        (rbox(164, 64, 28, 9, 4), WOOD),
        (rbox(62, 58, 22, 12, 4), METAL),
        (polygon([(44, 52), (4, 66), (8, 92), (50, 70)]), WOOD)]),
    "SniperRifle": lambda: gun([
        (rbox(150, 58, 98, 6, 2), METAL),
        (rbox(120, 34, 40, 9, 5), [0.1, 0.1, 0.12, 1]),
        (rbox(120, 48, 6, 6, 2), METAL),
        (circle(82, 34, 10), [0.25, 0.45, 0.7, 1]),
        (polygon([(66, 54), (10, 62), (14, 90), (72, 70)]), [0.3, 0.36, 0.22, 1]),
        (rbox(86, 80, 8, 16, 3, 14), [0.3, 0.36, 0.22, 1]),
        (segment(200, 64, 214, 96, 5), METAL_LIGHT), (segment(200, 64, 186, 96, 5), METAL_LIGHT)]),
    "HeavyMachineGun": lambda: gun([
        (rbox(118, 54, 66, 19, 5), METAL),
        (rbox(214, 52, 36, 7, 2), METAL),
        (rbox(204, 52, 10, 11, 2), METAL_LIGHT),
        (rbox(112, 90, 20, 18, 4), [0.35, 0.38, 0.22, 1]),
        (rbox(64, 82, 9, 20, 3, 12), [0.16, 0.15, 0.15, 1]),
        (rbox(28, 56, 20, 13, 5), [0.16, 0.15, 0.15, 1]),
        (arc(120, 38, 20, 5, 20, 160), METAL_LIGHT)]),
    "RocketLauncher": lambda: gun([
        (rbox(124, 56, 98, 14, 6), [0.36, 0.4, 0.26, 1]),
        (polygon([(32, 42), (10, 32), (10, 80), (32, 70)]), METAL),
        (rbox(80, 56, 5, 16, 1.5), METAL),
        (rbox(218, 56, 6, 17, 2), METAL),
        (rbox(232, 56, 10, 11, 3), [0.3, 0.34, 0.2, 1]),
        (polygon([(240, 45), (254, 56), (240, 67)]), [0.3, 0.34, 0.2, 1]),
        (rbox(108, 86, 8, 18, 3, 12), [0.16, 0.15, 0.15, 1]),
        (rbox(160, 84, 7, 15, 3, 6), [0.16, 0.15, 0.15, 1]),
        (rbox(148, 34, 18, 8, 3), [0.16, 0.15, 0.15, 1]),
        (circle(166, 34, 5), [0.25, 0.45, 0.7, 1])]),
}


# ---------------------------------------------------------------- targets ---

def target(kind):
    c = Canvas(S, S)
    c.fill(circle(64, 64, 60), [0.12, 0.14, 0.18, 1])
    c.fill(ring(64, 64, 58, 4), style.ACCENT)
    if kind == "AIShooting":  # a zombie's head
        c.fill(rbox(64, 62, 32, 38, 20), [0.45, 0.62, 0.32, 1], shade=vgrad(1.1, 0.8, 24, 100))
        c.fill(union(circle(51, 56, 8), circle(77, 52, 9)), [0.95, 0.9, 0.3, 1])
        c.fill(union(circle(51, 56, 3), circle(77, 52, 3.5)), [0.2, 0.05, 0.02, 1])
        c.fill(polygon([(46, 80), (84, 76), (80, 88), (50, 90)]), [0.25, 0.08, 0.06, 1])
        c.fill(union(rbox(56, 82, 2.5, 4, 1), rbox(66, 81, 2.5, 4, 1), rbox(75, 80, 2.5, 4, 1)), [0.95, 0.92, 0.8, 1])
    elif kind == "UnlockGroupOfMan":  # a man behind bars
        c.fill(union(circle(64, 44, 14), rbox(64, 86, 22, 26, 10)), [0.9, 0.72, 0.55, 1])
        c.fill(union(*[rbox(x, 66, 3.5, 44, 1.5) for x in (34, 52, 76, 94)], rbox(64, 26, 34, 3.5, 1.5),
                     rbox(64, 106, 34, 3.5, 1.5)), [0.72, 0.74, 0.78, 1])
    elif kind == "SaveProtection":  # the diamond
        c.fill(polygon([(64, 20), (100, 52), (64, 108), (28, 52)]), [0.35, 0.8, 1, 1],
               shade=vgrad(1.2, 0.7, 20, 108))
        c.fill(polygon([(64, 20), (100, 52), (64, 52)]), [0.8, 0.96, 1, 0.7])
        c.fill(polygon([(28, 52), (64, 52), (64, 108)]), [0.1, 0.4, 0.7, 0.5])
    else:  # a walking man in the sights
        c.fill(union(circle(64, 36, 12), rbox(64, 68, 14, 22, 6), segment(56, 86, 48, 108, 9),
                     segment(72, 86, 80, 108, 9), segment(52, 56, 40, 80, 8), segment(76, 56, 88, 80, 8)),
               [0.3, 0.5, 0.9, 1])
        c.fill(union(ring(64, 64, 34, 4), segment(64, 18, 64, 40, 4), segment(64, 88, 64, 110, 4),
                     segment(18, 64, 40, 64, 4), segment(88, 64, 110, 64, 4)), [1, 0.3, 0.25, 1])
    return c


# ---------------------------------------------------------------- main ------

def pictures():
    out = {}
    out[style.UI + "star"] = icon_star(True)
    out[style.UI + "star_empty"] = icon_star(False)
    out[style.UI + "lock"] = icon_lock()
    out[style.UI + "coin"] = icon_coin()
    out[style.UI + "speaker"] = icon_speaker(True)
    out[style.UI + "speaker_off"] = icon_speaker(False)
    out[style.UI + "note"] = icon_note(True)
    out[style.UI + "note_off"] = icon_note(False)
    out[style.UI + "gear"] = icon_gear()
    for name in style.ICONS:
        if style.ICONS[name] not in out:
            out[style.ICONS[name]] = icon_simple(name)
    out[style.PANEL_SPRITE] = panel()
    out[style.PANEL_FRAME_SPRITE] = panel(frame=True)
    out[style.CIRCLE_SPRITE] = disc()
    out[style.RING_SPRITE] = disc(ring_only=True)
    for name, make in GUN_SHAPES.items():
        out[style.SPRITES + "/Guns/" + name] = make()
    for kind in ("AIShooting", "UnlockGroupOfMan", "SaveProtection", "MovingManShooting"):
        out[style.SPRITES + "/Targets/" + kind] = target(kind)
    return out


def main():
    only = set(sys.argv[1:])
    for path, pic in pictures().items():
        if only and not any(o in path for o in only):
            continue
        file = os.path.join(CONTENT, style.sprite_file(path))
        os.makedirs(os.path.dirname(file), exist_ok=True)
        data = pic.png()
        try:
            with open(file, "rb") as f:
                if f.read() == data:
                    continue
        except OSError:
            pass
        with open(file, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
