"""Prop templates (crates, walls, fences, trees, cars, lamps, ruined houses, cages),
the men of the men and cage levels, the pickups, and the dusk palettes the levels
pick from."""
from content.animation import HUMANOID_BONES
from content.common import part, prop, write_file, write_resource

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
}

PALETTES = [
    # fog, sky, sun colour, ground material
    ([0.60, 0.50, 0.52, 1], [0.17, 0.19, 0.36, 1], [1.0, 0.74, 0.52, 1], "Ground"),
    ([0.55, 0.45, 0.40, 1], [0.20, 0.16, 0.30, 1], [1.0, 0.62, 0.40, 1], "Dirt"),
    ([0.46, 0.50, 0.58, 1], [0.12, 0.16, 0.32, 1], [0.85, 0.80, 0.75, 1], "Grass"),
    ([0.58, 0.42, 0.38, 1], [0.25, 0.14, 0.24, 1], [1.0, 0.50, 0.32, 1], "Asphalt"),
]


# ---- men ------------------------------------------------------------------------
# Walking and caged men share one rig on the standard humanoid bones (clips fit it
# as authored). Each collider bone carries a kinematic body (kept out of the navmesh
# bake, handed to physics when a walking man falls) and the damage rule's name and tag.

SKIN = [0.86, 0.67, 0.52, 1]
SHIRT = [1.0, 1.0, 1.0, 1]       # tinted by the man's material
TROUSERS = [0.20, 0.20, 0.24, 1]
HAIR = [0.16, 0.11, 0.07, 1]
BOOTS = [0.10, 0.08, 0.07, 1]
# Skin materials by MovingmanColor: named for their colour (what a shot man is counted by),
# bright enough to tell apart across the field at dusk.
MAN_COLOURS = [{"base": "Black", "name": "ManBlack", "color": [0.11, 0.11, 0.12, 1]},
               {"base": "Blue", "name": "ManBlue", "color": [0.18, 0.40, 0.95, 1]},
               {"base": "Green", "name": "ManGreen", "color": [0.22, 0.72, 0.22, 1]},
               {"base": "Orange", "name": "ManOrange", "color": [1.0, 0.52, 0.08, 1]}]
# Bones whose meshes wear the man's colour; the first is the one whose material name counts.
DRESSED = ["swat:Hips/swat:Spine1", "swat:Hips/swat:Spine1/swat:LeftArm", "swat:Hips/swat:Spine1/swat:RightArm"]


def _mesh(parts):
    return {"shape": "combined", "parts": parts}


def _capsule(r, h, c):
    return {"component": "CapsuleCollider", "radius": r, "height": h, "center": list(c), "direction": 1,
            "material": "Flesh"}


MAN_BONES = {
    # bone: (mesh parts, collider, tag, mass)
    "swat:Hips": ([part("box", (0, 0, 0), (0.34, 0.2, 0.21), TROUSERS)],
                  {"component": "BoxCollider", "size": [0.34, 0.2, 0.21], "material": "Flesh"}, "body", 8),
    "swat:Spine1": ([part("box", (0, 0.2, 0), (0.38, 0.42, 0.22), SHIRT),
                     part("box", (0, 0.43, 0), (0.2, 0.05, 0.16), SHIRT)],
                    {"component": "BoxCollider", "size": [0.38, 0.44, 0.22], "center": [0, 0.2, 0],
                     "material": "Flesh"}, "body", 10),
    "swat:Head": ([part("sphere", (0, 0.11, 0), (1, 1.1, 1), SKIN, radius=0.115),
                   part("sphere", (0, 0.16, -0.015), (1.05, 0.75, 1.05), HAIR, radius=0.115),
                   part("box", (0, 0.09, 0.105), (0.09, 0.02, 0.02), [0.25, 0.12, 0.1, 1])],
                  {"component": "SphereCollider", "radius": 0.13, "center": [0, 0.11, 0], "material": "Flesh"},
                  "head", 3),
    "Arm": ([part("capsule", (0, -0.14, 0), (1, 1, 1), SHIRT, radius=0.06, height=0.32)],
            _capsule(0.06, 0.32, (0, -0.14, 0)), "hand-leg", 2),
    "ForeArm": ([part("capsule", (0, -0.13, 0), (1, 1, 1), SKIN, radius=0.05, height=0.3),
                 part("sphere", (0, -0.27, 0), (1, 1.2, 0.7), SKIN, radius=0.05)],
                _capsule(0.05, 0.3, (0, -0.13, 0)), "hand-leg", 1.5),
    "UpLeg": ([part("capsule", (0, -0.21, 0), (1, 1, 1), TROUSERS, radius=0.08, height=0.46)],
              _capsule(0.08, 0.46, (0, -0.21, 0)), "hand-leg", 4),
    "Leg": ([part("capsule", (0, -0.21, 0), (1, 1, 1), TROUSERS, radius=0.065, height=0.44)],
            _capsule(0.065, 0.44, (0, -0.21, 0)), "hand-leg", 3),
}


