#!/usr/bin/env python3
"""Writes content/scenes/Building2.json: the tuning shop, the second building.

Zone 1 (west hall, four bays, spots 0-3) is open from the start and serves the
tuning customers: coupes that want wheel disks or a spoiler and muscle cars that
want a turbine or a nitrous kit, each set with its own jobs. Zone 2 (east hall,
bought on spot 4) has four more bays (spots 6-9) for the ordinary jobs of the
first garage, with a super car that drops a suitcase. Zone 3, south-west, stays
locked: only its grey preview shows. The cash desk of zone 1 stands by the road
out with cashier 1 (spot 5); zone 2 has its own desk and cashier 2 (spot 10).
Passive box 3 (spot 11) is taken with a rewarded video. The office desks, the
worker bots, the HUD and the door back to the map are as in the first garage.

The pieces that work the same in both garages (a bay with its lift, bubble and
effects, a cash desk with its queue, an office desk, a passive box, the HUD and
its panels) are copied from content/scenes/Building1.json and then placed and
wired here, so both garages behave alike; the hall, the roads and the wiring are
this script's own. Change the script and run it again from anywhere.
"""
import copy
import json
import os
import re

from scenekit import box, flat, model, obj, sign, solid, waypath, write

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")

# The look: a cool steel hall with purple and teal trims, checkered tuning lines.
FLOOR = "#C3CAD6"
ZONE1_FLOOR = "#A9B7CC"
ZONE2_FLOOR = "#B9AECF"
ZONE3_FLOOR = "#8E949E"
ASPHALT = "#454A56"
WALL = "#E9ECF2"
TRIM = "#7B4DDB"
TEAL = "#19C3B4"
YELLOW = "#F2C94C"

BAY_Z = 14.0
BACK_LANE_Z = 22.0
QUEUE_Z = 0.0
ZONE1_BAYS = [-26.0, -21.0, -16.0, -11.0]
ZONE2_BAYS = [12.0, 17.0, 22.0, 27.0]
ZONE1_QUEUE_HEAD = -32.0
ZONE2_QUEUE_HEAD = 33.0
ZONE1_EXIT_X = 4.0
ZONE2_EXIT_X = 7.0
SOUTH_Z = -38.2
TOOL_Z1 = -3.6   # zone 1's tool boxes, in a row facing the bays
TOOL_Z2 = -11.0  # zone 2's, further back
ZONE1_TOOLS = [("DiskBox", "items/Disk", "#3A4A6B", -28.0),
               ("SpoilerBox", "items/Spoiler", "#7B4DDB", -24.2),
               ("TurbineBox", "items/Turbine", "#4A5568", -20.4),
               ("NitrousBox", "items/NitrousBottle", "#2F80ED", -16.6)]
ZONE2_TOOLS = [("OilBox", "items/OilCan", "#D23A2A", 14.0),
               ("WheelBox", "items/Wheel", "#3A4A6B", 18.0),
               ("PaintBlueBox", "items/PaintBlue", "#2F80ED", 22.0),
               ("PaintPinkBox", "items/PaintPink", "#E86AB0", 26.0),
               ("WashBox", "items/WashBucket", "#19A0C3", 30.0)]
ZONE2_DIAGNOSES = ["oil", "wheel", "paintBlue", "paintPink", "wash"]


# ------------------------------------------------------------------ the first garage's pieces

def load_scene(path):
    text = open(path).read()
    text = "\n".join(re.sub(r"^\s*//.*$", "", line) for line in text.splitlines())
    return json.loads(text)["objects"]


FIRST = load_scene(os.path.join(ROOT, "content", "scenes", "Building1.json"))


def piece(path):
    """A deep copy of the first garage's object at PATH ("Zone1/Bays/Bay0")."""
    objects = FIRST
    found = None
    for name in path.split("/"):
        found = next((o for o in objects if o.get("name") == name), None)
        if found is None:
            raise SystemExit("Building1 has no " + path)
        objects = found.get("children", [])
    return copy.deepcopy(found)


def component(o, kind):
    return next(c for c in o["components"] if c["type"] == kind)


def child(o, name):
    return next(c for c in o["children"] if c["name"] == name)


# ------------------------------------------------------------------ purchase spots and reactions

