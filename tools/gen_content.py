#!/usr/bin/env python3
"""Writes the level map scene (with the level and gun records) and the fifteen
level scenes under content/scenes. The records live in the tables below; run
this after editing them:  python3 tools/gen_content.py"""
import json
import math
import os
import random

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "content", "scenes")
RESOURCES = os.path.join(ROOT, "content", "resources")

# kind, goal, zombie speed, damage, reach, max near, spawn interval, zombie health, briefing, moving, turn limit, colour
LEVELS = [
    # n  kind                 goal speed dmg reach near every hp  panel  moving angle colour  caption
    (1, "AIShooting",          5,  1.2,  4, 1.6, 3, 6, 60,  False, True,  0,  "Black",  "First Night"),
    (2, "AIShooting",          8,  1.4,  5, 1.6, 4, 5, 70,  True,  True,  0,  "Black",  "Gravel Road"),
    (3, "UnlockGroupOfMan",    2,  1.4,  5, 1.6, 4, 5, 80,  True,  True,  0,  "Black",  "The Pens"),
    (4, "AIShooting",         10,  1.6,  6, 1.7, 5, 5, 90,  True,  True,  0,  "Black",  "New Blood"),
    (5, "SaveProtection",     60,  1.5,  6, 1.7, 5, 4, 90,  True,  True,  0,  "Black",  "Keep the Stone"),
    (6, "MovingManShooting",   4,  1.5,  6, 1.7, 4, 5, 90,  True,  True,  0,  "Blue",   "Blue Coats"),
    (7, "AIShooting",         15,  1.7,  7, 1.7, 6, 4, 100, True,  False, 60, "Black",  "The Tower"),
    (8, "UnlockGroupOfMan",    3,  1.7,  7, 1.8, 6, 4, 110, True,  True,  0,  "Black",  "Chain Yard"),
    (9, "SaveProtection",     90,  1.8,  8, 1.8, 6, 4, 110, True,  True,  0,  "Black",  "Long Watch"),
    (10, "MovingManShooting",  6,  1.8,  8, 1.8, 6, 4, 120, True,  True,  0,  "Green",  "Green Market"),
    (11, "AIShooting",        20,  1.9,  9, 1.9, 7, 3, 130, True,  True,  0,  "Black",  "Giants"),
    (12, "UnlockGroupOfMan",   4,  2.0,  9, 1.9, 7, 3, 140, True,  True,  0,  "Black",  "Last Cages"),
    (13, "SaveProtection",   120,  2.0, 10, 1.9, 8, 3, 150, True,  True,  0,  "Black",  "Red Dusk"),
    (14, "MovingManShooting",  8,  2.1, 10, 1.9, 8, 3, 150, True,  True,  0,  "Orange", "Orange Parade"),
    (15, "AIShooting",        30,  2.2, 12, 2.0, 9, 2, 170, True,  True,  0,  "Black",  "Brimhollow"),
]

GUNS = [
    # name, range impulse, ray range, damage, magazine, spare, magazine size, most spare, packs, prices
    ("Pistol",              20,  60,  25, 12,  48, 12, 120, [24, 60, 120],  [10, 22, 40]),
    ("Assault Rifle",       35,  90,  30, 30, 120, 30, 300, [60, 150, 300], [25, 55, 100]),
    ("Shotgun",             60,  30,  18,  8,  32,  8,  64, [16, 40, 64],   [20, 45, 70]),
    ("Sniper Rifle",        80, 200, 120,  5,  20,  5,  40, [10, 20, 40],   [30, 55, 100]),
    ("Heavy Machine Gun",   45, 100,  35, 60, 180, 60, 480, [120, 240, 480], [40, 75, 140]),
]

RECOMMENDED = {"AIShooting": "Assault Rifle", "UnlockGroupOfMan": "Pistol", "SaveProtection": "Shotgun",
               "MovingManShooting": "Sniper Rifle"}