def _man_bone(path, obj):
    name = path.split("/")[-1][len("swat:"):]
    key = name if name in ("Hips", "Spine1", "Head") else name.replace("Left", "").replace("Right", "")
    if key in ("Hand",):
        return
    if key == "Foot":
        obj["components"] = [{"component": "MeshRenderer", "material": "White",
                              "mesh": _mesh([part("box", (0, 0.03, 0.05), (0.11, 0.07, 0.25), BOOTS)])}]
        return
    entry = MAN_BONES.get("swat:" + key) or MAN_BONES[key]
    parts, collider, tag, mass = entry
    obj["tag"] = tag
    obj["components"] = [{"component": "MeshRenderer", "mesh": _mesh(parts), "material": "White"}, dict(collider),
                         {"component": "Rigidbody", "mass": mass, "isKinematic": True}]
    if path != "swat:Hips":
        obj["components"].append({"component": "CharacterJoint", "connectedBody": "..", "swing1Limit": 40,
                                  "swing2Limit": 30, "lowTwistLimit": -20, "highTwistLimit": 30})


def man_skeleton():
    nodes, roots = {}, []
    for path, pos in HUMANOID_BONES:
        obj = {"name": path.split("/")[-1], "position": list(pos)}
        _man_bone(path, obj)
        nodes[path] = obj
        parent = path.rsplit("/", 1)[0] if "/" in path else None
        (nodes[parent].setdefault("children", []) if parent else roots).append(obj)
    return roots


JOINTS = [p for p, _ in HUMANOID_BONES if not p.endswith(("Hand", "Foot"))]


def walking_man():
    return {"name": "WalkingMan", "children": man_skeleton() + [
        {"name": "DeathEffectParent", "position": [0, 1.0, 0]}],
        "components": [
            {"component": "NavMeshAgent", "radius": 0.3, "height": 1.8, "speed": 1.3, "acceleration": 8,
             "angularSpeed": 300, "updateRotation": True, "obstacleAvoidanceType": "Medium"},
            {"component": "AIHealth", "health": 60, "maxHealth": 60},
            {"component": "Animator", "controller": "Controllers/Humanoid/Walker"},
            {"component": "MovingMans", "manSkinColormaterial": MAN_COLOURS,
             "manMeshes": ["/" + p for p in DRESSED], "zombieJoints": ["/" + p for p in JOINTS],
             "man_deathEffectParent": "/DeathEffectParent", "walkTriggerName": "Walk",
             "walkAnimationSpeed": 1.0, "targetDistances": 1.0}]}


def caged_man():
    return {"name": "CagedMan", "children": man_skeleton(), "components": [
        {"component": "NavMeshAgent", "radius": 0.3, "height": 1.8, "speed": 1.2, "acceleration": 8,
         "angularSpeed": 300, "updateRotation": True, "obstacleAvoidanceType": "Medium"},
        {"component": "Animator", "controller": "Controllers/Humanoid/Man"},
        {"component": "MyTargetMan"}]}


# ---- cages ---------------------------------------------------------------------
# A 4 x 4 pen of rusted bars; its front (+z) is a gate that swings open on a hinge.
# The gate leaf rides a kinematic body, so the navmesh bake leaves the way out open.
CAGE_HALF = 2.0
GATE_HALF = 1.1


def _bars(name, width, pos, rot=0, phys="Metal"):
    n = max(2, int(width / 0.38))
    xs = [-width / 2 + width * i / n for i in range(n + 1)]
    return dict(prop(name, _mesh([part("box", (x, 0, 0), (0.06, 2.2, 0.06)) for x in xs] + [
        part("box", (0, 1.0, 0), (width + 0.06, 0.07, 0.07)), part("box", (0, -0.5, 0), (width + 0.06, 0.07, 0.07))]),
        "Rust", (width + 0.06, 2.2, 0.12), phys=phys), position=list(pos), rotation=[0, rot, 0])