def spot(spot_id, position, active):
    return {"template": "UnlockZone", "name": "Spot%d" % spot_id, "position": position, "active": active,
            "overrides": {"": {"components": {"UnlockZone": {"_unlockId": spot_id}}}}}


def purchase_spots():
    spots = [spot(i, [x, 0, BAY_Z - 1.5], i == 0) for i, x in enumerate(ZONE1_BAYS)]
    spots.append(spot(4, [21, 0, -16], True))       # zone 2, in front of its grey preview
    spots.append(spot(5, [-2, 0, -4.5], True))      # cashier 1, behind zone 1's desk
    spots += [spot(6 + i, [x, 0, BAY_Z - 1.5], False) for i, x in enumerate(ZONE2_BAYS)]
    spots.append(spot(10, [36, 0, -4.5], False))    # cashier 2
    spots.append(spot(11, [-8, 0, -12], True))      # passive box 3, by rewarded video
    return obj("PurchaseSpots", children=spots)


def reveal(name, spot_id, calls):
    return obj(name, components=[{"type": "UnlockEvent", "_unlockTrigger": "onUnlockZone",
                                  "_unlockZone": "/PurchaseSpots/Spot%d" % spot_id, "_onUnlockEvent": calls}])


def show(spot_id):
    return {"target": "/PurchaseSpots/Spot%d" % spot_id, "call": "UnlockZone.ShowWithCheckUnlock"}


def unlock_events():
    events = [reveal("Spot%dReveals%d" % (i, i + 1), i, [show(i + 1)]) for i in range(0, 3)]
    zone2 = [{"target": "/ToolBoxes/" + name, "call": "ToolBox.Unlock"} for name, _, _, _ in ZONE2_TOOLS]
    zone2 += [{"target": "/Zone2/OfficeDesk", "call": "Secretary.SetUnlock", "argument": True}, show(6), show(10)]
    events.append(reveal("Zone2Opens", 4, zone2))
    events += [reveal("Spot%dReveals%d" % (i, i + 1), i, [show(i + 1)]) for i in range(6, 9)]
    return obj("UnlockEvents", children=events)


def progression():
    return obj("Progression", components=[{
        "type": "UpgradingBuilding2",
        "_unlockZones": ["/PurchaseSpots/Spot%d" % i for i in range(12)],
        "_carBoxing1": ["/Zone1/Bays/Bay%d" % i for i in range(4)],
        "_workersController1": "/Workers1",
        "_zone2": "/Zone2",
        "_carBoxing2": ["/Zone2/Bays/Bay%d" % i for i in range(4)],
        "_workersController2": "/Zone2/Workers2",
        "_passiveBox2": "/PassiveBoxes/PassiveBox3",
        "_zone3": "/Zone3",
    }])


def passive_box():
    box3 = piece("PassiveBoxes/PassiveBox2")
    box3["name"] = "PassiveBox3"
    box3["position"] = [-8, 0, -12]
    component(box3, "PassiveBox")["_zoneId"] = 2  # the save record's third passive box
    component(child(box3, "Box"), "Model")["_color"] = [0.1, 0.72, 0.66, 1]
    return obj("PassiveBoxes", children=[box3])


# ------------------------------------------------------------------ zones

def bay(x, sprites_from="Zone1/Bays/Bay0"):
    b = piece(sprites_from)
    b["position"] = [x, 0, BAY_Z]
    return b


def bays(xs):
    out = []
    for i, x in enumerate(xs):
        b = bay(x)
        b["name"] = "Bay%d" % i
        out.append(b)
    return obj("Bays", children=out)


def zone_roads(xs, queue_from, queue_head, join_x, exit_x):
    """The queue road to the head of the queue, an enter path into every bay from
    there, an exit path out of the back of every bay onto the back lane, and the
    road out of the building, south through the gate."""
    roads = [waypath("Main", [[queue_from, 0, QUEUE_Z], [queue_head, 0, QUEUE_Z]])]
    for i, x in enumerate(xs):
        roads.append(waypath("Enter%d" % i, [[queue_head, 0, QUEUE_Z], [x, 0, QUEUE_Z], [x, 0, BAY_Z]]))
        roads.append(waypath("Exit%d" % i, [[x, 0, BAY_Z], [x, 0, BACK_LANE_Z], [join_x, 0, BACK_LANE_Z]]))
    roads.append(waypath("MainExit", [[join_x, 0, BACK_LANE_Z], [exit_x, 0, BACK_LANE_Z], [exit_x, 0, -46]]))
    return obj("Roads", children=roads)


