#!/usr/bin/env python3
"""Draws the stand-ins' pictures (data/images/*.png): gradients with a few shapes, no outside art.
Run once after changing it: python3 tools/standins/make-pictures.py"""
import math
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "images")


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def picture(name, width, height, top, bottom, circles, stripes=0):
    def pixel(x, y):
        colour = mix(top, bottom, (x / width + y / height) / 2)
        for cx, cy, r, c in circles:
            if (x - cx * width) ** 2 + (y - cy * height) ** 2 <= (r * min(width, height)) ** 2:
                colour = mix(colour, c, 0.55)
        if stripes and int((x + y) / stripes) % 2 == 0:
            colour = mix(colour, (255, 255, 255), 0.08)
        return colour

    write_png(os.path.join(HERE, name), width, height, pixel)


os.makedirs(HERE, exist_ok=True)
white, gold = (255, 255, 255), (255, 214, 92)
picture("banner-4g.png", 640, 300, (38, 92, 196), (86, 180, 240), [(0.78, 0.5, 0.32, white), (0.18, 0.8, 0.12, gold)], 24)
picture("banner-recharge.png", 640, 300, (232, 70, 58), (251, 150, 70), [(0.8, 0.45, 0.3, gold), (0.1, 0.2, 0.1, white)], 30)
picture("banner-card.png", 640, 300, (40, 160, 120), (150, 214, 110), [(0.75, 0.55, 0.28, white)], 20)
picture("launch-ad.png", 750, 1100, (232, 70, 58), (120, 30, 90), [(0.5, 0.4, 0.3, gold), (0.2, 0.85, 0.1, white), (0.85, 0.15, 0.08, white)], 40)
picture("popup-ad.png", 493, 330, (251, 74, 56), (254, 196, 45), [(0.5, 0.5, 0.35, white)], 18)
picture("card-199.png", 120, 120, (232, 70, 58), (180, 30, 40), [(0.5, 0.5, 0.3, gold)])
picture("card-59.png", 120, 120, (54, 202, 138), (30, 140, 100), [(0.5, 0.5, 0.3, white)])
picture("card-19.png", 120, 120, (38, 92, 196), (20, 50, 140), [(0.5, 0.5, 0.3, white)])