def cage_fences():
    side = (CAGE_HALF - GATE_HALF)
    return {"name": "Cage", "children": [
        _bars("Back", 2 * CAGE_HALF, (0, 1.1, -CAGE_HALF)),
        _bars("Left", 2 * CAGE_HALF, (-CAGE_HALF, 1.1, 0), 90),
        _bars("Right", 2 * CAGE_HALF, (CAGE_HALF, 1.1, 0), 90),
        _bars("FrontLeft", side, (-CAGE_HALF + side / 2, 1.1, CAGE_HALF)),
        _bars("FrontRight", side, (CAGE_HALF - side / 2, 1.1, CAGE_HALF)),
        prop("Roof", _mesh([part("box", (0, 0, z), (2 * CAGE_HALF + 0.1, 0.06, 0.06)) for z in (-2, -1, 0, 1, 2)]),
             "Rust"), ]}


def gate():
    """The "BorderGate" zone at the cage's front with its leaf and the inner zone on children."""
    w = 2 * GATE_HALF
    leaf = _bars("Leaf", w - 0.08, (GATE_HALF, 1.1, 0))
    leaf["components"].append({"component": "Rigidbody", "mass": 40, "isKinematic": True})
    lamp = part("sphere", (0, 0, 0), (1, 1, 1), [1, 0.2, 0.15, 1], radius=0.09)
    return {"name": "BorderGate", "position": [0, 0, CAGE_HALF], "components": [
        {"component": "BoxCollider", "isTrigger": True, "size": [5.0, 2.4, 4.0], "center": [0, 1.2, 2.0]},
        {"component": "PickUpItem", "item": "Target"},
        {"component": "AudioSource", "playOnAwake": False, "spatialBlend": 1.0, "maxDistance": 30},
        {"component": "Animator", "controller": "Controllers/Props/Gate"}],
        "children": [
            {"name": "Door", "position": [-GATE_HALF, 0, 0], "children": [leaf]},
            {"name": "BorderGate_Inner", "position": [0, 0, 0.9], "components": [
                {"component": "BoxCollider", "isTrigger": True, "size": [2.2, 2.2, 1.4], "center": [0, 1.1, 0]},
                {"component": "PickUpItem", "item": "Target"}]},
            {"name": "Signal", "position": [GATE_HALF + 0.15, 2.35, 0.05], "components": [
                {"component": "MeshRenderer", "mesh": _mesh([lamp]), "material": {"base": "Marker", "unlit": True}},
                {"component": "LevelPickupTarget"}]}]}


def gate_clips():
    closed = {"length": 1.0, "loop": True, "bones": {"Door": {"rotation": [[0, [0, 0, 0]], [1.0, [0, 0, 0]]]}}}
    opening = {"length": 1.4, "loop": False, "bones": {"Door": {"rotation": [
        [0, [0, 0, 0]], [0.5, [0, -50, 0]], [1.1, [0, -108, 0]], [1.4, [0, -104, 0]]]}}}
    controller = {"parameters": [], "defaultState": "Closed",
                  "states": [{"name": "Closed", "clip": "Clips/Props/GateClosed"},
                             {"name": "Open", "clip": "Clips/Props/GateOpen"}], "transitions": []}
    return {"animation/Clips/Props/GateClosed.json": closed, "animation/Clips/Props/GateOpen.json": opening,
            "animation/Controllers/Props/Gate.json": controller}


def cage_group(name, position, yaw, men, shirts):
    """One caged group: the pen, its gate, the colour-cycling lamp over it and the men inside."""
    inside = [[-1.0, 0, -0.9], [0.9, 0, -0.7], [0.0, 0, 0.3], [-0.9, 0, 0.6]][:men]
    people = [{"name": "Man%d" % i, "template": "Men/CagedMan", "position": p, "rotation": [0, 180 * (i % 2), 0],
               "set": [{"path": "swat:Hips/swat:Spine1", "component": "MeshRenderer", "material": shirts[i % len(shirts)]},
                       {"path": "swat:Hips/swat:Spine1/swat:LeftArm", "component": "MeshRenderer",
                        "material": shirts[i % len(shirts)]},
                       {"path": "swat:Hips/swat:Spine1/swat:RightArm", "component": "MeshRenderer",
                        "material": shirts[i % len(shirts)]}]}
              for i, p in enumerate(inside)]
    lamp = {"name": "Light", "position": [0, 2.7, 0], "components": [
        {"component": "Light", "type": "Point", "color": [1, 0.4, 0.3, 1], "intensity": 2.2, "range": 9},
        {"component": "MeshRenderer", "material": {"base": "Marker", "unlit": True},
         "mesh": _mesh([part("sphere", (0, 0, 0), (1, 1, 1), [1, 0.95, 0.8, 1], radius=0.14)])}]}
    return {"name": name, "position": list(position), "rotation": [0, yaw, 0], "components": [
        {"component": "TargetObject", "light": "Light", "fancyGate": "BorderGate", "gateSound": "gate_open"}],
        "children": [{"name": "Fences", "template": "Props/Cage"}, gate(), lamp] + people}


