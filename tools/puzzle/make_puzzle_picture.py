#!/usr/bin/env python3
"""Draws the puzzle pictures: ten bright, simple scenes a child knows, one per puzzle day.

Writes assets/pictures/puzzle/<key>.png (SIZE x SIZE). The game cuts a picture into its pieces
at run time (2 x 2 up to 4 x 4), so every part of a picture carries something of its own (a
cloud, a bird, a flower, a shade of the sky) and no two pieces look the same.
Plain Python (zlib) so it runs anywhere; running it again gives the same bytes.

    make_puzzle_picture.py          write the pictures
    make_puzzle_picture.py --list   print key and spoken name, one picture a line
"""
import math
import os
import struct
import sys
import zlib

SIZE = 512
SS = 2  # drawn at twice the size, then averaged down: soft edges
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "pictures", "puzzle")


def png(path, w, h, rgb):
    raw = b"".join(b"\x00" + bytes(rgb[y * w * 3:(y + 1) * w * 3]) for y in range(h))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def hexc(s):
    s = s.lstrip("#")
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16))


class Canvas:
    """A picture in 0..1 coordinates (x right, y down), drawn at SIZE * SS pixels a side."""

    def __init__(self):
        self.n = SIZE * SS
        self.rows = [bytearray(self.n * 3) for _ in range(self.n)]

    # Spans: each shape gives, per pixel row, the runs of x it covers.
    def _span(self, y, x0, x1, col):
        x0 = max(0, int(math.ceil(x0 - 0.5)))
        x1 = min(self.n, int(math.floor(x1 - 0.5)) + 1)
        if x1 > x0:
            self.rows[y][x0 * 3:x1 * 3] = bytes(col) * (x1 - x0)

    def gradient(self, top, bottom, left_shift=0.0):
        """Top to bottom, a little lighter to the right (so two pieces of sky differ)."""
        a, b = hexc(top), hexc(bottom)
        for y in range(self.n):
            t = y / (self.n - 1)
            row = self.rows[y]
            for seg in range(64):
                k = 1.0 + left_shift * (seg / 63 - 0.5)
                col = tuple(max(0, min(255, int((a[i] + (b[i] - a[i]) * t) * k))) for i in range(3))
                x0, x1 = seg * self.n // 64, (seg + 1) * self.n // 64
                row[x0 * 3:x1 * 3] = bytes(col) * (x1 - x0)

    def rect(self, x0, y0, x1, y1, col):
        col = hexc(col)
        for y in range(max(0, int(y0 * self.n)), min(self.n, int(y1 * self.n))):
            self._span(y, x0 * self.n, x1 * self.n, col)

    def ellipse(self, cx, cy, rx, ry, col):
        col = hexc(col)
        n = self.n
        for y in range(max(0, int((cy - ry) * n)), min(n, int((cy + ry) * n) + 1)):
            dy = ((y + 0.5) / n - cy) / ry
            if abs(dy) > 1:
                continue
            w = rx * math.sqrt(1 - dy * dy)
            self._span(y, (cx - w) * n, (cx + w) * n, col)

    def circle(self, cx, cy, r, col):
        self.ellipse(cx, cy, r, r, col)

    def poly(self, pts, col):
        """Any simple polygon (even-odd rule)."""
        col = hexc(col)
        n = self.n
        p = [(x * n, y * n) for x, y in pts]
        ys = [q[1] for q in p]
        for y in range(max(0, int(min(ys))), min(n, int(max(ys)) + 1)):
            yc = y + 0.5
            xs = []
            for i in range(len(p)):
                (xa, ya), (xb, yb) = p[i], p[(i + 1) % len(p)]
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                self._span(y, xs[i], xs[i + 1], col)

    def line(self, x0, y0, x1, y1, width, col):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy) or 1e-9
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.poly([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], col)
        self.circle(x0, y0, width / 2, col)
        self.circle(x1, y1, width / 2, col)

    def star(self, cx, cy, r, col, points=5):
        pts = []
        for i in range(points * 2):
            a = -math.pi / 2 + i * math.pi / points
            rr = r if i % 2 == 0 else r * 0.45
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        self.poly(pts, col)

    def cloud(self, cx, cy, s):
        for dx, dy, r in ((-0.05, 0.01, 0.035), (0, -0.015, 0.045), (0.05, 0.01, 0.035), (0.0, 0.02, 0.035)):
            self.circle(cx + dx * s / 0.05, cy + dy * s / 0.05, r * s / 0.05, "#ffffff")

    def sun(self, cx, cy, r):
        for i in range(10):
            a = i * math.pi / 5
            self.line(cx + math.cos(a) * r * 1.2, cy + math.sin(a) * r * 1.2,
                      cx + math.cos(a) * r * 1.6, cy + math.sin(a) * r * 1.6, r * 0.18, "#ffca28")
        self.circle(cx, cy, r, "#ffd54f")

    def bird(self, cx, cy, s, col="#37474f"):
        self.line(cx - s, cy - s * 0.4, cx, cy, s * 0.35, col)
        self.line(cx, cy, cx + s, cy - s * 0.4, s * 0.35, col)

    def flower(self, cx, cy, r, petal):
        for i in range(6):
            a = i * math.pi / 3
            self.circle(cx + math.cos(a) * r, cy + math.sin(a) * r, r * 0.75, petal)
        self.circle(cx, cy, r * 0.7, "#ffeb3b")

    def rgb(self):
        """Averages SS x SS pixel blocks down to SIZE x SIZE."""
        out = bytearray(SIZE * SIZE * 3)
        k = SS * SS
        for y in range(SIZE):
            rows = self.rows[y * SS:(y + 1) * SS]
            o = y * SIZE * 3
            for x in range(SIZE):
                for c in range(3):
                    s = 0
                    for r in rows:
                        base = x * SS * 3 + c
                        for j in range(SS):
                            s += r[base + j * 3]
                    out[o + x * 3 + c] = s // k
        return out


