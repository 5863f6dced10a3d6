#!/usr/bin/env python3
"""Writes content/scenes/Map.json: the town street with the three buildings.

The street runs south to north (along z) at x = 0, two lanes of cars and a
pavement on each side. The first garage stands west of the street, the tuning
shop right across it, the third building further north on the west side. Each
building's entrance (BuildingEnter, trigger tagged "BuildingEnter") sits in its
door; its exit spot stands on the pavement in front, clear of the trigger. The
entrances of buildings 2 and 3 start switched off behind a closed roller door;
buying the building on the map opens both.
"""
import os
import random

from scenekit import (box, collider, content_has_template, flat, model, obj, player_camera_hud, sign, solid,
                      waypath, write)

random.seed(7)

ASPHALT = "#424752"
KERB = "#9AA0A8"
PAVEMENT = "#D5D0C6"
GRASS = "#86C163"
WHITE = "#F4F4F0"

STREET_SOUTH, STREET_NORTH = -110.0, 170.0
WALK_SOUTH, WALK_NORTH = -45.0, 95.0

CAR_TEMPLATES = ["cars/Sedan", "cars/Hatchback", "cars/Pickup", "cars/Taxi", "cars/SportsCar"]
WALKER_TEMPLATES = ["map/WalkerRed", "map/WalkerBlue", "map/WalkerGreen", "map/WalkerYellow"]


def tree(name, x, z, scale=1.0):
    return obj(name, [x, 0, z], children=[
        box("Trunk", [0, 0.8 * scale, 0], [0.35 * scale, 1.6 * scale, 0.35 * scale], "#8B5A34", mesh="cylinder"),
        box("Crown", [0, 2.4 * scale, 0], [2.2 * scale] * 3, "#5DB04A", mesh="sphere"),
        box("Top", [0.3 * scale, 3.3 * scale, 0.2 * scale], [1.3 * scale] * 3, "#72C45A", mesh="sphere"),
    ])


def street():
    parts = [
        flat("Grass", [0, -0.03, 20], [420, 0.02, 420], GRASS),
        flat("Street", [0, 0.01, (STREET_SOUTH + STREET_NORTH) / 2], [12, 0.02, STREET_NORTH - STREET_SOUTH],
             ASPHALT),
        flat("CrossStreetWest", [-26, 0.01, 20], [40, 0.02, 12], ASPHALT),
        flat("CrossStreetEast", [26, 0.01, 20], [40, 0.02, 12], ASPHALT),
    ]
    for side in (-1, 1):
        # Pavements, broken where the cross street meets the main street.
        for name, z0, z1 in (("South", STREET_SOUTH, 14), ("North", 26, STREET_NORTH)):
            parts.append(flat("Pavement%s%s" % ("West" if side < 0 else "East", name),
                              [side * 9, 0.03, (z0 + z1) / 2], [6, 0.04, z1 - z0], PAVEMENT))
            parts.append(flat("Kerb%s%s" % ("West" if side < 0 else "East", name),
                              [side * 6.1, 0.05, (z0 + z1) / 2], [0.25, 0.06, z1 - z0], KERB))
    z = STREET_SOUTH + 2
    i = 0
    while z < STREET_NORTH:
        if not (12 < z < 28 or -24 < z < -16):
            parts.append(flat("Centre%d" % i, [0, 0.02, z], [0.2, 0.02, 2.4], WHITE))
            i += 1
        z += 5
    for cz, label in ((-20, "South"), (20, "North")):
        for k in range(6):
            parts.append(flat("Zebra%s%d" % (label, k), [-5 + k * 2, 0.02, cz], [1.0, 0.02, 3.6], WHITE))
    return obj("Streets", children=parts)


def facade_windows(prefix, x_face, side, z_from, z_to, y, skip=None, color="#9CC8EE"):
    out = []
    z = z_from
    k = 0
    while z <= z_to:
        if not (skip and skip[0] <= z <= skip[1]):
            out.append(box("%sWindow%d" % (prefix, k), [x_face + side * 0.06, y, z], [0.12, 1.4, 2.2], color, "glass"))
            k += 1
        z += 4
    return out