def zone_path_fields(layout, cash, xs, diagnoses, cars):
    return {"type": layout, "_cash": cash, "_maxCarsInQueue": 4, "_spawnType": "secondsDelay",
            "_cars": cars, "diagnosises": diagnoses,
            "_carBoxings": ["Bays/Bay%d" % i for i in range(len(xs))],
            "_mainPath": "Roads/Main", "_mainExitPath": "Roads/MainExit",
            "_enterPaths": ["Roads/Enter%d" % i for i in range(len(xs))],
            "_exitPaths": ["Roads/Exit%d" % i for i in range(len(xs))]}


def zone1():
    fields = zone_path_fields("ZonePath2_1", "/CashDesk1", ZONE1_BAYS, ["disk", "spoiler", "turbine", "azote"], [])
    # Each customer comes with the job its car is built for.
    fields["_separateCarDiagnoses"] = [
        {"_cars": ["cars/TuningCoupe", "cars/TuningRoadster"], "_diagnosises": ["disk", "spoiler"]},
        {"_cars": ["cars/MuscleCar", "cars/StreetRacer"], "_diagnosises": ["turbine", "azote"]},
    ]
    return obj("Zone1", active=True, components=[fields], children=[
        zone_roads(ZONE1_BAYS, -70, ZONE1_QUEUE_HEAD, -1, ZONE1_EXIT_X),
        bays(ZONE1_BAYS),
    ])


def cash_desk(name, position, spot_id, places):
    desk = piece("CashDesk1")
    desk["name"] = name
    desk["position"] = position
    cash = component(desk, "Cash")
    cash["_queueOffsets"] = cash["_queueOffsets"][:places]
    component(desk, "Model")["_color"] = TRIM
    reaction = component(child(desk, "CashierBought"), "UnlockEvent")
    reaction["_unlockZone"] = "/PurchaseSpots/Spot%d" % spot_id
    return desk


def workers(name, position, tool_boxes, bay_paths, place_z):
    w = piece("Workers1")
    w["name"] = name
    w["position"] = position
    fields = component(w, "WorkersController")
    fields["_toolBoxes"] = ["/ToolBoxes/" + t for t in tool_boxes]
    fields["_carBoxings"] = bay_paths
    for worker in w["children"]:
        worker["position"][2] = place_z
    return w


def office_desk(name, position, zone_id, shown):
    desk = piece("Office/Desk1")
    desk["name"] = name
    desk["position"] = position
    fields = component(desk, "Secretary")
    fields["_buildingId"] = 1
    fields["_zoneId"] = zone_id
    child(desk, "Trigger")["active"] = shown
    return desk


def preview(name, bay_xs, bay_z, tool_xs, tool_z, desk=None, bay_rotation=0):
    parts = [obj("Bay%d" % i, [x, 0, bay_z], [{"type": "Model", "_model": "repairBay"}],
                 rotation=[0, bay_rotation, 0] if bay_rotation else None) for i, x in enumerate(bay_xs)]
    parts += [obj("ToolBox%d" % i, [x, 0, tool_z], [{"type": "Model", "_model": "toolBox"}], rotation=[0, 180, 0])
              for i, x in enumerate(tool_xs)]
    if desk:
        parts.append(obj("Desk", desk, [{"type": "Model", "_model": "desk"}]))
    return obj(name, children=parts)


