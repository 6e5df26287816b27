"""The player's rig and guns: five primitive-built guns under "FPCamera" drawn by
their own gun camera, their shared Weapon and RayBullet assets, the hit effects by
surface, the player's damage splash, and the crosshair and scope parts of the
gameplay canvas."""

import copy
import math

from content import animation
from content.animation import Clip, cycle, hold, wave
from content.common import ui_rect, write_file, write_resource
from content.records import GUNS

WEAPON_LAYER = 10  # drawn only by the gun camera, so guns never sink into walls
PLAYER_LAYER = 9   # the player's capsule: the guns' rays never hit it

METAL = [0.34, 0.35, 0.37, 1]
DARK = [0.2, 0.2, 0.22, 1]
STEEL = [0.58, 0.6, 0.62, 1]
WOOD = [0.45, 0.27, 0.13, 1]
OLIVE = [0.36, 0.4, 0.26, 1]
TAN = [0.55, 0.47, 0.33, 1]
GLASS = [0.25, 0.55, 0.75, 1]


def _p(shape, pos, scale=(1, 1, 1), colour=METAL, rot=(0, 0, 0), **extra):
    d = {"shape": shape, "position": list(pos), "scale": list(scale), "rotation": list(rot), "color": colour}
    d.update(extra)
    return d


def _tube(pos, radius, length, colour=METAL):
    """A cylinder lying along the gun's forward axis, centred at pos."""
    return _p("cylinder", pos, colour=colour, rot=(90, 0, 0), radius=radius, height=length, segments=14)


