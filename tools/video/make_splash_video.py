#!/usr/bin/env python3
"""Writes assets/video/KOASPLASH.mp4: the studio name "KOA Games" on a coloured background
with a short chime, three seconds long.

The frames are drawn here (the letters from a 5x7 pixel font, so no font file is needed) and
piped to the ffmpeg command as raw RGB; the chime is a generated sine tone. Small on purpose:
640x360, 24 frames a second, so the file stays well under 400 kB.
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import wave

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "video", "KOASPLASH.mp4")
W, H, FPS, SECONDS = 640, 360, 24, 3
RATE = 44100

GLYPHS = {
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "a": ["00000", "00000", "01110", "00001", "01111", "10001", "01111"],
    "m": ["00000", "00000", "11010", "10101", "10101", "10101", "10101"],
    "e": ["00000", "00000", "01110", "10001", "11111", "10000", "01110"],
    "s": ["00000", "00000", "01111", "10000", "01110", "00001", "11110"],
    " ": ["00000"] * 7,
}


def text_mask(s, scale):
    cols = []
    for ch in s:
        g = GLYPHS[ch]
        for x in range(5):
            cols.append([g[y][x] == "1" for y in range(7)])
        cols.append([False] * 7)
    w, h = len(cols) * scale, 7 * scale
    return w, h, lambda x, y: cols[x // scale][y // scale]


def frame(i):
    t = i / FPS
    # A warm background that slowly shifts hue, the name fading and growing in.
    r0, g0, b0 = 40 + int(30 * math.sin(t)), 120 + int(40 * math.sin(t * 0.7)), 200
    alpha = min(1.0, t / 0.8)
    scale = 8 + min(2, int(t * 2))
    tw, th, mask = text_mask("KOA Games", scale)
    ox, oy = (W - tw) // 2, (H - th) // 2
    row_bg = bytes([r0, g0, b0]) * W
    out = bytearray()
    for y in range(H):
        if oy <= y < oy + th:
            row = bytearray(row_bg)
            for x in range(tw):
                if mask(x, y - oy):
                    p = (ox + x) * 3
                    row[p] = int(r0 + (255 - r0) * alpha)
                    row[p + 1] = int(g0 + (224 - g0) * alpha)
                    row[p + 2] = int(b0 + (102 - b0) * alpha)
            out += row
        else:
            out += row_bg
    return bytes(out)


def write_tone(path):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = bytearray()
        for n in range(RATE * SECONDS):
            t = n / RATE
            env = math.exp(-2.5 * (t % 1.0))  # one soft chime per second
            note = (523.25, 659.25, 783.99)[min(2, int(t))]
            v = 0.35 * env * math.sin(2 * math.pi * note * t)
            frames += struct.pack("<h", int(v * 32767))
        w.writeframes(bytes(frames))


def main():
    out = os.path.abspath(OUT)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        tone = os.path.join(tmp, "tone.wav")
        write_tone(tone)
        cmd = ["ffmpeg", "-y", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", f"{W}x{H}",
               "-r", str(FPS), "-i", "-", "-i", tone, "-c:v", "libx264", "-preset", "slow", "-crf", "30",
               "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "48k", "-shortest", "-map_metadata", "-1",
               "-fflags", "+bitexact", "-movflags", "+faststart", out]
        p = subprocess.Popen(cmd, stdin=subprocess.PIPE)
        for i in range(FPS * SECONDS):
            p.stdin.write(frame(i))
        p.stdin.close()
        if p.wait() != 0:
            sys.exit("ffmpeg failed")
    print(f"wrote {out} ({os.path.getsize(out)} bytes)")


if __name__ == "__main__":
    main()
