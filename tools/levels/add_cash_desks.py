#!/usr/bin/env python3
"""Adds the cash desks, the walkable floor, the starting money and the drivers'
template to content/scenes/Building1.json. Run once from the repository root;
it refuses to run twice."""

import json
import sys

SCENE = "content/scenes/Building1.json"

# Both desks stand with their counter facing west (turned -90 degrees): local +z
# is world -x, local +x is world +z. Customers queue southwards in front. Behind
# the counter the service spot (also the cashier's post) and, at the stack's end,
# the money spot; they overlap by 0.4 m, so standing at the seam both serves
# and takes the notes.
QUEUE_STEP = 1.3


def pad(name, tag, position, size, colour):
    """A glowing floor pad with a trigger volume the player steps into."""
    return {
        "name": name, "tag": tag, "position": position,
        "components": [{"type": "BoxCollider", "_isTrigger": True, "_center": [0, 1, 0], "_size": [size[0], 2, size[1]]}],
        "children": [{"name": "Pad", "components": [
            {"type": "MeshRenderer", "_mesh": "roundedBox", "_size": [size[0] - 0.1, 0.03, size[1] - 0.1],
             "_color": colour, "_material": "glow", "_castShadows": False}]}],
    }


def cashier_bought(spot):
    """The cashier spot's reaction: bought or restored, the desk's cashier comes to work."""
    return {"name": "CashierBought", "components": [
        {"type": "UnlockEvent", "_unlockTrigger": "onUnlockZone", "_unlockZone": "/PurchaseSpots/Spot%d" % spot,
         "_onUnlockEvent": [{"target": "..", "call": "Cash.UnlockCashier"}]}]}


def desk(name, position, places, cashier_spot):
    return {
        "name": name, "position": position, "rotation": [0, -90, 0],
        "components": [
            {"type": "Cash", "_trigger": "Service", "_cashier": "Cashier", "_moneySpawnTransform": "MoneySpawn",
             "_bundleSize": [2, 2], "_moneySpawnSpace": [0.26, 0.03, 0.5],
             "_cashierSpawnOffset": [-5, 0, -1.2],
             "_queueOffsets": [[-QUEUE_STEP * i, 0, 1.3] for i in range(places)]},
            {"type": "Model", "_model": "desk", "_color": "#2E86DE"},
            {"type": "BoxCollider", "_center": [0, 0.55, 0], "_size": [2.6, 1.1, 1.2]},
            {"type": "NavObstacle", "_center": [0, 0.55, 0], "_size": [2.6, 1.1, 1.2]},
        ],
        "children": [
            pad("Service", "Cash", [0, 0, -1.15], [2.0, 1.2], "#4FC3F7AA"),
            pad("MoneySpot", "CashMoney", [-1.4, 0, -0.9], [1.6, 1.6], "#7BD66BAA"),
            {"name": "MoneySpawn", "position": [-0.6, 1.05, 0]},
            {"template": "people/Cashier", "name": "Cashier", "position": [-5, 0, -1.2]},
            cashier_bought(cashier_spot),
        ],
    }


def start_money(centre, count, value):
    bundles = []
    for i in range(count):
        x = centre[0] + 0.6 * (i % 3)
        z = centre[2] + 0.5 * (i // 3)
        bundles.append({"template": "Money", "name": "Bundle%d" % i, "position": [round(x, 2), 0, round(z, 2)],
                        "rotation": [0, 15 * i, 0],
                        "overrides": {"": {"components": {"Money": {"_moneyInBundle": value}}}}})
    return {"name": "StartMoney", "components": [{"type": "StartGameMoneyPack"}], "children": bundles}


def navigation():
    # The hall's floor inside its walls is the scene's "NavFloor"; boxes that
    # stand on it are cut out of it.
    return {
        "name": "Navigation",
        "children": [
            {"name": "PassiveBox1", "position": [-6, 0, -8],
             "components": [{"type": "NavObstacle", "_center": [0, 0.8, 0], "_size": [1.7, 1.6, 1.7]}]},
            {"name": "PassiveBox2", "position": [33, 0, -9],
             "components": [{"type": "NavObstacle", "_center": [0, 0.8, 0], "_size": [1.7, 1.6, 1.7]}]},
        ],
    }


def indent(obj, spaces):
    text = json.dumps(obj, indent=2)
    return "\n".join(" " * spaces + line for line in text.splitlines())


def main():
    text = open(SCENE).read()
    if '"CashDesk1"' in text:
        sys.exit("Building1 already has its cash desks")
    # Each bay makes its driver from the one template.
    text = text.replace('"type": "CarBoxing",', '"type": "CarBoxing",\n                  "_carDriverTemplate": "people/CarDriver",')
    for zone, cash in (("ZonePath1", "/CashDesk1"), ("ZonePath4", "/CashDesk1"), ("ZonePath2", "/Zone2/CashDesk2")):
        key = '"type": "%s",' % zone
        assert text.count(key) == 1, zone
        text = text.replace(key, key + '\n          "_cash": "%s",' % cash)
    # Zone 2's desk is part of zone 2: hidden with it until it is bought.
    at = text.index('"name": "Zone2"')
    at = text.index('"children": [', at) + len('"children": [')
    text = text[:at] + "\n        // Zone 2's cash desk and its cashier (spot 26).\n" + \
        indent(desk("CashDesk2", [38.5, 0, -9], 6, 26), 8) + "," + text[at:]
    end = text.rstrip().rindex("]")
    roots = [
        ("Zone 1's cash desk by the road out; the tow yard's drivers pay here too. Cashier 1 is spot 25.",
         desk("CashDesk1", [0.3, 0, -9], 7, 25)),
        ("The money a brand-new game starts with: six bundles of 2.", start_money([-18.5, 0, -5], 6, 2)),
        ("Boxes on the hall's floor that people on foot walk round.", navigation()),
    ]
    insert = "".join(",\n    // %s\n%s" % (comment, indent(obj, 4)) for comment, obj in roots)
    body = text[:end].rstrip()
    text = body + insert + "\n  " + text[end:]
    open(SCENE, "w").write(text)


if __name__ == "__main__":
    main()
