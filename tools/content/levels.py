"""The fifteen level scenes. Each level's places (player start and start points,
zombie points, cages, the diamond, props) come from its hand-placed layout file,
tools/content/layouts/level_NN.json; the record gives the mission."""
from content.common import hooks, label, load_layout, panel, part, text, write_scene
from content.props import PALETTES
from content.records import LEVELS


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
    if kind == "UnlockGroupOfMan":
        groups = [{"name": c["name"], "template": "Props/Cage", "position": c["position"]}
                  for c in layout["cages"]]
        objects.append({"name": "Cages", "children": groups})
        controller["groupsOfMans"] = ["/Cages/" + c["name"] for c in layout["cages"]]
        controller["myManPartol"] = "/ManSafeSpot"
        objects.append({"name": "ManSafeSpot", "position": layout["manSafeSpot"]})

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
