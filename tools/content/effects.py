"""Projectiles and blasts: the rocket and the grenade templates, the small
explosion every blast shows (fire, smoke, embers, a scorch mark and its bang),
each removing itself or going back to its pool."""

from content.common import write_resource
from content.guns import HIT_EFFECTS, _p, _particles, _tube

PROJECTILE_LAYER = 11

# A rocket leaves the marks a bullet does (none on flesh, only its sound); the blast adds its scorch.
ROCKET_HIT_EFFECTS = HIT_EFFECTS


def explosion_effect():
    """The blast of a rocket or grenade, placed on the ground under the impact."""
    fire = _particles(bursts=[{"time": 0, "count": 26}], startLifetime=[0.35, 0.7], startSpeed=[2.5, 6.0],
                      startSize=[0.6, 1.3], startColor=[1, 0.75, 0.3, 1], startColor2=[1, 0.4, 0.1, 1],
                      randomColor=True, shape="Sphere", shapeRadius=0.4, texture="Soft", blend="Additive",
                      drag=3.0, colorOverLife=[[1, 1, 1, 1], [1, 1, 1, 0]], sizeOverLife=[0.6, 1.6])
    flash = _particles(bursts=[{"time": 0, "count": 1}], startLifetime=[0.1, 0.12], startSpeed=[0, 0],
                       startSize=[3.5, 4.0], startColor=[1, 0.85, 0.55, 1], texture="Flash", blend="Additive",
                       shape="Point")
    smoke = _particles(bursts=[{"time": 0.05, "count": 16}], startLifetime=[1.4, 2.4], startSpeed=[0.8, 2.2],
                       startSize=[1.0, 2.0], startColor=[0.22, 0.2, 0.18, 0.75], startColor2=[0.4, 0.37, 0.33, 0.6],
                       randomColor=True, gravity=-0.15, shape="Sphere", shapeRadius=0.6, texture="Smoke",
                       emissive=False, drag=1.5, colorOverLife=[[1, 1, 1, 1], [1, 1, 1, 0]],
                       sizeOverLife=[0.7, 2.2])
    embers = _particles(bursts=[{"time": 0, "count": 30}], startLifetime=[0.5, 1.1], startSpeed=[5, 10],
                        startSize=[0.03, 0.07], startColor=[1, 0.7, 0.3, 1], gravity=1.0, shape="Cone",
                        shapeAngle=60, texture="Spark", blend="Additive", stretch=0.05)
    scorch = {"component": "DecalRenderer", "shape": "Splat", "color": [0.05, 0.04, 0.035, 0.85], "size": 2.6,
              "lifetime": 2.8, "fadeTime": 1.2}
    return {"name": "SmallExplosionEffect", "components": [
        {"component": "AudioSource", "playOnAwake": False},
        {"component": "PooledEffect", "lifeTime": 3.0, "sound": "explosion"}],
        "children": [
            {"name": "Fire", "position": [0, 0.5, 0], "components": [fire]},
            {"name": "Flash", "position": [0, 0.6, 0], "components": [flash]},
            {"name": "Smoke", "position": [0, 0.8, 0], "components": [smoke]},
            {"name": "Embers", "position": [0, 0.3, 0], "rotation": [-90, 0, 0], "components": [embers]},
            # The mark faces up out of the ground: its forward along +Y.
            {"name": "Scorch", "position": [0, 0.02, 0], "rotation": [-90, 0, 0], "components": [scorch]}]}


def rocket():
    """A launcher's rocket: flies straight, leaves the surface's mark, and blows up."""
    body = [_tube((0, 0, 0), 0.045, 0.42, [0.36, 0.4, 0.26, 1]),
            _p("cone", (0, 0, 0.21), colour=[0.5, 0.5, 0.48, 1], rot=(90, 0, 0), radius=0.045, height=0.12,
               segments=12),
            _p("box", (0, 0, -0.19), (0.16, 0.01, 0.06), [0.2, 0.2, 0.22, 1]),
            _p("box", (0, 0, -0.19), (0.01, 0.16, 0.06), [0.2, 0.2, 0.22, 1])]
    trail = _particles(loop=True, duration=1.0, rateOverTime=60, startLifetime=[0.35, 0.6], startSpeed=[0.1, 0.4],
                       startSize=[0.12, 0.25], startColor=[0.75, 0.72, 0.68, 0.55], texture="Smoke",
                       emissive=False, shape="Point", colorOverLife=[[1, 1, 1, 1], [1, 1, 1, 0]],
                       sizeOverLife=[0.6, 2.0])
    return {"name": "Rocket", "layer": PROJECTILE_LAYER, "components": [
        {"component": "Rigidbody", "mass": 1.5, "useGravity": False, "continuousCollision": True},
        {"component": "SphereCollider", "radius": 0.07, "material": "Metal"},
        {"component": "AudioSource", "playOnAwake": False},
        {"component": "PhysicsBullet", "radius": 5, "power": 900, "lifetime": 4, "numberBullet": 1,
         "variance": 0, "bulletHitEffects": ROCKET_HIT_EFFECTS}],
        "children": [
            {"name": "Model", "components": [
                {"component": "MeshRenderer", "mesh": {"shape": "combined", "parts": body}}]},
            {"name": "Trail", "position": [0, 0, -0.25], "components": [trail]}]}


def grenade():
    """A fused grenade: the blast goes off where it was thrown from after its time."""
    parts = [_p("sphere", (0, 0, 0), (0.09, 0.11, 0.09), [0.3, 0.34, 0.22, 1]),
             _p("box", (0, 0.065, 0), (0.03, 0.03, 0.03), [0.45, 0.45, 0.45, 1])]
    return {"name": "Grenade", "layer": PROJECTILE_LAYER, "components": [
        {"component": "Rigidbody", "mass": 0.4},
        {"component": "SphereCollider", "radius": 0.06, "material": "Metal"},
        {"component": "Grenade", "damageRadius": 5, "shakeRadius": 12, "power": 700, "damage": 80,
         "effect": "MyPrefab/SmallExplosionEffect", "time": 3}],
        "children": [{"name": "Model", "components": [
            {"component": "MeshRenderer", "mesh": {"shape": "combined", "parts": parts}}]}]}


def write_all():
    write_resource("MyPrefab/SmallExplosionEffect", explosion_effect())
    write_resource("Weapons/Rocket", rocket())
    write_resource("Weapons/Grenade", grenade())
