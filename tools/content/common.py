"""Shared pieces of the content generator: output folders, the JSON writer, UI and
mesh part helpers, and the hook registry that lets topic modules add to scenes
written by other modules (see tools/content/README.md)."""
import importlib
import json
import os
import pkgutil

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONTENT = os.path.join(ROOT, "content")
LAYOUTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "layouts")

# Where generated files go; the regeneration check points this at a temporary folder.
_out = {"root": CONTENT}
_written = []


def set_output(root):
    _out["root"] = root
    _written.clear()


def written():
    """Paths (relative to the content folder) written since set_output."""
    return list(_written)


def write_resource(path, doc):
    """A template under content/resources, found by resource path ("MyPrefab/Player")."""
    _write(os.path.join("resources", path + ".json"), doc)


def write_scene(name, doc):
    _write(os.path.join("scenes", name + ".json"), doc)


def write_file(relpath, doc):
    """Any other JSON under content/ ("animation/Humanoid.json")."""
    _write(relpath, doc)


def write_bytes(relpath, data):
    """A file that is not JSON (a picture, a page) under content/, written as the bytes given."""
    path = os.path.join(_out["root"], relpath)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    _written.append(relpath)


def _write(rel, doc):
    path = os.path.join(_out["root"], rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    _written.append(rel)


def load_layout(n):
    with open(os.path.join(LAYOUTS, "level_%02d.json" % n)) as f:
        return json.load(f)


# ---- hooks -----------------------------------------------------------------
# A topic module adds to another module's output by defining a function with one of
# these names; every module of the package is asked, in name order:
#   extend_level(record, layout, scene)   record: the level's named row (records.LEVELS)
#   extend_map(scene)                     the LevelMap scene
#   extend_home(scene)                    the Home scene
#   extend_player(template)               the MyPrefab/Player template
#   extend_hud(template)                  the MyPrefab/GameplayHUD template
#   write_all()                           writes the module's own files

def modules():
    pkg_dir = os.path.dirname(os.path.abspath(__file__))
    found = []
    for info in sorted(pkgutil.iter_modules([pkg_dir]), key=lambda i: i.name):
        if info.name == "common":
            continue
        found.append(importlib.import_module("content." + info.name))
    return found


def hooks(name):
    return [getattr(m, name) for m in modules() if callable(getattr(m, name, None))]


# ---- UI helpers --------------------------------------------------------------

def text(name, value, pos=(0, 0)):
    return {"name": name, "position": [pos[0], pos[1], 0],
            "components": [{"component": "RectTransform", "sizeDelta": [160, 40]},
                           {"component": "Text", "text": value, "fontSize": 28}]}


def label(value, pos):
    t = text("Label", value, pos)
    t["components"][1].update({"fontSize": 20, "color": [0.85, 0.8, 0.7, 1], "raycastTarget": False})
    return t


def panel(name, children, active=True):
    return {"name": name, "active": active,
            "components": [{"component": "RectTransform", "sizeDelta": [300, 60]}], "children": children}


def ui_rect(name, anchor, pos, size, components=(), children=(), active=True, pivot=(0.5, 0.5)):
    rt = {"component": "RectTransform", "anchorMin": list(anchor[0]), "anchorMax": list(anchor[1]),
          "pivot": list(pivot), "sizeDelta": list(size)}
    obj = {"name": name, "position": [pos[0], pos[1], 0], "components": [rt] + list(components)}
    if children:
        obj["children"] = list(children)
    if not active:
        obj["active"] = False
    return obj


# ---- mesh helpers --------------------------------------------------------------

def prop(name, mesh, material, collider_size=None, center=(0, 0, 0), phys="Wood", children=()):
    comps = [{"component": "MeshRenderer", "mesh": mesh, "material": material}]
    if collider_size:
        comps.append({"component": "BoxCollider", "size": list(collider_size), "center": list(center),
                      "material": phys})
    obj = {"name": name, "components": comps}
    if children:
        obj["children"] = list(children)
    return obj


def part(shape, pos, scale=(1, 1, 1), colour=None, rot=(0, 0, 0), **extra):
    d = {"shape": shape, "position": list(pos), "scale": list(scale), "rotation": list(rot)}
    if colour:
        d["color"] = colour
    d.update(extra)
    return d