def level_record(row):
    n, kind, goal, speed, dmg, reach, near, every, hp, panel, moving, angle, colour, caption = row
    rec = {
        "levelNumber": n, "isMovingPlayerLevel": moving, "playerX_RotationAngle": angle,
        "levelShortInfo": caption, "AISpeed": speed, "AIDamage": dmg, "AIShootDistance": reach,
        "targetType": kind, "AITargets": 0, "groupOfMan": 0, "saveProtactionTimer": 0, "saveProtectionLives": 0,
        "securityZombieHealth": 300 + 40 * n if n >= 11 else 0, "securityZombieDamage": 15 if n >= 11 else 0,
        "movingMans": 0, "movingmanColor": colour, "maxActiove_AI_Count": near, "aiSpawningInterwal": every,
        "AIHealth": hp, "wantToShowPrePlayPanel": panel, "_AITemplates": [],
        "targetImg": "Sprites/Targets/" + kind, "RecommendedGunName": RECOMMENDED[kind],
        "RecommendedGunImg": "Sprites/Guns/" + RECOMMENDED[kind].replace(" ", ""),
    }
    if kind == "AIShooting":
        rec["AITargets"] = goal
    elif kind == "UnlockGroupOfMan":
        rec["groupOfMan"] = goal
    elif kind == "SaveProtection":
        rec["saveProtactionTimer"] = goal
        rec["saveProtectionLives"] = 8 + n
    else:
        rec["movingMans"] = goal
    return rec


def gun_record(g):
    name, rng, ray, dmg, mag, spare, magmax, sparemax, packs, prices = g
    return {"GunName": name, "gunImg": "Sprites/Guns/" + name.replace(" ", ""), "physicsRange": rng,
            "Rayrange": ray, "damage": dmg, "bullet": mag, "bulletClip": spare, "bulletMax": magmax,
            "bulletClipMax": sparemax, "bulleteCount": packs, "bulletPrice": prices}


def text(name, value, pos=(0, 0)):
    return {"name": name, "position": [pos[0], pos[1], 0],
            "components": [{"component": "RectTransform", "sizeDelta": [160, 40]},
                           {"component": "Text", "text": value, "fontSize": 28}]}


def label(value, pos):
    t = text("Label", value, pos)
    t["components"][1].update({"fontSize": 20, "color": [0.85, 0.8, 0.7, 1], "raycastTarget": False})
    return t


def goal_texts(caption):
    return [label(caption, (-100, 0)), text("Achieved", "0", (10, 0)), text("Slash", "/", (45, 0)),
            text("Count", "0", (80, 0))]


def panel(name, children, active=True):
    return {"name": name, "active": active,
            "components": [{"component": "RectTransform", "sizeDelta": [300, 60]}], "children": children}