def building(name, x_face, side, z_mid, depth, width, height, wall, trim, door_color, label, locked):
    """A block standing behind x_face (side -1: west of the street, door facing east)."""
    cx = x_face + side * depth / 2
    out = -side  # towards the street
    parts = [
        solid("Body", [cx, 0, z_mid], [depth, height, width], wall),
        box("Roof", [cx, height + 0.05, z_mid], [depth + 0.2, 0.1, width + 0.2], "#9AA3AF"),
        box("RoofEdgeFront", [x_face + out * 0.1, height + 0.25, z_mid], [0.5, 0.5, width + 0.6], trim),
        box("RoofEdgeBack", [x_face + side * (depth + 0.1), height + 0.25, z_mid], [0.5, 0.5, width + 0.6], trim),
        box("RoofEdgeSouth", [cx, height + 0.25, z_mid - width / 2 - 0.05], [depth + 0.6, 0.5, 0.5], trim),
        box("RoofEdgeNorth", [cx, height + 0.25, z_mid + width / 2 + 0.05], [depth + 0.6, 0.5, 0.5], trim),
        box("RoofUnit", [cx + side * 3, height + 0.7, z_mid + 5], [3, 1.3, 2.2], "#C9CED6", "metal"),
        box("Parapet", [x_face + out * 0.2, height - 0.4, z_mid], [0.4, 0.8, width + 0.6], trim),
        box("DoorFrame", [x_face + out * 0.1, 2.6, z_mid], [0.2, 5.2, 7.2], trim),
        box("Doorway", [x_face + out * 0.16, 2.3, z_mid], [0.2, 4.6, 6.2], door_color),
        box("DoorLight", [x_face + out * 0.6, 5.5, z_mid], [0.6, 0.2, 6.4], "#FFE9A8", "glow"),
        sign("Sign", [x_face + out * 0.3, height + 1.6, z_mid], label, font=64, color="#FFFFFF", outline=trim),
    ]
    parts += facade_windows("", x_face, out, z_mid - width / 2 + 2.5, z_mid + width / 2 - 2.5, height * 0.62,
                            skip=(z_mid - 4.5, z_mid + 4.5))
    if locked:
        slats = [box("Slat%d" % k, [x_face + out * 0.35, 0.35 + k * 0.6, z_mid], [0.12, 0.5, 6.1], "#B9C0C9",
                     "metal") for k in range(8)]
        parts.append(obj("Shutter", children=slats))
    return obj(name, children=parts)


def entrance(index, building_id, x_face, side, z_mid, closed_door=None):
    """The entrance trigger in the door and the exit spot on the pavement in front of it.

    A closed entrance has its trigger switched off behind the building's roller door
    until BuildingEnter.Open is called.
    """
    x_trigger = x_face - side * 1.0
    x_exit = x_face - side * 4.2
    enter_fields = {"type": "BuildingEnter", "_exitTransform": "/Entrances/Exit%d" % index,
                    "_buildingId": building_id}
    trigger = {"type": "BoxCollider", "_isTrigger": True, "_center": [0, 1, 0], "_size": [1.6, 2, 5.6]}
    if closed_door:
        enter_fields["_closedDoor"] = closed_door
        trigger["enabled"] = False
    enter = obj("Enter%d" % index, [x_trigger, 0, z_mid], tag="BuildingEnter", components=[
        enter_fields, trigger,
    ], children=[
        flat("Mat", [0, 0.05, 0], [1.6, 0.02, 5.6], "#FFC93C"),
    ])
    exit_spot = obj("Exit%d" % index, [x_exit, 0, z_mid])
    return enter, exit_spot