def zone2():
    fields = zone_path_fields("ZonePath3", "/Zone2/CashDesk2", ZONE2_BAYS, ZONE2_DIAGNOSES,
                              ["cars/Sedan", "cars/Hatchback", "cars/Pickup", "cars/Taxi"])
    fields["_superCar"] = "cars/SportsCar"
    return obj("Zone2", components=[
        {"type": "Zone", "_cameraUnlockPosition": [20, 0, 8], "_removeObjectsOnUnlock": ["Preview"]},
        {"type": "ShadowZone", "_shadowObjects": ["Preview"]},
        fields,
    ], children=[
        cash_desk("CashDesk2", [38.5, 0, -9], 10, 6),
        workers("Workers2", [20, 0, -12], [t[0] for t in ZONE2_TOOLS],
                ["/Zone2/Bays/Bay%d" % i for i in range(4)], -3.5),
        office_desk("OfficeDesk", [32, 0, -22], 1, False),
        preview("Preview", ZONE2_BAYS, BAY_Z, [t[3] for t in ZONE2_TOOLS], TOOL_Z2, desk=[36, 0, -2]),
        zone_roads(ZONE2_BAYS, 76, ZONE2_QUEUE_HEAD, 9, ZONE2_EXIT_X),
        bays(ZONE2_BAYS),
    ])


def zone3():
    """Locked for good for now: its grey preview (four bays side on, their tool
    boxes, a desk) promises a paint-and-body hall."""
    xs = [-30.0, -24.0, -18.0, -12.0]
    return obj("Zone3", components=[
        {"type": "Zone", "_cameraUnlockPosition": [-21, 0, -28]},
        {"type": "ShadowZone", "_shadowObjects": ["Preview"]},
    ], children=[
        preview("Preview", xs, -31, [-30, -26, -22, -18], -22.5, desk=[-8, 0, -26], bay_rotation=0),
    ])


# ------------------------------------------------------------------ tool boxes

def tool_box(name, item, colour, x, z, active):
    b = {"template": "ToolBox", "name": name, "position": [x, 0, z], "rotation": [0, 180, 0],
         "overrides": {"": {"components": {"ToolBox": {"_giveObject": item}, "Model": {"_color": colour}}}},
         "children": [{"template": item, "name": "Sign", "position": [0, 1.5, 0], "scale": 1.6}]}
    if not active:
        b["active"] = False
    return b


def tool_boxes():
    boxes = [tool_box(n, item, c, x, TOOL_Z1, True) for n, item, c, x in ZONE1_TOOLS]
    boxes += [tool_box(n, item, c, x, TOOL_Z2, False) for n, item, c, x in ZONE2_TOOLS]
    return obj("ToolBoxes", children=boxes)


# ------------------------------------------------------------------ the hall (looks only)

def ground():
    parts = [
        flat("Grass", [2, -0.03, -10], [240, 0.02, 160], "#7DBB5E"),
        flat("Zone1Floor", [-17, 0, 7], [38, 0.02, 38], ZONE1_FLOOR),
        flat("Zone2Floor", [22, 0, -6], [40, 0.02, 64], ZONE2_FLOOR),
        flat("Zone3Floor", [-20, 0, -28], [32, 0.02, 18], ZONE3_FLOOR),
    ]
    lanes = [
        flat("StreetWest", [-70, 0.01, -10], [8, 0.02, 90], ASPHALT),
        flat("StreetEast", [76, 0.01, -10], [8, 0.02, 90], ASPHALT),
        flat("StreetSouth", [3, 0.01, -46], [154, 0.02, 8], ASPHALT),
        flat("Zone1Queue", [-51, 0.01, QUEUE_Z], [38, 0.02, 3.6], ASPHALT),
        flat("Zone1Apron", [-18.5, 0.01, 4.4], [27, 0.02, 12.2], ASPHALT),
        flat("Zone2Queue", [54.5, 0.01, QUEUE_Z], [43, 0.02, 3.6], ASPHALT),
        flat("Zone2Apron", [21, 0.01, 4.4], [26, 0.02, 12.2], ASPHALT),
        flat("BackLane", [-6, 0.01, BACK_LANE_Z], [50, 0.02, 4], ASPHALT),
        flat("BackLaneEast", [18, 0.01, BACK_LANE_Z], [22, 0.02, 4], ASPHALT),
        flat("MainExit", [5.5, 0.01, -12.3], [6, 0.02, 71], ASPHALT),
    ]
    marks = []
    # Checkered start lines in front of every bay: the tuning shop's own mark.
    for zone, xs in (("Zone1", ZONE1_BAYS), ("Zone2", ZONE2_BAYS)):
        for i, x in enumerate(xs):
            for k in range(8):
                for row in range(2):
                    colour = "#FFFFFF" if (k + row) % 2 == 0 else "#1B2238"
                    marks.append(flat("%sChecker%d_%d_%d" % (zone, i, k, row),
                                      [x - 1.75 + k * 0.5, 0.025, BAY_Z - 4.2 + row * 0.5], [0.5, 0.02, 0.5],
                                      colour))
        for i in range(len(xs) - 1):
            x = (xs[i] + xs[i + 1]) / 2
            marks.append(flat("%sDivider%d" % (zone, i), [x, 0.02, BAY_Z], [0.16, 0.02, 7.0], TEAL))
    for k in range(10):
        marks.append(flat("ExitArrowLine%d" % k, [5.5, 0.02, 14 - k * 6], [0.3, 0.02, 2.5], "#FFFFFF"))
    return obj("Ground", children=parts + lanes + marks)