def grass(c, top, a="#66bb6a", b="#43a047"):
    c.rect(0, top, 1, 1, a)
    for i in range(14):
        x = (i * 0.137) % 1
        c.poly([(x, 1.0), (x + 0.02, 0.93 - (i % 3) * 0.02), (x + 0.04, 1.0)], b)


def school(c):
    c.gradient("#64b5f6", "#bbdefb", 0.25)
    c.sun(0.84, 0.14, 0.07)
    c.cloud(0.2, 0.12, 0.05)
    c.bird(0.52, 0.1, 0.025)
    grass(c, 0.8)
    c.rect(0.18, 0.4, 0.82, 0.82, "#ffcc80")  # walls
    c.poly([(0.12, 0.42), (0.5, 0.2), (0.88, 0.42)], "#e53935")  # roof
    c.rect(0.47, 0.06, 0.49, 0.24, "#795548")  # flag pole
    c.poly([(0.49, 0.06), (0.6, 0.09), (0.49, 0.12)], "#7e57c2")
    c.circle(0.5, 0.33, 0.04, "#fff8e1")  # clock
    c.line(0.5, 0.33, 0.5, 0.305, 0.007, "#424242")
    c.line(0.5, 0.33, 0.52, 0.33, 0.007, "#424242")
    for x in (0.24, 0.64):
        c.rect(x, 0.48, x + 0.12, 0.6, "#90caf9")
        c.rect(x + 0.055, 0.48, x + 0.065, 0.6, "#ffffff")
    c.rect(0.42, 0.58, 0.58, 0.82, "#6d4c41")  # door
    c.circle(0.555, 0.7, 0.01, "#ffeb3b")
    c.flower(0.08, 0.88, 0.018, "#ec407a")
    c.flower(0.92, 0.9, 0.018, "#ab47bc")