# Per gun: model parts, muzzle point (model space), where the gun sits under the
# camera, how it moves and fires. Columns of the records (range, damage, counts)
# stay with the level map's gun table.
GUN_MODELS = {
    "Pistol": {
        "parts": [
            _p("box", (0, 0.028, 0.05), (0.034, 0.036, 0.2), DARK),
            _p("box", (0, 0.0, 0.045), (0.03, 0.026, 0.17), METAL),
            _p("box", (0, -0.062, -0.03), (0.032, 0.11, 0.048), OLIVE, rot=(-14, 0, 0)),
            _p("box", (0, -0.026, 0.03), (0.01, 0.03, 0.05), DARK),
            _tube((0, 0.028, 0.155), 0.009, 0.02, STEEL),
            _p("box", (0, 0.05, 0.14), (0.006, 0.01, 0.01), STEEL),
            _p("box", (0, 0.05, -0.04), (0.02, 0.01, 0.01), STEEL),
        ],
        "mag_at": (0, -0.1, -0.04), "mag": [_p("box", (0, 0, 0), (0.026, 0.03, 0.036), DARK, rot=(-14, 0, 0))],
        "bolt_at": (0, 0.047, -0.035), "bolt": [_p("box", (0, 0, 0), (0.03, 0.006, 0.03), STEEL)],
        "muzzle": (0, 0.028, 0.17), "at": (0.125, -0.09, 0.42), "aim": (-0.125, 0.058, -0.04),
        "delay": 0.28, "spread": 0.8, "pellets": 1, "variance": 0, "reload": 1.3, "empty": 1.7,
        "put": 0.3, "take": 0.35, "sound": "pistol_shot", "flash": 0.09, "recoil": (0.04, 6),
        "cross": 16, "heavy": False,
    },
    "Assault Rifle": {
        "parts": [
            _p("box", (0, 0.0, 0.05), (0.05, 0.07, 0.34), METAL),
            _p("box", (0, 0.005, 0.3), (0.056, 0.058, 0.2), OLIVE),
            _tube((0, 0.01, 0.47), 0.011, 0.16, DARK),
            _p("box", (0, 0.01, 0.56), (0.03, 0.03, 0.04), DARK),
            _p("box", (0, -0.065, -0.04), (0.034, 0.09, 0.042), OLIVE, rot=(-16, 0, 0)),
            _p("box", (0, -0.01, -0.23), (0.04, 0.075, 0.22), OLIVE),
            _p("box", (0, -0.035, -0.35), (0.045, 0.11, 0.03), DARK),
            _p("box", (0, 0.05, 0.03), (0.022, 0.03, 0.16), DARK),
            _p("box", (0, 0.052, 0.37), (0.008, 0.04, 0.01), DARK),
        ],
        "mag_at": (0, -0.09, 0.12), "mag": [_p("box", (0, 0, 0), (0.034, 0.14, 0.06), DARK, rot=(12, 0, 0))],
        "bolt_at": (0.032, 0.022, 0.08), "bolt": [_p("box", (0, 0, 0), (0.014, 0.014, 0.03), STEEL)],
        "muzzle": (0, 0.01, 0.58), "at": (0.135, -0.135, 0.44), "aim": (-0.15, 0.095, -0.06),
        "delay": 0.1, "spread": 1.2, "pellets": 1, "variance": 0, "reload": 1.8, "empty": 2.3,
        "put": 0.35, "take": 0.4, "sound": "rifle_shot", "flash": 0.12, "recoil": (0.035, 3.5),
        "cross": 20, "heavy": False,
    },
    "Shotgun": {
        "parts": [
            _tube((0, 0.02, 0.28), 0.016, 0.56, DARK),
            _tube((0, -0.015, 0.23), 0.013, 0.42, METAL),
            _p("box", (0, 0.005, -0.04), (0.052, 0.065, 0.17), METAL),
            _p("box", (0, -0.06, -0.06), (0.034, 0.08, 0.04), WOOD, rot=(-20, 0, 0)),
            _p("box", (0, -0.035, -0.25), (0.045, 0.08, 0.26), WOOD, rot=(7, 0, 0)),
            _p("sphere", (0, 0.04, 0.54), (1, 1, 1), STEEL, radius=0.007),
        ],
        "mag_at": (0, -0.005, -0.06), "mag": [_tube((0, 0, 0), 0.011, 0.06, [0.65, 0.12, 0.1, 1])],
        "bolt_at": (0, -0.018, 0.3), "bolt": [_p("box", (0, 0, 0), (0.05, 0.045, 0.15), WOOD)],
        "muzzle": (0, 0.02, 0.57), "at": (0.135, -0.144, 0.42), "aim": (-0.15, 0.085, -0.05),
        "delay": 0.85, "spread": 1.0, "pellets": 8, "variance": 4.5, "reload": 2.2, "empty": 2.6,
        "put": 0.4, "take": 0.45, "sound": "shotgun_shot", "flash": 0.16, "recoil": (0.07, 9),
        "cross": 34, "heavy": False,
    },
    "Sniper Rifle": {
        "parts": [
            _tube((0, 0.012, 0.45), 0.011, 0.55, DARK),
            _p("box", (0, 0.0, 0.04), (0.05, 0.06, 0.36), TAN),
            _tube((0, 0.075, 0.03), 0.024, 0.3, DARK),
            _tube((0, 0.075, 0.19), 0.032, 0.05, DARK),
            _tube((0, 0.075, -0.12), 0.028, 0.04, DARK),
            _p("sphere", (0, 0.075, 0.216), (1, 1, 0.25), GLASS, radius=0.027),
            _p("box", (0, 0.045, 0.03), (0.02, 0.03, 0.05), METAL),
            _p("box", (0, -0.06, -0.07), (0.034, 0.09, 0.045), TAN, rot=(-18, 0, 0)),
            _p("box", (0, -0.02, -0.3), (0.05, 0.09, 0.28), TAN),
            _p("box", (0, -0.045, -0.45), (0.052, 0.12, 0.03), DARK),
        ],
        "mag_at": (0, -0.05, 0.08), "mag": [_p("box", (0, 0, 0), (0.03, 0.07, 0.05), METAL)],
        "bolt_at": (0.04, 0.03, -0.03), "bolt": [_p("box", (-0.012, 0, 0), (0.03, 0.008, 0.008), STEEL),
                                                _p("sphere", (0.006, 0, 0), (1, 1, 1), STEEL, radius=0.01)],
        "muzzle": (0, 0.012, 0.73), "at": (0.135, -0.144, 0.46), "aim": (-0.15, 0.06, -0.08),
        "delay": 1.2, "spread": 0.1, "pellets": 1, "variance": 0, "reload": 2.4, "empty": 2.9,
        "put": 0.45, "take": 0.5, "sound": "sniper_shot", "flash": 0.13, "recoil": (0.08, 10),
        "cross": 24, "heavy": False, "scope": True,
    },
    "Heavy Machine Gun": {
        "parts": [
            _p("box", (0, 0.0, 0.02), (0.08, 0.1, 0.4), DARK),
            _tube((0, 0.015, 0.42), 0.03, 0.34, METAL),
            _tube((0, 0.015, 0.66), 0.014, 0.16, DARK),
            _p("box", (0, 0.075, 0.05), (0.02, 0.05, 0.16), DARK),
            _p("box", (0, -0.075, -0.05), (0.04, 0.1, 0.05), DARK, rot=(-15, 0, 0)),
            _p("box", (0, -0.02, -0.28), (0.06, 0.09, 0.2), DARK),
            _p("box", (0, -0.06, 0.3), (0.05, 0.035, 0.12), OLIVE),
        ],
        "mag_at": (0.075, -0.02, 0.06), "mag": [_p("box", (0, 0, 0), (0.07, 0.1, 0.12), OLIVE)],
        "bolt_at": (-0.045, 0.02, 0.1), "bolt": [_p("box", (0, 0, 0), (0.014, 0.018, 0.035), STEEL)],
        "muzzle": (0, 0.015, 0.75), "at": (0.153, -0.162, 0.44), "aim": (-0.17, 0.11, -0.05),
        "delay": 0.075, "spread": 2.0, "pellets": 1, "variance": 0, "reload": 3.0, "empty": 3.4,
        "put": 0.5, "take": 0.55, "sound": "machinegun_shot", "flash": 0.15, "recoil": (0.03, 2.5),
        "cross": 26, "heavy": True,
    },
    # A shoulder-fired tube: the rocket's warhead stands out of its front (the
    # "Magazine" the reload lowers and brings back loaded), grips and trigger
    # under it, the sight on its left. It launches Weapons/Rocket.
    "Rocket Launcher": {
        "parts": [
            _tube((0, 0, 0.1), 0.05, 0.9, OLIVE),
            _tube((0, 0, 0.53), 0.056, 0.05, DARK),
            _tube((0, 0, -0.1), 0.054, 0.05, DARK),
            _p("cone", (0, 0, -0.47), colour=DARK, rot=(90, 0, 0), radius=0.075, height=0.13, segments=14),
            _tube((0, 0, -0.33), 0.056, 0.04, DARK),
            _p("box", (0, -0.09, 0.02), (0.03, 0.1, 0.045), DARK, rot=(-12, 0, 0)),
            _p("box", (0, -0.085, 0.25), (0.028, 0.09, 0.04), DARK, rot=(-6, 0, 0)),
            _p("box", (0, -0.06, 0.09), (0.012, 0.03, 0.07), DARK),
            _p("box", (-0.068, 0.035, 0.2), (0.035, 0.05, 0.1), DARK),
            _p("sphere", (-0.068, 0.035, 0.251), (1, 1, 0.25), GLASS, radius=0.018),
            _p("box", (0, 0.058, 0.38), (0.01, 0.02, 0.01), DARK),
            _p("box", (0.052, 0, -0.05), (0.01, 0.03, 0.3), TAN),
        ],
        "mag_at": (0, 0, 0.62), "mag": [
            _tube((0, 0, -0.02), 0.036, 0.07, [0.5, 0.5, 0.48, 1]),
            _tube((0, 0, 0.05), 0.078, 0.08, [0.3, 0.34, 0.2, 1]),
            _p("cone", (0, 0, 0.09), colour=[0.3, 0.34, 0.2, 1], rot=(90, 0, 0), radius=0.078, height=0.16,
               segments=14),
            _tube((0, 0, 0.25), 0.012, 0.04, [0.5, 0.5, 0.48, 1])],
        "bolt_at": (0, 0.06, -0.02), "bolt": [_p("box", (0, 0, 0), (0.02, 0.018, 0.04), STEEL)],
        "muzzle": (0, 0, 0.72), "at": (0.24, -0.19, 0.36), "aim": (-0.172, 0.155, -0.08),
        "delay": 1.0, "spread": 0.3, "pellets": 1, "variance": 0, "reload": 2.6, "empty": 2.6,
        "put": 0.5, "take": 0.6, "sound": "shotgun_shot", "flash": 0.35, "recoil": (0.09, 7),
        "cross": 30, "heavy": True, "projectile": "Weapons/Rocket",
    },
}