def walls():
    h = 2.6
    parts = [
        solid("North", [3, 0, 26.2], [78.4, h, 0.4], WALL),
        solid("WestNorth", [-36.2, 0, 15.35], [0.4, h, 21.7], WALL),
        solid("WestSouth", [-36.2, 0, -20.6], [0.4, h, 35.2], WALL),
        solid("EastNorth", [42.2, 0, 15.35], [0.4, h, 21.7], WALL),
        solid("EastSouth", [42.2, 0, -20.6], [0.4, h, 35.2], WALL),
        solid("SouthWest", [-20.35, 0, SOUTH_Z], [31.7, h, 0.4], WALL),
        solid("SouthEast", [26.85, 0, SOUTH_Z], [30.7, h, 0.4], WALL),
    ]
    for name, x, z, sx, sz in (("CapNorth", 3, 26.2, 78.6, 0.6), ("CapWestNorth", -36.2, 15.35, 0.6, 21.7),
                               ("CapWestSouth", -36.2, -20.6, 0.6, 35.2), ("CapEastNorth", 42.2, 15.35, 0.6, 21.7),
                               ("CapEastSouth", 42.2, -20.6, 0.6, 35.2), ("CapSouthWest", -20.35, SOUTH_Z, 31.7, 0.6),
                               ("CapSouthEast", 26.85, SOUTH_Z, 30.7, 0.6)):
        parts.append(box(name, [x, h + 0.08, z], [sx, 0.16, sz], TRIM))
    # A teal band along the walls at knee height.
    for name, x, z, sx, sz in (("BandNorth", 3, 25.95, 78.4, 0.1), ("BandSouthWest", -20.35, SOUTH_Z + 0.25, 31.7, 0.1),
                               ("BandSouthEast", 26.85, SOUTH_Z + 0.25, 30.7, 0.1)):
        parts.append(box(name, [x, 0.7, z], [sx, 0.25, sz], TEAL, shadows=False))
    return obj("Walls", children=parts)


def props():
    out = []
    spots = [(-34.5, 24.5, "tyreStack"), (-33.5, 24.6, "tyreStack"), (-34.6, 19, "crate"), (-34.6, 10, "plant"),
             (-30, 25.2, "plant"), (-8, 25.3, "barrel"), (-7.2, 25.3, "barrel"), (1, 25.3, "crate"),
             (14, 25.3, "tyreStack"), (30, 25.3, "barrel"), (40.8, 24.3, "tyreStack"), (40.8, 10, "plant"),
             (-34.6, -35, "tyreStack"), (-6, -37, "plant"), (40.5, -36.5, "barrel"), (40.5, -30, "crate"),
             (-37.6, 3, "trafficCone"), (-37.6, -3, "trafficCone"), (44, 3, "trafficCone"), (44, -3, "trafficCone")]
    for i, (x, z, kind) in enumerate(spots):
        out.append(model("Prop%d" % i, [x, 0, z], kind))
    # Tuning parts on show along the north wall: spoilers on stands and a turbine.
    for i, x in enumerate((-24, -14, 18, 28)):
        out.append(obj("Showcase%d" % i, [x, 0, 25.2], children=[
            box("Stand", [0, 0.5, 0], [0.2, 1.0, 0.2], "#8E9AA8", "metal"),
            {"template": "items/Spoiler" if i % 2 == 0 else "items/Turbine", "name": "Part",
             "position": [0, 1.05, 0], "scale": 2.0},
        ]))
    for i, (x, z) in enumerate([(-58, 10), (-50, 22), (-44, 12), (-56, -12), (-46, -20), (-30, 34), (-10, 36),
                                (12, 34), (30, 36), (56, 20), (60, -20), (52, 34)]):
        out.append(model("Tree%d" % i, [x, 0, z], "plant", size=[3.2, 3.2, 3.2]))
    return obj("Props", children=out)