def bus(c):
    c.gradient("#4fc3f7", "#e1f5fe", 0.3)
    c.sun(0.14, 0.14, 0.06)
    c.cloud(0.6, 0.12, 0.05)
    c.cloud(0.88, 0.24, 0.035)
    grass(c, 0.62, "#81c784", "#4caf50")
    c.rect(0, 0.74, 1, 0.95, "#616161")  # road
    for x in (0.05, 0.3, 0.55, 0.8):
        c.rect(x, 0.84, x + 0.13, 0.855, "#fff176")
    c.rect(0.12, 0.4, 0.88, 0.76, "#fdd835")  # body
    c.rect(0.12, 0.62, 0.88, 0.65, "#212121")  # stripe
    c.rect(0.78, 0.52, 0.92, 0.76, "#fdd835")  # nose
    for i in range(5):
        x = 0.16 + i * 0.12
        c.rect(x, 0.45, x + 0.09, 0.56, "#b3e5fc")
    c.rect(0.78, 0.45, 0.86, 0.6, "#b3e5fc")  # door window
    c.circle(0.9, 0.6, 0.018, "#fff59d")  # lamp
    for x in (0.27, 0.72):
        c.circle(x, 0.77, 0.07, "#263238")
        c.circle(x, 0.77, 0.03, "#b0bec5")
    c.circle(0.2, 0.5, 0.025, "#ffcc80")  # a child at the window
    c.circle(0.44, 0.5, 0.025, "#8d6e63")


def playground(c):
    c.gradient("#81d4fa", "#e3f2fd", 0.25)
    c.cloud(0.22, 0.1, 0.045)
    c.cloud(0.75, 0.16, 0.04)
    c.sun(0.5, 0.1, 0.05)
    grass(c, 0.72, "#9ccc65", "#7cb342")
    c.rect(0.55, 0.9, 0.95, 0.97, "#ffe082")  # sand
    # Slide: ladder, platform, chute.
    c.line(0.12, 0.8, 0.12, 0.38, 0.015, "#1e88e5")
    c.line(0.2, 0.8, 0.2, 0.38, 0.015, "#1e88e5")
    for i in range(6):
        y = 0.44 + i * 0.065
        c.line(0.12, y, 0.2, y, 0.01, "#1e88e5")
    c.rect(0.11, 0.36, 0.27, 0.4, "#e53935")
    c.poly([(0.25, 0.36), (0.5, 0.78), (0.44, 0.8), (0.22, 0.41)], "#ff7043")
    # Swing: frame, ropes, seat.
    c.line(0.6, 0.82, 0.66, 0.36, 0.016, "#8e24aa")
    c.line(0.94, 0.82, 0.88, 0.36, 0.016, "#8e24aa")
    c.line(0.64, 0.36, 0.9, 0.36, 0.02, "#8e24aa")
    c.line(0.72, 0.37, 0.72, 0.64, 0.006, "#5d4037")
    c.line(0.82, 0.37, 0.82, 0.64, 0.006, "#5d4037")
    c.rect(0.7, 0.64, 0.84, 0.67, "#fdd835")
    c.circle(0.36, 0.88, 0.05, "#ef5350")  # ball
    c.circle(0.345, 0.865, 0.014, "#ffcdd2")


