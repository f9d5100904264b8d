#!/usr/bin/env python3
"""The web build's figures on this machine: the page's download compressed, navigation to the
first drawn frame in headless Chromium, the level's frame time in the page against the native
game's headless frame (both drawing every frame at 1280x720), and the tab's peak memory.
  tools/web/figures.py [--native build/app/schoolday]"""
import argparse
import glob
import gzip
import json
import os
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402


def download_size(site):
    total_raw = total_gz = 0
    rows = []
    for f in sorted(os.listdir(site)):
        data = open(os.path.join(site, f), "rb").read()
        gz = len(gzip.compress(data, 9))
        rows.append((f, len(data), gz))
        total_raw += len(data)
        total_gz += gz
    for f, raw, gz in rows:
        print(f"  {f:24s} {raw / 1e6:8.2f} MB  gzip {gz / 1e6:6.2f} MB")
    print(f"download: {total_raw / 1e6:.2f} MB, {total_gz / 1e6:.2f} MB compressed (gzip -9)")


def native_frame_ms(exe):
    data = tempfile.mkdtemp(prefix="sd-native-")
    subprocess.run([exe, "--headless", "--scene", "SchoolSceneDay", "--frames", "30", "--data-dir", data],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)  # bakes the navigation mesh cache
    times = {}
    for n in (300, 1200):
        t = time.time()
        subprocess.run([exe, "--headless", "--scene", "SchoolSceneDay", "--frames", str(n), "--data-dir", data,
                        "--screenshot", os.path.join(data, "shot.png"), "--at-frame", str(n - 1)],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        times[n] = time.time() - t
    return 1000 * (times[1200] - times[300]) / 900


def peak_rss_kb(root_pid):
    """Peak resident memory (VmHWM) of each of the browser's renderer and GPU processes."""
    out = {}
    for status in glob.glob("/proc/[0-9]*/status"):
        pid = status.split("/")[2]
        try:
            cmd = open(f"/proc/{pid}/cmdline", "rb").read().split(b"\0")
            fields = dict(line.split(":", 1) for line in open(status).read().splitlines() if ":" in line)
        except OSError:
            continue
        whole = b" ".join(cmd)  # zygote children rewrite their command line as one string
        if not cmd or b"chromium" not in cmd[0] or str(root_pid) != open(f"/proc/{pid}/stat").read().split()[4]:
            continue
        m = re.search(rb"--type=([a-z-]+)", whole)
        kind = m.group(1).decode() if m else "browser"
        if kind in ("renderer", "gpu-process"):
            out.setdefault(kind, []).append(int(fields.get("VmHWM", "0 kB").split()[0]))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", default=os.path.join(ROOT, "build-web", "site"))
    ap.add_argument("--native", default=os.path.join(ROOT, "build", "app", "schoolday"))
    ap.add_argument("--seconds", type=float, default=30)
    a = ap.parse_args()
    download_size(a.site)
    server = cdp.Server(a.site)
    b = cdp.Browser(cdp.temp_profile()).start()
    try:
        firsts = []
        for _ in range(3):
            since = len(b.console)
            b.goto(server.url + "?autoplay=1")
            firsts.append(int(b.wait_console(r"web: first frame after (\d+) ms", 90, since).group(1)))
        print(f"first frame: {firsts} ms after navigation (the last two with the service worker's copy)")

        def state():
            return json.loads(b.eval("JSON.stringify(sdState())"))

        def tap(path):
            end = time.time() + 90
            while time.time() < end:
                s = state()
                if s.get("ad"):
                    b.touch(s["ad"]["x"], s["ad"]["y"])
                r = json.loads(b.eval("JSON.stringify(sdFind(%s))" % json.dumps(path)))
                if r.get("found") and r.get("active"):
                    b.touch(r["x"], r["y"])
                    return
                b.pump(0.3)
            raise TimeoutError(path)
        tap("ConsentCanvas/TermsPanel/Box/Yes")
        while state()["scene"] != "MainMenu":
            b.pump(0.3)
        b.pump(1.5)
        tap("MenuCanvas/PlayButton")
        while state()["scene"] != "LevelSelection":
            b.pump(0.3)
        b.pump(1)
        tap("LevelCanvas/Days/Day1")
        b.wait_console(r"autoplay: playing day 1", 120)
        b.pump(10)
        f0, t0 = state()["frame"], time.time()
        b.pump(a.seconds)
        f1, t1 = state()["frame"], time.time()
        page_ms = 1000 * (t1 - t0) / max(1, f1 - f0)
        mem = peak_rss_kb(b.proc.pid)
    finally:
        b.close()
        server.stop()
    native_ms = native_frame_ms(a.native)
    print(f"level frame: page {page_ms:.1f} ms, native headless {native_ms:.1f} ms: {page_ms / native_ms:.2f}x")
    print("peak memory: " + ", ".join(f"{k} {max(v) / 1024:.0f} MB" for k, v in sorted(mem.items())))


if __name__ == "__main__":
    main()
