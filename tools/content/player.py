"""The player template: controller, inventory and the guns under its camera."""
from content.common import hooks, write_resource
from content.records import GUNS


def player():
    """The player: controller, inventory and the guns under its camera (template MyPrefab/Player)."""
    guns = []
    for g in GUNS:
        name, mag, spare, magmax, sparemax = g.name, g.magazine, g.spare, g.magazine_max, g.spare_max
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


def write_all():
    template = player()
    for extend in hooks("extend_player"):
        extend(template)
    write_resource("MyPrefab/Player", template)