def signs():
    return obj("Signs", children=[
        sign("ShopName", [5.5, 4.4, 26.0], "TUNING SHOP", font=96, color="#FFFFFF", outline=TRIM, width=1200),
        sign("Zone3Sign", [-20, 2.6, -24], "COMING SOON", font=60, color="#FFFFFF", outline="#2D3142", width=700),
    ])


def hall():
    return obj("Hall", children=[ground(), walls(), props(), signs()])


# ------------------------------------------------------------------ the rest

def map_exit():
    door = piece("Map Exit")
    door["position"] = [-2.3, 0, SOUTH_Z]
    for part in door["children"]:
        for c in part.get("components", []):
            if c.get("_color") == "#3F8FD9":
                c["_color"] = TRIM
    return door


def player_and_camera():
    player = piece("Player")
    player["position"] = [-2.3, 0, -33]
    camera = piece("Main Camera")
    camera["position"] = [-2.3, 23.5, -33 - 8.4]
    return camera, player


def navigation():
    floor = piece("NavFloor")
    obstacles = obj("Navigation", children=[
        obj("PassiveBox3", [-8, 0, -12], [{"type": "NavObstacle", "_center": [0, 0.8, 0], "_size": [1.7, 1.6, 1.7]}]),
    ])
    return floor, obstacles


def hud():
    """The screen HUD: the joystick's drag area under the money HUD, as in the first garage."""
    first = piece("HUD")
    return obj("HUD", components=first["components"], children=[child(first, "Joystick"), child(first, "Money")])


def main():
    camera, player = player_and_camera()
    nav_floor, nav_obstacles = navigation()
    office = obj("Office", children=[office_desk("Desk1", [-33, 0, -9.5], 0, True)])
    objects = [
        obj("Game", components=[{"type": "Game"}]),
        obj("Analytics", components=[{"type": "Analytics"}]),
        piece("Pools"),
        camera,
        piece("Sun"),
        progression(),
        purchase_spots(),
        unlock_events(),
        passive_box(),
        {"template": "OfficePanel", "name": "OfficeHud"},
        office,
        workers("Workers1", [-18.5, 0, -12], [t[0] for t in ZONE1_TOOLS],
                ["/Zone1/Bays/Bay%d" % i for i in range(4)], 2.5),
        nav_floor,
        obj("Floor", [2, 0, -10], [
            {"type": "Model", "_model": "floor", "_size": [160, 0.1, 80], "_color": FLOOR},
            {"type": "BoxCollider", "_center": [0, -0.05, 0], "_size": [160, 0.1, 80]},
        ]),
        hall(),
        zone1(),
        zone2(),
        zone3(),
        cash_desk("CashDesk1", [0.3, 0, -9], 5, 6),
        tool_boxes(),
        map_exit(),
        player,
        hud(),
        piece("Passive Box Panel"),
        piece("Bonus Buttons"),
        nav_obstacles,
    ]
    header = """The tuning shop, the second garage. Zone 1 (west hall, four bays, spots 0-3) is open
from the start: tuning coupes and roadsters want wheel disks or a spoiler, muscle cars
and street racers a turbine or a nitrous kit, and once fitted they leave at full blast. Zone 2
(east hall) is bought on spot 4 and has four bays (spots 6-9) for the first garage's
jobs, with its own desk, cashier 2 (spot 10), office desk and workers. Zone 3
(south-west) stays locked behind its grey preview. Cash desk 1 and cashier 1 (spot 5)
stand by the road out; passive box 3 (spot 11) is taken with a rewarded video. Each
zone's queue road ends at the head of its queue, enter paths lead into the bays, exit
paths leave them at the back onto the back lane and the road south out of the hall.
The door to the map is in the south wall, where the player comes in.
Written by tools/levels/make_building2.py; change the script and run it again."""
    write(os.path.join(ROOT, "content", "scenes", "Building2.json"), header, objects)


if __name__ == "__main__":
    main()