GUN_ORDER = ["Pistol", "Assault Rifle", "Shotgun", "Sniper Rifle", "Heavy Machine Gun", "Rocket Launcher"]

# Hit effects by surface: sparks on metal, dust on stone, wood and ground. A hit on
# flesh is only its wet thud: a mark would float off a falling body or a shrinking
# corpse, and the crosshair's hit marker tells the player it landed.
HIT_EFFECTS = [
    {"name": "Flesh", "physicMaterial": "Flesh", "HitDecal": [], "HitSound": ["hit_flesh"]},
    {"name": "Metal", "physicMaterial": "Metal", "HitDecal": ["Decals/Sparks"], "HitSound": ["hit_metal"]},
    {"name": "Concrete", "physicMaterial": "Concrete", "HitDecal": ["Decals/Dust"], "HitSound": ["hit_wood"]},
    {"name": "Wood", "physicMaterial": "Wood", "HitDecal": ["Decals/Splinters"], "HitSound": ["hit_wood"]},
    {"name": "Dirt", "physicMaterial": "Dirt", "HitDecal": ["Decals/Dust"], "HitSound": ["hit_wood"]},
    {"name": "Grass", "physicMaterial": "Grass", "HitDecal": ["Decals/Dust"], "HitSound": ["hit_wood"]},
    {"name": "Sand", "physicMaterial": "Sand", "HitDecal": ["Decals/Dust"], "HitSound": ["hit_wood"]},
    {"name": "Default", "physicMaterial": "Default", "HitDecal": ["Decals/Dust"], "HitSound": ["hit_wood"]},
]


def asset_name(gun):
    return "Weapons/" + gun


def ray_name(gun):
    return "Weapons/" + gun + " Rays"