# ---- pickups ----------------------------------------------------------------------

def ammo_box():
    return {"name": "AmmoBox", "children": [{"name": "Model", "components": [
        {"component": "MeshRenderer", "material": "White", "mesh": _mesh([
            part("box", (0, 0, 0), (0.6, 0.32, 0.36), [0.28, 0.34, 0.2, 1]),
            part("box", (0, 0.17, 0), (0.62, 0.04, 0.38), [0.2, 0.24, 0.14, 1]),
            part("box", (0, 0.02, 0.185), (0.5, 0.08, 0.01), [0.95, 0.78, 0.2, 1]),
            part("box", (0, 0.21, 0), (0.2, 0.04, 0.06), [0.1, 0.1, 0.1, 1])])},
        {"component": "PowerUpAnimation", "_animateYOffset": True, "yOffsetAmplitude": 0.08,
         "yOffsetCycleDuration": 2.2, "_animateRotation": True, "rotationSpeedsInDegreePerSecond": [0, 60, 0]}],
        "position": [0, 0.55, 0]}]}


def weapon_case(name="WeaponCase", parts=None, scale=1.0):
    """A gun floating and turning over a glowing disc: a generic gun, or the given gun's own parts."""
    parts = parts or [
        part("box", (0, 0, 0), (0.9, 0.12, 0.1), [0.14, 0.14, 0.15, 1]),
        part("box", (-0.15, -0.12, 0), (0.08, 0.2, 0.08), [0.14, 0.14, 0.15, 1]),
        part("box", (0.32, -0.06, 0), (0.3, 0.1, 0.08), [0.35, 0.25, 0.15, 1]),
        part("cylinder", (-0.55, 0.02, 0), (1, 1, 1), [0.1, 0.1, 0.1, 1], rot=(0, 0, 90), radius=0.03,
             height=0.3)]
    model = {"name": "Model", "position": [0, 0.7, 0]}
    if scale != 1.0:
        model["scale"] = [scale] * 3
    model["components"] = [
        {"component": "MeshRenderer", "material": "White", "mesh": _mesh(parts)},
        {"component": "PowerUpAnimation", "_animateYOffset": True, "yOffsetAmplitude": 0.1,
         "yOffsetCycleDuration": 2.0, "_animateScale": True, "scaleMin": 0.95, "scaleMax": 1.08,
         "scaleCycleDuration": 1.5, "_animateRotation": True, "rotationSpeedsInDegreePerSecond": [0, 90, 0]}]
    return {"name": name, "children": [
        model,
        {"name": "Glow", "position": [0, 0.02, 0], "components": [
            {"component": "MeshRenderer", "material": {"base": "Marker", "unlit": True},
             "mesh": _mesh([part("cylinder", (0, 0, 0), (1, 1, 1), [1, 1, 1, 1], radius=0.55, height=0.03)])},
            {"component": "LevelPickupTarget"}]}]}


def pickup(name, kind, weapon, position, prefix, bullets=0, clips=0, inactive=True, look=None):
    """A trigger zone with its look: kind "Weapon" or "Ammunition" for the gun at resource path weapon
    (look: a template of its own instead of the generic case or box)."""
    comp = {"component": "PickUpItem", "item": kind, "weaponPrefix": prefix,
            "soundEffect": ["pickup"]}
    if kind == "Ammunition":
        comp.update({"bulletCount": bullets, "clipCount": clips, "includingInactiveWeapon": inactive})
    look = look or ("Props/AmmoBox" if kind == "Ammunition" else "Props/WeaponCase")
    return {"name": name, "template": look,
            "position": list(position), "components": [
                {"component": "SphereCollider", "isTrigger": True, "radius": 1.3, "center": [0, 0.8, 0]},
                {"component": "AudioSource", "playOnAwake": False},
                {"component": "WeaponIdentifier", "weapon": weapon}, comp]}


def write_all():
    for path, doc in PROPS.items():
        write_resource(path, doc)
    write_resource("Props/Cage", cage_fences())
    write_resource("Props/AmmoBox", ammo_box())
    write_resource("Props/WeaponCase", weapon_case())
    write_resource("Men/WalkingMan", walking_man())
    write_resource("Men/CagedMan", caged_man())
    for rel, doc in gate_clips().items():
        write_file(rel, doc)