def fence(name, x0, z0, x1, z1):
    """A low invisible-to-nobody fence: the town's edge for the player."""
    length = ((x1 - x0) ** 2 + (z1 - z0) ** 2) ** 0.5
    horizontal = abs(x1 - x0) > abs(z1 - z0)
    size = [length, 3, 0.4] if horizontal else [0.4, 3, length]
    return collider(name, [(x0 + x1) / 2, 1.5, (z0 + z1) / 2], size)


def props():
    out = []
    spots = [(-40, -30), (-30, -36), (-20, -28), (-38, -8), (-40, 8), (-42, 30), (-40, 50), (-18, 64), (-30, 70),
             (20, -30), (32, -36), (40, -22), (40, 6), (42, 30), (30, 66), (18, 70), (42, 58), (-44, 66),
             (-22, -40), (24, -42), (-16, 30), (16, 62)]
    for i, (x, z) in enumerate(spots):
        out.append(tree("Tree%d" % i, x, z, 0.9 + 0.5 * random.random()))
    # Street furniture along the kerbs.
    k = 0
    for side in (-1, 1):
        for z in (-34, -8, 8, 34, 62):
            out.append(box("LampPost%d" % k, [side * 6.8, 2.2, z], [0.16, 4.4, 0.16], "#2D3142", "metal",
                           mesh="cylinder"))
            out.append(box("Lamp%d" % k, [side * 6.3, 4.4, z], [1.0, 0.16, 0.3], "#FFF2C4", "glow"))
            k += 1
    for i, (x, z) in enumerate([(-11.2, -8), (-11.2, 8), (11.2, -8), (11.2, 8), (-11.2, 34), (-11.2, 48)]):
        out.append(model("Planter%d" % i, [x, 0, z], "plant"))
    # Parked cars on the cross street look like a town that is lived in.
    out.append(obj("ParkedCarWest", [-24, 0, 23.5], [{"type": "Model", "_model": "car", "_color": "#4A90D9"}],
                   rotation=[0, 90, 0]))
    out.append(obj("ParkedCarEast", [28, 0, 16.5], [{"type": "Model", "_model": "car", "_color": "#F2C94C"}],
                   rotation=[0, -90, 0]))
    out.append(solid("ParkedCarWestBody", [-24, 0, 23.5], [4.2, 1.4, 2.0], "#4A90D9"))
    out[-1]["components"] = out[-1]["components"][1:]
    out.append(solid("ParkedCarEastBody", [28, 0, 16.5], [4.2, 1.4, 2.0], "#F2C94C"))
    out[-1]["components"] = out[-1]["components"][1:]
    return obj("Props", children=out)


def houses():
    """The blocks across from the third building and south of the garages: no doors to enter."""
    out = []
    blocks = [
        ("Cafe", 12, 1, 34, 16, 9, 5, "#F6D7B0", "#E76F51"),
        ("Flats", 12, 1, 50, 16, 13, 12, "#DCE3EA", "#5B6C8F"),
        ("Bakery", -12, -1, -28, 12, 9, 5, "#F1E3C8", "#C0834D"),
        ("Bank", 12, 1, -28, 12, 11, 7, "#E8E2D6", "#577590"),
    ]
    for name, x_face, side, z_mid, depth, width, height, wall, trim in blocks:
        cx = x_face + side * depth / 2
        out.append(obj(name, children=[
            solid("Body", [cx, 0, z_mid], [depth, height, width], wall),
            box("Roof", [cx, height + 0.15, z_mid], [depth + 0.5, 0.3, width + 0.5], "#A7AFBA"),
            box("RoofEdge", [x_face - side * 0.1, height + 0.35, z_mid], [0.4, 0.4, width + 0.5], trim),
            box("Awning", [x_face - side * 0.8, 2.8, z_mid], [1.6, 0.15, width - 1], trim),
            box("ShopWindow", [x_face - side * 0.06, 1.5, z_mid], [0.12, 1.8, width - 3], "#9CC8EE", "glass"),
        ]))
    return obj("Houses", children=out)