def weapon_assets(guns):
    """Shared assets: one Weapon and one RayBullet per gun (resource path -> document)."""
    out = {}
    for i, g in enumerate(guns):
        name = g.name
        m = GUN_MODELS[name]
        out[asset_name(name)] = {
            "id": "9b1f%04x-5c2e-4a7d-8e31-b7a0c6d4%04x" % (i, i), "displayName": name,
            "description": "", "group": "Group%d" % i, "space": 1, "image": "Sprites/Guns/%s.png" % clip_key(name),
            "imageName": clip_key(name), "drop": ""}
        if m.get("projectile"):
            continue  # its projectile template carries its hit effects
        out[ray_name(name)] = {
            "model": name, "caliber": "", "type": "Ray", "damage": 0, "variance": m["variance"],
            "numberbullet": m["pellets"], "bulletHitEffects": HIT_EFFECTS}
        out[ray_name(name)]["damage"] = g.damage
    return out


def _particles(**kw):
    d = {"component": "ParticleSystem", "playOnAwake": True, "loop": False, "duration": 0.1,
         "space": "World", "emissive": True}
    d.update(kw)
    return d


def decal_templates():
    def decal(name, mark, particles, life=8.0):
        children = [{"name": "Mark", "components": [mark]}] if mark else []
        children += [{"name": "Burst%d" % i, "components": [p]} for i, p in enumerate(particles)]
        return {"name": name, "components": [{"component": "DecalInstance"},
                                             {"component": "DecalDestroyer", "lifeTime": life}],
                "children": children}

    def mark(shape, colour, size):
        return {"component": "DecalRenderer", "shape": shape, "color": colour, "size": size,
                "lifetime": 7.5, "fadeTime": 1.5}

    sparks = decal("Sparks", mark("BulletHole", [0.05, 0.05, 0.06, 0.95], 0.09), [
        _particles(bursts=[{"time": 0, "count": 26}], startLifetime=[0.15, 0.4], startSpeed=[3, 7],
                   startSize=[0.03, 0.055], startColor=[1, 0.85, 0.4, 1], startColor2=[1, 0.55, 0.15, 1],
                   randomColor=True, gravity=0.8, shape="Cone", shapeAngle=50, texture="Spark", blend="Additive",
                   stretch=0.06),
        _particles(bursts=[{"time": 0, "count": 1}], startLifetime=[0.07, 0.09], startSpeed=[0, 0],
                   startSize=[0.45, 0.6], startColor=[1, 0.8, 0.45, 1], texture="Flash", blend="Additive",
                   shape="Point")])
    dust = decal("Dust", mark("BulletHole", [0.08, 0.07, 0.06, 0.9], 0.11), [
        _particles(bursts=[{"time": 0, "count": 10}], startLifetime=[0.5, 1.0], startSpeed=[0.4, 1.4],
                   startSize=[0.12, 0.3], startColor=[0.55, 0.5, 0.42, 0.8], texture="Smoke", emissive=False,
                   shape="Cone", shapeAngle=30, drag=2.0, colorOverLife=[[1, 1, 1, 1], [1, 1, 1, 0]],
                   sizeOverLife=[0.6, 1.6]),
        _particles(bursts=[{"time": 0, "count": 8}], startLifetime=[0.3, 0.6], startSpeed=[1.5, 3.5],
                   startSize=[0.02, 0.035], startColor=[0.4, 0.36, 0.3, 1], gravity=1.0, texture="Hard",
                   emissive=False, shape="Cone", shapeAngle=40)])
    splinters = decal("Splinters", mark("BulletHole", [0.12, 0.08, 0.05, 0.9], 0.1), [
        _particles(bursts=[{"time": 0, "count": 12}], startLifetime=[0.3, 0.6], startSpeed=[1.5, 3.5],
                   startSize=[0.02, 0.04], startColor=[0.6, 0.45, 0.28, 1], gravity=1.0, texture="Hard",
                   emissive=False, shape="Cone", shapeAngle=40),
        _particles(bursts=[{"time": 0, "count": 5}], startLifetime=[0.4, 0.8], startSpeed=[0.3, 0.9],
                   startSize=[0.1, 0.2], startColor=[0.6, 0.55, 0.45, 0.6], texture="Smoke", emissive=False,
                   colorOverLife=[[1, 1, 1, 1], [1, 1, 1, 0]])])
    return {"Decals/Sparks": sparks, "Decals/Dust": dust, "Decals/Splinters": splinters}


def damage_effect():
    """The red splash that a zombie's hit leaves on the screen: it fades and removes itself."""
    return {"name": "PlayerDamageEffect", "layer": WEAPON_LAYER, "components": [
        {"component": "DecalInstance"}, {"component": "DecalDestroyer", "lifeTime": 0.9}],
        "children": [{"name": "Splash", "layer": WEAPON_LAYER, "position": [0, 0, 0.3], "components": [
            _particles(bursts=[{"time": 0, "count": 5}], startLifetime=[0.7, 0.85], startSpeed=[0, 0.02],
                       startSize=[0.05, 0.09], startColor=[0.75, 0.02, 0.02, 0.85], texture="Splat",
                       shape="Sphere", shapeRadius=0.02, space="Local", emissive=True,
                       colorOverLife=[[1, 1, 1, 1], [1, 1, 1, 0.6], [1, 1, 1, 0]])]}]}


