"""Animation clips and controllers under content/animation/, loaded by path
("Clips/Humanoid/Walk", "Controllers/Humanoid/Zombie"; the format is written down
in engine/animation/AnimationAssets.h). Runs with the generator or alone:

    python3 tools/content/animation.py

Humanoid rig. Every character (zombies, the giant, soldiers, walking and caged
men) is a tree of bone objects under the object that carries the Animator. Bone
objects carry the damage rule's collider names directly, so a bone is also where
its collider, mesh part and ragdoll joint go. Rest pose: every local rotation is
none, limbs hang straight down (-Y), the character faces +Z, and the local
positions below (metres, for a 1.8 m body; scale the character root for a giant):

    swat:Hips                 (0, 0.95, 0)        pelvis; clips move it (bob, fall)
      swat:Spine1             (0, 0.2, 0)         chest
        swat:Head             (0, 0.38, 0)
        swat:LeftArm          (-0.2, 0.3, 0)      shoulder; upper arm hangs down
          swat:LeftForeArm    (0, -0.28, 0)       elbow
            swat:LeftHand     (0, -0.26, 0)       wrist (an "Assault Rifle" hangs under the right one)
        swat:RightArm         (0.2, 0.3, 0)
          swat:RightForeArm   (0, -0.28, 0)
            swat:RightHand    (0, -0.26, 0)
      swat:LeftUpLeg          (-0.1, -0.05, 0)    hip joint
        swat:LeftLeg          (0, -0.42, 0)       knee
          swat:LeftFoot       (0, -0.43, 0)       ankle, on the ground at rest
      swat:RightUpLeg         (0.1, -0.05, 0)
        swat:RightLeg         (0, -0.42, 0)
          swat:RightFoot      (0, -0.43, 0)

Bone paths in clips are these names joined by "/" from swat:Hips. A positive X
rotation swings a hanging limb backwards; a knee bends with a positive X on
swat:*Leg, an elbow with a negative X on swat:*ForeArm.

First-person gun rig: the gun object (placed at the hip-fire spot under the
camera) carries the Animator; its child "Model" holds every visible part and is
what the clips move; "Model/Magazine" and "Model/Bolt" are moved by reload and
fire. Rest: all three at their authored places with no rotation; the clips use
Model (0, 0, 0), Magazine (0, -0.06, 0.02), Bolt (0, 0.035, -0.02).

Controllers and the parameters the game drives:
  Controllers/Humanoid/Zombie, .../Guard: triggers "Idle", "Walk", "Attack",
      "Death", "Hit" (each also a state name: trigger and play), float "Speed".
      Attack calls sendDamage at the hit moment, Death calls OnFallindAnimDone
      at its end.
  Controllers/Humanoid/Man (caged men): float "Speed" (walk above 0.1).
  Controllers/Humanoid/Walker (walking men): trigger "Walk", the one state.
  Controllers/Humanoid/Soldier: floats "Speed", "Direction", bool "Aim",
      trigger "Fire". A soldier dies as a ragdoll with its animator off, so it has
      no death state.
  Controllers/Gun/FirstPerson: ints "Movement" (0 idle, 1 walk, 2 run),
      "Fire" (1 firing, 0 empty, -1 not), "Reload" (0 reloading, -1 not),
      bool "Sight", trigger "TakeOut" (puts the gun away).
"""
import math
import os
import sys

if __package__ in (None, ""):
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from content import common  # noqa: E402

# (path, local rest position), parents before children.
HUMANOID_BONES = [
    ("swat:Hips", (0, 0.95, 0)),
    ("swat:Hips/swat:Spine1", (0, 0.2, 0)),
    ("swat:Hips/swat:Spine1/swat:Head", (0, 0.38, 0)),
    ("swat:Hips/swat:Spine1/swat:LeftArm", (-0.2, 0.3, 0)),
    ("swat:Hips/swat:Spine1/swat:LeftArm/swat:LeftForeArm", (0, -0.28, 0)),
    ("swat:Hips/swat:Spine1/swat:LeftArm/swat:LeftForeArm/swat:LeftHand", (0, -0.26, 0)),
    ("swat:Hips/swat:Spine1/swat:RightArm", (0.2, 0.3, 0)),
    ("swat:Hips/swat:Spine1/swat:RightArm/swat:RightForeArm", (0, -0.28, 0)),
    ("swat:Hips/swat:Spine1/swat:RightArm/swat:RightForeArm/swat:RightHand", (0, -0.26, 0)),
    ("swat:Hips/swat:LeftUpLeg", (-0.1, -0.05, 0)),
    ("swat:Hips/swat:LeftUpLeg/swat:LeftLeg", (0, -0.42, 0)),
    ("swat:Hips/swat:LeftUpLeg/swat:LeftLeg/swat:LeftFoot", (0, -0.43, 0)),
    ("swat:Hips/swat:RightUpLeg", (0.1, -0.05, 0)),
    ("swat:Hips/swat:RightUpLeg/swat:RightLeg", (0, -0.42, 0)),
    ("swat:Hips/swat:RightUpLeg/swat:RightLeg/swat:RightFoot", (0, -0.43, 0)),
]

