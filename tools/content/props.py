"""Prop templates (crates, walls, fences, trees, cars, lamps, ruined houses, cages)
and the dusk palettes the levels pick from."""
from content.common import part, prop, write_resource

PROPS = {
    "Props/Crate": prop("Crate", {"shape": "box", "size": [1.2, 1.2, 1.2]}, "Crate", (1.2, 1.2, 1.2), (0, 0, 0)),
    "Props/Wall": prop("Wall", {"shape": "box", "size": [6, 3, 0.4]}, "Concrete", (6, 3, 0.4), phys="Concrete"),
    "Props/BrickWall": prop("BrickWall", {"shape": "box", "size": [5, 2.4, 0.5]}, "Brick", (5, 2.4, 0.5),
                            phys="Concrete"),
    "Props/Fence": prop("Fence", {"shape": "combined", "parts": [
        part("box", (-1.4, 0, 0), (0.12, 1.4, 0.12)), part("box", (1.4, 0, 0), (0.12, 1.4, 0.12)),
        part("box", (0, 0.3, 0), (2.9, 0.1, 0.06)), part("box", (0, -0.2, 0), (2.9, 0.1, 0.06))]},
        "Wood", (3, 1.4, 0.2)),
    "Props/Tree": prop("Tree", {"shape": "combined", "parts": [
        part("cylinder", (0, 1.2, 0), (1, 1, 1), [0.33, 0.24, 0.16, 1], radius=0.22, height=2.4),
        part("cone", (0, 1.9, 0), (1, 1, 1), [0.20, 0.34, 0.18, 1], radius=1.5, height=3.2),
        part("cone", (0, 3.3, 0), (1, 1, 1), [0.24, 0.40, 0.20, 1], radius=1.1, height=2.2)]},
        "Leaves", (0.6, 4, 0.6), (0, 2, 0)),
    "Props/Car": prop("Car", {"shape": "combined", "parts": [
        part("box", (0, 0.55, 0), (4.2, 0.7, 1.8), [0.55, 0.14, 0.12, 1]),
        part("box", (-0.3, 1.2, 0), (2.2, 0.6, 1.6), [0.45, 0.12, 0.11, 1]),
        part("cylinder", (1.35, 0.35, 0.9), (1, 1, 1), [0.08, 0.08, 0.08, 1], rot=(90, 0, 0), radius=0.35,
             height=0.25),
        part("cylinder", (-1.35, 0.35, 0.9), (1, 1, 1), [0.08, 0.08, 0.08, 1], rot=(90, 0, 0), radius=0.35,
             height=0.25),
        part("cylinder", (1.35, 0.35, -0.9), (1, 1, 1), [0.08, 0.08, 0.08, 1], rot=(90, 0, 0), radius=0.35,
             height=0.25),
        part("cylinder", (-1.35, 0.35, -0.9), (1, 1, 1), [0.08, 0.08, 0.08, 1], rot=(90, 0, 0), radius=0.35,
             height=0.25)]},
        "CarPaint", (4.2, 1.5, 1.8), (0, 0.75, 0), phys="Metal"),
    "Props/LampPost": prop("LampPost", {"shape": "combined", "parts": [
        part("cylinder", (0, 2, 0), (1, 1, 1), [0.14, 0.14, 0.16, 1], radius=0.09, height=4),
        part("box", (0.4, 4, 0), (0.9, 0.1, 0.2), [0.14, 0.14, 0.16, 1]),
        part("sphere", (0.8, 3.85, 0), (1, 1, 1), [1.0, 0.85, 0.55, 1], radius=0.18)]},
        "GunMetal", (0.3, 4, 0.3), (0, 2, 0), phys="Metal"),
    "Props/RuinedHouse": {"name": "RuinedHouse", "children": [
        dict(prop("Back", {"shape": "box", "size": [8, 3.5, 0.4]}, "Plaster", (8, 3.5, 0.4), phys="Concrete"),
             position=[0, 1.75, -3]),
        dict(prop("Left", {"shape": "box", "size": [0.4, 3.0, 6]}, "Plaster", (0.4, 3.0, 6), phys="Concrete"),
             position=[-4, 1.5, 0]),
        dict(prop("RightStub", {"shape": "box", "size": [0.4, 1.6, 3]}, "Brick", (0.4, 1.6, 3), phys="Concrete"),
             position=[4, 0.8, -1.5]),
        dict(prop("FrontLeft", {"shape": "box", "size": [3, 2.2, 0.4]}, "Plaster", (3, 2.2, 0.4),
                  phys="Concrete"), position=[-2.5, 1.1, 3]),
        dict(prop("Beam", {"shape": "box", "size": [8.4, 0.3, 0.3]}, "Wood", None), position=[0, 3.4, 0],
             rotation=[0, 0, 8]),
    ]},
    "Props/Cage": {"name": "Cage", "children": [
        dict(prop("Fence%d" % i, {"shape": "combined", "parts": [
            part("box", (x, 0, 0), (0.08, 2.2, 0.08)) for x in (-1.5, -0.75, 0, 0.75, 1.5)] + [
            part("box", (0, 1.0, 0), (3.1, 0.08, 0.08)), part("box", (0, -1.0, 0), (3.1, 0.08, 0.08))]},
            "Rust", (3.1, 2.2, 0.2), phys="Metal"), position=pos, rotation=[0, rot, 0])
        for i, (pos, rot) in enumerate([([0, 1.1, -1.5], 0), ([0, 1.1, 1.5], 0), ([-1.5, 1.1, 0], 90),
                                        ([1.5, 1.1, 0], 90)])]},
}

PALETTES = [
    # fog, sky, sun colour, ground material
    ([0.60, 0.50, 0.52, 1], [0.17, 0.19, 0.36, 1], [1.0, 0.74, 0.52, 1], "Ground"),
    ([0.55, 0.45, 0.40, 1], [0.20, 0.16, 0.30, 1], [1.0, 0.62, 0.40, 1], "Dirt"),
    ([0.46, 0.50, 0.58, 1], [0.12, 0.16, 0.32, 1], [0.85, 0.80, 0.75, 1], "Grass"),
    ([0.58, 0.42, 0.38, 1], [0.25, 0.14, 0.24, 1], [1.0, 0.50, 0.32, 1], "Asphalt"),
]


def write_all():
    for path, doc in PROPS.items():
        write_resource(path, doc)