def _gun(index, g):
    name, rng, ray = g.name, g.physics_range, g.ray_range
    mag, spare, magmax, sparemax = g.magazine, g.spare, g.magazine_max, g.spare_max
    m = GUN_MODELS[name]
    s = m["spread"]
    spread = [
        {"state": ["Idle"], "minX": -s * 0.3, "maxX": s * 0.3, "minY": -s * 0.3, "maxY": s * 0.3},
        {"state": ["Idle", "Fire"], "minX": -s * 0.5, "maxX": s * 0.5, "minY": -s * 0.5, "maxY": s * 0.5},
        {"state": ["Walk", "Fire"], "minX": -s, "maxX": s, "minY": -s, "maxY": s},
        {"state": ["Run", "Fire"], "minX": -s * 2, "maxX": s * 2, "minY": -s * 2, "maxY": s * 2},
        {"state": ["Idle", "Fire", "Sight"], "minX": -s * 0.1, "maxX": s * 0.1, "minY": -s * 0.1, "maxY": s * 0.1},
        {"state": ["Walk", "Fire", "Sight"], "minX": -s * 0.3, "maxX": s * 0.3, "minY": -s * 0.3, "maxY": s * 0.3},
        {"state": ["Idle", "Fire", "InAir"], "minX": -s * 3, "maxX": s * 3, "minY": -s * 3, "maxY": s * 3},
        {"state": ["Walk", "Fire", "InAir"], "minX": -s * 3, "maxX": s * 3, "minY": -s * 3, "maxY": s * 3},
    ]
    c = m["cross"]
    cross = [
        {"playerStates": ["Idle"], "value": c, "sec": 6},
        {"playerStates": ["Walk"], "value": c * 1.6, "sec": 6},
        {"playerStates": ["Run"], "value": c * 2.4, "sec": 6},
        {"playerStates": ["Idle", "Fire"], "value": c * 1.5, "sec": 10},
        {"playerStates": ["Walk", "Fire"], "value": c * 2.0, "sec": 10},
        {"playerStates": ["Run", "Fire"], "value": c * 2.8, "sec": 10},
        {"playerStates": ["Idle", "Sight"], "value": c * 0.6, "sec": 8},
        {"playerStates": ["Idle", "Fire", "Sight"], "value": c * 0.8, "sec": 8},
        {"playerStates": ["Walk", "Sight"], "value": c * 0.9, "sec": 8},
        {"playerStates": ["Idle", "InAir"], "value": c * 2.6, "sec": 6},
        {"playerStates": ["Walk", "InAir"], "value": c * 2.6, "sec": 6},
        {"playerStates": ["Run", "InAir"], "value": c * 3.0, "sec": 6},
    ]
    scoped = m.get("scope", False)
    crosshair = {"component": "Crosshair", "crosshairStates": cross, "minZoom": 8 if scoped else 35,
                 "maxZoom": 60, "hideOnZoom": scoped}
    muzzle = list(m["muzzle"])
    flash = _particles(playOnAwake=False, duration=0.05, bursts=[{"time": 0, "count": 3}],
                       startLifetime=[0.035, 0.05], startSpeed=[0.05, 0.2], startSize=[m["flash"], m["flash"] * 1.5],
                       startColor=[1, 0.85, 0.5, 1], startColor2=[1, 0.6, 0.25, 1], randomColor=True,
                       texture="Flash", blend="Additive", shape="Point", space="Local")
    sparks = _particles(playOnAwake=False, duration=0.05, bursts=[{"time": 0, "count": 5}],
                        startLifetime=[0.04, 0.08], startSpeed=[2, 4], startSize=[0.01, 0.018],
                        startColor=[1, 0.8, 0.4, 1], texture="Spark", blend="Additive", shape="Cone",
                        shapeAngle=12, stretch=0.03, space="Local")
    comps = [
        {"component": "WeaponIdentifier", "weapon": asset_name(name)},
        {"component": "Animator", "controller": controller_path(name)},
        {"component": "AudioSource", "playOnAwake": False},
        {"component": "WeaponReloadSystem", "bulletCount": mag, "maxBulletCount": magmax, "clipCount": spare,
         "maxClipCount": sparemax, "reloadTime": m["reload"], "emptyReloadTime": m["empty"],
         "reloadSound": "reload"},
        {"component": "WeaponAnimationSystem", "takeTime": m["take"], "putAwayTime": m["put"],
         "maxYPosJump": 0.04, "smoothJump": 1.5, "smoothLand": 8},
        {"component": "WeaponAttackSystem", "attackType": "RayCast", "attackPoint": "Muzzle",
         "rayBullet": ray_name(name), "delay": m["delay"], "attackImpulse": rng, "attackRange": ray,
         "attackSound": m["sound"], "emptySound": "empty_click",
         "fireEffects": {"muzzleFlash": "Model/FlashPoint/Flash", "cartridgeEjection": "Model/FlashPoint/Sparks"},
         "spreadSystem": {"bulletSpread": spread, "cameraSpread": []}},
        crosshair,
    ]
    if m.get("projectile"):
        # Launches its projectile template instead of casting rays.
        attack = next(c for c in comps if c["component"] == "WeaponAttackSystem")
        del attack["rayBullet"]
        attack.update({"attackType": "Physics", "bullet": m["projectile"]})
    children = [{"name": "Model", "layer": WEAPON_LAYER, "components": [
        {"component": "MeshRenderer", "mesh": {"shape": "combined", "parts": m["parts"]},
         "material": {"base": "White", "smoothness": 0.6, "specular": 0.6}}],
        "children": [
            {"name": "FlashPoint", "layer": WEAPON_LAYER, "position": muzzle, "children": [
                {"name": "Flash", "layer": WEAPON_LAYER, "components": [flash]},
                {"name": "Sparks", "layer": WEAPON_LAYER, "components": [sparks]}]},
            _moving_part("Magazine", m["mag_at"], m["mag"]),
            _moving_part("Bolt", m["bolt_at"], m["bolt"])]},
        # The rays leave from here: on the gun object, not on the animated model,
        # so a recoil or take-out pose never bends a shot; and on the camera's
        # axis, level with the muzzle, so a shot goes where the crosshair is at
        # any distance (the flash stays at the barrel's end).
        {"name": "Muzzle", "position": [r4(-m["at"][0]), r4(-m["at"][1]), muzzle[2]]}]
    if scoped:
        crosshair["scopeCamera"] = "Scope"
        children.append({"name": "Scope", "position": [0, 0.075, 0.25], "components": [
            {"component": "Camera", "fieldOfView": 60, "depth": -1, "enabled": False, "nearClip": 0.1,
             "farClip": 220, "targetSize": [512, 512], "cullingMask": 0xFFFFFFFF ^ (1 << WEAPON_LAYER)}]})
    return {"name": name, "tag": "Weapon", "layer": WEAPON_LAYER, "active": index == 0,
            "position": list(m["at"]), "components": comps, "children": children}


