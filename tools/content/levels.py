"""The fifteen level scenes. Each level's places (player start and start points,
zombie points, cages, the diamond, props) come from its hand-placed layout file,
tools/content/layouts/level_NN.json; the record gives the mission."""
import math

from content.common import hooks, label, load_layout, panel, part, text, write_scene
from content.props import PALETTES, cage_group, pickup
from content.records import LEVELS

# Shirts of the caged men, by turns.
CAGED_SHIRTS = ["Orange", "Green", "Blue", "Crate", "Brick"]
WEAPONS = {"Pistol": "Weapons/Pistol", "Assault Rifle": "Weapons/Assault Rifle", "Shotgun": "Weapons/Shotgun",
           "Sniper Rifle": "Weapons/Sniper Rifle", "Heavy Machine Gun": "Weapons/Heavy Machine Gun",
           "Rocket Launcher": "Weapons/Rocket Launcher"}
# Guns found in a level show themselves over their zone; the others a generic case.
WEAPON_LOOKS = {"Rocket Launcher": "Props/RocketLauncherCase"}


def facing(frm, to):
    """Yaw that turns an object's +z from frm toward to (x, z)."""
    return round(math.degrees(math.atan2(to[0] - frm[0], to[1] - frm[1])), 1)


def start_yaw(lv, layout):
    """The player first looks at the mission: the first cage, or where the men walk."""
    if "playerYaw" in layout:
        return layout["playerYaw"]
    start = (layout["playerStart"][0], layout["playerStart"][2])
    if lv.kind == "UnlockGroupOfMan":
        c = layout["cages"][0]["position"]
        return facing(start, (c[0], c[2]))
    if lv.kind == "SaveProtection":
        return facing(start, (layout["diamond"][0], layout["diamond"][2]))
    if lv.kind == "MovingManShooting":
        xs = [(r["a"][0] + r["b"][0]) / 2 for r in layout["men"]]
        zs = [(r["a"][1] + r["b"][1]) / 2 for r in layout["men"]]
        return facing(start, (sum(xs) / len(xs), sum(zs) / len(zs)))
    return 0


def marker():
    """An editing marker on a patrol point; it removes itself when play begins."""
    return {"name": "Marker", "components": [
        {"component": "MeshRenderer", "material": {"base": "Marker", "unlit": True},
         "mesh": {"shape": "cylinder", "radius": 0.25, "height": 0.05}},
        {"component": "PatrolIndecator"}]}


def arrow(position):
    """The direction arrow over the start: it points along its own -x (heading 90 points at +z)."""
    mesh = {"shape": "combined", "parts": [
        part("box", (0.35, 0, 0), (1.3, 0.14, 0.14), [1, 0.85, 0.2, 1]),
        part("cone", (-0.55, 0, 0), (1, 1, 1), [1, 0.6, 0.1, 1], rot=(0, 0, 90), radius=0.3, height=0.6,
             segments=8)]}
    return [{"name": "ArrowPost", "position": [position[0], 1.3, position[1]], "components": [
        {"component": "MeshRenderer", "material": "GunMetal",
         "mesh": {"shape": "cylinder", "radius": 0.06, "height": 2.6}}],
        "children": []},
        {"name": "DirectionArrow", "position": [position[0], 2.75, position[1]], "scale": [0.8, 0.8, 0.8],
         "components": [
            {"component": "MeshRenderer", "mesh": mesh, "material": {"base": "Marker", "unlit": True}},
            {"component": "DirectionIndecator"}]}]


def walking_men(lv, layout):
    """The men of a men level: each walks his own route between two turning points."""
    routes, men = [], []
    for i, r in enumerate(layout["men"]):
        a, b = r["a"], r["b"]
        route = "Route%d" % i
        routes.append({"name": route, "children": [
            {"name": "A", "position": [a[0], 0, a[1]], "children": [marker()]},
            {"name": "B", "position": [b[0], 0, b[1]], "children": [marker()]}]})
        speed = r.get("speed", 1.3)
        start = r.get("start", 0.5)
        at = [round(a[0] + (b[0] - a[0]) * start, 2), 0, round(a[1] + (b[1] - a[1]) * start, 2)]
        men.append({"name": "Man%d" % i, "template": "Men/WalkingMan", "position": at,
                    "rotation": [0, facing(a, b), 0], "set": [
                        {"component": "MovingMans", "isTargetMan": r["target"],
                         "mantargets": ["/MenRoutes/%s/A" % route, "/MenRoutes/%s/B" % route],
                         "walkAnimationSpeed": round(speed / 1.3, 2)},
                        {"component": "NavMeshAgent", "speed": speed}]})
    return [{"name": "MenRoutes", "children": routes}, {"name": "Men", "children": men}]


