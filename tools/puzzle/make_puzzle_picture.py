#!/usr/bin/env python3
"""Draws the puzzle picture (a school house under the sun) and cuts it into a 3 x 3 grid.

Writes assets/pictures/puzzle/whole.png and piece_0.png .. piece_8.png (row by row from the
top). Plain Python (zlib) so it runs anywhere; running it again gives the same bytes.
"""
import math
import os
import struct
import zlib

SIZE = 360
GRID = 3
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "pictures", "puzzle")


def png(path, w, h, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def colour(x, y):
    # Sky to grass, with a sun, a house with a red roof, a door, two windows and a tree.
    if (x - 285) ** 2 + (y - 70) ** 2 < 38 ** 2:
        return (255, 214, 64)
    if y > 260:
        return (76, 175, 80) if (x // 12 + y // 12) % 2 else (67, 160, 71)
    if 90 <= x <= 230 and 110 + abs(x - 160) <= y <= 160:
        return (211, 47, 47)  # roof
    if 100 <= x <= 220 and 160 <= y <= 262:
        if 145 <= x <= 175 and 205 <= y <= 262:
            return (121, 85, 72)  # door
        if (115 <= x <= 140 or 180 <= x <= 205) and 175 <= y <= 198:
            return (144, 202, 249)  # windows
        return (255, 224, 178)
    if 268 <= x <= 282 and 200 <= y <= 262:
        return (109, 76, 65)  # trunk
    if (x - 275) ** 2 + (y - 185) ** 2 < 30 ** 2:
        return (46, 125, 50)
    t = y / 260.0
    return (int(129 + 60 * t), int(212 + 20 * t), 250)


def main():
    os.makedirs(OUT, exist_ok=True)
    pixels = [[colour(x, y) for x in range(SIZE)] for y in range(SIZE)]

    def rows(x0, y0, w, h):
        return [[c for p in pixels[y][x0:x0 + w] for c in (p[0], p[1], p[2], 255)] for y in range(y0, y0 + h)]

    png(os.path.join(OUT, "whole.png"), SIZE, SIZE, rows(0, 0, SIZE, SIZE))
    step = SIZE // GRID
    for i in range(GRID * GRID):
        r, c = divmod(i, GRID)
        png(os.path.join(OUT, f"piece_{i}.png"), step, step, rows(c * step, r * step, step, step))


if __name__ == "__main__":
    main()