def level_scene(row):
    n, kind, goal = row[0], row[1], row[2]
    # Start points on a ring, different per level; zombie points further out.
    starts = []
    for i in range(3 if n % 2 else 2):
        a = (i * 2.1 + n * 0.7)
        starts.append({"name": "P%d" % i, "position": [round(4 * math.cos(a), 2), 0.0, round(4 * math.sin(a), 2)]})
    zpoints = []
    for i in range(4 + n % 3):
        a = i * (2 * math.pi / (4 + n % 3)) + n * 0.3
        r = 18 + (n % 4) * 2
        zpoints.append({"name": "Z%d" % i, "position": [round(r * math.cos(a), 2), 0.0, round(r * math.sin(a), 2)]})

    controller = {"component": "LevelController", "zombiePatrolPointParent": "/ZombiePoints",
                  "playerPatrolPointParent": "/PlayerPoints"}
    objects = [
        {"name": "LevelController", "components": [controller]},
        {"name": "PlayerPoints", "children": starts},
        {"name": "ZombiePoints", "children": zpoints},
        {"name": "Player", "template": "MyPrefab/Player", "position": [0, 1, 0]},
        {"name": "GameplayHUD", "template": "MyPrefab/GameplayHUD"},
    ]
    if kind == "UnlockGroupOfMan":
        groups = [{"name": "Group%d" % (i + 1), "template": "Props/Cage",
                   "position": [10 * (i + 1) * (-1) ** i, 0, 6 + 5 * i]} for i in range(goal)]
        objects.append({"name": "Cages", "children": groups})
        controller["groupsOfMans"] = ["/Cages/Group%d" % (i + 1) for i in range(goal)]
        controller["myManPartol"] = "/ManSafeSpot"
        objects.append({"name": "ManSafeSpot", "position": [0, 0, -8]})

    target = {"component": "TargetPanel", "AiPanel": "AiPanel", "OtherPanel": "OtherPanel",
              "saveProtectionPanel": "SaveProtectionPanel", "movingManPanel": "MovingManPanel",
              "txtAIAchieved": "AiPanel/Achieved", "txtAICount": "AiPanel/Count",
              "txtOtherAchieved": "OtherPanel/Achieved", "txtOtherCount": "OtherPanel/Count",
              "txtSaveProtectionTimer": "SaveProtectionPanel/Timer",
              "txtMovingManAchieved": "MovingManPanel/Achieved", "txtMovingManCount": "MovingManPanel/Count"}
    goal_panel = {"name": "TargetPanel", "position": [0, 300, 0],
                  "components": [{"component": "RectTransform", "sizeDelta": [320, 80]}, target],
                  "children": [
                      panel("AiPanel", goal_texts("ZOMBIES")),
                      panel("OtherPanel", goal_texts("FREED")),
                      panel("SaveProtectionPanel", [label("HOLD OUT", (-70, 0)), text("Timer", "00:00", (50, 0))]),
                      panel("MovingManPanel", goal_texts("TARGETS")),
                  ]}
    ui_manager = {"component": "LevelSceneUImanager"}
    screen_children = [goal_panel]
    if row[9]:
        screen_children.append(panel("PrePlayPanel", [text("Goal", "Mission %d" % n)], active=False))
        ui_manager["preplayPanel"] = "Screen/PrePlayPanel"
        if n == 4:
            screen_children.append(panel("PrePlayPanelNewZombie", [text("Goal", "A new zombie walks")],
                                         active=False))
            ui_manager["preplayPanel_withNewZombie"] = "Screen/PrePlayPanelNewZombie"
    if n == 1:
        pages = []
        tips = ["Drag the left stick to walk", "Drag the right side to look", "Tap fire to shoot",
                "Aim for the head: ten coins a hit"]
        for i, tip in enumerate(tips):
            pages.append({"name": "Tutorial%d" % (i + 1), "active": False,
                          "components": [{"component": "RectTransform", "sizeDelta": [600, 200]}],
                          "children": [{"name": "Icon", "components": [
                              {"component": "RectTransform", "sizeDelta": [96, 96]},
                              {"component": "Image", "color": [1, 1, 1, 1]}]},
                              text("Tip", tip, (0, -80))]})
            pages[-1]["components"].append({"component": "TutorialPanel", "animObj_1": "Icon",
                                            "animObj_2": "Tip"})
        screen_children.append({"name": "Tutorial", "children": pages})
        ui_manager["tutorialPnel"] = ["Screen/Tutorial/Tutorial%d" % (i + 1) for i in range(4)]
    canvas = {"name": "Canvas", "components": [{"component": "Canvas"}, {"component": "RectTransform"}],
              "children": [{"name": "LevelUI", "components": [{"component": "RectTransform"}, ui_manager],
                            "children": [{"name": "Screen", "components": [{"component": "RectTransform"}],
                                          "children": screen_children}]}]}
    objects.append(canvas)
    if kind == "SaveProtection":
        gem = {"shape": "combined", "parts": [
            part("cone", (0, 0, 0), (1, 1, 1), [0.35, 0.75, 1.0, 1], radius=0.7, height=0.9, segments=6),
            part("cone", (0, 0, 0), (1, 1, 1), [0.25, 0.6, 0.95, 1], rot=(180, 0, 0), radius=0.7, height=1.3,
                 segments=6)]}
        objects.append({"name": "Diamond", "tag": "saveprotection", "position": [0, 1.2, 6],
                        "components": [
                            {"component": "MeshRenderer", "mesh": gem,
                             "material": {"base": "Blue", "emission": [0.1, 0.35, 0.6, 1]}},
                            {"component": "SphereCollider", "radius": 0.8, "material": "Metal"},
                            {"component": "SaveProtection", "diamondObject": "/Diamond",
                                        "txtprotectionLive": "/Canvas/LevelUI/Screen/DiamondLives/Lives",
                                        "progressBar": "/Canvas/LevelUI/Screen/DiamondLives/Bar"}]})
        screen_children.append({"name": "DiamondLives", "position": [0, 240, 0],
                                "components": [{"component": "RectTransform", "sizeDelta": [240, 24]}],
                                "children": [
                                    {"name": "Bar", "components": [
                                        {"component": "RectTransform", "sizeDelta": [240, 24]},
                                        {"component": "Image", "type": "Filled", "fillAmount": 1.0,
                                         "color": [0.3, 0.8, 1.0, 1.0]}]},
                                    text("Lives", "0")]})
    fog, sky, sun, ground = PALETTES[n % len(PALETTES)]
    objects[0:0] = [
        {"name": "Ground", "components": [
            {"component": "MeshRenderer", "mesh": {"shape": "plane", "size": [140, 140], "subdivisions": 8},
             "material": ground},
            {"component": "BoxCollider", "size": [140, 0.2, 140], "center": [0, -0.1, 0], "material": "Dirt"}]},
        {"name": "Sun", "rotation": [40, 30 + 25 * n, 0], "components": [
            {"component": "Light", "type": "Directional", "color": sun, "intensity": 1.05}]},
        {"name": "Props", "children": level_props(n)},
    ]
    settings = {"navmesh": {"agentRadius": 0.4, "agentHeight": 1.8},
                "render": {"fogColor": fog, "skyColor": sky, "sunColor": sun, "fogStart": 25, "fogEnd": 95}}
    return {"name": "Level_%d" % n, "settings": settings, "objects": objects}