GUN_BONES = [("Model", (0, 0, 0)), ("Model/Magazine", (0, -0.06, 0.02)), ("Model/Bolt", (0, 0.035, -0.02))]

HIPS = "swat:Hips"
SPINE = HIPS + "/swat:Spine1"
HEAD = SPINE + "/swat:Head"
L_ARM = SPINE + "/swat:LeftArm"
L_FORE = L_ARM + "/swat:LeftForeArm"
R_ARM = SPINE + "/swat:RightArm"
R_FORE = R_ARM + "/swat:RightForeArm"
L_UP = HIPS + "/swat:LeftUpLeg"
L_LEG = L_UP + "/swat:LeftLeg"
L_FOOT = L_LEG + "/swat:LeftFoot"
R_UP = HIPS + "/swat:RightUpLeg"
R_LEG = R_UP + "/swat:RightLeg"
R_FOOT = R_LEG + "/swat:RightFoot"
HIPS_REST = (0, 0.95, 0)


def skeleton(decorate=None, bones=HUMANOID_BONES):
    """The bone objects as template children, nested; decorate(path, obj) may add
    components (meshes, colliders, joints) or children to each bone."""
    nodes = {}
    roots = []
    for path, pos in bones:
        obj = {"name": path.split("/")[-1], "position": list(pos)}
        if decorate:
            decorate(path, obj)
        nodes[path] = obj
        parent = path.rsplit("/", 1)[0] if "/" in path else None
        if parent:
            nodes[parent].setdefault("children", []).append(obj)
        else:
            roots.append(obj)
    return roots


# ---- clip building ------------------------------------------------------------

def r(x):
    return round(x, 4)


REST = dict(HUMANOID_BONES + GUN_BONES)


class Clip:
    """Positions are authored as places in the rest rig and written as offsets from
    the rest ("positionsFromRest"), so rigs of other proportions take the same clips."""

    def __init__(self, length, loop):
        self.doc = {"length": r(length), "loop": loop, "positionsFromRest": True, "bones": {}}

    def channel(self, bone, channel, keys):
        self.doc["bones"].setdefault(bone, {})[channel] = [[r(t), [r(v) + 0.0 for v in value]] for t, value in keys]
        return self

    def rot(self, bone, keys):
        return self.channel(bone, "rotation", keys)

    def pos(self, bone, keys):
        rest = REST[bone]
        return self.channel(bone, "position", [(t, [v - q for v, q in zip(value, rest)]) for t, value in keys])

    def curve(self, name, keys):
        self.doc.setdefault("curves", {})[name] = [[r(k) for k in key] for key in keys]
        return self

    def event(self, time, method):
        self.doc.setdefault("events", []).append({"time": r(time), "method": method})
        return self


def cycle(length, n, fn):
    """n + 1 keys over one loop (the last equals the first, so the loop closes)."""
    return [(length * i / n, fn((i % n) / n)) for i in range(n + 1)]


def wave(phase):
    return math.sin(2 * math.pi * phase)


def hold(value, length):
    return [(0, value), (length, value)]


def pose_keys(frames):
    """[(time, value)] straight from authored poses."""
    return list(frames)


def gait(length, stride, knee, arm, elbow, bob, lean, n=12):
    """A walk or run cycle: legs swing opposite, knees bend on the forward swing,
    arms counter-swing, the hips bob twice a cycle and the chest leans into it."""
    c = Clip(length, True)
    c.rot(L_UP, cycle(length, n, lambda p: (-stride * wave(p), 0, 0)))
    c.rot(R_UP, cycle(length, n, lambda p: (stride * wave(p), 0, 0)))
    # The knee bends most while its leg swings forward (passing), straight at contact.
    c.rot(L_LEG, cycle(length, n, lambda p: (knee * max(0.0, math.sin(2 * math.pi * p + 0.6)) + 4, 0, 0)))
    c.rot(R_LEG, cycle(length, n, lambda p: (knee * max(0.0, -math.sin(2 * math.pi * p + 0.6)) + 4, 0, 0)))
    c.rot(L_FOOT, cycle(length, n, lambda p: (-8 * wave(p), 0, 0)))
    c.rot(R_FOOT, cycle(length, n, lambda p: (8 * wave(p), 0, 0)))
    c.rot(L_ARM, cycle(length, n, lambda p: (arm * wave(p), 0, -6)))
    c.rot(R_ARM, cycle(length, n, lambda p: (-arm * wave(p), 0, 6)))
    c.rot(L_FORE, cycle(length, n, lambda p: (-elbow - 0.4 * elbow * wave(p), 0, 0)))
    c.rot(R_FORE, cycle(length, n, lambda p: (-elbow + 0.4 * elbow * wave(p), 0, 0)))
    c.rot(SPINE, cycle(length, n, lambda p: (lean + 1.5 * math.cos(4 * math.pi * p), 4 * wave(p), 0)))
    c.rot(HEAD, cycle(length, n, lambda p: (-lean * 0.6, -3 * wave(p), 0)))
    c.pos(HIPS, cycle(length, n, lambda p: (0.015 * wave(p), HIPS_REST[1] - bob * (0.5 + 0.5 * math.cos(4 * math.pi * p)), 0)))
    # Planted foot weights for foot placement: each foot is down for its back half.
    c.curve("IK Left Foot", [[0, 1], [length * 0.45, 1], [length * 0.55, 0], [length * 0.95, 0], [length, 1]])
    c.curve("IK Right Foot", [[0, 0], [length * 0.45, 0], [length * 0.55, 1], [length * 0.95, 1], [length, 0]])
    return c