def animals(c):
    c.gradient("#aed581", "#f1f8e9", 0.2)
    c.sun(0.88, 0.1, 0.05)
    c.flower(0.1, 0.9, 0.02, "#ef5350")
    c.flower(0.5, 0.92, 0.02, "#42a5f5")
    c.flower(0.9, 0.88, 0.02, "#ffa726")
    # Cat (left): orange, pointed ears, whiskers.
    c.poly([(0.1, 0.32), (0.14, 0.14), (0.24, 0.27)], "#fb8c00")
    c.poly([(0.36, 0.27), (0.46, 0.14), (0.5, 0.32)], "#fb8c00")
    c.ellipse(0.3, 0.72, 0.15, 0.16, "#fb8c00")  # body
    c.circle(0.3, 0.38, 0.19, "#ffa726")
    c.poly([(0.14, 0.28), (0.155, 0.19), (0.21, 0.26)], "#f8bbd0")
    c.poly([(0.39, 0.26), (0.445, 0.19), (0.46, 0.28)], "#f8bbd0")
    for x in (0.23, 0.37):
        c.ellipse(x, 0.35, 0.03, 0.045, "#ffffff")
        c.ellipse(x, 0.355, 0.014, 0.035, "#2e7d32")
    c.poly([(0.28, 0.43), (0.32, 0.43), (0.3, 0.46)], "#ec407a")
    for dy in (-0.015, 0.015):
        c.line(0.08, 0.45 + dy, 0.22, 0.46, 0.005, "#5d4037")
        c.line(0.38, 0.46, 0.52, 0.45 + dy, 0.005, "#5d4037")
    c.line(0.44, 0.8, 0.52, 0.62, 0.03, "#fb8c00")  # tail
    # Dog (right): brown, floppy ears, black nose, red tongue.
    c.ellipse(0.72, 0.74, 0.16, 0.15, "#8d6e63")
    c.circle(0.72, 0.42, 0.18, "#a1887f")
    c.ellipse(0.55, 0.46, 0.05, 0.12, "#5d4037")
    c.ellipse(0.89, 0.46, 0.05, 0.12, "#5d4037")
    c.ellipse(0.72, 0.5, 0.09, 0.07, "#d7ccc8")
    for x in (0.65, 0.79):
        c.circle(x, 0.38, 0.025, "#ffffff")
        c.circle(x, 0.385, 0.014, "#3e2723")
    c.ellipse(0.72, 0.47, 0.035, 0.025, "#212121")
    c.ellipse(0.72, 0.55, 0.02, 0.03, "#e53935")
    c.circle(0.83, 0.3, 0.02, "#6d4c41")  # a patch


def sea(c):
    c.gradient("#4dd0e1", "#01579b", 0.2)
    c.rect(0, 0.88, 1, 1, "#ffe0b2")  # sand
    for i, x in enumerate((0.08, 0.3, 0.9)):
        h = 0.25 + 0.08 * (i % 2)
        c.poly([(x - 0.02, 0.9), (x + 0.03, 0.9 - h / 2), (x - 0.01, 0.9 - h), (x + 0.02, 0.9)], "#43a047")
    # Big fish.
    c.poly([(0.68, 0.45), (0.86, 0.32), (0.86, 0.58)], "#fb8c00")
    c.ellipse(0.46, 0.45, 0.25, 0.16, "#ff9800")
    c.poly([(0.4, 0.3), (0.52, 0.22), (0.56, 0.31)], "#f57c00")
    for x in (0.42, 0.54):
        c.ellipse(x, 0.45, 0.022, 0.145, "#ffffff")
    c.circle(0.3, 0.41, 0.035, "#ffffff")
    c.circle(0.29, 0.41, 0.018, "#212121")
    # Small fish, a starfish, bubbles.
    c.poly([(0.3, 0.75), (0.36, 0.71), (0.36, 0.79)], "#ec407a")
    c.ellipse(0.22, 0.75, 0.09, 0.05, "#f06292")
    c.circle(0.17, 0.745, 0.01, "#212121")
    c.star(0.68, 0.92, 0.06, "#e53935")
    for x, y, r in ((0.2, 0.25, 0.02), (0.16, 0.15, 0.015), (0.22, 0.07, 0.012), (0.8, 0.18, 0.018), (0.86, 0.08, 0.012)):
        c.circle(x, y, r, "#e1f5fe")
        c.circle(x + r * 0.3, y - r * 0.3, r * 0.3, "#ffffff")


def rainbow(c):
    c.gradient("#81d4fa", "#e1f5fe", 0.3)
    colours = ("#e53935", "#fb8c00", "#fdd835", "#43a047", "#1e88e5", "#5e35b1")
    for i, col in enumerate(colours):
        r = 0.46 - i * 0.05
        c.ellipse(0.5, 0.78, r, r, col)
    c.ellipse(0.5, 0.78, 0.16, 0.16, "#b3e5fc")
    grass(c, 0.72, "#8bc34a", "#689f38")
    c.cloud(0.1, 0.7, 0.07)
    c.cloud(0.9, 0.7, 0.07)
    c.sun(0.86, 0.12, 0.06)
    c.bird(0.2, 0.14, 0.03)
    c.bird(0.3, 0.2, 0.02)
    c.flower(0.5, 0.88, 0.022, "#ec407a")
    c.flower(0.3, 0.92, 0.018, "#ffffff")
    c.flower(0.72, 0.92, 0.018, "#7e57c2")


