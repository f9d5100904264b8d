#!/usr/bin/env python3
"""Writes the sound on/off icons (assets/pictures/ui/sound_on.png, sound_off.png): a white
speaker on a round button, with waves or with a cross. Deterministic, standard library only."""
import math
import os
import struct
import zlib

SIZE = 128
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "pictures", "ui")


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def icon(on):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            cx, cy = x - SIZE / 2 + 0.5, y - SIZE / 2 + 0.5
            r = math.hypot(cx, cy)
            a = max(0.0, min(1.0, (SIZE / 2 - 2 - r)))  # the round button, soft edge
            col = (41, 182, 246) if on else (120, 144, 156)
            white = False
            # speaker: a box and a cone
            if -34 <= cx <= -18 and -12 <= cy <= 12:
                white = True
            if -18 <= cx <= 2 and abs(cy) <= 12 + (cx + 18) * 1.2:
                white = True
            if on:
                for rad in (16, 28):
                    d = math.hypot(cx - 2, cy)
                    if abs(d - rad) < 3.5 and cx > 6 and abs(math.atan2(cy, cx - 2)) < 0.9:
                        white = True
            else:
                for sgn in (1, -1):
                    if 10 <= cx <= 36 and abs((cy) - sgn * (cx - 23)) < 4:
                        white = True
            c = (255, 255, 255) if white else col
            row += [c[0], c[1], c[2], int(255 * a)]
        rows.append(row)
    return rows


if __name__ == "__main__":
    png(os.path.join(OUT, "sound_on.png"), icon(True))
    png(os.path.join(OUT, "sound_off.png"), icon(False))