# A zombie's walk is played at its agent speed x 1.5..2 (walkAnimationSpeed, 1.75 on
# average), so the clip covers 1 / 1.75 m per second at speed 1 and the planted foot
# stays put. Each foot is down for 60% of the loop and sweeps back at an even rate: a
# 0.93 m leg (hip to ankle) swinging +/-18 degrees covers 2 x 0.93 x sin 18 = 0.575 m
# while the body walks 0.6 of a loop.
ZOMBIE_LEG = 0.93
ZOMBIE_STRIDE = 18
ZOMBIE_STANCE = 0.6
ZOMBIE_WALK_LENGTH = 2 * ZOMBIE_LEG * math.sin(math.radians(ZOMBIE_STRIDE)) * 1.75 / ZOMBIE_STANCE


def _smooth(x):
    return x * x * (3 - 2 * x)


def _zombie_leg(p):
    """(thigh, knee, ankle) degrees and whether the foot is down, at loop phase p (0: heel strike)."""
    st, s = ZOMBIE_STRIDE, ZOMBIE_STANCE
    p %= 1.0
    if p < s:  # down: the thigh sweeps back evenly, the knee nearly straight, the sole flat
        thigh = -st + 2 * st * p / s
        knee = 4.0
        return thigh, knee, -(thigh + knee), True
    q = (p - s) / (1 - s)  # up: the leg swings forward with the knee lifting
    thigh = st - 2 * st * _smooth(q)
    knee = 4.0 + 38 * math.sin(math.pi * q)
    return thigh, knee, -(thigh + knee) * 0.4 + 12 * math.sin(math.pi * q), False


def zombie_walk(n=20):
    """The shamble: hunched, arms reaching forward and swaying, the head lolling with each step."""
    L = ZOMBIE_WALK_LENGTH
    c = Clip(L, True)
    keys = [(i / n, i % n / n) for i in range(n + 1)]
    # The keys fall on the stance's ends (0, 0.5, 0.6, 0.1 of the loop), so the sweep stays even.
    legs = {side: [(L * t, _zombie_leg(p + off)) for t, p in keys] for side, off in (("L", 0.0), ("R", 0.5))}
    for side, up, leg, foot in (("L", L_UP, L_LEG, L_FOOT), ("R", R_UP, R_LEG, R_FOOT)):
        sx = -1 if side == "L" else 1
        c.rot(up, [(t, (th, 0, sx * 2)) for t, (th, kn, an, down) in legs[side]])
        c.rot(leg, [(t, (kn, 0, 0)) for t, (th, kn, an, down) in legs[side]])
        c.rot(foot, [(t, (an, 0, 0)) for t, (th, kn, an, down) in legs[side]])
    # The hips ride as high as the legs on the ground allow, so no planted foot sinks or floats.
    hips = []
    for (t, l), (_, r) in zip(legs["L"], legs["R"]):
        down = [math.cos(math.radians(x[0])) for x in (l, r) if x[3]] or [1.0]
        hips.append((t, (0.008 * wave(t / L), HIPS_REST[1] - ZOMBIE_LEG * (1 - min(down)), 0)))
    c.pos(HIPS, hips)
    # Arms up toward the prey, swaying out of step with each other.
    c.rot(L_ARM, cycle(L, 8, lambda p: (-72 + 7 * wave(p), 0, -4 + 3 * math.cos(2 * math.pi * p))))
    c.rot(R_ARM, cycle(L, 8, lambda p: (-64 - 7 * wave(p + 0.2), 0, 5 + 3 * math.cos(2 * math.pi * p))))
    c.rot(L_FORE, cycle(L, 8, lambda p: (-12 - 5 * wave(p), 0, 0)))
    c.rot(R_FORE, cycle(L, 8, lambda p: (-20 + 6 * wave(p), 0, 0)))
    c.rot(SPINE, cycle(L, 8, lambda p: (16 + 2 * math.cos(4 * math.pi * p), 6 * wave(p), 3 * wave(p))))
    c.rot(HEAD, cycle(L, 8, lambda p: (-6 + 3 * math.cos(4 * math.pi * p), -5 * wave(p), 8 * wave(p + 0.15))))
    c.curve("IK Left Foot", [[0, 1], [L * 0.6, 1], [L * 0.62, 0], [L * 0.98, 0], [L, 1]])
    c.curve("IK Right Foot", [[0, 1], [L * 0.1, 1], [L * 0.12, 0], [L * 0.48, 0], [L * 0.5, 1], [L, 1]])
    return c


