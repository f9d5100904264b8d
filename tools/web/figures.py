#!/usr/bin/env python3
"""The web build's figures on this machine: the page's download compressed, navigation to the
first drawn frame in headless Chromium, the level's frame time in the page against the native
game's headless frame (both drawing every frame at 1280x720), and the tab's peak memory.
Beside the page's wall frame time: how long the game's frame holds the page's thread, and the
CPU time per frame of the page's thread, its renderer process and the GPU process (where
SwiftShader draws WebGL); beside the native one its CPU time (every thread, Mesa's software
rasteriser: these machines have no GPU). Other work on the machine moves every figure: read
the load average with them.
  tools/web/figures.py [--native build/app/schoolday] [--unpaced] [--no-native]"""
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


def native_frame_ms(exe, env=None):
    """Wall and CPU (user + system, every thread) milliseconds per frame of the native game drawing
    the level at 1280x720 without pacing: the difference of a 1200- and a 300-frame run."""
    data = tempfile.mkdtemp(prefix="sd-native-")
    env = {**os.environ, **(env or {})}
    subprocess.run([exe, "--headless", "--scene", "SchoolSceneDay", "--frames", "30", "--data-dir", data],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)  # bakes the navigation mesh cache
    wall, cpu = {}, {}
    for n in (300, 1200):
        t = time.time()
        p = subprocess.Popen([exe, "--headless", "--scene", "SchoolSceneDay", "--frames", str(n), "--data-dir", data,
                              "--screenshot", os.path.join(data, "shot.png"), "--at-frame", str(n - 1)],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        _, status, use = os.wait4(p.pid, 0)
        p.returncode = status
        if status != 0:
            raise RuntimeError(f"the native game failed ({status})")
        wall[n], cpu[n] = time.time() - t, use.ru_utime + use.ru_stime
    return 1000 * (wall[1200] - wall[300]) / 900, 1000 * (cpu[1200] - cpu[300]) / 900


def browser_processes(root_pid):
    """{kind: [pid, ...]} of the renderer and GPU processes of the browser started as root_pid."""
    out = {}
    for stat in glob.glob("/proc/[0-9]*/stat"):
        pid = stat.split("/")[2]
        try:
            if open(stat).read().rsplit(")", 1)[1].split()[2] != str(root_pid):  # its process group
                continue
            whole = open(f"/proc/{pid}/cmdline", "rb").read().replace(b"\0", b" ")
        except OSError:
            continue
        m = re.search(rb"--type=([a-z-]+)", whole)
        if m and m.group(1).decode() in ("renderer", "gpu-process"):
            out.setdefault(m.group(1).decode(), []).append(int(pid))
    return out


def cpu_seconds(pid, main_only=False):
    """CPU time (user + system) of a process's threads, or of its main thread alone."""
    tick, total = os.sysconf("SC_CLK_TCK"), 0
    for stat in glob.glob(f"/proc/{pid}/task/{pid if main_only else '*'}/stat"):
        try:
            rest = open(stat).read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        total += int(rest[11]) + int(rest[12])
    return total / tick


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
    ap.add_argument("--unpaced", action="store_true",
                    help="frames as fast as the browser can draw them, not at the display's 60 Hz (as the native run)")
    ap.add_argument("--no-native", action="store_true")
    a = ap.parse_args()
    download_size(a.site)
    server = cdp.Server(a.site)
    flags = ["--disable-frame-rate-limit", "--disable-gpu-vsync"] if a.unpaced else []
    b = cdp.Browser(cdp.temp_profile(), flags=flags).start()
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
        # The page's thread and the GPU process (where SwiftShader draws) over the same frames.
        procs = browser_processes(b.proc.pid)
        stats = "JSON.stringify(Module.sdFrameStats || null)"

        def sample():
            return (state()["frame"], time.time(), json.loads(b.eval(stats) or "null"),
                    {p: (cpu_seconds(p, True), cpu_seconds(p)) for p in procs.get("renderer", [])},
                    sum(cpu_seconds(p) for p in procs.get("gpu-process", [])))
        f0, t0, s0, r0, g0 = sample()
        b.pump(a.seconds)
        f1, t1, s1, r1, g1 = sample()
        n = max(1, f1 - f0)
        page_ms = 1000 * (t1 - t0) / n
        main = max(r1, key=lambda p: r1[p][1] - r0.get(p, (0, 0))[1])  # the page's renderer
        main_ms = 1000 * (r1[main][0] - r0[main][0]) / n
        renderer_ms = 1000 * (r1[main][1] - r0[main][1]) / n
        gpu_ms = 1000 * (g1 - g0) / n
        busy = f" the game's frame holds the thread {(s1['busyMs'] - s0['busyMs']) / max(1, s1['frames'] - s0['frames']):.1f} ms;" if s0 and s1 else ""
        print(f"page level frame ({'unpaced' if a.unpaced else 'at the display rate'}, {n} frames in {t1 - t0:.0f} s): wall {page_ms:.1f} ms;{busy}"
              f" CPU per frame: page thread {main_ms:.1f} ms, renderer process {renderer_ms:.1f} ms, GPU process {gpu_ms:.1f} ms")
        mem = peak_rss_kb(b.proc.pid)
    finally:
        b.close()
        server.stop()
    print("peak memory: " + ", ".join(f"{k} {max(v) / 1024:.0f} MB" for k, v in sorted(mem.items())))
    if a.no_native:
        return
    native_ms, native_cpu = native_frame_ms(a.native)
    print(f"native headless level frame (Mesa, unpaced): wall {native_ms:.1f} ms, CPU {native_cpu:.1f} ms (every thread)")
    print(f"level frame: page {page_ms:.1f} ms, native headless {native_ms:.1f} ms: {page_ms / native_ms:.2f}x"
          f" (load average {os.getloadavg()[0]:.0f} on {os.cpu_count()} cores)")


if __name__ == "__main__":
    main()