def ui_rect(name, anchor, pos, size, components=(), children=(), active=True, pivot=(0.5, 0.5)):
    rt = {"component": "RectTransform", "anchorMin": list(anchor[0]), "anchorMax": list(anchor[1]),
          "pivot": list(pivot), "sizeDelta": list(size)}
    obj = {"name": name, "position": [pos[0], pos[1], 0], "components": [rt] + list(components)}
    if children:
        obj["children"] = list(children)
    if not active:
        obj["active"] = False
    return obj


def round_button(name, anchor, pos, colour, kind="TouchButton", size=(130, 130), active=True, label=None):
    comps = [{"component": "Image", "color": colour}, {"component": kind}]
    children = [ui_rect("Label", ((0, 0), (1, 1)), (0, 0), (0, 0),
                        [{"component": "Text", "text": label or name, "fontSize": 22, "alignment": "MiddleCenter",
                          "raycastTarget": False}])]
    return ui_rect(name, anchor, pos, size, comps, children, active)


def gameplay_hud():
    """The on-screen controls and the gameplay buttons' component (template MyPrefab/GameplayHUD)."""
    bl, br, tr, tl = ((0, 0), (0, 0)), ((1, 0), (1, 0)), ((1, 1), (1, 1)), ((0, 1), (0, 1))
    knob = ui_rect("Knob", ((0.5, 0.5), (0.5, 0.5)), (0, 0), (90, 90),
                   [{"component": "Image", "color": [0.95, 0.9, 0.8, 0.75], "raycastTarget": False}])
    joystick = ui_rect("Joystick", bl, (190, 190), (240, 240),
                       [{"component": "Image", "color": [0.1, 0.1, 0.12, 0.45]},
                        {"component": "TouchJoystick", "knob": "Knob"}], [knob])
    pad = ui_rect("FreeLookTouchpad", ((0.45, 0), (1, 1)), (0, 0), (0, 0),
                  [{"component": "Image", "color": [1, 1, 1, 0]}, {"component": "TouchPad"}])
    warm, cool, grey = [0.85, 0.3, 0.2, 0.8], [0.3, 0.55, 0.8, 0.75], [0.2, 0.2, 0.22, 0.7]
    fire = round_button("Fire", br, (-140, 150), warm, size=(170, 170), label="FIRE")
    reload = round_button("Reload", br, (-310, 120), grey, label="R")
    jump = round_button("Jump", br, (-140, 330), grey, label="JUMP")
    run = round_button("Run", br, (-310, 280), grey, label="RUN")
    zoom = round_button("Zoom", br, (-460, 120), cool, label="AIM")
    pick = round_button("PickUp", ((0.5, 0), (0.5, 0)), (0, 220), cool, size=(200, 80), label="PICK UP",
                        active=False)
    drop = round_button("Drop", br, (-460, 280), grey, label="DROP", active=False)
    change = round_button("ChangeGun", tr, (-110, -90), grey, kind="Button", size=(160, 90), label="GUNS")
    buy = round_button("BuyBullets", tr, (80, -270), warm, kind="Button", size=(150, 80), label="AMMO")
    slider = ui_rect("ZoomSlider", ((1, 0.5), (1, 0.5)), (-36, 40), (30, 260),
                     [{"component": "Image", "color": [0.1, 0.1, 0.1, 0.5]},
                      {"component": "Slider", "minValue": 20, "maxValue": 60, "value": 60, "direction": "BottomToTop",
                       "handleRect": "Handle"}],
                     [ui_rect("Handle", ((0.5, 0), (0.5, 0)), (0, 0), (56, 30),
                              [{"component": "Image", "color": [0.9, 0.9, 0.9, 0.9]}])], active=False)
    mission = ui_rect("MissionNumber", tl, (165, -40), (80, 50),
                      [{"component": "Text", "text": "1", "fontSize": 30, "alignment": "MiddleLeft"}])
    mission_label = ui_rect("MissionLabel", tl, (60, -40), (100, 50),
                            [{"component": "Text", "text": "LEVEL", "fontSize": 20, "alignment": "MiddleRight",
                              "color": [0.85, 0.8, 0.7, 1], "raycastTarget": False}])
    buttons = {"component": "PlayerButtonController", "PickUpButton": "/PickUp", "DropButton": "/Drop",
               "zoomSlider": "/ZoomSlider", "txtmissionNumber": "/MissionNumber",
               "changeGunButton": "/ChangeGun", "buyBulletsButton": "/BuyBullets",
               "wepoanControlllerObject": ["/Fire", "/Reload", "/Zoom", "/Jump", "/Run", "/Joystick"],
               "joystick": "/Joystick", "fireButton": "/Fire", "jumpButton": "/Jump", "reloadButton": "/Reload",
               "runButton": "/Run", "zoomButton": "/Zoom", "pickUpControl": "/PickUp", "dropControl": "/Drop",
               "buyBulletsUiButton": "/BuyBullets", "changeGunUiButton": "/ChangeGun"}
    return {"name": "GameplayHUD",
            "components": [{"component": "Canvas", "sortOrder": 1}, {"component": "RectTransform"}, buttons],
            "children": [pad, joystick, fire, reload, jump, run, zoom, pick, drop, change, buy, slider, mission_label,
                         mission]}


