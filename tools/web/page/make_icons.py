#!/usr/bin/env python3
"""The page's home-screen icons: the bus picture on a warm round-cornered tile, 192 and 512
pixels square (plain PNG in and out, the standard library only)."""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and ctype == 6 and interlace == 0, "only 8-bit RGBA, not interlaced"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride = zlib.decompress(idat), w * 4
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(h):
        f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b, c = prev[x], prev[x - 4] if x >= 4 else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, rows


def write_png(path, size, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * size * 4:(y + 1) * size * 4]) for y in range(size))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    open(path, "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
                           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(src, size):
    w, h, rows = src
    out = bytearray(size * size * 4)
    radius, tile = size * 0.18, (255, 200, 60)
    pic = size * 0.72
    scale = max(w, h) / pic
    ox, oy = (size - w / scale) / 2, (size - h / scale) / 2
    for y in range(size):
        for x in range(size):
            # The rounded tile: inside unless in a corner beyond its radius.
            cx = min(max(x + 0.5, radius), size - radius)
            cy = min(max(y + 0.5, radius), size - radius)
            inside = (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius
            r, g, b, a = (*tile, 255) if inside else (0, 0, 0, 0)
            sx, sy = int((x - ox) * scale), int((y - oy) * scale)
            if 0 <= sx < w and 0 <= sy < h:
                pr, pg, pb, pa = rows[sy][sx * 4:sx * 4 + 4]
                t = pa / 255
                r, g, b = (round(pr * t + r * (1 - t)), round(pg * t + g * (1 - t)), round(pb * t + b * (1 - t)))
                a = max(a, pa)
            out[(y * size + x) * 4:(y * size + x) * 4 + 4] = bytes((r, g, b, a))
    return out


if __name__ == "__main__":
    source = read_png(sys.argv[1])
    for s in (192, 512):
        write_png(f"{sys.argv[2]}/icon-{s}.png", s, icon(source, s))
