"""Enemy characters as rigs of primitive parts: zombie kinds 1-3, the guard zombie and
the soldier (templates Enemies/Zombie1..3, Enemies/GuardZombie, Enemies/Soldier).

Every rig has the same bones, named as the guns' body-part rule reads them: swat:Hips >
swat:Spine1 > swat:Head, arms swat:LeftArm > swat:LeftForeArm (and Right), legs
swat:LeftUpLeg > swat:LeftLeg (and Right). Each bone carries its collider, a kinematic
rigid body and a joint to its parent, so death hands it to physics. The pivot is at the feet."""
from content.common import part, write_resource

SKIN = {1: [0.50, 0.66, 0.36, 1], 2: [0.52, 0.58, 0.44, 1], 3: [0.64, 0.72, 0.58, 1],
        "guard": [0.36, 0.44, 0.34, 1], "soldier": [0.80, 0.62, 0.48, 1]}
CLOTH = {1: [0.33, 0.33, 0.48, 1], 2: [0.44, 0.25, 0.15, 1], 3: [0.30, 0.34, 0.26, 1],
         "guard": [0.20, 0.20, 0.22, 1], "soldier": [0.30, 0.34, 0.22, 1]}
BLOOD = [0.45, 0.03, 0.03, 1]
EYES = [1.0, 0.92, 0.35, 1]

# Shape of each kind: (hip height, torso (w, h, d), head radius, arm length, arm thickness,
# leg thickness, hunch degrees, arms reaching forward degrees)
BUILD = {
    1: (0.92, (0.46, 0.62, 0.26), 0.15, 0.62, 0.10, 0.12, 18, 70),   # the walker: stooped, arms out
    2: (0.88, (0.72, 0.66, 0.40), 0.14, 0.66, 0.16, 0.17, 8, 35),    # the brute: wide, heavy arms
    3: (1.05, (0.34, 0.70, 0.20), 0.13, 0.86, 0.07, 0.08, 28, 85),   # the runner: tall, thin, long arms
    "guard": (0.95, (0.66, 0.70, 0.38), 0.16, 0.68, 0.15, 0.16, 10, 40),
    "soldier": (0.95, (0.46, 0.62, 0.26), 0.13, 0.60, 0.09, 0.11, 0, 0),
}

def _mesh(parts):
    return {"shape": "combined", "parts": parts}


def _bone(name, pos, mesh, collider, tag, mass, children=(), rot=(0, 0, 0), joint=True, material="White"):
    comps = [{"component": "MeshRenderer", "mesh": mesh, "material": material}, collider,
             {"component": "Rigidbody", "mass": mass, "isKinematic": True}]
    if joint:
        comps.append({"component": "CharacterJoint", "connectedBody": "..", "swing1Limit": 40,
                      "swing2Limit": 30, "lowTwistLimit": -20, "highTwistLimit": 30})
    b = {"name": name, "position": list(pos), "rotation": list(rot), "components": comps}
    if tag:
        b["tag"] = tag
    if children:
        b["children"] = list(children)
    return b


def _box(size, center=(0, 0, 0), material="Flesh"):
    return {"component": "BoxCollider", "size": list(size), "center": list(center), "material": material}


def _capsule(radius, height, center, material="Flesh"):
    return {"component": "CapsuleCollider", "radius": radius, "height": height, "center": list(center),
            "direction": 1, "material": material}


