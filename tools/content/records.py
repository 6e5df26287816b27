"""The level and gun records: one named row per level and per gun. The level map
scene carries them (GameController.levelsData / gunInfo); the level scenes read
their own row for layout choices."""
from dataclasses import dataclass, field
from typing import List


@dataclass
class Level:
    number: int
    kind: str              # AIShooting, UnlockGroupOfMan, SaveProtection, MovingManShooting
    goal: int              # zombies, caged groups, seconds or target men, by kind
    speed: float           # zombie walk speed
    damage: int            # zombie strike damage
    reach: float           # zombie strike distance
    max_near: int          # zombies allowed near the player at once
    spawn_every: int       # seconds between spawns
    health: int            # zombie base health
    briefing: bool         # show the pre-play panel
    moving: bool           # the player may walk (False: standing position)
    turn_limit: int        # view held within +/- this many degrees when standing (0: free)
    colour: str            # the colour of the target men
    caption: str           # the map's short caption


@dataclass
class Gun:
    name: str
    physics_range: int
    ray_range: int
    damage: int
    magazine: int
    spare: int
    magazine_max: int
    spare_max: int
    packs: List[int] = field(default_factory=list)
    prices: List[int] = field(default_factory=list)
    sold: bool = True      # listed in the gun shop; False: only found in a level


LEVELS = [
    Level(1, "AIShooting", goal=5, speed=1.2, damage=4, reach=1.6, max_near=3, spawn_every=6, health=60,
          briefing=False, moving=True, turn_limit=0, colour="Black", caption="First Night"),
    Level(2, "AIShooting", goal=8, speed=1.4, damage=5, reach=1.6, max_near=4, spawn_every=5, health=70,
          briefing=True, moving=True, turn_limit=0, colour="Black", caption="Gravel Road"),
    Level(3, "UnlockGroupOfMan", goal=2, speed=1.4, damage=5, reach=1.6, max_near=4, spawn_every=5, health=80,
          briefing=True, moving=True, turn_limit=0, colour="Black", caption="The Pens"),
    Level(4, "AIShooting", goal=10, speed=1.6, damage=6, reach=1.7, max_near=5, spawn_every=5, health=90,
          briefing=True, moving=True, turn_limit=0, colour="Black", caption="New Blood"),
    Level(5, "SaveProtection", goal=60, speed=1.5, damage=6, reach=1.7, max_near=5, spawn_every=4, health=90,
          briefing=True, moving=True, turn_limit=0, colour="Black", caption="Keep the Stone"),
    Level(6, "MovingManShooting", goal=4, speed=1.5, damage=6, reach=1.7, max_near=4, spawn_every=5, health=90,
          briefing=True, moving=True, turn_limit=0, colour="Blue", caption="Blue Coats"),
    Level(7, "AIShooting", goal=15, speed=1.7, damage=7, reach=1.7, max_near=6, spawn_every=4, health=100,
          briefing=True, moving=False, turn_limit=60, colour="Black", caption="The Tower"),
    Level(8, "UnlockGroupOfMan", goal=3, speed=1.7, damage=7, reach=1.8, max_near=6, spawn_every=4, health=110,
          briefing=True, moving=True, turn_limit=0, colour="Black", caption="Chain Yard"),
    Level(9, "SaveProtection", goal=90, speed=1.8, damage=8, reach=1.8, max_near=6, spawn_every=4, health=110,
          briefing=True, moving=True, turn_limit=0, colour="Black", caption="Long Watch"),
    Level(10, "MovingManShooting", goal=6, speed=1.8, damage=8, reach=1.8, max_near=6, spawn_every=4, health=120,
          briefing=True, moving=True, turn_limit=0, colour="Green", caption="Green Market"),
    Level(11, "AIShooting", goal=20, speed=1.9, damage=9, reach=1.9, max_near=7, spawn_every=3, health=130,
          briefing=True, moving=True, turn_limit=0, colour="Black", caption="Giants"),
    Level(12, "UnlockGroupOfMan", goal=4, speed=2.0, damage=9, reach=1.9, max_near=7, spawn_every=3, health=140,
          briefing=True, moving=True, turn_limit=0, colour="Black", caption="Last Cages"),
    Level(13, "SaveProtection", goal=120, speed=2.0, damage=10, reach=1.9, max_near=8, spawn_every=3, health=150,
          briefing=True, moving=True, turn_limit=0, colour="Black", caption="Red Dusk"),
    Level(14, "MovingManShooting", goal=8, speed=2.1, damage=10, reach=1.9, max_near=8, spawn_every=3, health=150,
          briefing=True, moving=True, turn_limit=0, colour="Orange", caption="Orange Parade"),
    Level(15, "AIShooting", goal=30, speed=2.2, damage=12, reach=2.0, max_near=9, spawn_every=2, health=170,
          briefing=True, moving=True, turn_limit=0, colour="Black", caption="Brimhollow"),
]

