"""The practice range ("--scene Practice"): training dummies inside and beyond
close range, a striking dummy, a ledge with a ladder, metal, stone and wood to
shoot at. Also the dummy template Props/TrainingDummy."""

from content.common import write_resource, write_scene
from content.props import PALETTES

FLESH = "Flesh"
SKIN = [0.78, 0.62, 0.5, 1]
CLOTH = [0.25, 0.32, 0.42, 1]
PANTS = [0.2, 0.2, 0.22, 1]


def _part(name, shape, pos, size, colour, tag=None, collider=None, material=FLESH, rot=(0, 0, 0)):
    if shape == "sphere":
        mesh = {"shape": "sphere", "radius": size}
        col = {"component": "SphereCollider", "radius": size, "material": material}
    else:
        mesh = {"shape": "box", "size": list(size)}
        col = {"component": "BoxCollider", "size": list(size), "material": material}
    obj = {"name": name, "position": list(pos), "rotation": list(rot), "components": [
        {"component": "MeshRenderer", "mesh": mesh, "material": {"base": "Default", "color": colour}}, col]}
    if tag:
        obj["tag"] = tag
    return obj


def dummy_template():
    """A primitive rig that carries every collider name of the guns' body-part rule."""
    parts = [
        _part("swat:Head", "sphere", (0, 1.66, 0), 0.14, SKIN, "head"),
        _part("swat:Spine1", "box", (0, 1.28, 0), (0.42, 0.42, 0.24), CLOTH, "body"),
        _part("swat:Hips", "box", (0, 0.96, 0), (0.38, 0.22, 0.22), PANTS, "body"),
        _part("swat:LeftUpLeg", "box", (-0.11, 0.66, 0), (0.15, 0.38, 0.16), PANTS, "hand-leg"),
        _part("swat:RightUpLeg", "box", (0.11, 0.66, 0), (0.15, 0.38, 0.16), PANTS, "hand-leg"),
        _part("swat:LeftLeg", "box", (-0.11, 0.25, 0), (0.13, 0.42, 0.14), PANTS, "hand-leg"),
        _part("swat:RightLeg", "box", (0.11, 0.25, 0), (0.13, 0.42, 0.14), PANTS, "hand-leg"),
        _part("swat:LeftArm", "box", (-0.29, 1.33, 0), (0.12, 0.3, 0.13), CLOTH, "hand-leg"),
        _part("swat:RightArm", "box", (0.29, 1.33, 0), (0.12, 0.3, 0.13), CLOTH, "hand-leg"),
        _part("swat:LeftForeArm", "box", (-0.29, 1.05, 0.1), (0.1, 0.28, 0.11), SKIN, "hand-leg", rot=(-40, 0, 0)),
        _part("swat:RightForeArm", "box", (0.29, 1.05, 0.1), (0.1, 0.28, 0.11), SKIN, "hand-leg", rot=(-40, 0, 0)),
        _part("Assault Rifle", "box", (0, 1.0, 0.32), (0.09, 0.12, 0.7), [0.1, 0.1, 0.11, 1], material="Metal"),
        {"name": "Stand", "position": [0, 0.02, 0], "components": [
            {"component": "MeshRenderer", "mesh": {"shape": "cylinder", "radius": 0.35, "height": 0.04},
             "material": {"base": "Metal"}}]},
    ]
    return {"name": "TrainingDummy", "components": [
        {"component": "AIHealth", "health": 100, "maxHealth": 100},
        {"component": "TrainingDummy", "reviveAfter": 3}], "children": parts}


def _box(name, pos, size, material, phys, rot=(0, 0, 0), tag=None, trigger=False, render=True):
    comps = []
    if render:
        comps.append({"component": "MeshRenderer", "mesh": {"shape": "box", "size": list(size)}, "material": material})
    col = {"component": "BoxCollider", "size": list(size), "material": phys}
    if trigger:
        col["isTrigger"] = True
    comps.append(col)
    obj = {"name": name, "position": list(pos), "rotation": list(rot), "components": comps}
    if tag:
        obj["tag"] = tag
    return obj