def player():
    """The player: controller, inventory and the guns under its camera (template MyPrefab/Player)."""
    guns = []
    for i, g in enumerate(GUNS):
        name, rng, ray, dmg, mag, spare, magmax, sparemax = g[:8]
        comps = [{"component": "WeaponReloadSystem", "bulletCount": mag, "maxBulletCount": magmax,
                  "clipCount": spare, "maxClipCount": sparemax},
                 {"component": "Crosshair", "minZoom": 8 if "Sniper" in name else 35, "maxZoom": 60}]
        gun = {"name": name, "tag": "Weapon", "active": False, "components": comps}
        if "Sniper" in name:
            comps[1]["scopeCamera"] = "Scope"
            gun["children"] = [{"name": "Scope", "components": [
                {"component": "Camera", "fieldOfView": 60, "depth": 1, "enabled": False}]}]
        guns.append(gun)
    return {"name": "Player", "tag": "Player",
            "components": [{"component": "FPController"}, {"component": "FPInventory", "_FPSCamera": "/FPCamera"}],
            "children": [{"name": "FPCamera", "position": [0, 0.7, 0],
                          "components": [{"component": "Camera", "fieldOfView": 60, "nearClip": 0.05,
                                          "farClip": 150}], "children": guns}]}


def prop(name, mesh, material, collider_size=None, center=(0, 0, 0), phys="Wood", children=()):
    comps = [{"component": "MeshRenderer", "mesh": mesh, "material": material}]
    if collider_size:
        comps.append({"component": "BoxCollider", "size": list(collider_size), "center": list(center),
                      "material": phys})
    obj = {"name": name, "components": comps}
    if children:
        obj["children"] = list(children)
    return obj


