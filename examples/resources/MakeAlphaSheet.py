#!/usr/bin/env python3
# Draws alpha_sheet.png, the sprite sheet of AlphaSprites.cpp: four 32 x 32
# frames with alpha - a soft orb, a ring, a four-pointed star and a spark -
# written as an RGBA PNG with Python's own zlib.
#   python3 MakeAlphaSheet.py alpha_sheet.png
import math
import struct
import sys
import zlib

SIDE = 32
FRAMES = 4


def clamp(value):
    return max(0, min(255, int(round(value))))


def pixel(frame, x, y):
    dx = x - (SIDE - 1) / 2
    dy = y - (SIDE - 1) / 2
    r = math.hypot(dx, dy)
    if frame == 0:
        # An orb: opaque at its middle, fading out to its edge.
        a = 255 * max(0.0, 1 - r / 15) ** 0.6
        return (clamp(120 + 8 * (15 - r)), clamp(180 + 5 * (15 - r)), 255, clamp(a))
    if frame == 1:
        # A ring whose edges are soft on both sides.
        a = 255 * max(0.0, 1 - abs(r - 11) / 3)
        return (255, 200, 60, clamp(a))
    if frame == 2:
        # A four-pointed star: the nearer an axis, the longer the point.
        reach = 4 + 11 * max(abs(math.cos(2 * math.atan2(dy, dx))) ** 8, 0)
        a = 255 * max(0.0, min(1.0, reach - r + 0.5))
        return (255, 255, clamp(150 + 6 * r), clamp(a))
    # A spark for adding: bright at its middle, nothing at its edge.
    a = 255 * max(0.0, 1 - r / 12) ** 2
    return (255, clamp(120 + 9 * (12 - r)), 40, clamp(a))


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


def main(path):
    raw = bytearray()
    for y in range(SIDE):
        raw.append(0)
        for frame in range(FRAMES):
            for x in range(SIDE):
                raw.extend(pixel(frame, x, y))
    header = struct.pack('>IIBBBBB', SIDE * FRAMES, SIDE, 8, 6, 0, 0, 0)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(bytes(raw), 9))
    png += chunk(b'IEND', b'')
    with open(path, 'wb') as out:
        out.write(png)


if __name__ == '__main__':
    main(sys.argv[1])
