"""Enemies in the levels: the zombie kinds each level sends, its spawners and the
player-death watcher, guards where the record gives guard health, soldiers in a few
later levels, and the death burst "enemyDestrouEffect"."""
import math

from content.common import write_resource

KIND_2_FROM = 4   # the new-zombie panel shows on level 4
KIND_3_FROM = 8
SOLDIER_LEVELS = (9, 12, 15)
SPAWNED_KINDS = ("AIShooting", "SaveProtection")


def templates(n):
    t = ["Enemies/Zombie1"]
    if n >= KIND_2_FROM:
        t.append("Enemies/Zombie2")
    if n >= KIND_3_FROM:
        t.append("Enemies/Zombie3")
    return t


def death_effect():
    """A short burst of dark blood and dust that removes itself when it is done."""
    return {"name": "enemyDestrouEffect", "components": [
        {"component": "ParticleSystem", "duration": 1.2, "loop": False, "startLifetime": [0.5, 1.1],
         "startSpeed": [1.5, 4.0], "startSize": [0.12, 0.32], "startColor": [0.45, 0.04, 0.03, 1],
         "randomColor": True, "startColor2": [0.25, 0.22, 0.18, 1], "gravity": 0.9, "drag": 1.5,
         "bursts": [{"time": 0, "count": 36}, {"time": 0.12, "count": 14}], "shape": "Sphere",
         "shapeRadius": 0.25, "sizeOverLife": [1, 0.8, 0.2], "colorOverLife": [[1, 1, 1, 1], [1, 1, 1, 0]],
         "stopAction": "Destroy", "emissive": False, "maxParticles": 96}]}


def _spawner(name, pos, start_time, shape=1):
    return {"name": name, "position": pos, "components": [
        {"component": "AISpawnManager", "_AI": "Enemies/Zombie1", "shape": shape, "radius": 3.0, "lenght": 4.0,
         "weight": 4.0, "startTime": start_time, "rotation": [0, 0, 0]}]}


def _ground(p):
    return [p[0], 0.0, p[2]]


def _toward(a, b, f):
    return [round(a[0] + (b[0] - a[0]) * f, 2), 0.0, round(a[2] + (b[2] - a[2]) * f, 2)]


def extend_level(lv, layout, scene):
    n = lv.number
    zpoints = [p["position"] for p in layout["zombiePoints"]]
    start = layout["playerStart"]
    spawners = []
    if lv.kind in SPAWNED_KINDS:
        # Three spawners, the first straight away, the others joining the wave.
        for i, t in enumerate((0.0, 4.0, 9.0)):
            at = zpoints[i % len(zpoints)] if zpoints else [0, 0, 20]
            spawners.append(_spawner("AISpawner%d" % i, _ground(at), t))
    else:
        spawners.append(_spawner("AISpawner0", _ground(zpoints[0] if zpoints else [0, 0, 20]), 6.0))
    scene["objects"].append({"name": "AISpawners", "children": spawners})
    scene["objects"].append({"name": "SpawnManager", "position": start, "components": [
        {"component": "AudioSource", "playOnAwake": False},
        {"component": "SpawnManager", "player": "/Player", "time": 3.0, "autoSpawn": False, "shape": 1,
         "radius": 1.0}]})
    if n >= 11 and zpoints:
        # The guard stands between the player and the far side, where the walk goes past it.
        scene["objects"].append({"name": "GuardZombie", "template": "Enemies/GuardZombie",
                                 "position": _toward(start, zpoints[-1], 0.55), "rotation": [0, 0, 0]})
    if n in SOLDIER_LEVELS and len(zpoints) >= 2:
        # Two on the open levels; one on the cage level, where the way to the cages runs past it.
        for i, p in enumerate(zpoints[1:2 if n == 12 else 3]):
            scene["objects"].append({"name": "Soldier%d" % i, "template": "Enemies/Soldier",
                                     "position": _toward(start, p, 0.7)})
    for obj in scene["objects"]:
        if obj.get("name") == "Diamond":
            # Reach is measured pivot to pivot, height included: a zombie at the gem's side must reach it.
            for c in obj["components"]:
                if c.get("component") == "SphereCollider":
                    c["radius"] = 0.55


def extend_map(scene):
    for obj in scene["objects"]:
        for c in obj.get("components", []):
            if c.get("component") == "GameController":
                for rec in c["levelsData"]:
                    rec["_AITemplates"] = templates(rec["levelNumber"])


def write_all():
    write_resource("enemyDestrouEffect", death_effect())