def _limb(side, kind, tags):
    """An arm and a leg of one side (x sign)."""
    hip, torso, head_r, arm_len, arm_t, leg_t, hunch, reach = BUILD[kind]
    sx = 1 if side == "Right" else -1
    skin, cloth = SKIN[kind], CLOTH[kind]
    upper = arm_len * 0.5
    arm_tag = tags and "hand-leg"
    fore = _bone("swat:%sForeArm" % side, (0, -upper, 0),
                 _mesh([part("capsule", (0, -upper * 0.5, 0), (1, 1, 1), skin, radius=arm_t * 0.85,
                             height=upper + arm_t)] +
                       ([part("sphere", (0, -upper, 0.02), (1, 1, 1), BLOOD, radius=arm_t * 0.7)]
                        if kind in (1, 3) else [])),
                 _capsule(arm_t * 0.85, upper + arm_t, (0, -upper * 0.5, 0)), arm_tag, 1.5,
                 rot=(-10 if kind != "soldier" else -30, 0, 0))
    arm = _bone("swat:%sArm" % side, (sx * (torso[0] * 0.5 + arm_t * 0.6), torso[1] * 0.88, 0),
                _mesh([part("capsule", (0, -upper * 0.5, 0), (1, 1, 1), cloth if kind != 3 else skin,
                            radius=arm_t, height=upper + arm_t)]),
                _capsule(arm_t, upper + arm_t, (0, -upper * 0.5, 0)), arm_tag, 2.0, [fore],
                rot=(-reach, 0, sx * (8 if kind == 2 else 4)))
    thigh = hip * 0.5
    # The foot is posed by the clips but is no body part of its own: a hit lands on the shin.
    foot = {"name": "swat:%sFoot" % side, "position": [0, -thigh, 0], "components": [
        {"component": "MeshRenderer", "material": "White",
         "mesh": _mesh([part("box", (0, 0.02, 0.06), (leg_t * 2, 0.07, leg_t * 3.2), [0.12, 0.10, 0.09, 1])])}]}
    shin = _bone("swat:%sLeg" % side, (0, -thigh, 0),
                 _mesh([part("capsule", (0, -thigh * 0.5, 0), (1, 1, 1), cloth, radius=leg_t * 0.85,
                             height=thigh + leg_t)]),
                 _capsule(leg_t * 0.85, thigh + leg_t, (0, -thigh * 0.5, 0)), arm_tag, 3.0, [foot],
                 rot=(8 if kind == 1 else 0, 0, 0))
    leg = _bone("swat:%sUpLeg" % side, (sx * torso[0] * 0.28, 0, 0),
                _mesh([part("capsule", (0, -thigh * 0.5, 0), (1, 1, 1), cloth, radius=leg_t,
                            height=thigh + leg_t)]),
                _capsule(leg_t, thigh + leg_t, (0, -thigh * 0.5, 0)), arm_tag, 4.0, [shin],
                rot=(-8 if kind == 1 and side == "Left" else (6 if kind == 1 else 0), 0, 0))
    return arm, leg


def _head(kind, tags):
    hip, torso, r, *_ = BUILD[kind]
    skin = SKIN[kind]
    parts = [part("sphere", (0, r, 0), (1, 1.25 if kind == 3 else 1.05, 1), skin, radius=r),
             part("sphere", (-r * 0.38, r * 1.1, r * 0.85), (1, 1, 1), EYES, radius=r * 0.16),
             part("sphere", (r * 0.38, r * 1.1, r * 0.85), (1, 1, 1), EYES, radius=r * 0.16),
             part("box", (0, r * 0.45, r * 0.86), (r * 0.9, r * 0.22, r * 0.2), [0.20, 0.05, 0.05, 1])]
    if kind == 2:  # a jaw that juts
        parts.append(part("box", (0, r * 0.25, r * 0.55), (r * 1.6, r * 0.5, r * 0.9), skin))
    if kind == "guard":  # a rusted helmet and face plate
        parts += [part("sphere", (0, r * 1.3, 0), (1.12, 0.7, 1.12), [0.42, 0.28, 0.18, 1], radius=r),
                  part("box", (0, r * 1.0, r * 0.95), (r * 1.5, r * 0.25, r * 0.12), [0.35, 0.24, 0.16, 1])]
    if kind == "soldier":
        parts = [part("sphere", (0, r, 0), (1, 1.05, 1), skin, radius=r),
                 part("sphere", (0, r * 1.35, -r * 0.05), (1.2, 0.75, 1.25), [0.22, 0.26, 0.16, 1], radius=r),
                 part("box", (0, r * 1.05, r * 0.9), (r * 1.4, r * 0.3, r * 0.12), [0.08, 0.08, 0.08, 1])]
    return _bone("swat:Head", (0, torso[1] + 0.04, 0.02), _mesh(parts),
                 {"component": "SphereCollider", "radius": r * 1.05, "center": [0, r, 0], "material": "Flesh"},
                 tags and "head", 3.0, rot=(-BUILD[kind][6] * 0.6, 0, 0))