def zombie_idle():
    """Standing hunched, swaying from foot to foot, arms half raised and twitching."""
    L = 3.2
    c = Clip(L, True)
    c.rot(SPINE, cycle(L, 8, lambda p: (15 + 3 * wave(p), 0, 4 * math.cos(2 * math.pi * p))))
    c.rot(HEAD, cycle(L, 8, lambda p: (-4 - 3 * wave(p), 8 * math.sin(2 * math.pi * p), 10 * math.cos(2 * math.pi * p))))
    c.rot(L_ARM, cycle(L, 8, lambda p: (-38 + 6 * wave(p), 0, -8)))
    c.rot(R_ARM, cycle(L, 8, lambda p: (-30 - 5 * wave(p + 0.3), 0, 9)))
    c.rot(L_FORE, cycle(L, 8, lambda p: (-20 - 4 * wave(p), 0, 0)))
    c.rot(R_FORE, hold((-28, 0, 0), L))
    c.rot(L_UP, cycle(L, 8, lambda p: (-8, 0, -4 + 2 * math.cos(2 * math.pi * p))))
    c.rot(R_UP, cycle(L, 8, lambda p: (-4, 0, 4 + 2 * math.cos(2 * math.pi * p))))
    c.rot(L_LEG, hold((14, 0, 0), L))
    c.rot(R_LEG, hold((8, 0, 0), L))
    c.pos(HIPS, cycle(L, 8, lambda p: (0.025 * math.cos(2 * math.pi * p), HIPS_REST[1] - 0.05 - 0.01 * wave(p), 0)))
    c.curve("IK Left Foot", [[0, 1]]).curve("IK Right Foot", [[0, 1]])
    return c