def garden(c):
    c.gradient("#b3e5fc", "#e8f5e9", 0.2)
    c.sun(0.12, 0.12, 0.06)
    grass(c, 0.6, "#66bb6a", "#388e3c")
    for x, h, col in ((0.15, 0.3, "#e53935"), (0.38, 0.4, "#fdd835"), (0.62, 0.34, "#ab47bc"), (0.85, 0.42, "#ff7043")):
        c.line(x, 0.98, x, 0.98 - h, 0.014, "#2e7d32")
        c.ellipse(x + 0.04, 0.98 - h * 0.45, 0.04, 0.015, "#43a047")
        c.flower(x, 0.98 - h, 0.04, col)
    # Butterfly.
    c.ellipse(0.56, 0.24, 0.08, 0.07, "#29b6f6")
    c.ellipse(0.72, 0.24, 0.08, 0.07, "#29b6f6")
    c.ellipse(0.58, 0.35, 0.055, 0.045, "#ec407a")
    c.ellipse(0.70, 0.35, 0.055, 0.045, "#ec407a")
    c.circle(0.56, 0.24, 0.025, "#fff59d")
    c.circle(0.72, 0.24, 0.025, "#fff59d")
    c.ellipse(0.64, 0.29, 0.016, 0.09, "#4e342e")
    c.line(0.635, 0.21, 0.6, 0.14, 0.006, "#4e342e")
    c.line(0.645, 0.21, 0.68, 0.14, 0.006, "#4e342e")
    c.cloud(0.86, 0.1, 0.04)


def rocket(c):
    c.gradient("#1a237e", "#4a148c", 0.3)
    for i in range(26):
        x = (i * 0.383 + 0.05) % 1
        y = (i * 0.271 + 0.03) % 1
        c.star(x, y, 0.012 + 0.008 * (i % 3), "#fff59d")
    c.circle(0.82, 0.18, 0.1, "#fff9c4")  # moon
    c.circle(0.79, 0.15, 0.022, "#fff176")
    c.circle(0.85, 0.22, 0.016, "#fff176")
    c.circle(0.15, 0.85, 0.13, "#4fc3f7")  # planet
    c.ellipse(0.15, 0.85, 0.2, 0.035, "#ffb74d")
    c.circle(0.15, 0.85, 0.1, "#29b6f6")
    # Rocket, tipped to the right.
    c.poly([(0.45, 0.72), (0.55, 0.72), (0.5, 0.95)], "#ff9800")
    c.poly([(0.47, 0.72), (0.53, 0.72), (0.5, 0.86)], "#ffeb3b")
    c.poly([(0.38, 0.72), (0.42, 0.55), (0.42, 0.74)], "#e53935")
    c.poly([(0.62, 0.72), (0.58, 0.55), (0.58, 0.74)], "#e53935")
    c.rect(0.42, 0.35, 0.58, 0.74, "#eceff1")
    c.poly([(0.42, 0.36), (0.5, 0.18), (0.58, 0.36)], "#e53935")
    c.circle(0.5, 0.47, 0.045, "#1565c0")
    c.circle(0.5, 0.47, 0.03, "#90caf9")
    c.rect(0.42, 0.62, 0.58, 0.64, "#90a4ae")