def part(shape, pos, scale=(1, 1, 1), colour=None, rot=(0, 0, 0), **extra):
    d = {"shape": shape, "position": list(pos), "scale": list(scale), "rotation": list(rot)}
    if colour:
        d["color"] = colour
    d.update(extra)
    return d


PROPS = {
    "Props/Crate": prop("Crate", {"shape": "box", "size": [1.2, 1.2, 1.2]}, "Crate", (1.2, 1.2, 1.2), (0, 0, 0)),
    "Props/Wall": prop("Wall", {"shape": "box", "size": [6, 3, 0.4]}, "Concrete", (6, 3, 0.4), phys="Concrete"),
    "Props/BrickWall": prop("BrickWall", {"shape": "box", "size": [5, 2.4, 0.5]}, "Brick", (5, 2.4, 0.5),
                            phys="Concrete"),
    "Props/Fence": prop("Fence", {"shape": "combined", "parts": [
        part("box", (-1.4, 0, 0), (0.12, 1.4, 0.12)), part("box", (1.4, 0, 0), (0.12, 1.4, 0.12)),
        part("box", (0, 0.3, 0), (2.9, 0.1, 0.06)), part("box", (0, -0.2, 0), (2.9, 0.1, 0.06))]},
        "Wood", (3, 1.4, 0.2)),
    "Props/Tree": prop("Tree", {"shape": "combined", "parts": [
        part("cylinder", (0, 1.2, 0), (1, 1, 1), [0.33, 0.24, 0.16, 1], radius=0.22, height=2.4),
        part("cone", (0, 1.9, 0), (1, 1, 1), [0.20, 0.34, 0.18, 1], radius=1.5, height=3.2),
        part("cone", (0, 3.3, 0), (1, 1, 1), [0.24, 0.40, 0.20, 1], radius=1.1, height=2.2)]},
        "Leaves", (0.6, 4, 0.6), (0, 2, 0)),
    "Props/Car": prop("Car", {"shape": "combined", "parts": [
        part("box", (0, 0.55, 0), (4.2, 0.7, 1.8), [0.55, 0.14, 0.12, 1]),
        part("box", (-0.3, 1.2, 0), (2.2, 0.6, 1.6), [0.45, 0.12, 0.11, 1]),
        part("cylinder", (1.35, 0.35, 0.9), (1, 1, 1), [0.08, 0.08, 0.08, 1], rot=(90, 0, 0), radius=0.35,
             height=0.25),
        part("cylinder", (-1.35, 0.35, 0.9), (1, 1, 1), [0.08, 0.08, 0.08, 1], rot=(90, 0, 0), radius=0.35,
             height=0.25),
        part("cylinder", (1.35, 0.35, -0.9), (1, 1, 1), [0.08, 0.08, 0.08, 1], rot=(90, 0, 0), radius=0.35,
             height=0.25),
        part("cylinder", (-1.35, 0.35, -0.9), (1, 1, 1), [0.08, 0.08, 0.08, 1], rot=(90, 0, 0), radius=0.35,
             height=0.25)]},
        "CarPaint", (4.2, 1.5, 1.8), (0, 0.75, 0), phys="Metal"),
    "Props/LampPost": prop("LampPost", {"shape": "combined", "parts": [
        part("cylinder", (0, 2, 0), (1, 1, 1), [0.14, 0.14, 0.16, 1], radius=0.09, height=4),
        part("box", (0.4, 4, 0), (0.9, 0.1, 0.2), [0.14, 0.14, 0.16, 1]),
        part("sphere", (0.8, 3.85, 0), (1, 1, 1), [1.0, 0.85, 0.55, 1], radius=0.18)]},
        "GunMetal", (0.3, 4, 0.3), (0, 2, 0), phys="Metal"),
    "Props/RuinedHouse": {"name": "RuinedHouse", "children": [
        dict(prop("Back", {"shape": "box", "size": [8, 3.5, 0.4]}, "Plaster", (8, 3.5, 0.4), phys="Concrete"),
             position=[0, 1.75, -3]),
        dict(prop("Left", {"shape": "box", "size": [0.4, 3.0, 6]}, "Plaster", (0.4, 3.0, 6), phys="Concrete"),
             position=[-4, 1.5, 0]),
        dict(prop("RightStub", {"shape": "box", "size": [0.4, 1.6, 3]}, "Brick", (0.4, 1.6, 3), phys="Concrete"),
             position=[4, 0.8, -1.5]),
        dict(prop("FrontLeft", {"shape": "box", "size": [3, 2.2, 0.4]}, "Plaster", (3, 2.2, 0.4),
                  phys="Concrete"), position=[-2.5, 1.1, 3]),
        dict(prop("Beam", {"shape": "box", "size": [8.4, 0.3, 0.3]}, "Wood", None), position=[0, 3.4, 0],
             rotation=[0, 0, 8]),
    ]},
    "Props/Cage": {"name": "Cage", "children": [
        dict(prop("Fence%d" % i, {"shape": "combined", "parts": [
            part("box", (x, 0, 0), (0.08, 2.2, 0.08)) for x in (-1.5, -0.75, 0, 0.75, 1.5)] + [
            part("box", (0, 1.0, 0), (3.1, 0.08, 0.08)), part("box", (0, -1.0, 0), (3.1, 0.08, 0.08))]},
            "Rust", (3.1, 2.2, 0.2), phys="Metal"), position=pos, rotation=[0, rot, 0])
        for i, (pos, rot) in enumerate([([0, 1.1, -1.5], 0), ([0, 1.1, 1.5], 0), ([-1.5, 1.1, 0], 90),
                                        ([1.5, 1.1, 0], 90)])]},
}