def humanoid_clips():
    clips = {}
    # Idle: slow breathing, a slight sway, hands loose; a hunched, heavier head for the undead reads at a distance.
    L = 2.4
    idle = Clip(L, True)
    idle.rot(SPINE, cycle(L, 8, lambda p: (3 + 2 * wave(p), 0, 1.5 * math.cos(2 * math.pi * p))))
    idle.rot(HEAD, cycle(L, 8, lambda p: (6 - 2 * wave(p), 4 * math.sin(2 * math.pi * p * 1), 0)))
    idle.rot(L_ARM, cycle(L, 8, lambda p: (-4 + 2 * wave(p), 0, -7)))
    idle.rot(R_ARM, cycle(L, 8, lambda p: (-4 + 2 * wave(p), 0, 7)))
    idle.rot(L_FORE, hold((-12, 0, 0), L))
    idle.rot(R_FORE, hold((-12, 0, 0), L))
    idle.rot(L_UP, hold((-3, 0, -3), L))
    idle.rot(R_UP, hold((-3, 0, 3), L))
    idle.rot(L_LEG, hold((5, 0, 0), L))
    idle.rot(R_LEG, hold((5, 0, 0), L))
    idle.pos(HIPS, cycle(L, 8, lambda p: (0, HIPS_REST[1] - 0.012 - 0.008 * wave(p), 0)))
    idle.curve("IK Left Foot", [[0, 1]]).curve("IK Right Foot", [[0, 1]])
    clips["Idle"] = idle
    clips["Walk"] = gait(1.1, stride=26, knee=38, arm=18, elbow=18, bob=0.035, lean=6)
    clips["Run"] = gait(0.66, stride=40, knee=75, arm=38, elbow=70, bob=0.06, lean=14)

    clips["ZombieIdle"], clips["ZombieWalk"] = zombie_idle(), zombie_walk()

    # Attack: wind up both arms (0-0.35), swipe down through the target (0.35-0.5, hit at 0.45), recover.
    L = 1.0
    atk = Clip(L, False)
    atk.rot(R_ARM, [(0, (-5, 0, 6)), (0.3, (-150, 0, 25)), (0.45, (-60, 0, -5)), (0.6, (-20, 0, 0)), (L, (-5, 0, 6))])
    atk.rot(L_ARM, [(0, (-5, 0, -6)), (0.3, (-120, 0, -25)), (0.45, (-50, 0, 5)), (0.6, (-20, 0, 0)), (L, (-5, 0, -6))])
    atk.rot(R_FORE, [(0, (-15, 0, 0)), (0.3, (-60, 0, 0)), (0.45, (-10, 0, 0)), (L, (-15, 0, 0))])
    atk.rot(L_FORE, [(0, (-15, 0, 0)), (0.3, (-50, 0, 0)), (0.45, (-10, 0, 0)), (L, (-15, 0, 0))])
    atk.rot(SPINE, [(0, (4, 0, 0)), (0.3, (-12, -15, 0)), (0.45, (22, 10, 0)), (0.7, (10, 0, 0)), (L, (4, 0, 0))])
    atk.rot(HEAD, [(0, (4, 0, 0)), (0.3, (-10, 0, 0)), (0.45, (8, 0, 0)), (L, (4, 0, 0))])
    atk.rot(L_UP, [(0, (-3, 0, 0)), (0.35, (-25, 0, 0)), (0.5, (-30, 0, 0)), (L, (-3, 0, 0))])
    atk.rot(L_LEG, [(0, (5, 0, 0)), (0.35, (30, 0, 0)), (0.5, (25, 0, 0)), (L, (5, 0, 0))])
    atk.rot(R_UP, hold((8, 0, 0), L))
    atk.pos(HIPS, [(0, HIPS_REST), (0.35, (0, 0.9, 0.03)), (0.5, (0, 0.88, 0.08)), (L, HIPS_REST)])
    atk.event(0.45, "sendDamage")
    clips["Attack"] = atk

    # Hit reaction: the chest snaps back and the head whips, then settles.
    L = 0.5
    hit = Clip(L, False)
    hit.rot(SPINE, [(0, (3, 0, 0)), (0.08, (-22, 8, 4)), (0.25, (-8, 3, 0)), (L, (3, 0, 0))])
    hit.rot(HEAD, [(0, (4, 0, 0)), (0.06, (-30, -10, 0)), (0.3, (-5, 0, 0)), (L, (4, 0, 0))])
    hit.rot(L_ARM, [(0, (-4, 0, -7)), (0.1, (25, 0, -25)), (L, (-4, 0, -7))])
    hit.rot(R_ARM, [(0, (-4, 0, 7)), (0.1, (25, 0, 25)), (L, (-4, 0, 7))])
    hit.pos(HIPS, [(0, HIPS_REST), (0.1, (0, 0.93, -0.07)), (L, HIPS_REST)])
    clips["Hit"] = hit

    # Death fall: knees give (0-0.45), the body drops and topples backwards (to 1.0), a small bounce, still at 1.4.
    L = 1.4
    die = Clip(L, False)
    die.pos(HIPS, [(0, HIPS_REST), (0.45, (0, 0.62, -0.05)), (0.95, (0, 0.16, -0.35)), (1.1, (0, 0.2, -0.38)),
                   (L, (0, 0.15, -0.4))])
    die.rot(HIPS, [(0, (0, 0, 0)), (0.45, (-15, 0, 0)), (0.95, (-82, 8, 0)), (1.1, (-76, 8, 0)), (L, (-85, 8, 0))])
    die.rot(SPINE, [(0, (3, 0, 0)), (0.3, (20, 0, 0)), (0.95, (-10, 0, 0)), (L, (-5, 0, 0))])
    die.rot(HEAD, [(0, (4, 0, 0)), (0.5, (25, 0, 0)), (1.0, (-20, 15, 0)), (L, (-10, 25, 0))])
    die.rot(L_UP, [(0, (-3, 0, 0)), (0.45, (-60, 0, -8)), (L, (-70, 0, -20))])
    die.rot(R_UP, [(0, (-3, 0, 0)), (0.45, (-45, 0, 8)), (L, (-35, 0, 15))])
    die.rot(L_LEG, [(0, (5, 0, 0)), (0.45, (80, 0, 0)), (L, (40, 0, 0))])
    die.rot(R_LEG, [(0, (5, 0, 0)), (0.45, (70, 0, 0)), (L, (20, 0, 0))])
    die.rot(L_ARM, [(0, (-4, 0, -7)), (0.6, (-70, 0, -40)), (L, (-150, 0, -60))])
    die.rot(R_ARM, [(0, (-4, 0, 7)), (0.6, (-40, 0, 50)), (L, (-120, 0, 70))])
    die.event(L, "OnFallindAnimDone")
    clips["Death"] = die

    # The giant's strike: a slow two-handed overhead wind-up (0-0.9), a slam (hit at 1.05), a heavy recovery.
    L = 1.8
    gs = Clip(L, False)
    for arm, side in ((L_ARM, -1), (R_ARM, 1)):
        gs.rot(arm, [(0, (-5, 0, 6 * side)), (0.9, (-170, 0, 12 * side)), (1.05, (-55, 0, 0)), (1.3, (-40, 0, 0)),
                     (L, (-5, 0, 6 * side))])
    for fore in (L_FORE, R_FORE):
        gs.rot(fore, [(0, (-15, 0, 0)), (0.9, (-45, 0, 0)), (1.05, (-5, 0, 0)), (L, (-15, 0, 0))])
    gs.rot(SPINE, [(0, (4, 0, 0)), (0.9, (-20, 0, 0)), (1.05, (35, 0, 0)), (1.35, (28, 0, 0)), (L, (4, 0, 0))])
    gs.rot(HEAD, [(0, (4, 0, 0)), (0.9, (-15, 0, 0)), (1.05, (10, 0, 0)), (L, (4, 0, 0))])
    gs.pos(HIPS, [(0, HIPS_REST), (0.9, (0, 0.97, -0.04)), (1.05, (0, 0.8, 0.1)), (1.35, (0, 0.82, 0.08)),
                  (L, HIPS_REST)])
    gs.rot(L_UP, [(0, (-3, 0, -4)), (1.05, (-35, 0, -8)), (L, (-3, 0, -4))])
    gs.rot(L_LEG, [(0, (5, 0, 0)), (1.05, (45, 0, 0)), (L, (5, 0, 0))])
    gs.rot(R_UP, [(0, (-3, 0, 4)), (1.05, (15, 0, 6)), (L, (-3, 0, 4))])
    gs.rot(R_LEG, [(0, (5, 0, 0)), (1.05, (25, 0, 0)), (L, (5, 0, 0))])
    gs.event(1.05, "sendDamage")
    clips["GiantStrike"] = gs

    # Soldier aim: rifle shouldered (right arm forward, left hand under the barrel), a slow breathing sway.
    L = 2.0
    aim = Clip(L, True)
    aim.rot(R_ARM, cycle(L, 8, lambda p: (-80 + 1.5 * wave(p), 0, 20)))
    aim.rot(R_FORE, hold((-70, 0, 0), L))
    aim.rot(L_ARM, cycle(L, 8, lambda p: (-75 + 1.5 * wave(p), 0, -35)))
    aim.rot(L_FORE, hold((-30, 0, 0), L))
    aim.rot(SPINE, cycle(L, 8, lambda p: (6 + wave(p), -12, 0)))
    aim.rot(HEAD, hold((-4, 10, 0), L))
    aim.rot(L_UP, hold((-12, 0, -6), L))
    aim.rot(L_LEG, hold((14, 0, 0), L))
    aim.rot(R_UP, hold((8, 0, 6), L))
    aim.rot(R_LEG, hold((8, 0, 0), L))
    aim.pos(HIPS, cycle(L, 8, lambda p: (0, 0.92 - 0.006 * wave(p), 0)))
    clips["SoldierAim"] = aim

    # Soldier fire: the aim pose kicked back by the shot and recovered within a quarter second.
    L = 0.25
    fire = Clip(L, False)
    fire.rot(R_ARM, [(0, (-80, 0, 20)), (0.05, (-88, 0, 20)), (L, (-80, 0, 20))])
    fire.rot(R_FORE, [(0, (-70, 0, 0)), (0.05, (-78, 0, 0)), (L, (-70, 0, 0))])
    fire.rot(L_ARM, [(0, (-75, 0, -35)), (0.05, (-82, 0, -35)), (L, (-75, 0, -35))])
    fire.rot(L_FORE, hold((-30, 0, 0), L))
    fire.rot(SPINE, [(0, (6, -12, 0)), (0.05, (1, -12, 0)), (L, (6, -12, 0))])
    fire.rot(HEAD, [(0, (-4, 10, 0)), (0.05, (-7, 10, 0)), (L, (-4, 10, 0))])
    fire.rot(L_UP, hold((-12, 0, -6), L))
    fire.rot(L_LEG, hold((14, 0, 0), L))
    fire.rot(R_UP, hold((8, 0, 6), L))
    fire.rot(R_LEG, hold((8, 0, 0), L))
    fire.pos(HIPS, [(0, (0, 0.92, 0)), (0.05, (0, 0.92, -0.015)), (L, (0, 0.92, 0))])
    clips["SoldierFire"] = fire
    return clips


