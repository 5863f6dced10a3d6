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