def boat(c):
    c.gradient("#4fc3f7", "#e1f5fe", 0.25)
    c.sun(0.16, 0.16, 0.07)
    c.cloud(0.7, 0.1, 0.05)
    c.bird(0.44, 0.12, 0.025)
    c.bird(0.54, 0.18, 0.02)
    c.rect(0, 0.66, 1, 1, "#0288d1")  # sea
    for i in range(7):
        x = i * 0.16 + (0.04 if i % 2 else 0)
        for row, y in enumerate((0.72, 0.84, 0.95)):
            xx = (x + row * 0.07) % 1
            c.ellipse(xx, y, 0.05, 0.012, "#4fc3f7")
    c.rect(0.49, 0.2, 0.51, 0.66, "#5d4037")  # mast
    c.poly([(0.51, 0.22), (0.51, 0.6), (0.78, 0.6)], "#ffffff")
    c.poly([(0.49, 0.28), (0.49, 0.6), (0.28, 0.6)], "#ef5350")
    c.poly([(0.51, 0.2), (0.62, 0.23), (0.51, 0.26)], "#fdd835")
    c.poly([(0.2, 0.62), (0.82, 0.62), (0.72, 0.74), (0.3, 0.74)], "#6d4c41")
    c.rect(0.24, 0.64, 0.79, 0.66, "#ffca28")
    c.ellipse(0.88, 0.66, 0.11, 0.05, "#ffe0b2")
    c.line(0.88, 0.64, 0.9, 0.48, 0.012, "#6d4c41")
    c.ellipse(0.86, 0.47, 0.05, 0.015, "#43a047")
    c.ellipse(0.94, 0.47, 0.05, 0.015, "#43a047")


def snowman(c):
    c.gradient("#90caf9", "#e3f2fd", 0.25)
    for i in range(22):
        x = (i * 0.419 + 0.03) % 1
        y = (i * 0.237 + 0.05) % 0.7
        c.circle(x, y, 0.008 + 0.004 * (i % 3), "#ffffff")
    c.ellipse(0.5, 0.95, 0.8, 0.18, "#e1f0fa")  # snow
    c.poly([(0.0, 0.8), (0.16, 0.48), (0.3, 0.8)], "#2e7d32")  # fir tree
    c.poly([(0.04, 0.64), (0.16, 0.38), (0.28, 0.64)], "#388e3c")
    c.rect(0.14, 0.8, 0.18, 0.86, "#6d4c41")
    for y, r in ((0.74, 0.18), (0.46, 0.13), (0.25, 0.1)):
        c.circle(0.55, y, r + 0.007, "#90a4ae")
    for y, r in ((0.74, 0.18), (0.46, 0.13), (0.25, 0.1)):
        c.circle(0.55, y, r, "#ffffff")
    c.rect(0.46, 0.07, 0.64, 0.17, "#212121")  # hat
    c.rect(0.42, 0.16, 0.68, 0.18, "#212121")
    c.rect(0.46, 0.14, 0.64, 0.16, "#e53935")
    for x in (0.51, 0.59):
        c.circle(x, 0.23, 0.012, "#212121")
    c.poly([(0.55, 0.26), (0.55, 0.29), (0.66, 0.28)], "#ff7043")  # carrot
    c.rect(0.44, 0.33, 0.66, 0.37, "#1e88e5")  # scarf
    c.rect(0.6, 0.35, 0.64, 0.46, "#1e88e5")
    for y in (0.43, 0.5, 0.57):
        c.circle(0.55, y, 0.013, "#5d4037")
    c.line(0.42, 0.45, 0.28, 0.36, 0.012, "#6d4c41")  # arms
    c.line(0.68, 0.45, 0.82, 0.34, 0.012, "#6d4c41")
    c.circle(0.88, 0.16, 0.05, "#ffee58")


# key, spoken name, drawing; the game takes them in this order, one per puzzle day.
PICTURES = [
    ("school", "A school house", school),
    ("bus", "A school bus", bus),
    ("playground", "A playground", playground),
    ("animals", "A cat and a dog", animals),
    ("sea", "A fish in the sea", sea),
    ("rainbow", "A rainbow", rainbow),
    ("garden", "Flowers and a butterfly", garden),
    ("rocket", "A rocket in space", rocket),
    ("boat", "A boat on the sea", boat),
    ("snowman", "A snowman", snowman),
]


def main():
    if "--list" in sys.argv:
        for key, name, _ in PICTURES:
            print(f"{key}\t{name}")
        return
    os.makedirs(OUT, exist_ok=True)
    for key, _, draw in PICTURES:
        c = Canvas()
        draw(c)
        png(os.path.join(OUT, f"{key}.png"), SIZE, SIZE, c.rgb())


if __name__ == "__main__":
    main()