def gun_clips():
    M, MAG, BOLT = "Model", "Model/Magazine", "Model/Bolt"
    REST, MAG_REST, BOLT_REST = (0, 0, 0), (0, -0.06, 0.02), (0, 0.035, -0.02)
    clips = {}

    def base(c, length):
        c.pos(MAG, hold(MAG_REST, length))
        c.pos(BOLT, hold(BOLT_REST, length))
        return c

    L = 3.0  # breathing: a slow lift and a drift to the side
    idle = base(Clip(L, True), L)
    idle.pos(M, cycle(L, 8, lambda p: (0.002 * math.cos(2 * math.pi * p), 0.004 * wave(p), 0)))
    idle.rot(M, cycle(L, 8, lambda p: (0.6 * wave(p), 0, 0.4 * math.cos(2 * math.pi * p))))
    clips["Idle"] = idle
    # Walk and run: the figure-of-eight of the hands, two dips a cycle (one per step).
    for name, L, ax, ay, tilt, roll, dip in (("Walk", 0.9, 0.012, 0.01, 1.5, 2, 0), ("Run", 0.62, 0.03, 0.025, 4, 6, 18)):
        c = base(Clip(L, True), L)
        c.pos(M, cycle(L, 12, lambda p, ax=ax, ay=ay, dip=dip: (ax * wave(p), -ay * abs(wave(p)) - 0.002 * dip,
                                                                  -0.001 * dip)))
        c.rot(M, cycle(L, 12, lambda p, tilt=tilt, roll=roll, dip=dip: (dip + tilt * math.cos(4 * math.pi * p),
                                                                         -dip * 1.2, roll * wave(p) + dip * 0.8)))
        clips[name] = c
    # Fire: a sharp kick back and up, the bolt slams back, all home in 0.15 s.
    L = 0.15
    fire = Clip(L, True)
    fire.pos(M, [(0, REST), (0.03, (0, 0.006, -0.045)), (0.09, (0, 0.002, -0.012)), (L, REST)])
    fire.rot(M, [(0, (0, 0, 0)), (0.03, (-5, 0, 0.8)), (0.09, (-1.5, 0, 0.2)), (L, (0, 0, 0))])
    fire.pos(BOLT, [(0, BOLT_REST), (0.02, (0, 0.035, -0.07)), (0.08, BOLT_REST), (L, BOLT_REST)])
    fire.pos(MAG, hold(MAG_REST, L))
    clips["Fire"] = fire
    # Empty fire: the trigger clicks on nothing, a small twitch of the wrist.
    L = 0.3
    empty = base(Clip(L, False), L)
    empty.pos(M, [(0, REST), (0.05, (0, -0.003, -0.006)), (L, REST)])
    empty.rot(M, [(0, (0, 0, 0)), (0.05, (1, 0, -1.5)), (L, (0, 0, 0))])
    clips["EmptyFire"] = empty
    # Reload: tilt the gun (0-0.3), magazine out (0.35-0.55), new one in (0.9-1.1), bolt pulled (1.3), back to aim.
    L = 1.7
    rel = Clip(L, False)
    rel.pos(M, [(0, REST), (0.3, (-0.03, -0.05, 0)), (1.15, (-0.03, -0.04, 0.01)), (1.25, (-0.03, -0.035, -0.005)),
                (1.5, (-0.01, -0.015, 0)), (L, REST)])
    rel.rot(M, [(0, (0, 0, 0)), (0.3, (12, -8, 32)), (1.0, (12, -8, 30)), (1.15, (8, -6, 26)), (1.5, (3, -2, 8)),
                (L, (0, 0, 0))])
    rel.pos(MAG, [(0, MAG_REST), (0.35, MAG_REST), (0.55, (0, -0.3, 0.02)), (0.9, (0, -0.3, 0.02)),
                  (1.05, (0, -0.075, 0.02)), (1.1, MAG_REST), (L, MAG_REST)])
    rel.pos(BOLT, [(0, BOLT_REST), (1.25, BOLT_REST), (1.32, (0, 0.035, -0.08)), (1.4, BOLT_REST), (L, BOLT_REST)])
    clips["Reload"] = rel
    # Take out: up from below the view with a turn; put away: the reverse, faster.
    L = 0.45
    out = base(Clip(L, False), L)
    out.pos(M, [(0, (0.02, -0.3, -0.05)), (0.3, (0, 0.008, 0)), (L, REST)])
    out.rot(M, [(0, (35, 10, 25)), (0.3, (-2, 0, -1)), (L, (0, 0, 0))])
    clips["TakeOut"] = out
    L = 0.35
    away = base(Clip(L, False), L)
    away.pos(M, [(0, REST), (L, (0.02, -0.3, -0.05))])
    away.rot(M, [(0, (0, 0, 0)), (L, (35, 10, 25))])
    clips["PutAway"] = away
    # Sight: the gun moves in to the centre line, sights up to the eye, with a very small breathing drift.
    L = 3.0
    sight = base(Clip(L, True), L)
    sight.pos(M, cycle(L, 8, lambda p: (-0.14 + 0.0008 * math.cos(2 * math.pi * p), 0.065 + 0.0012 * wave(p), -0.04)))
    sight.rot(M, cycle(L, 8, lambda p: (0.2 * wave(p), 0, 0)))
    clips["Sight"] = sight
    return clips