PALETTES = [
    # fog, sky, sun colour, ground material
    ([0.60, 0.50, 0.52, 1], [0.17, 0.19, 0.36, 1], [1.0, 0.74, 0.52, 1], "Ground"),
    ([0.55, 0.45, 0.40, 1], [0.20, 0.16, 0.30, 1], [1.0, 0.62, 0.40, 1], "Dirt"),
    ([0.46, 0.50, 0.58, 1], [0.12, 0.16, 0.32, 1], [0.85, 0.80, 0.75, 1], "Grass"),
    ([0.58, 0.42, 0.38, 1], [0.25, 0.14, 0.24, 1], [1.0, 0.50, 0.32, 1], "Asphalt"),
]


def level_props(n):
    """A distinct layout per level from a seeded generator: houses, walls, cars, trees, crates, lamps."""
    rnd = random.Random(1000 + n)
    objs = []
    kinds = ["Props/Crate", "Props/Crate", "Props/Tree", "Props/Tree", "Props/Car", "Props/LampPost",
             "Props/Wall", "Props/BrickWall", "Props/Fence", "Props/RuinedHouse"]
    count = 18 + n
    placed = []
    tries = 0
    while len(objs) < count and tries < 800:
        tries += 1
        kind = rnd.choice(kinds)
        r = rnd.uniform(7, 42)
        a = rnd.uniform(0, 2 * math.pi)
        x, z = round(r * math.cos(a), 2), round(r * math.sin(a), 2)
        clear = 6 if kind == "Props/RuinedHouse" else 2.5
        if any((x - px) ** 2 + (z - pz) ** 2 < (clear + pc) ** 2 for px, pz, pc in placed):
            continue
        placed.append((x, z, clear))
        y = {"Props/Crate": 0.6, "Props/Wall": 1.5, "Props/BrickWall": 1.2, "Props/Fence": 0.7}.get(kind, 0)
        objs.append({"name": "%s_%d" % (kind.split("/")[1], len(objs)), "template": kind,
                     "position": [x, y, z], "rotation": [0, round(rnd.uniform(0, 360), 1), 0]})
    return objs


