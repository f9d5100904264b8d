#!/usr/bin/env python3
"""A small driver of Debian's headless Chromium over the DevTools protocol (websocket-client,
Debian's python3-websocket): start it on a profile folder, open a page, read its console, run
script in it, send real touch events, take screenshots. Used by the page's test and its figures."""
import base64
import json
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import urllib.request
import zlib

import websocket  # python3-websocket

CHROMIUM_FLAGS = ["--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                  "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--mute-audio",
                  # As on a tablet: no sound before a tap.
                  "--autoplay-policy=document-user-activation-required"]


def find_chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    """One Chromium process with one page. `profile` keeps its storage between starts."""

    def __init__(self, profile, width=1280, height=720, flags=()):
        self.profile, self.width, self.height, self.flags = profile, width, height, list(flags)
        self.proc = None
        self.ws = None
        self.next_id = 0
        self.console = []  # every console line of the page, in order
        self.events = []

    def start(self):
        exe = find_chromium()
        self.proc = subprocess.Popen([exe, *CHROMIUM_FLAGS, *self.flags, f"--user-data-dir={self.profile}", "--remote-debugging-port=0",
                                      f"--window-size={self.width},{self.height}", "about:blank"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True)
        deadline, port, err = time.time() + 30, None, b""
        while time.time() < deadline and port is None:
            r, _, _ = select.select([self.proc.stderr], [], [], 0.5)
            if r:
                line = self.proc.stderr.readline()
                err += line
                m = re.search(rb"DevTools listening on ws://[^:]+:(\d+)/", line)
                if m:
                    port = int(m.group(1))
            if self.proc.poll() is not None:
                break
        if port is None:
            raise RuntimeError("chromium did not start: " + err.decode(errors="replace")[-800:])
        # Drain stderr from now on so that the browser never blocks on a full pipe.
        self._stderr = self.proc.stderr
        pages = []
        for _ in range(50):
            pages = [t for t in json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list")) if t["type"] == "page"]
            if pages:
                break
            time.sleep(0.1)
        self.ws = websocket.create_connection(pages[0]["webSocketDebuggerUrl"], timeout=120, suppress_origin=True)
        self.call("Runtime.enable")
        self.call("Page.enable")
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.call("Emulation.setDeviceMetricsOverride", width=self.width, height=self.height, deviceScaleFactor=1, mobile=False)
        return self

    def _drain_stderr(self):
        while self._stderr and select.select([self._stderr], [], [], 0)[0]:
            if not os.read(self._stderr.fileno(), 65536):
                break

    def _handle(self, msg):
        if msg.get("method") == "Runtime.consoleAPICalled":
            args = msg["params"].get("args", [])
            self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
        elif msg.get("method") == "Runtime.exceptionThrown":
            d = msg["params"]["exceptionDetails"]
            self.console.append("page exception: " + str(d.get("exception", {}).get("description", d.get("text"))))
        elif "method" in msg:
            self.events.append(msg)

    def call(self, method, **params):
        self.next_id += 1
        my = self.next_id
        self.ws.send(json.dumps({"id": my, "method": method, "params": params}))
        while True:
            self._drain_stderr()
            msg = json.loads(self.ws.recv())
            if msg.get("id") == my:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})
            self._handle(msg)

    def pump(self, seconds):
        """Reads events (console lines) for a while."""
        end = time.time() + seconds
        while time.time() < end:
            self._drain_stderr()
            self.ws.settimeout(max(0.01, min(0.5, end - time.time())))
            try:
                self._handle(json.loads(self.ws.recv()))
            except websocket.WebSocketTimeoutException:
                pass
        self.ws.settimeout(120)

    def eval(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError(f"script failed: {expression}: {r['exceptionDetails'].get('text')}")
        return r.get("result", {}).get("value")

    def goto(self, url):
        self.call("Page.navigate", url=url)

    def wait_console(self, pattern, timeout, since=0):
        """The first console line from index `since` on that matches; raises on timeout."""
        rx = re.compile(pattern)
        end = time.time() + timeout
        while True:
            for i in range(since, len(self.console)):
                m = rx.search(self.console[i])
                if m:
                    return m
            if time.time() > end:
                raise TimeoutError(f"no console line like /{pattern}/ within {timeout} s; last lines:\n  " +
                                   "\n  ".join(self.console[-15:]))
            self.pump(0.2)

    def wait_for(self, expression, timeout, what):
        end = time.time() + timeout
        while time.time() < end:
            try:
                v = self.eval(expression)
            except RuntimeError:
                v = None
            if v:
                return v
            self.pump(0.2)
        raise TimeoutError(f"{what} did not happen within {timeout} s; last lines:\n  " + "\n  ".join(self.console[-15:]))

    def touch(self, x, y, hold=0.08):
        """A real tap of one finger at page pixels (x, y)."""
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y, "id": 1}])
        self.pump(hold)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def screenshot(self, path=None, clip=None):
        params = {"format": "png"}
        if clip:
            params["clip"] = {**clip, "scale": clip.get("scale", 1)}
        png = base64.b64decode(self.call("Page.captureScreenshot", **params)["data"])
        if path:
            with open(path, "wb") as f:
                f.write(png)
        return png

    def kill(self):
        """SIGKILL of the whole browser (every process of it), as a crash or a power button would."""
        if self.proc and self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()
        self.ws = None

    def close(self):
        try:
            if self.ws:
                self.call("Browser.close")
                self.proc.wait(timeout=10)
        except Exception:
            pass
        self.kill()


def decode_png(data):
    """RGBA rows of an 8-bit RGB or RGBA PNG (Chromium's screenshots)."""
    pos, idat, w, h, channels = 8, b"", 0, 0, 4
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype in (2, 6), "only 8-bit RGB(A)"
            channels = 4 if ctype == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride, bpp = zlib.decompress(idat), w * channels, channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(h):
        f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        if f == 1:
            for x in range(bpp, stride): line[x] = (line[x] + line[x - bpp]) & 255
        elif f == 2:
            for x in range(stride): line[x] = (line[x] + prev[x]) & 255
        elif f == 3:
            for x in range(stride): line[x] = (line[x] + ((line[x - bpp] if x >= bpp else 0) + prev[x]) // 2) & 255
        elif f == 4:
            for x in range(stride):
                a = line[x - bpp] if x >= bpp else 0
                b, c = prev[x], prev[x - bpp] if x >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        prev = line
    return rows


def free_port():
    import socket
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


class Server:
    """tools/web/serve.py on a free loopback port."""

    def __init__(self, site):
        self.port = free_port()
        here = os.path.dirname(os.path.abspath(__file__))
        self.proc = subprocess.Popen(["/usr/bin/python3", os.path.join(here, "serve.py"), "--port", str(self.port), site],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            try:
                urllib.request.urlopen(f"http://127.0.0.1:{self.port}/index.html", timeout=1)
                break
            except OSError:
                time.sleep(0.05)
        self.url = f"http://127.0.0.1:{self.port}/"

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def temp_profile():
    """A fresh profile folder. Chromium refuses to keep a page's files (its offline copy, large
    responses) once the volume under the profile has less than about 2 % free, and build trees
    fill a test machine's disk: a memory-backed folder with room is taken when there is one."""
    shm = "/dev/shm"
    try:
        use = shutil.disk_usage(shm)
        if os.access(shm, os.W_OK) and use.free > 2 * 2**30 and use.free > use.total // 2:
            return tempfile.mkdtemp(prefix="sd-chromium-", dir=shm)
    except OSError:
        pass
    return tempfile.mkdtemp(prefix="sd-chromium-")