# ---- controllers ----------------------------------------------------------------

def cond(param, op, value=None):
    c = {"parameter": param, "op": op}
    if value is not None:
        c["value"] = value
    return c


def trig(to, duration, except_=None):
    t = {"to": to, "duration": duration, "conditions": [cond(to, "if")]}
    if except_:
        t["except"] = list(except_)
    return t


def melee_controller(attack_clip, leg=ZOMBIE_LEG):
    """Zombies and the giant: the game triggers (and plays) each state by name. A rig whose
    legs are longer than the clip's plays the walk slower, so its stride still meets the ground."""
    names = ["Idle", "Walk", "Attack", "Death", "Hit"]
    return {
        "parameters": [{"name": n, "type": "trigger"} for n in names],
        "defaultState": "Idle",
        "states": [{"name": "Idle", "clip": "Clips/Humanoid/ZombieIdle"},
                   {"name": "Walk", "clip": "Clips/Humanoid/ZombieWalk", "speed": round(ZOMBIE_LEG / leg, 3)},
                   {"name": "Attack", "clip": "Clips/Humanoid/" + attack_clip},
                   {"name": "Death", "clip": "Clips/Humanoid/Death"},
                   {"name": "Hit", "clip": "Clips/Humanoid/Hit"}],
        "transitions": [{"from": "Attack", "to": "Idle", "exitTime": 1.0, "duration": 0.25},
                        {"from": "Hit", "to": "Walk", "exitTime": 0.9, "duration": 0.2}],
        # Once dead, nothing else plays.
        "anyState": [trig("Death", 0.12)] + [trig(n, d, ["Death"]) for n, d in (("Hit", 0.06), ("Attack", 0.12),
                                                                                 ("Walk", 0.2), ("Idle", 0.25))],
    }


def man_controller():
    """Caged men: they stand and wait, and walk once their group is freed."""
    return {
        "parameters": [{"name": "Speed", "type": "float"}],
        "defaultState": "Idle",
        "states": [{"name": "Idle", "clip": "Clips/Humanoid/Idle"},
                   {"name": "Walk", "clip": "Clips/Humanoid/Walk"}],
        "transitions": [{"from": "Idle", "to": "Walk", "duration": 0.2, "conditions": [cond("Speed", "greater", 0.1)]},
                        {"from": "Walk", "to": "Idle", "duration": 0.25, "conditions": [cond("Speed", "less", 0.1)]}],
    }


def walker_controller():
    """Walking men walk from the start; the game triggers and plays "Walk" each frame, and a
    shot man falls as a ragdoll with the animator off."""
    return {
        "parameters": [{"name": "Walk", "type": "trigger"}],
        "defaultState": "Walk",
        "states": [{"name": "Walk", "clip": "Clips/Humanoid/Walk"}],
        "transitions": [],
        "anyState": [],
    }