def pickups(layout):
    objs = []
    for i, p in enumerate(layout.get("pickups", [])):
        gun = p["gun"]
        if p["kind"] == "Ammunition":
            objs.append(pickup("Ammo%d" % i, "Ammunition", WEAPONS[gun], [p["at"][0], 0, p["at"][1]],
                               "Ammo for the ", bullets=p.get("bullets", 0), clips=p.get("clips", 0)))
        else:
            objs.append(pickup("Weapon%d" % i, "Weapon", WEAPONS[gun], [p["at"][0], 0, p["at"][1]], "Pick up ",
                               look=WEAPON_LOOKS.get(gun)))
    return objs


def goal_texts(caption):
    return [label(caption, (-100, 0)), text("Achieved", "0", (10, 0)), text("Slash", "/", (45, 0)),
            text("Count", "0", (80, 0))]


def level_scene(lv, layout):
    n, kind = lv.number, lv.kind
    starts = [{"name": p["name"], "position": p["position"]} for p in layout["playerPoints"]]
    zpoints = [{"name": p["name"], "position": p["position"]} for p in layout["zombiePoints"]]

    controller = {"component": "LevelController", "zombiePatrolPointParent": "/ZombiePoints",
                  "playerPatrolPointParent": "/PlayerPoints"}
    objects = [
        {"name": "LevelController", "components": [controller]},
        {"name": "PlayerPoints", "children": starts},
        {"name": "ZombiePoints", "children": zpoints},
        {"name": "Player", "template": "MyPrefab/Player", "position": layout["playerStart"]},
        {"name": "GameplayHUD", "template": "MyPrefab/GameplayHUD"},
    ]
    if start_yaw(lv, layout):
        objects[3]["rotation"] = [0, start_yaw(lv, layout), 0]
    if kind == "UnlockGroupOfMan":
        centre = (layout["playerStart"][0], layout["playerStart"][2])
        groups = []
        for i, c in enumerate(layout["cages"]):
            at = c["position"]
            yaw = c.get("yaw", facing((at[0], at[2]), centre))
            shirts = CAGED_SHIRTS[i % len(CAGED_SHIRTS):] + CAGED_SHIRTS[:i % len(CAGED_SHIRTS)]
            groups.append(cage_group(c["name"], at, yaw, c.get("men", 3), shirts))
        objects.append({"name": "Cages", "children": groups})
        controller["groupsOfMans"] = ["/Cages/" + c["name"] for c in layout["cages"]]
        controller["myManPartol"] = "/ManSafeSpot"
        safe = layout["manSafeSpot"]
        objects.append({"name": "ManSafeSpot", "position": safe, "components": [
            {"component": "MeshRenderer", "material": {"base": "Marker", "emission": [0.3, 0.25, 0.05, 1]},
             "mesh": {"shape": "cylinder", "radius": 2.2, "height": 0.04}}]})
        first = layout["cages"][0]["position"]
        d = math.hypot(first[0] - centre[0], first[2] - centre[1])
        objects += arrow(layout.get("arrow", [round(centre[0] + (first[0] - centre[0]) * 9 / d, 2),
                                             round(centre[1] + (first[2] - centre[1]) * 9 / d, 2)]))
    if kind == "MovingManShooting":
        objects += walking_men(lv, layout)
    if layout.get("pickups"):
        objects.append({"name": "Pickups", "children": pickups(layout)})

    target = {"component": "TargetPanel", "AiPanel": "AiPanel", "OtherPanel": "OtherPanel",
              "saveProtectionPanel": "SaveProtectionPanel", "movingManPanel": "MovingManPanel",
              "txtAIAchieved": "AiPanel/Achieved", "txtAICount": "AiPanel/Count",
              "txtOtherAchieved": "OtherPanel/Achieved", "txtOtherCount": "OtherPanel/Count",
              "txtSaveProtectionTimer": "SaveProtectionPanel/Timer",
              "txtMovingManAchieved": "MovingManPanel/Achieved", "txtMovingManCount": "MovingManPanel/Count"}
    goal_panel = {"name": "TargetPanel", "position": [0, 300, 0],
                  "components": [{"component": "RectTransform", "sizeDelta": [320, 80]}, target],
                  "children": [
                      panel("AiPanel", goal_texts("ZOMBIES")),
                      panel("OtherPanel", goal_texts("FREED")),
                      panel("SaveProtectionPanel", [label("HOLD OUT", (-70, 0)), text("Timer", "00:00", (50, 0))]),
                      panel("MovingManPanel", goal_texts("TARGETS")),
                  ]}
    ui_manager = {"component": "LevelSceneUImanager"}
    screen_children = [goal_panel]
    if lv.briefing:
        screen_children.append(panel("PrePlayPanel", [text("Goal", "Mission %d" % n)], active=False))
        ui_manager["preplayPanel"] = "Screen/PrePlayPanel"
        if n == 4:
            screen_children.append(panel("PrePlayPanelNewZombie", [text("Goal", "A new zombie walks")],
                                         active=False))
            ui_manager["preplayPanel_withNewZombie"] = "Screen/PrePlayPanelNewZombie"
    if n == 1:
        pages = []
        tips = ["Drag the left stick to walk", "Drag the right side to look", "Tap fire to shoot",
                "Aim for the head: head shots win stars"]
        for i, tip in enumerate(tips):
            pages.append({"name": "Tutorial%d" % (i + 1), "active": False,
                          "components": [{"component": "RectTransform", "sizeDelta": [600, 200]}],
                          "children": [{"name": "Icon", "components": [
                              {"component": "RectTransform", "sizeDelta": [96, 96]},
                              {"component": "Image", "color": [1, 1, 1, 1]}]},
                              text("Tip", tip, (0, -80))]})
            pages[-1]["components"].append({"component": "TutorialPanel", "animObj_1": "Icon",
                                            "animObj_2": "Tip"})
        screen_children.append({"name": "Tutorial", "children": pages})
        ui_manager["tutorialPnel"] = ["Screen/Tutorial/Tutorial%d" % (i + 1) for i in range(4)]
    canvas = {"name": "Canvas", "components": [{"component": "Canvas"}, {"component": "RectTransform"}],
              "children": [{"name": "LevelUI", "components": [{"component": "RectTransform"}, ui_manager],
                            "children": [{"name": "Screen", "components": [{"component": "RectTransform"}],
                                          "children": screen_children}]}]}
    objects.append(canvas)
    if kind == "SaveProtection":
        gem = {"shape": "combined", "parts": [
            part("cone", (0, 0, 0), (1, 1, 1), [0.35, 0.75, 1.0, 1], radius=0.7, height=0.9, segments=6),
            part("cone", (0, 0, 0), (1, 1, 1), [0.25, 0.6, 0.95, 1], rot=(180, 0, 0), radius=0.7, height=1.3,
                 segments=6)]}
        objects.append({"name": "Diamond", "tag": "saveprotection", "position": layout["diamond"],
                        "components": [
                            {"component": "MeshRenderer", "mesh": gem,
                             "material": {"base": "Blue", "emission": [0.1, 0.35, 0.6, 1]}},
                            {"component": "SphereCollider", "radius": 0.8, "material": "Metal"},
                            {"component": "SaveProtection", "diamondObject": "/Diamond",
                                        "txtprotectionLive": "/Canvas/LevelUI/Screen/DiamondLives/Lives",
                                        "progressBar": "/Canvas/LevelUI/Screen/DiamondLives/Bar"}]})
        screen_children.append({"name": "DiamondLives", "position": [0, 240, 0],
                                "components": [{"component": "RectTransform", "sizeDelta": [240, 24]}],
                                "children": [
                                    {"name": "Bar", "components": [
                                        {"component": "RectTransform", "sizeDelta": [240, 24]},
                                        {"component": "Image", "type": "Filled", "fillAmount": 1.0,
                                         "color": [0.3, 0.8, 1.0, 1.0]}]},
                                    text("Lives", "0")]})
    fog, sky, sun, ground = PALETTES[layout["palette"]]
    objects[0:0] = [
        {"name": "Ground", "components": [
            {"component": "MeshRenderer", "mesh": {"shape": "plane", "size": [140, 140], "subdivisions": 8},
             "material": ground},
            {"component": "BoxCollider", "size": [140, 0.2, 140], "center": [0, -0.1, 0], "material": "Dirt"}]},
        {"name": "Sun", "rotation": [40, layout["sunYaw"], 0], "components": [
            {"component": "Light", "type": "Directional", "color": sun, "intensity": 1.05}]},
        {"name": "Props", "children": level_props(layout)},
    ]
    settings = {"navmesh": {"agentRadius": 0.4, "agentHeight": 1.8},
                "render": {"fogColor": fog, "skyColor": sky, "sunColor": sun, "fogStart": 25, "fogEnd": 95}}
    return {"name": "Level_%d" % n, "settings": settings, "objects": objects}


def level_props(layout):
    """The level's props as placed in its layout."""
    y_of = {"Props/Crate": 0.6, "Props/Wall": 1.5, "Props/BrickWall": 1.2, "Props/Fence": 0.7}
    objs = []
    for p in layout["props"]:
        pos = list(p["position"])
        if len(pos) == 2:  # x, z on the ground: the template's own standing height
            pos = [pos[0], y_of.get(p["template"], 0), pos[1]]
        objs.append({"name": p["name"], "template": p["template"], "position": pos,
                     "rotation": [0, p.get("rotation", 0), 0]})
    return objs


def write_all():
    for lv in LEVELS:
        layout = load_layout(lv.number)
        scene = level_scene(lv, layout)
        for extend in hooks("extend_level"):
            extend(lv, layout, scene)
        write_scene("Level_%d" % lv.number, scene)