def traffic():
    lanes = [
        ("NorthboundLane", [[3, 0, STREET_SOUTH], [3, 0, STREET_NORTH]]),
        ("SouthboundLane", [[-3, 0, STREET_NORTH], [-3, 0, STREET_SOUTH]]),
    ]
    walks = [
        ("WestWalkNorth", [[-10.2, 0, WALK_SOUTH], [-10.2, 0, WALK_NORTH]]),
        ("WestWalkSouth", [[-8.8, 0, WALK_NORTH], [-8.8, 0, WALK_SOUTH]]),
        ("EastWalkNorth", [[8.8, 0, WALK_SOUTH], [8.8, 0, WALK_NORTH]]),
        ("EastWalkSouth", [[10.2, 0, WALK_NORTH], [10.2, 0, WALK_SOUTH]]),
    ]
    out = []
    for name, points in lanes:
        out.append(obj(name, components=[
            {"type": "MapSpawnTraffic", "_path": "Path", "_spawnObjects": CAR_TEMPLATES, "_spawnTime": 7,
             "_deviationTime": 0.3, "_maxActiveObjects": 5},
        ], children=[waypath("Path", points)]))
    for name, points in walks:
        out.append(obj(name, components=[
            {"type": "MapSpawnTraffic", "_path": "Path", "_spawnObjects": WALKER_TEMPLATES, "_spawnTime": 9,
             "_deviationTime": 0.4, "_maxActiveObjects": 5},
        ], children=[waypath("Path", points)]))
    return obj("Traffic", children=out)


