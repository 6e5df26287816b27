"""What the player template gains on top of the guns' rig: the low-health screen
and the camera shake on "FPCamera", the visible legs with foot placement, the
lean, and carrying loose objects. (Named to come after guns.py, whose
extend_player builds the rig this one adds to.)"""

from content import common
from content.animation import HUMANOID_BONES, skeleton
from content.guns import PLAYER_LAYER

CLOTH = [0.24, 0.27, 0.22, 1]
BOOT = [0.11, 0.1, 0.09, 1]

# Player origin sits at the capsule's centre, 0.9 above the feet.
# The rig stands a little low, so the legs are never stretched straight and the
# foot placement can reach the ground (the ankle sits 0.06 above the sole).
STAND_HEIGHT = -1.0
CROUCH_HEIGHT = -0.65


def _legs(path, obj):
    name = path.split("/")[-1]
    parts = None
    if name.endswith("UpLeg") or name.endswith("Leg"):
        parts = [{"shape": "capsule", "position": [0, -0.21, 0], "scale": [1, 1, 1], "rotation": [0, 0, 0],
                  "color": CLOTH, "radius": 0.075, "height": 0.5}]
    elif name.endswith("Foot"):
        parts = [{"shape": "box", "position": [0, -0.02, 0.06], "scale": [0.11, 0.08, 0.26], "rotation": [0, 0, 0],
                  "color": BOOT}]
    elif name == "swat:Hips":
        parts = [{"shape": "box", "position": [0, 0.02, 0], "scale": [0.34, 0.16, 0.2], "rotation": [0, 0, 0],
                  "color": CLOTH}]
    obj["layer"] = PLAYER_LAYER
    if parts:
        obj["components"] = [{"component": "MeshRenderer", "material": "White",
                              "mesh": {"shape": "combined", "parts": parts}}]


def body():
    """Only the legs and hips have meshes: the camera sits where the head would be."""
    bones = HUMANOID_BONES
    return {"name": "Body", "layer": PLAYER_LAYER, "position": [0, STAND_HEIGHT, 0], "components": [
        {"component": "Animator", "controller": "Controllers/Humanoid/PlayerBody"},
        {"component": "FPSBody", "stayPoseHeight": STAND_HEIGHT, "crouchPoseHeight": CROUCH_HEIGHT,
         "inverseKinematics": {"offsetY": 0.06}}],
        "children": skeleton(_legs, bones)}


def body_controller():
    def cond(p, op, v=None):
        c = {"parameter": p, "op": op}
        if v is not None:
            c["value"] = v
        return c
    return {
        "parameters": [{"name": "Speed", "type": "float"}, {"name": "Direction", "type": "float"},
                       {"name": "IsCrouching", "type": "bool"}],
        "defaultState": "Idle",
        "states": [{"name": "Idle", "clip": "Clips/Humanoid/Idle"},
                   {"name": "Walk", "clip": "Clips/Humanoid/Walk"},
                   {"name": "Back", "clip": "Clips/Humanoid/Walk", "speed": 0.8},
                   {"name": "Run", "clip": "Clips/Humanoid/Run"}],
        "transitions": [
            {"from": "Idle", "to": "Walk", "duration": 0.15, "conditions": [cond("Speed", "greater", 0.5)]},
            {"from": "Idle", "to": "Back", "duration": 0.15, "conditions": [cond("Speed", "less", -0.5)]},
            {"from": "Walk", "to": "Run", "duration": 0.15, "conditions": [cond("Speed", "greater", 1.5)]},
            {"from": "Run", "to": "Walk", "duration": 0.15, "conditions": [cond("Speed", "less", 1.5)]},
            {"from": "Walk", "to": "Idle", "duration": 0.2, "conditions": [cond("Speed", "less", 0.5)]},
            {"from": "Back", "to": "Idle", "duration": 0.2, "conditions": [cond("Speed", "greater", -0.5)]},
        ],
    }


def extend_player(template):
    camera = next(c for c in template["children"] if c["name"] == "FPCamera")
    camera["components"] += [
        {"component": "PostProcess", "vignette": {"intensity": 0, "smoothness": 0.45, "color": [0.25, 0, 0, 1]},
         "chromaticAberration": {"intensity": 0}},
        {"component": "FPCameraPostProcessing", "startPoint": 50},
        {"component": "ShakeCamera"},
        {"component": "FPTilts", "angle": 12, "outputRange": 0.4, "smooth": 0.25}]
    template["components"].append(
        {"component": "FPGrab", "fpCamera": "/FPCamera", "grabRange": 3, "grabDistance": 1.6, "heightOffset": 0,
         "spring": 50, "damper": 5, "drag": 10, "angularDrag": 5, "distance": 0.2})
    template["children"].append(body())


def write_all():
    common.write_file("animation/Controllers/Humanoid/PlayerBody.json", body_controller())