def level_map():
    return {"name": "LevelMap", "objects": [
        {"name": "GameController", "components": [{"component": "AudioSource", "playOnAwake": False}, {
            "component": "GameController", "s_clip_buttonTap": "button_tap",
            "levelsData": [level_record(r) for r in LEVELS],
            "gunInfo": [gun_record(g) for g in GUNS]}]},
        {"name": "DialogManager", "components": [{"component": "DialogManager"}]},
        {"name": "AnalyticsManager", "components": [{"component": "AnalyticsManager"}]},
        {"name": "AdsController", "components": [{"component": "AdsController"}]},
        {"name": "MusicManager", "components": [
            {"component": "AudioSource", "clip": "music_loop", "loop": True, "playOnAwake": False, "volume": 0},
            {"component": "MusicManager", "audiosource": "."}]},
        {"name": "MapCamera", "position": [0, 2.2, -14], "rotation": [4, 0, 0],
         "components": [{"component": "Camera", "fieldOfView": 55}]},
        {"name": "Ground", "components": [
            {"component": "MeshRenderer", "mesh": {"shape": "plane", "size": [140, 140]}, "material": "Ground"}]},
        {"name": "Scenery", "children": [
            {"name": "Tree%d" % i, "template": "Props/Tree", "position": [x, 0, z]}
            for i, (x, z) in enumerate([(-9, 4), (-6, 12), (7, 6), (11, 15), (-14, 20), (3, 24), (16, 30)])] + [
            {"name": "House", "template": "Props/RuinedHouse", "position": [-2, 0, 18], "rotation": [0, 15, 0]},
            {"name": "Car", "template": "Props/Car", "position": [5, 0, 2], "rotation": [0, -30, 0]},
            {"name": "Lamp", "template": "Props/LampPost", "position": [-4, 0, 1]}]},
        {"name": "MapCanvas", "components": [{"component": "Canvas"}, {"component": "RectTransform"}],
         "children": [
             ui_rect("Title", ((0.5, 1), (0.5, 1)), (0, -70), (800, 80),
                     [{"component": "Text", "text": "<b>BRIMHOLLOW</b>", "fontSize": 54, "alignment": "MiddleCenter",
                       "color": [0.95, 0.85, 0.7, 1]}]),
             ui_rect("Levels", ((0.5, 0.5), (0.5, 0.5)), (0, -40), (1200, 500),
                     [{"component": "LevelListScreen"}])]},
    ]}


def write(name, doc, folder=SCENES):
    path = os.path.join(folder, name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    for path, doc in PROPS.items():
        write(path, doc, RESOURCES)
    write("MyPrefab/GameplayHUD", gameplay_hud(), RESOURCES)
    write("MyPrefab/Player", player(), RESOURCES)
    write("LevelMap", level_map())
    for row in LEVELS:
        write("Level_%d" % row[0], level_scene(row))
