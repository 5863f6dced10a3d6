#!/usr/bin/env python3
"""Writes content/scenes/Building3.json: the third building, bought but still being fitted out.

A finished hall -- floor, walls, lights, bays marked out -- with the fitting-out
still going on: lifts waiting in their crates, a scaffold, cones and tyre stacks,
and "COMING SOON" on the back wall. The door in the south wall leads back to the
map (a trigger tagged "Map"); the player starts just inside it.
"""
import os

from scenekit import box, collider, content_has_template, flat, model, obj, player_camera_hud, sign, solid, write

WALL = "#EEF2F6"
TRIM = "#35B27B"
FLOOR = "#C9D3DD"
W, D = 40.0, 26.0  # hall width (x) and depth (z)
Z0 = -10.0  # the south wall, with the door
DOOR = 7.0


def walls():
    z1 = Z0 + D
    h = 6.0
    parts = [
        solid("North", [0, 0, z1], [W, h, 0.5], WALL),
        solid("West", [-W / 2, 0, Z0 + D / 2], [0.5, h, D], WALL),
        solid("East", [W / 2, 0, Z0 + D / 2], [0.5, h, D], WALL),
        solid("SouthWest", [-(W / 2 + DOOR / 2) / 2, 0, Z0], [W / 2 - DOOR / 2, 2.6, 0.5], WALL),
        solid("SouthEast", [(W / 2 + DOOR / 2) / 2, 0, Z0], [W / 2 - DOOR / 2, 2.6, 0.5], WALL),
    ]
    for name, x, z, sx, sz in (("CapNorth", 0, z1, W + 0.2, 0.7), ("CapWest", -W / 2, Z0 + D / 2, 0.7, D),
                               ("CapEast", W / 2, Z0 + D / 2, 0.7, D)):
        parts.append(box(name, [x, h + 0.08, z], [sx, 0.16, sz], TRIM))
    for name, x in (("CapSouthWest", -(W / 2 + DOOR / 2) / 2), ("CapSouthEast", (W / 2 + DOOR / 2) / 2)):
        parts.append(box(name, [x, 2.68, Z0], [W / 2 - DOOR / 2, 0.16, 0.7], TRIM))
    for k in range(6):
        x = -W / 2 + 5 + k * (W - 10) / 5
        parts.append(box("Window%d" % k, [x, 3.8, z1 - 0.28], [3.2, 1.4, 0.08], "#9CC8EE", "glass"))
    return obj("Walls", children=parts)


def bays():
    """Five bays painted on the floor along the back wall; two lifts stand, three wait in crates."""
    out = []
    for k in range(5):
        x = -12 + k * 6
        z = Z0 + D - 7
        out.append(flat("BayMark%d" % k, [x, 0.02, z], [4.6, 0.02, 7.0], "#AEBBC8"))
        for side in (-1, 1):
            out.append(flat("BayLine%d%s" % (k, "L" if side < 0 else "R"), [x + side * 2.3, 0.03, z],
                            [0.16, 0.02, 7.0], "#F2C94C"))
        if k in (0, 1):
            out.append(model("Lift%d" % k, [x, 0, z], "repairBay"))
        else:
            out.append(model("LiftCrate%d" % k, [x - 1, 0, z - 1], "crate", size=[2.4, 2.4, 2.4]))
            out.append(model("PartsCrate%d" % k, [x + 1.2, 0, z + 1.5], "crate", size=[1.4, 1.4, 1.4]))
    return obj("Bays", children=out)


def scaffold(x, z):
    parts = []
    for dx in (-1.5, 1.5):
        for dz in (-0.6, 0.6):
            parts.append(box("Pole", [dx, 2.5, dz], [0.1, 5, 0.1], "#8E9AA8", "metal", mesh="cylinder"))
    for y in (1.6, 3.4):
        parts.append(box("Deck", [0, y, 0], [3.4, 0.1, 1.5], "#C9A46A"))
    parts.append(model("PaintTins", [0.6, 3.45, 0.2], "barrel", size=[0.5, 0.5, 0.5]))
    return obj("Scaffold", [x, 0, z], children=parts)