def r4(x):
    return round(x, 4)


def _moving_part(name, at, parts):
    return {"name": name, "layer": WEAPON_LAYER, "position": list(at), "components": [
        {"component": "MeshRenderer", "mesh": {"shape": "combined", "parts": parts},
         "material": {"base": "White", "smoothness": 0.6, "specular": 0.6}}]}


# ---- the guns' clips and controllers ---------------------------------------------
#
# Every gun plays the shared first-person clips (breathing, walk and run bob,
# reload, take out, put away) through a controller of its own, which adds what
# differs from gun to gun: the kick of a shot (its strength, and as long as the
# gun's cool-down, so a slow gun kicks once a shot), where the sights come to the
# eye, how fast it goes away and comes out, and a reload clip scaled to the
# reload's time through the float "ReloadSpeed" the game sets when one starts.

def clip_key(gun):
    return gun.replace(" ", "")


def controller_path(gun):
    return "Controllers/Gun/" + clip_key(gun)


def _kick(length, back, pitch, aim=(0, 0, 0)):
    """A shot: a sharp kick back and up, the bolt slams back, home before the next shot."""
    M, MAG, BOLT = "Model", "Model/Magazine", "Model/Bolt"
    rest = animation.REST
    ax, ay, az = aim
    c = Clip(length, False)
    t1, t2 = 0.025, min(length, 0.02 + length * 0.55)
    c.pos(M, [(0, (ax, ay, az)), (t1, (ax, ay + back * 0.15, az - back)), (t2, (ax, ay + back * 0.03, az - back * 0.2)),
              (length, (ax, ay, az))])
    c.rot(M, [(0, (0, 0, 0)), (t1, (-pitch, 0, pitch * 0.15)), (t2, (-pitch * 0.25, 0, 0)), (length, (0, 0, 0))])
    bx, by, bz = rest[BOLT]
    c.pos(BOLT, [(0, (bx, by, bz)), (0.02, (bx, by, bz - 0.04)), (min(length, 0.09), (bx, by, bz)),
                 (length, (bx, by, bz))])
    c.pos(MAG, hold(rest[MAG], length))
    return c


def _sight(aim):
    """Aiming: the sights up to the eye on the centre line, with a very small drift."""
    M, MAG, BOLT = "Model", "Model/Magazine", "Model/Bolt"
    ax, ay, az = aim
    L = 3.0
    c = Clip(L, True)
    c.pos(M, cycle(L, 8, lambda p: (ax + 0.0008 * math.cos(2 * math.pi * p), ay + 0.0012 * wave(p),
                                     az)))
    c.rot(M, cycle(L, 8, lambda p: (0.2 * wave(p), 0, 0)))
    c.pos(MAG, hold(animation.REST[MAG], L))
    c.pos(BOLT, hold(animation.REST[BOLT], L))
    return c