GUNS = [
    Gun("Pistol", physics_range=20, ray_range=60, damage=25, magazine=12, spare=48, magazine_max=12,
        spare_max=120, packs=[24, 60, 120], prices=[10, 22, 40]),
    Gun("Assault Rifle", physics_range=35, ray_range=90, damage=30, magazine=30, spare=120, magazine_max=30,
        spare_max=300, packs=[60, 150, 300], prices=[25, 55, 100]),
    Gun("Shotgun", physics_range=60, ray_range=30, damage=18, magazine=8, spare=32, magazine_max=8,
        spare_max=64, packs=[16, 40, 64], prices=[20, 45, 70]),
    Gun("Sniper Rifle", physics_range=80, ray_range=200, damage=120, magazine=5, spare=20, magazine_max=5,
        spare_max=40, packs=[10, 20, 40], prices=[30, 55, 100]),
    Gun("Heavy Machine Gun", physics_range=45, ray_range=100, damage=35, magazine=60, spare=180, magazine_max=60,
        spare_max=480, packs=[120, 240, 480], prices=[40, 75, 140]),
    # Found, never bought: a weapon pickup in a late level hands it over. Its
    # number comes after the shop's guns, so their numbers and the stored
    # "gunNumber" and lock keys stay as they were. One rocket in the tube.
    Gun("Rocket Launcher", physics_range=40, ray_range=120, damage=60, magazine=1, spare=5, magazine_max=1,
        spare_max=10, packs=[2, 5, 10], prices=[40, 90, 160], sold=False),
]

# The guns of the gun shop, in their numbers' order (the found ones come after them).
SHOP_GUNS = [g for g in GUNS if g.sold]
assert GUNS[:len(SHOP_GUNS)] == SHOP_GUNS, "found guns come after the shop's"

RECOMMENDED = {"AIShooting": "Assault Rifle", "UnlockGroupOfMan": "Pistol", "SaveProtection": "Shotgun",
               "MovingManShooting": "Sniper Rifle"}


def level_record(lv):
    n = lv.number
    rec = {
        "levelNumber": n, "isMovingPlayerLevel": lv.moving, "playerX_RotationAngle": lv.turn_limit,
        "levelShortInfo": lv.caption, "AISpeed": lv.speed, "AIDamage": lv.damage, "AIShootDistance": lv.reach,
        "targetType": lv.kind, "AITargets": 0, "groupOfMan": 0, "saveProtactionTimer": 0, "saveProtectionLives": 0,
        "securityZombieHealth": 300 + 40 * n if n >= 11 else 0, "securityZombieDamage": 15 if n >= 11 else 0,
        "movingMans": 0, "movingmanColor": lv.colour, "maxActiove_AI_Count": lv.max_near,
        "aiSpawningInterwal": lv.spawn_every, "AIHealth": lv.health, "wantToShowPrePlayPanel": lv.briefing,
        "_AITemplates": [], "targetImg": "Sprites/Targets/" + lv.kind, "RecommendedGunName": RECOMMENDED[lv.kind],
        "RecommendedGunImg": "Sprites/Guns/" + RECOMMENDED[lv.kind].replace(" ", ""),
    }
    if lv.kind == "AIShooting":
        rec["AITargets"] = lv.goal
    elif lv.kind == "UnlockGroupOfMan":
        rec["groupOfMan"] = lv.goal
    elif lv.kind == "SaveProtection":
        rec["saveProtactionTimer"] = lv.goal
        rec["saveProtectionLives"] = 8 + n
    else:
        rec["movingMans"] = lv.goal
    return rec


def gun_record(g):
    return {"GunName": g.name, "gunImg": "Sprites/Guns/" + g.name.replace(" ", ""), "physicsRange": g.physics_range,
            "Rayrange": g.ray_range, "damage": g.damage, "bullet": g.magazine, "bulletClip": g.spare,
            "bulletMax": g.magazine_max, "bulletClipMax": g.spare_max, "bulleteCount": g.packs,
            "bulletPrice": g.prices}