def soldier_controller():
    return {
        "parameters": [{"name": "Speed", "type": "float"}, {"name": "Direction", "type": "float"},
                       {"name": "Aim", "type": "bool"}, {"name": "Fire", "type": "trigger"}],
        "defaultState": "Idle",
        "states": [{"name": "Idle", "clip": "Clips/Humanoid/Idle"},
                   {"name": "Walk", "clip": "Clips/Humanoid/Walk"},
                   {"name": "Run", "clip": "Clips/Humanoid/Run"},
                   {"name": "Aim", "clip": "Clips/Humanoid/SoldierAim"},
                   {"name": "Fire", "clip": "Clips/Humanoid/SoldierFire"}],
        "transitions": [
            {"from": "Idle", "to": "Walk", "duration": 0.2, "conditions": [cond("Speed", "greater", 0.1)]},
            {"from": "Walk", "to": "Idle", "duration": 0.25, "conditions": [cond("Speed", "less", 0.1)]},
            {"from": "Walk", "to": "Run", "duration": 0.2, "conditions": [cond("Speed", "greater", 2.5)]},
            {"from": "Run", "to": "Walk", "duration": 0.2, "conditions": [cond("Speed", "less", 2.5)]},
            {"from": "Aim", "to": "Fire", "duration": 0.03, "conditions": [cond("Fire", "if")]},
            {"from": "Aim", "to": "Idle", "duration": 0.25, "conditions": [cond("Aim", "ifNot")]},
            {"from": "Fire", "to": "Aim", "exitTime": 1.0, "duration": 0.05},
        ],
        "anyState": [{"to": "Aim", "duration": 0.2, "except": ["Fire"],
                      "conditions": [cond("Aim", "if"), cond("Speed", "less", 0.1)]}],
    }


def gun_controller():
    moves = [("Idle", 0), ("Walk", 1), ("Run", 2)]
    transitions = []
    for a, _ in moves:
        for b, nb in moves:
            if a != b:
                transitions.append({"from": a, "to": b, "duration": 0.2, "conditions": [cond("Movement", "equals", nb)]})
    transitions += [
        {"from": "TakeOut", "to": "Idle", "exitTime": 1.0, "duration": 0.05},
        {"from": "Fire", "to": "Idle", "duration": 0.1, "conditions": [cond("Fire", "notEqual", 1)]},
        {"from": "EmptyFire", "to": "Idle", "exitTime": 1.0, "duration": 0.1},
        {"from": "Reload", "to": "Idle", "exitTime": 1.0, "duration": 0.15},
        {"from": "Sight", "to": "Idle", "duration": 0.15, "conditions": [cond("Sight", "ifNot")]},
    ]
    return {
        "parameters": [{"name": "Movement", "type": "int"}, {"name": "Fire", "type": "int", "default": -1},
                       {"name": "Reload", "type": "int", "default": -1}, {"name": "Sight", "type": "bool"},
                       {"name": "TakeOut", "type": "trigger"}],
        "defaultState": "TakeOut",
        "states": [{"name": n, "clip": "Clips/Gun/" + n}
                   for n in ("TakeOut", "Idle", "Walk", "Run", "Fire", "EmptyFire", "Reload", "Sight", "PutAway")],
        "transitions": transitions,
        # Put away wins over everything; a reload over firing; firing over aiming.
        "anyState": [
            {"to": "PutAway", "duration": 0.05, "conditions": [cond("TakeOut", "if")]},
            {"to": "Reload", "duration": 0.1, "except": ["PutAway"], "conditions": [cond("Reload", "equals", 0)]},
            {"to": "Fire", "duration": 0.03, "except": ["PutAway"],
             "conditions": [cond("Fire", "equals", 1), cond("Reload", "notEqual", 0)]},
            {"to": "EmptyFire", "duration": 0.03, "except": ["PutAway"],
             "conditions": [cond("Fire", "equals", 0), cond("Reload", "notEqual", 0)]},
            {"to": "Sight", "duration": 0.15, "except": ["PutAway"],
             "conditions": [cond("Sight", "if"), cond("Fire", "notEqual", 1), cond("Reload", "notEqual", 0)]},
        ],
    }


def write_all():
    for name, clip in humanoid_clips().items():
        common.write_file("animation/Clips/Humanoid/%s.json" % name, clip.doc)
    for name, clip in gun_clips().items():
        common.write_file("animation/Clips/Gun/%s.json" % name, clip.doc)
    # Leg lengths (hip to ankle) of the zombie kinds' rigs, tools/content/characters.py.
    common.write_file("animation/Controllers/Humanoid/Zombie.json", melee_controller("Attack", 0.92))
    common.write_file("animation/Controllers/Humanoid/Zombie2.json", melee_controller("Attack", 0.88))
    common.write_file("animation/Controllers/Humanoid/Zombie3.json", melee_controller("Attack", 1.05))
    common.write_file("animation/Controllers/Humanoid/Guard.json", melee_controller("GiantStrike"))
    common.write_file("animation/Controllers/Humanoid/Man.json", man_controller())
    common.write_file("animation/Controllers/Humanoid/Walker.json", walker_controller())
    common.write_file("animation/Controllers/Humanoid/Soldier.json", soldier_controller())
    common.write_file("animation/Controllers/Gun/FirstPerson.json", gun_controller())


if __name__ == "__main__":
    write_all()