def gun_clips(gun):
    """Clips of one gun, by path under content/animation."""
    m = GUN_MODELS[gun]
    back, pitch = m["recoil"]
    length = max(0.1, min(m["delay"], 0.35))
    key = "Clips/Gun/" + clip_key(gun) + "/"
    return {key + "Fire": _kick(length, back, pitch),
            key + "SightFire": _kick(length, back * 0.5, pitch * 0.4, m["aim"]),
            key + "Sight": _sight(m["aim"])}


RELOAD_CLIP_LENGTH = 1.7  # Clips/Gun/Reload


def gun_controller(gun):
    m = GUN_MODELS[gun]
    key = "Clips/Gun/" + clip_key(gun) + "/"
    c = copy.deepcopy(animation.gun_controller())
    c["parameters"].append({"name": "ReloadSpeed", "type": "float", "default": 1})
    for st in c["states"]:
        if st["name"] in ("Fire", "Sight"):
            st["clip"] = key + st["name"]
        elif st["name"] == "Reload":
            st["speedParameter"] = "ReloadSpeed"
        elif st["name"] == "TakeOut":
            st["speed"] = round(0.45 / m["take"], 4)
        elif st["name"] == "PutAway":
            st["speed"] = round(0.35 / m["put"], 4)
    c["states"].append({"name": "SightFire", "clip": key + "SightFire"})
    for t in c["anyState"]:
        if t["to"] == "Fire":
            t["conditions"].append(animation.cond("Sight", "ifNot"))
    # A shot while aiming keeps the sights at the eye.
    c["anyState"].insert(3, {"to": "SightFire", "duration": 0.03, "except": ["PutAway"],
                             "conditions": [animation.cond("Fire", "equals", 1), animation.cond("Sight", "if"),
                                            animation.cond("Reload", "notEqual", 0)]})
    c["transitions"].append({"from": "SightFire", "to": "Idle", "duration": 0.15,
                             "conditions": [animation.cond("Sight", "ifNot"), animation.cond("Fire", "notEqual", 1)]})
    return c


def pickup_look(gun):
    """A level's pickup of a found gun: the gun itself, loaded, larger than in the hand so it reads from afar."""
    from content.props import weapon_case
    m = GUN_MODELS[gun]
    parts = copy.deepcopy(m["parts"])
    for p in copy.deepcopy(m["mag"]):
        p["position"] = [a + b for a, b in zip(p["position"], m["mag_at"])]
        parts.append(p)
    return weapon_case(clip_key(gun) + "Case", parts, 1.6)


def footsteps():
    return [{"name": n, "physicMaterial": n, "FootStepsSound": [clip]} for n, clip in
            [("Dirt", "step_dirt"), ("Grass", "step_grass"), ("Sand", "step_dirt"), ("Concrete", "step_concrete"),
             ("Wood", "step_wood"), ("Metal", "step_metal"), ("Default", "step_concrete")]]


def player(guns):
    """The player template MyPrefab/Player."""
    gun_objects = [_gun(i, g) for i, g in enumerate(guns)]
    groups = [{"name": "Group%d" % i, "inventorySlots": [{"key": 49 + i, "weapon": asset_name(g.name)}]}
              for i, g in enumerate(guns)]
    camera_children = gun_objects + [
        {"name": "bulleteEndsIndicator", "position": [0, 0, 20]},
        {"name": "DAMAGE", "position": [0, 0, 0.3]},
        {"name": "WeaponCamera", "components": [
            {"component": "Camera", "fieldOfView": 60, "nearClip": 0.01, "farClip": 5, "depth": 1,
             "clearFlags": "DepthOnly", "cullingMask": 1 << WEAPON_LAYER}]},
    ]
    controller = {"component": "FPController", "m_WalkSpeed": 4.5, "m_RunSpeed": 8, "m_JumpSpeed": 5.5,
                  "m_StickToGroundForce": 8, "m_GravityMultiplier": 2, "m_StepInterval": 4.5,
                  "m_JumpSound": "step_dirt", "m_LandSound": "land", "m_Camera": "/FPCamera",
                  "m_HeadBob": {"HorizontalBobRange": 0.05, "VerticalBobRange": 0.05},
                  "m_JumpBob": {"BobDuration": 0.15, "BobAmount": 0.08},
                  "m_FPClimb": {"speed": 2.5, "surfaceList": [{"name": "Ladder", "physicMaterial": "Metal",
                                                               "FootStepsSound": ["step_metal"]}]},
                  "surfaceList": footsteps()}
    health = {"component": "PlayerHealth", "startHealth": 100, "maxHealth": 100, "health": 100,
              "useRegeniration": True, "regenerationSettings": {"interval": 1, "value": 5, "time": 3},
              "fallDamages": [{"minHeight": 4, "maxHeight": 7, "damage": 15},
                              {"minHeight": 7, "maxHeight": 12, "damage": 40},
                              {"minHeight": 12, "maxHeight": 1000, "damage": 100}],
              "killCam": {"killCamera": "/KillCamera"}, "damageSound": "player_hurt"}
    return {"name": "Player", "tag": "Player", "layer": PLAYER_LAYER, "components": [
        {"component": "CharacterController", "radius": 0.4, "height": 1.8, "stepOffset": 0.35,
         "slopeLimit": 50},
        {"component": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"component": "AudioSource", "playOnAwake": False},
        controller, health,
        {"component": "FPInventory", "_FPSCamera": "/FPCamera", "inventoryGroups": groups, "dropThrowForce": 3},
        {"component": "FPWeaponZoom", "_FPCamera": "/FPCamera", "_WeaponLayer": "/FPCamera/WeaponCamera",
         "fovValue": 45, "smooth": 12},
    ], "children": [
        {"name": "FPCamera", "position": [0, 0.7, 0], "components": [
            {"component": "Camera", "fieldOfView": 60, "nearClip": 0.05, "farClip": 150,
             "cullingMask": 0xFFFFFFFF ^ (1 << WEAPON_LAYER)},
            {"component": "AudioListener"}], "children": camera_children},
        {"name": "KillCamera", "active": False, "position": [0, 2.2, -2.6], "rotation": [25, 0, 0],
         "components": [{"component": "Camera", "fieldOfView": 60, "nearClip": 0.05, "farClip": 150,
                         "depth": 2}]},
    ]}