def rig(kind, tags=True):
    hip, torso, head_r, arm_len, arm_t, leg_t, hunch, reach = BUILD[kind]
    skin, cloth = SKIN[kind], CLOTH[kind]
    w, h, d = torso
    chest = [part("box", (0, h * 0.5, 0), (w, h, d), cloth),
             part("box", (0, h * 0.95, 0), (w * 0.55, h * 0.1, d * 0.8), skin)]
    if kind in (1, 3):  # torn shirt, ribs showing
        chest += [part("box", (w * 0.18, h * 0.4, d * 0.5), (w * 0.35, h * 0.35, 0.02), skin),
                  part("box", (-w * 0.2, h * 0.62, d * 0.51), (w * 0.18, h * 0.12, 0.02), BLOOD)]
    if kind == 2:  # a gut and a blood-soaked apron
        chest += [part("sphere", (0, h * 0.3, d * 0.35), (1.2, 0.9, 0.8), skin, radius=w * 0.35),
                  part("box", (0, h * 0.2, d * 0.52), (w * 0.7, h * 0.5, 0.03), BLOOD)]
    if kind == "guard":  # shoulder plates and a chain
        chest += [part("box", (-w * 0.55, h * 0.92, 0), (w * 0.35, 0.08, d * 1.1), [0.42, 0.28, 0.18, 1]),
                  part("box", (w * 0.55, h * 0.92, 0), (w * 0.35, 0.08, d * 1.1), [0.42, 0.28, 0.18, 1]),
                  part("box", (0, h * 0.55, d * 0.52), (w * 0.9, 0.05, 0.03), [0.5, 0.5, 0.52, 1])]
    if kind == "soldier":  # vest and belt
        chest += [part("box", (0, h * 0.55, 0), (w * 1.08, h * 0.6, d * 1.15), [0.20, 0.23, 0.15, 1]),
                  part("box", (0, 0.02, 0), (w * 1.02, 0.07, d * 1.05), [0.10, 0.09, 0.08, 1])]
    right, left = _limb("Right", kind, tags), _limb("Left", kind, tags)
    spine_children = [_head(kind, tags), left[0], right[0]]
    if kind == "soldier":
        spine_children.append(rifle())
    spine = _bone("swat:Spine1", (0, 0.08, 0), _mesh(chest), _box((w, h, d), (0, h * 0.5, 0)),
                  tags and "body", 10.0, spine_children, rot=(hunch, 0, 0))
    hips = _bone("swat:Hips", (0, hip, 0),
                 _mesh([part("box", (0, 0.02, 0), (w * 0.95, 0.2, d * 0.95), cloth)]),
                 _box((w * 0.95, 0.22, d * 0.95), (0, 0.02, 0)), tags and "body", 10.0,
                 [spine, left[1], right[1]], joint=False)
    return hips


def rifle():
    return {"name": "Assault Rifle", "position": [0.22, 0.42, 0.32], "rotation": [0, -4, 0], "components": [
        {"component": "MeshRenderer", "material": "White", "mesh": _mesh([
            part("box", (0, 0, 0.1), (0.06, 0.09, 0.7), [0.12, 0.12, 0.13, 1]),
            part("box", (0, -0.09, 0.05), (0.05, 0.14, 0.06), [0.12, 0.12, 0.13, 1]),
            part("box", (0, -0.02, -0.3), (0.05, 0.12, 0.2), [0.30, 0.22, 0.14, 1])])},
        _box((0.08, 0.14, 0.8), (0, 0, 0.05), "Metal")],
        "children": [{"name": "Muzzle", "position": [0, 0, 0.5]}]}



BONES = ["swat:Hips", "swat:Hips/swat:Spine1", "swat:Hips/swat:Spine1/swat:Head",
         "swat:Hips/swat:Spine1/swat:LeftArm", "swat:Hips/swat:Spine1/swat:LeftArm/swat:LeftForeArm",
         "swat:Hips/swat:Spine1/swat:RightArm", "swat:Hips/swat:Spine1/swat:RightArm/swat:RightForeArm",
         "swat:Hips/swat:LeftUpLeg", "swat:Hips/swat:LeftUpLeg/swat:LeftLeg",
         "swat:Hips/swat:RightUpLeg", "swat:Hips/swat:RightUpLeg/swat:RightLeg"]


def _health_bar(height):
    """Over the head on a world-space canvas that turns to the camera: a dark frame and the red fill,
    90 x 12 canvas units shown 0.9 m x 0.12 m (times the character's scale)."""
    return {"name": "BarHolder", "position": [0, height, 0], "components": [
        {"component": "RectTransform", "sizeDelta": [90, 12]},
        {"component": "Canvas", "renderMode": "WorldSpace", "referenceResolution": [90, 12],
         "worldSize": [0.9, 0.12], "faceCamera": True}], "children": [
        {"name": "BarFrame", "active": False, "components": [
            {"component": "RectTransform", "sizeDelta": [90, 12]},
            {"component": "Image", "color": [0.05, 0.05, 0.05, 0.8]}],
         "children": [{"name": "Bar", "components": [
             {"component": "RectTransform", "sizeDelta": [86, 8]},
             {"component": "Image", "type": "Filled", "fillMethod": "Horizontal", "fillAmount": 1.0,
              "color": [0.85, 0.12, 0.08, 1]}]}]}]}


