"""The level map scene: the game controller with the level and gun records, the
long-lived managers, scenery and the level list."""
from content.common import hooks, ui_rect, write_scene
from content.records import GUNS, LEVELS, gun_record, level_record


def level_map():
    return {"name": "LevelMap", "objects": [
        {"name": "GameController", "components": [{"component": "AudioSource", "playOnAwake": False}, {
            "component": "GameController", "s_clip_buttonTap": "button_tap",
            "levelsData": [level_record(lv) for lv in LEVELS],
            "gunInfo": [gun_record(g) for g in GUNS]}]},
        {"name": "DialogManager", "components": [{"component": "DialogManager"}]},
        {"name": "AnalyticsManager", "components": [{"component": "AnalyticsManager"}]},
        {"name": "MusicManager", "components": [
            {"component": "AudioSource", "clip": "music_loop", "loop": True, "playOnAwake": False, "volume": 0},
            {"component": "MusicManager", "audiosource": "."}]},
        {"name": "MapCamera", "position": [0, 2.2, -14], "rotation": [4, 0, 0],
         "components": [{"component": "Camera", "fieldOfView": 55}]},
        {"name": "Ground", "components": [
            {"component": "MeshRenderer", "mesh": {"shape": "plane", "size": [140, 140]}, "material": "Ground"}]},
        {"name": "Scenery", "children": [
            {"name": "Tree%d" % i, "template": "Props/Tree", "position": [x, 0, z]}
            for i, (x, z) in enumerate([(-9, 4), (-6, 12), (7, 6), (11, 15), (-14, 20), (3, 24), (16, 30)])] + [
            {"name": "House", "template": "Props/RuinedHouse", "position": [-2, 0, 18], "rotation": [0, 15, 0]},
            {"name": "Car", "template": "Props/Car", "position": [5, 0, 2], "rotation": [0, -30, 0]},
            {"name": "Lamp", "template": "Props/LampPost", "position": [-4, 0, 1]}]},
        {"name": "MapCanvas", "components": [{"component": "Canvas"}, {"component": "RectTransform"}],
         "children": [
             ui_rect("Title", ((0.5, 1), (0.5, 1)), (0, -70), (800, 80),
                     [{"component": "Text", "text": "<b>BRIMHOLLOW</b>", "fontSize": 54, "alignment": "MiddleCenter",
                       "color": [0.95, 0.85, 0.7, 1]}]),
             ui_rect("Levels", ((0.5, 0.5), (0.5, 0.5)), (0, -40), (1200, 500),
                     [{"component": "LevelListScreen"}])]},
    ]}


def write_all():
    scene = level_map()
    for extend in hooks("extend_map"):
        extend(scene)
    write_scene("LevelMap", scene)