def hud_children():
    """The crosshair arms and the scope overlay of the gameplay canvas."""
    centre = ((0.5, 0.5), (0.5, 0.5))
    white = [1, 1, 1, 0.9]

    def arm(name, pos, size):
        return ui_rect(name, centre, pos, size, [{"component": "Image", "color": white, "raycastTarget": False}])

    arms = ui_rect("Crosshair", centre, (0, 0), (10, 10), [], [
        arm("Up", (0, 20), (4, 16)), arm("Down", (0, -20), (4, 16)),
        arm("Left", (-20, 0), (16, 4)), arm("Right", (20, 0), (16, 4)),
        ui_rect("Dot", centre, (0, 0), (4, 4), [{"component": "Image", "color": [1, 1, 1, 0.6],
                                                 "raycastTarget": False}])])
    scope = ui_rect("ScopeOverlay", ((0, 0), (1, 1)), (0, 0), (0, 0), [], [
        ui_rect("Picture", centre, (0, 0), (620, 620), [{"component": "Image", "color": [1, 1, 1, 1],
                                                         "raycastTarget": False}]),
        ui_rect("Mask", centre, (0, 0), (622, 622), [{"component": "Image", "color": [0, 0, 0, 1],
                                                      "raycastTarget": False}]),
        ui_rect("LeftBar", ((0, 0), (0.5, 1)), (-310, 0), (0, 0), [{"component": "Image", "color": [0, 0, 0, 1],
                                                                  "raycastTarget": False}]),
        ui_rect("RightBar", ((0.5, 0), (1, 1)), (310, 0), (0, 0), [{"component": "Image", "color": [0, 0, 0, 1],
                                                                  "raycastTarget": False}]),
        # Above and below the lens too, whatever the screen's shape.
        ui_rect("TopBar", ((0, 0.5), (1, 1)), (0, 310), (0, 0), [{"component": "Image", "color": [0, 0, 0, 1],
                                                                "raycastTarget": False}]),
        ui_rect("BottomBar", ((0, 0), (1, 0.5)), (0, -310), (0, 0), [{"component": "Image", "color": [0, 0, 0, 1],
                                                                   "raycastTarget": False}]),
    ], active=False)
    return [scope, arms]


# ---- generator hooks ----------------------------------------------------------

def extend_player(template):
    """The player module's plain rig becomes the full one: capsule, health, zoom and the five guns."""
    template.clear()
    template.update(player(GUNS))


def extend_hud(template):
    """The scope overlay is drawn first, under everything (the health and ammunition
    stay readable through the scope); the crosshair just above the look pad, below
    the buttons."""
    scope, arms = hud_children()
    template["children"][1:1] = [arms]
    template["children"].insert(0, scope)


def write_all():
    for g in GUNS:
        for path, clip in gun_clips(g.name).items():
            write_file("animation/" + path + ".json", clip.doc)
        write_file("animation/" + controller_path(g.name) + ".json", gun_controller(g.name))
    for path, doc in weapon_assets(GUNS).items():
        write_resource(path, doc)
    for path, doc in decal_templates().items():
        write_resource(path, doc)
    write_resource("Props/RocketLauncherCase", pickup_look("Rocket Launcher"))
    write_resource("PlayerDamageEffect", damage_effect())
