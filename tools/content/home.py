"""The title scene "Home": a dusk street behind the title, the play button
(which opens the loading bar for the map), settings, and the music manager that
lives for the whole run."""
from content import style as S
from content.common import ui_rect, write_scene
from content.props import PALETTES
from content.widgets import BOTTOM, CENTER, STRETCH, TOP_RIGHT, button, icon_button, label


def home():
    _, sky, sun, ground = PALETTES[0]
    # A darker haze than the levels': the street stays a backdrop and the title reads over it.
    fog = [0.24, 0.22, 0.3, 1]
    canvas = {"name": "HomeCanvas", "components": [{"component": "Canvas"}, {"component": "RectTransform"}],
              "children": [{"name": "HomeScreen", "components": [
                  {"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                  {"component": "HomeScreen", "playButton": "/HomeCanvas/HomeScreen/Play",
                   "settingsButton": "/HomeCanvas/HomeScreen/Settings"}], "children": [
                  # a band of shade so the title reads against the sky
                  ui_rect("Shade", ((0, 0.5), (1, 1)), (0, 0), (0, 0),
                          [{"component": "Image", "color": [0.04, 0.04, 0.07, 0.45], "raycastTarget": False}]),
                  label("Title", "BRIMHOLLOW", 96, (1000, 130), (0, 170), bold=True, colour=S.GOLD),
                  label("Tagline", "Hold the town. Free the living. Aim for the head.", S.FONT_BODY, (1000, 50),
                        (0, 85), colour=S.TEXT),
                  button("Play", "PLAY", size=(420, 120), pos=(0, -90), icon="play", font=44),
                  icon_button("Settings", "gear", pos=(-80, -80), anchor=TOP_RIGHT),
                  label("Version", "v1.0", S.FONT_SMALL, (200, 36), (0, 30), anchor=BOTTOM, colour=S.TEXT_DIM)]}]}
    # A street that frames the title: trees and a lamp at the sides, a wrecked car by the
    # kerb, ruined houses along the far side so the horizon is not bare.
    props = [("Props/Tree", (-7, 0, 9)), ("Props/Tree", (8, 0, 12)), ("Props/Tree", (-12, 0, 20)),
             ("Props/Tree", (14, 0, 24)), ("Props/RuinedHouse", (4, 0, 20)), ("Props/RuinedHouse", (-6, 0, 26)),
             ("Props/RuinedHouse", (12, 0, 32)), ("Props/Car", (5.5, 0, 8.5)), ("Props/LampPost", (3, 0, 5)),
             ("Props/LampPost", (-4, 0, 14)), ("Props/Fence", (-5, 0.7, 5)), ("Props/Crate", (-2.5, 0.6, 7)),
             ("Props/Crate", (-2.2, 1.8, 7.2))]
    return {"name": "Home", "settings": {
        "render": {"fogColor": fog, "skyColor": sky, "sunColor": sun, "fogStart": 14, "fogEnd": 70}},
        "objects": [
            {"name": "MusicManager", "components": [
                {"component": "AudioSource", "clip": "music_loop", "loop": True, "playOnAwake": False, "volume": 0},
                {"component": "MusicManager", "audiosource": "."}]},
            {"name": "HomeCamera", "position": [0, 1.7, -4], "rotation": [-6, 0, 0],
             "components": [{"component": "Camera", "fieldOfView": 60}]},
            # Low and from behind the camera's left: the street is lit, its long shadows fall away from us.
            {"name": "Sun", "rotation": [22, 35, 0], "components": [
                {"component": "Light", "type": "Directional", "color": sun, "intensity": 1.1}]},
            {"name": "Ground", "components": [
                {"component": "MeshRenderer", "mesh": {"shape": "plane", "size": [140, 140]}, "material": ground},
                {"component": "BoxCollider", "size": [140, 0.2, 140], "center": [0, -0.1, 0], "material": "Dirt"}]},
            {"name": "Street", "children": [
                {"name": "%s_%d" % (t.split("/")[1], i), "template": t, "position": list(p),
                 "rotation": [0, (i * 37) % 90 - 45, 0]} for i, (t, p) in enumerate(props)]},
            canvas]}


def write_all():
    write_scene("Home", home())