def ladder(pos, height):
    x, y, z = pos
    rungs = [{"shape": "box", "position": [0, -height / 2 + 0.3 + 0.35 * i, 0], "scale": [0.7, 0.05, 0.05],
              "rotation": [0, 0, 0], "color": [0.45, 0.45, 0.48, 1]} for i in range(int((height - 0.3) / 0.35))]
    rails = [{"shape": "box", "position": [sx, 0, 0], "scale": [0.06, height, 0.06], "rotation": [0, 0, 0],
              "color": [0.4, 0.4, 0.43, 1]} for sx in (-0.35, 0.35)]
    return {"name": "Ladder", "tag": "Ladder", "position": [x, y + height / 2, z], "components": [
        {"component": "MeshRenderer", "mesh": {"shape": "combined", "parts": rails + rungs}, "material": "Metal"},
        {"component": "BoxCollider", "size": [0.9, height + 0.6, 0.9], "center": [0, 0.3, -0.2],
         "isTrigger": True, "material": "Metal"}]}


def practice_scene(palette):
    fog, sky, sun, ground = palette
    dummies = [
        ("DummyNear", (0, 0, 8), 0, False),
        ("DummyLeft", (-4, 0, 12), 20, False),
        ("DummyFar", (2, 0, 32), 0, False),
        ("DummyVeryFar", (-8, 0, 56), -10, False),
        ("DummyStriker", (7, 0, -7), -140, True),
    ]
    objs = [
        {"name": "Ground", "components": [
            {"component": "MeshRenderer", "mesh": {"shape": "plane", "size": [160, 160], "subdivisions": 8},
             "material": ground},
            {"component": "BoxCollider", "size": [160, 0.2, 160], "center": [0, -0.1, 0], "material": "Dirt"}]},
        {"name": "Sun", "rotation": [42, 35, 0], "components": [
            {"component": "Light", "type": "Directional", "color": sun, "intensity": 1.1}]},
        {"name": "Range", "components": [{"component": "PracticeRange"}]},
        {"name": "Player", "template": "MyPrefab/Player", "position": [0, 1, 0]},
        {"name": "GameplayHUD", "template": "MyPrefab/GameplayHUD"},
        {"name": "Targets", "children": [
            {"name": n, "template": "Props/TrainingDummy", "position": list(p), "rotation": [0, 180 + r, 0],
             "set": [{"component": "TrainingDummy", "strikes": s}]} for n, p, r, s in dummies]},
        {"name": "Course", "children": [
            _box("Ledge", (-9, 2.5, 6), (4, 5, 4), "Concrete", "Concrete"),
            ladder((-9, 0, 3.75), 5.2),
            _box("SteelPlate", (6, 1.2, 14), (2.4, 2.4, 0.15), "Metal", "Metal"),
            _box("StoneWall", (-7, 1.5, 20), (6, 3, 0.5), "Concrete", "Concrete"),
            {"name": "Crate", "template": "Props/Crate", "position": [4, 0.6, 6]},
            {"name": "Car", "template": "Props/Car", "position": [9, 0, 24], "rotation": [0, 70, 0]},
            {"name": "Tree", "template": "Props/Tree", "position": [-12, 0, 30]},
            {"name": "Lamp", "template": "Props/LampPost", "position": [3, 0, 18]},
        ]},
    ]
    settings = {"navmesh": {"agentRadius": 0.4, "agentHeight": 1.8},
                "render": {"fogColor": fog, "skyColor": sky, "sunColor": sun, "fogStart": 40, "fogEnd": 120}}
    return {"name": "Practice", "settings": settings, "objects": objs}


def write_all():
    write_resource("Props/TrainingDummy", dummy_template())
    write_scene("Practice", practice_scene(PALETTES[0]))