def main():
    b1 = building("Garage", -12, -1, 0, 22, 28, 8, "#F3EBDD", "#3F8FD9", "#2B2F3A", "GARAGE", False)
    b2 = building("TuningShop", 12, 1, 0, 24, 28, 9, "#3A3F55", "#FF8C42", "#1E2130", "TUNING SHOP", True)
    b3 = building("AutoCentre", -12, -1, 41, 22, 30, 10, "#E8F1F8", "#35B27B", "#25303B", "AUTO CENTRE", True)
    e1, x1 = entrance(1, 0, -12, -1, 0)
    e2, x2 = entrance(2, 1, 12, 1, 0, "/Buildings/TuningShop/Shutter")
    e3, x3 = entrance(3, 2, -12, -1, 41, "/Buildings/AutoCentre/Shutter")

    objects = [
        obj("Game", components=[{"type": "Game"}]),
        obj("Analytics", components=[{"type": "Analytics"}]),
        obj("Sun", rotation=[50, -60, 0], components=[{"type": "Light"}]),
        obj("Ground", [0, 0, 20], [
            {"type": "BoxCollider", "_center": [0, -0.05, 0], "_size": [400, 0.1, 400]},
        ]),
        obj("Town Edge", children=[
            fence("West", -48, -50, -48, 100), fence("East", 48, -50, 48, 100),
            fence("South", -48, -50, 48, -50), fence("North", -48, 100, 48, 100),
        ]),
        street(),
        obj("Buildings", children=[b1, b2, b3, houses()]),
        obj("Entrances", children=[e1, x1, e2, x2, e3, x3]),
        # The map's purchase spots: spot 0 sells the tuning shop, spot 1 the third building.
        obj("Progression", components=[
            {"type": "UpgradingMap", "_unlockZones": ["/PurchaseSpots/Building2Spot", "/PurchaseSpots/Building3Spot"]},
        ]),
        obj("PurchaseSpots", children=[
            # The map lesson's pointer hangs over the tuning shop's spot until it is bought.
            {"template": "UnlockZone", "name": "Building2Spot", "position": [8.6, 0, -7.5],
             "overrides": {"": {"components": {"UnlockZone": {"_unlockId": 0}}}},
             "children": [obj("TutorialMap", components=[{"type": "TutorialMap"}])]},
            {"template": "UnlockZone", "name": "Building3Spot", "position": [-8.6, 0, 33.5],
             "overrides": {"": {"components": {"UnlockZone": {"_unlockId": 1}}}}},
        ]),
        obj("UnlockEvents", children=[
            obj("Building2Opens", components=[
                {"type": "UnlockEvent", "_unlockTrigger": "onUnlockZone", "_unlockZone": "/PurchaseSpots/Building2Spot",
                 "_onUnlockEvent": [{"target": "/Entrances/Enter2", "call": "BuildingEnter.Open"}]},
            ]),
            obj("Building3Opens", components=[
                {"type": "UnlockEvent", "_unlockTrigger": "onUnlockZone", "_unlockZone": "/PurchaseSpots/Building3Spot",
                 "_onUnlockEvent": [{"target": "/Entrances/Enter3", "call": "BuildingEnter.Open"}]},
            ]),
            # Bought or restored, the map lesson is over; bought by the player, the
            # camera shows the entrance that has just opened, with the pointer on it.
            obj("MapLessonDone", components=[
                {"type": "UnlockEvent", "_unlockTrigger": "onUnlockZone", "_unlockZone": "/PurchaseSpots/Building2Spot",
                 "_onUnlockEvent": [{"target": "/PurchaseSpots/Building2Spot/TutorialMap", "call": "TutorialMap.Deactivate"}]},
            ]),
            obj("ShowEnter2", components=[
                {"type": "TutorialMapEnter", "_arrowTransform": "/Entrances/Enter2"},
                {"type": "UnlockEvent", "_unlockTrigger": "onPlayerUnlockZone", "_unlockZone": "/PurchaseSpots/Building2Spot",
                 "_onUnlockEvent": [{"target": "/UnlockEvents/ShowEnter2", "call": "TutorialMapEnter.ActivateTutorial"}]},
            ]),
            obj("ShowEnter3", components=[
                {"type": "TutorialMapEnter", "_arrowTransform": "/Entrances/Enter3"},
                {"type": "UnlockEvent", "_unlockTrigger": "onPlayerUnlockZone", "_unlockZone": "/PurchaseSpots/Building3Spot",
                 "_onUnlockEvent": [{"target": "/UnlockEvents/ShowEnter3", "call": "TutorialMapEnter.ActivateTutorial"}]},
            ]),
        ]),
        obj("Player Map Position", components=[
            {"type": "PlayerMapPosition", "_player": "/Player",
             "_buildingEnters": ["/Entrances/Enter1", "/Entrances/Enter2", "/Entrances/Enter3"]},
        ]),
        traffic(),
        props(),
    ]
    # PlayerMapPosition puts the mechanic on the exit spot of the building just left.
    if content_has_template("Player"):
        objects += list(player_camera_hud([-8, 0, 0], [-8, 11.5, -9.6], rotation_y=90))
    else:
        objects += [
            obj("Main Camera", [-2, 23.5, -19.7], [{"type": "Camera", "_fieldOfView": 60}], rotation=[50, 0, 0],
                tag="MainCamera"),
            obj("Player", [-8, 0, 0], tag="Player", components=[
                {"type": "Model", "_model": "character", "_color": "#FF8C42"},
            ]),
        ]
    header = """The town: one street running north, two lanes of cars and a pavement on each side.
The first garage stands west of the street, the tuning shop right across it, the
third building further north on the west side. Each entrance ("Enter1" to "Enter3",
BuildingEnter ids 0 to 2, a trigger tagged "BuildingEnter" in the door) has its exit
spot ("Exit1" to "Exit3") on the pavement in front, clear of the trigger, where the
player stands on coming out of that building. Entrances 2 and 3 start with their
triggers off behind a closed roller door; the map's purchase spots (UpgradingMap:
spot 0 the tuning shop, spot 1 the third building) open them through UnlockEvent
reactions, also when a bought spot is restored at scene start.
Written by tools/levels/make_map.py; change the script and run it again."""
    root = os.path.join(os.path.dirname(__file__), "..", "..", "content", "scenes", "Map.json")
    write(root, header, objects)


if __name__ == "__main__":
    main()