def _common(name, kind, height, health):
    steps = [{"material": m, "clips": ["step_" + s]} for m, s in
             (("Dirt", "dirt"), ("Default", "dirt"), ("Wood", "wood"), ("Metal", "metal"),
              ("Concrete", "concrete"), ("Grass", "grass"), ("Asphalt", "concrete"))]
    root = {"name": name, "children": [
        rig(kind, tags=kind != "soldier"),
        {"name": "AIFirePoint", "position": [0, height * 0.8, 0.28], "components": [
            {"component": "SphereCollider", "radius": 0.15, "isTrigger": True}]},
        {"name": "DeathEffectParent", "position": [0, height * 0.5, 0]},
        {"name": "BehindIcon", "position": [0, height + 0.44, 0], "components": [
            {"component": "MeshRenderer", "material": "Marker",
             "mesh": {"shape": "cone", "radius": 0.07, "height": 0.14, "segments": 8}}],
         "rotation": [180, 0, 0]},
        _health_bar(height + 0.16)],
        "components": [
            {"component": "AudioSource", "playOnAwake": False, "spatialBlend": 1.0, "maxDistance": 40},
            {"component": "NavMeshAgent", "radius": 0.35, "height": 1.8, "speed": 1.5, "acceleration": 12,
             "angularSpeed": 360, "updateRotation": False, "obstacleAvoidanceType": "Medium"},
            {"component": "AIHealth", "health": health, "maxHealth": health}]}
    return root, steps


def zombie(kind):
    height = {1: 1.75, 2: 1.7, 3: 1.95}[kind]
    root, steps = _common("Zombie%d" % kind, kind, height, 100)
    root["components"] += [
        {"component": "Animator", "controller": "Controllers/Humanoid/Zombie" + ("" if kind == 1 else str(kind)),
         "speed": 1.0},
        {"component": "ZombieBehaviour", "zombieNumber": kind, "animTriggerName": ["Idle", "Walk", "Attack", "Death"],
         "attackVoice": ["zombie_attack"], "dieVoice": ["zombie_death"], "surfaceList": steps,
         "behindIcon": "/BehindIcon", "aiHelthBar": "/BarHolder/BarFrame/Bar",
         "zombieJoints": ["/" + b for b in BONES], "ai_deathEffectParent": "/DeathEffectParent",
         "firePoint": "/AIFirePoint"}]
    root["components"].insert(0, {"component": "ZombieVoice", "growl": "zombie_growl_%d" % kind})
    return root


def guard():
    root, steps = _common("GuardZombie", "guard", 1.8, 300)
    root["components"] += [
        {"component": "Animator", "controller": "Controllers/Humanoid/Guard"},
        {"component": "TargetSecuritiZombie", "shootingDistance": 6.0,
         "animTriggerName": ["Idle", "Walk", "Attack", "Death"], "attackVoice": ["zombie_attack"],
         "dieVoice": ["zombie_death"], "surfaceList": steps, "behindIcon": "/BehindIcon",
         "aiHelthBar": "/BarHolder/BarFrame/Bar", "zombieJoints": ["/" + b for b in BONES],
         "ai_deathEffectParent": "/DeathEffectParent", "firePoint": "/AIFirePoint"}]
    root["components"].insert(0, {"component": "ZombieVoice", "growl": "zombie_growl_2"})
    return root


def soldier():
    root, steps = _common("Soldier", "soldier", 1.8, 250)
    muzzle = "/swat:Hips/swat:Spine1/Assault Rifle/Muzzle"
    root["components"] += [
        {"component": "CapsuleCollider", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0], "isTrigger": True},
        {"component": "Animator", "controller": "Controllers/Humanoid/Soldier"},
        {"component": "AIFieldOfView", "viewRadius": 35, "viewAngle": 140},
        {"component": "AIAnimatorHandler", "inverseKinematics": "/swat:Hips/swat:Spine1"},
        {"component": "AIBehaviour", "shootDistance": 22, "maxFollowDistance": 40, "timeBeforeDestory": 4,
         "surfaceList": steps, "behindIcon": "/BehindIcon", "aiHelthBar": "/BarHolder/BarFrame/Bar",
         "dethEffectParetn": "/DeathEffectParent",
         "attack": {"attackPoint": muzzle,
                    "shoot": {"rayBullet": {"damage": 6, "variance": 2.0, "numberOfRays": 1}, "delay": 0.6,
                              "attackImpulse": 3, "attackRange": 40, "attackSound": "soldier_shot"},
                    "melee": {"rayBullet": {"damage": 10}, "delay": 1.0, "attackRange": 1.5,
                              "attackSound": "zombie_attack"}}}]
    return root


def write_all():
    for k in (1, 2, 3):
        write_resource("Enemies/Zombie%d" % k, zombie(k))
    write_resource("Enemies/GuardZombie", guard())
    write_resource("Enemies/Soldier", soldier())
