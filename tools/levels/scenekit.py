"""Small helpers for writing scene files by script: boxes, walls, labels, roads.

The scene files under content/scenes/ are the source of truth; these scripts
only make the long, regular parts (streets, facades, rows of props) less
tedious to lay out. Run a script again after changing it and commit both.
"""
import json


def obj(name, position=None, components=None, children=None, rotation=None, tag=None, active=None,
        scale=None, layer=None):
    o = {"name": name}
    if tag is not None:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = [round(v, 3) for v in position]
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def box(name, position, size, color, material=None, shadows=True, rotation=None, mesh="box"):
    c = {"type": "MeshRenderer", "_mesh": mesh, "_size": [round(v, 3) for v in size], "_color": color}
    if material:
        c["_material"] = material
    if not shadows:
        c["_castShadows"] = False
    return obj(name, position, [c], rotation=rotation)


def flat(name, position, size, color):
    """A painted patch on the ground (no shadow)."""
    return box(name, position, size, color, shadows=False)


def solid(name, position, size, color, material=None, center_y=None, rotation=None):
    """A box that is seen and that the player cannot walk through."""
    cy = size[1] / 2 if center_y is None else center_y
    o = box(name, position, size, color, material, rotation=rotation)
    o["components"][0]["_size"] = [round(v, 3) for v in size]
    # The renderer's box is centred on the object; lift it so it stands on the ground.
    o["position"] = [round(position[0], 3), round(position[1] + cy, 3), round(position[2], 3)]
    o["components"].append({"type": "BoxCollider", "_size": [round(v, 3) for v in size]})
    return o


def collider(name, position, size, trigger=False, tag=None, active=None):
    c = {"type": "BoxCollider", "_size": size}
    if trigger:
        c["_isTrigger"] = True
    return obj(name, position, [c], tag=tag, active=active)


def model(name, position, kind, color=None, size=None, rotation=None):
    c = {"type": "Model", "_model": kind}
    if color is not None:
        c["_color"] = color
    if size is not None:
        c["_size"] = size
    return obj(name, position, [c], rotation=rotation)


def sign(name, position, text, font=56, color="#FFFFFF", outline="#1B2238", width=900, world_scale=1.0):
    """A label drawn over a point of the world (a world canvas)."""
    return obj(name, position, [
        {"type": "Canvas", "_renderMode": "world", "_worldScale": world_scale},
    ], children=[
        obj("Text", components=[
            {"type": "Widget", "_anchorMin": [0.5, 0.5], "_anchorMax": [0.5, 0.5], "_size": [width, font * 1.4]},
            {"type": "Label", "_text": text, "_fontSize": font, "_color": color, "_outlineWidth": 5,
             "_outlineColor": outline},
        ]),
    ])


def waypath(name, points, radius=3.0):
    return obj(name, components=[{"type": "Waypath", "_steeringRadius": radius}], children=[
        obj("P%d" % i, p, [{"type": "Waypoint"}]) for i, p in enumerate(points)
    ])


def write(path, header, objects):
    with open(path, "w") as out:
        for line in header.strip().splitlines():
            out.write("// " + line + "\n" if line else "//\n")
        out.write(json.dumps({"objects": objects}, indent=2))
        out.write("\n")


def content_has_template(name):
    """Whether content/templates/NAME.json exists (scenes place only what the game has)."""
    import os
    root = os.path.join(os.path.dirname(__file__), "..", "..", "content", "templates", name + ".json")
    return os.path.exists(root)


def player_camera_hud(position, camera_position, rotation_y=0):
    """The mechanic, the follow camera and the screen HUD with the joystick, as every
    scene the player walks in has them. Returns the objects to add at the root."""
    camera = obj("Main Camera", camera_position, [
        {"type": "Camera", "_fieldOfView": 60},
        {"type": "MainCamera", "_character": "/Player", "_offset": [0, 11.5, -9.6], "_lerp": 6},
    ], rotation=[50, 0, 0], tag="MainCamera")
    player = {"template": "Player", "name": "Player", "position": position,
              "overrides": {"": {"components": {"PlayerController": {"_joystick": "/HUD/Joystick"}}}}}
    if rotation_y:
        player["rotation"] = [0, rotation_y, 0]
    ring = obj("Ring", active=False, components=[
        {"type": "Widget", "_size": [230, 230]},
        {"type": "Panel", "_color": "#1B223855", "_cornerRadius": 115, "_outlineWidth": 6,
         "_outlineColor": "#FFFFFFCC", "_raycastTarget": False},
    ])
    knob = obj("Knob", active=False, components=[
        {"type": "Widget", "_size": [110, 110]},
        {"type": "Panel", "_color": "#FFFFFFE6", "_cornerRadius": 55, "_outlineWidth": 4,
         "_outlineColor": "#2E3A59", "_raycastTarget": False},
    ])
    joystick = obj("Joystick", components=[
        {"type": "Widget", "_anchorMin": [0, 0], "_anchorMax": [1, 1], "_size": [0, 0]},
        {"type": "DragArea", "_keyboardSteering": True},
        {"type": "Joystick"},
        {"type": "JoystickView", "_ring": "Ring", "_knob": "Knob", "_radius": 95},
    ], children=[ring, knob])
    hud = obj("HUD", components=[{"type": "Canvas"}], children=[joystick, balance_hud()])
    return camera, player, hud


def balance_hud():
    """The balance at the top of the screen (big, outlined, as in the garages), driven by
    a UIController; it sits above the joystick's drag area and takes no taps."""
    dark = "#1B2238"
    balance = obj("Balance", components=[
        {"type": "Widget", "_anchorMin": [0.5, 1], "_anchorMax": [0.5, 1], "_anchoredPosition": [0, -36],
         "_size": [460, 130], "_pivot": [0.5, 1]},
        {"type": "Panel", "_color": "#1B2238B3", "_cornerRadius": 65, "_outlineWidth": 5, "_outlineColor": "#FFC93C",
         "_raycastTarget": False},
    ], children=[
        obj("Icon", components=[
            {"type": "Widget", "_anchorMin": [0, 0.5], "_anchorMax": [0, 0.5], "_anchoredPosition": [80, 0],
             "_size": [96, 96]},
            {"type": "Image", "_sprite": "money", "_raycastTarget": False}]),
        obj("MoneyText", components=[
            {"type": "Widget", "_anchorMin": [0, 0], "_anchorMax": [1, 1], "_size": [-150, 0],
             "_anchoredPosition": [60, 0]},
            {"type": "Label", "_text": "0", "_fontSize": 92, "_color": "#FFE066", "_outlineWidth": 8,
             "_outlineColor": dark}]),
    ])
    return obj("Money", components=[
        {"type": "Widget", "_anchorMin": [0, 0], "_anchorMax": [1, 1], "_size": [0, 0]},
        {"type": "UIController", "_joystick": "../Joystick", "_moneyText": "Balance/MoneyText"},
    ], children=[balance])