def fitting_out():
    out = [scaffold(-15, Z0 + D - 2.5), scaffold(16, Z0 + 10)]
    for i, (x, z) in enumerate([(-4, 0), (-2, 2), (3, -1), (6, 3), (-9, 5), (10, 1)]):
        out.append(model("Cone%d" % i, [x, 0, z], "trafficCone"))
    for i, (x, z) in enumerate([(-17, -2), (-17, -0.8), (17, -6), (17, 13)]):
        out.append(model("Tyres%d" % i, [x, 0, z], "tyreStack"))
    for i, (x, z) in enumerate([(-18, 10), (18, 6), (17.8, 7.4)]):
        out.append(model("Barrel%d" % i, [x, 0, z], "barrel"))
    out.append(flat("TapeA", [0, 0.03, 4], [16, 0.02, 0.2], "#F2C94C"))
    out.append(flat("TapeB", [0, 0.03, 7], [16, 0.02, 0.2], "#F2C94C"))
    out.append(model("Plant0", [-3.5, 0, Z0 + 1.2], "plant"))
    out.append(model("Plant1", [3.5, 0, Z0 + 1.2], "plant"))
    return obj("FittingOut", children=out)


def lights():
    out = []
    for k in range(4):
        x = -15 + k * 10
        out.append(box("Lamp%d" % k, [x, 5.7, Z0 + D / 2], [0.4, 0.1, 14], "#FFF6DA", "glow"))
    return obj("Ceiling Lights", children=out)


def main():
    objects = [
        obj("Game", components=[{"type": "Game"}]),
        obj("Analytics", components=[{"type": "Analytics"}]),
        obj("Sun", rotation=[55, 35, 0], components=[{"type": "Light"}]),
        obj("Floor", [0, 0, Z0 + D / 2], [
            {"type": "Model", "_model": "floor", "_size": [W, 0.1, D], "_color": FLOOR},
            {"type": "BoxCollider", "_center": [0, -0.05, 0], "_size": [W + 40, 0.1, D + 40]},
        ]),
        obj("Outside", children=[
            flat("Grass", [0, -0.03, Z0 + D / 2], [220, 0.02, 200], "#86C163"),
            flat("Forecourt", [0, 0.0, Z0 - 6], [W + 6, 0.02, 12], "#D5D0C6"),
            flat("Street", [0, 0.01, Z0 - 16], [140, 0.02, 8], "#424752"),
        ]),
        walls(),
        bays(),
        fitting_out(),
        sign("Coming Soon", [0, 5.2, Z0 + D - 0.4], "COMING SOON", font=96, color="#FFFFFF", outline=TRIM,
             width=1200),
        sign("Subtitle", [0, 3.4, Z0 + D - 0.4], "Your next garage is being fitted out", font=40, width=1200,
             outline="#2D3142"),
        obj("Exit", [0, 0, Z0 - 0.8], tag="Map", components=[
            {"type": "BoxCollider", "_isTrigger": True, "_center": [0, 1, 0], "_size": [DOOR - 0.6, 2, 1.2]},
        ], children=[
            flat("Mat", [0, 0.04, 0.2], [DOOR - 0.6, 0.02, 1.6], "#FFC93C"),
            sign("Label", [0, 2.6, 0], "MAP", font=44, outline="#2D3142", width=300),
        ]),
        obj("Hall Edge", children=[
            collider("South", [0, 1.5, Z0 - 3.0], [DOOR, 3, 0.4]),
        ]),
    ]
    if content_has_template("Player"):
        objects += list(player_camera_hud([0, 0, Z0 + 4], [0, 11.5, Z0 + 4 - 9.6]))
    else:
        objects += [
            obj("Main Camera", [0, 24, -23], [{"type": "Camera", "_fieldOfView": 60}], rotation=[50, 0, 0],
                tag="MainCamera"),
            obj("Player", [0, 0, Z0 + 4], tag="Player", components=[
                {"type": "Model", "_model": "character", "_color": "#FF8C42"},
            ]),
        ]
    header = """The third building: bought on the map, its hall still being fitted out. The floor,
walls and lights are in, the bays are marked out with two lifts standing and three in
their crates, and "COMING SOON" hangs on the back wall. It has no progression of its
own. The door in the south wall leads back to the map (the trigger "Exit", tagged
"Map"); the player starts just inside it.
Written by tools/levels/make_building3.py; change the script and run it again."""
    root = os.path.join(os.path.dirname(__file__), "..", "..", "content", "scenes", "Building3.json")
    write(root, header, objects)


if __name__ == "__main__":
    main()
