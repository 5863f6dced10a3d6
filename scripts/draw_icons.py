#!/usr/bin/python3
"""Draws the game's icons for the web page: a yellow wrench on the garage's
dark blue, from distance functions, with nothing but Python's own library.

Usage: draw_icons.py OUT-DIR
Writes icon-192.png and icon-512.png (the web app manifest's), apple-touch-icon.png
(180 px) and favicon.ico (a 32 px PNG inside).
"""

import math
import os
import struct
import sys
import zlib

BACKGROUND_IN = (0x2F, 0x4A, 0x7A)
BACKGROUND_OUT = (0x1B, 0x22, 0x38)
WRENCH = (0xFF, 0xC9, 0x3C)
WRENCH_LIGHT = (0xFF, 0xE0, 0x8A)
OUTLINE = (0x0D, 0x12, 0x22)


def capsule(px, py, ax, ay, bx, by, radius):
    """Distance to a line from a to b, rounded by radius (negative inside)."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - radius


def box(px, py, cx, cy, half_u, half_v, angle):
    """Distance to a box centred at c, turned by angle (negative inside)."""
    c, s = math.cos(angle), math.sin(angle)
    u = (px - cx) * c + (py - cy) * s
    v = -(px - cx) * s + (py - cy) * c
    qu, qv = abs(u) - half_u, abs(v) - half_v
    return math.hypot(max(qu, 0.0), max(qv, 0.0)) + min(max(qu, qv), 0.0)


# The wrench in unit coordinates (y down): a handle from the lower left to an
# open head in the upper right whose jaws face away from the handle.
HEAD = (0.655, 0.345)
TAIL = (0.285, 0.715)
ANGLE = math.atan2(HEAD[1] - TAIL[1], HEAD[0] - TAIL[0])  # along the handle


def wrench(px, py):
    handle = capsule(px, py, *TAIL, *HEAD, 0.068)
    head = math.hypot(px - HEAD[0], py - HEAD[1]) - 0.165
    tail = math.hypot(px - TAIL[0], py - TAIL[1]) - 0.095
    solid = min(handle, head, tail)
    jaws = box(px, py, HEAD[0] + 0.11 * math.cos(ANGLE), HEAD[1] + 0.11 * math.sin(ANGLE), 0.12, 0.058, ANGLE)
    hole = math.hypot(px - TAIL[0], py - TAIL[1]) - 0.038
    return max(solid, -jaws, -hole)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def pixel(x, y, size):
    u, v = (x + 0.5) / size, (y + 0.5) / size
    aa = 1.0 / size  # one pixel, in unit coordinates
    colour = mix(BACKGROUND_IN, BACKGROUND_OUT, min(1.0, math.hypot(u - 0.5, v - 0.42) / 0.62))
    d = wrench(u, v)
    outline = max(0.0, min(1.0, 0.5 - (d - 0.028) / aa))
    colour = mix(colour, OUTLINE, outline)
    inside = max(0.0, min(1.0, 0.5 - d / aa))
    # Lit from the upper left: the top of each part a little lighter.
    shade = mix(WRENCH_LIGHT, WRENCH, max(0.0, min(1.0, (u + v - 0.55) * 1.4)))
    colour = mix(colour, shade, inside)
    return bytes(int(round(c)) for c in colour) + b"\xff"


def png(size):
    rows = []
    for y in range(size):
        rows.append(b"\x00" + b"".join(pixel(x, y, size) for x in range(size)))
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", raw) + chunk(b"IEND", b"")


def ico(png_bytes, size):
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(png_bytes), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + png_bytes


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, size in (("icon-192.png", 192), ("icon-512.png", 512), ("apple-touch-icon.png", 180)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(png(size))
    with open(os.path.join(out, "favicon.ico"), "wb") as f:
        f.write(ico(png(32), 32))
    return 0


if __name__ == "__main__":
    sys.exit(main())
