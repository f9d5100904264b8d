#!/usr/bin/env python3
"""The game in a web page, in Debian's headless Chromium, driven by real touch events over the
DevTools protocol (tools/web/cdp.py).

  play: consent (Yes) -> main menu -> Play -> day 1, played by the in-page autoplay to its
        completion panel; pictures of the consent screen, the menu and the level checked; the
        sound starts on the first tap, the game stands still while the tab is hidden; a reload
        finds day 2 open.
  keep: writes made in the middle of a day (the autoplay changes settings through the game's
        screens) survive a reload and a SIGKILL of the whole browser: every write the page
        reported stored is there afterwards (or a later one of the same key).
  offline: the manifest is served and whole (name, icons that exist at their sizes, landscape,
        full screen) and the browser finds nothing against installing the page; a first visit
        leaves every file of the site with the service worker; then, with the server stopped and
        the network off, a second visit reaches its first frame, the consent screen and the menu.
  links: the privacy button behind the grown-ups' gate: a wrong answer opens nothing, the right
        one asks the browser for a new tab on the address of the settings, with no way back to
        the game's page (noopener, noreferrer); the game's page stays at its menu.

Exit 77 (CTest: skipped) with one line when the web build or Chromium is missing."""
import argparse
import json
import struct
import urllib.request
import os
import re
import shutil
import sys
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "web"))

SKIP = 77


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def check(cond, msg):
    if not cond:
        fail(msg)
    print("ok: " + msg)


def scene_colour(scene, path):
    """The Image colour the scene file gives the object at path, as (r, g, b)."""
    data = json.load(open(os.path.join(ROOT, "assets", "scenes", scene + ".json")))
    names = path.split("/")

    def walk(objs, depth):
        for o in objs:
            if o.get("name") == names[depth]:
                if depth == len(names) - 1:
                    for c in o.get("components", []):
                        if c.get("type") == "Image" and "color" in c:
                            h = c["color"].lstrip("#")
                            return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))
                    return None
                found = walk(o.get("children", []), depth + 1)
                if found:
                    return found
        return None
    return walk(data.get("objects", []), 0)


class Game:
    def __init__(self, cdp, browser, url, shots):
        self.cdp, self.b, self.url, self.shots = cdp, browser, url, shots

    def state(self):
        return json.loads(self.b.eval("JSON.stringify(sdState())") or "null")

    def find(self, path):
        return json.loads(self.b.eval("JSON.stringify(sdFind(%s))" % json.dumps(path)) or "null")

    def at_menu(self, settle=1.5):
        """Waits for the main menu, lets its entrance play and closes the ad stand-in's cover."""
        self.wait_scene("MainMenu")
        self.b.pump(settle)
        self.close_ad()

    def check_menu(self, picture, what):
        """The menu is drawn whole and its Play button shows its colour where its rect says."""
        self.b.pump(1)
        self.check_spread(self.picture(picture), what)
        self.check_button("MainMenu", "MenuCanvas/PlayButton", what)

    def close_ad(self):
        # The ad stand-ins' interstitial covers the screen: a child taps its close button.
        s = self.state()
        if s and s.get("ad"):
            self.b.touch(s["ad"]["x"], s["ad"]["y"])
            self.b.pump(0.5)

    def start(self, query=""):
        since = len(self.b.console)
        self.b.goto(self.url + query)
        m = self.b.wait_console(r"web: first frame after (\d+) ms", 90, since)
        return int(m.group(1))

    def wait_scene(self, name, timeout=90):
        end = time.time() + timeout
        while True:
            s = self.state()
            if s and s["scene"] == name:
                return
            if time.time() > end:
                fail(f"the game did not reach {name} within {timeout} s (at {s}); last lines:\n  " + "\n  ".join(self.b.console[-12:]))
            self.close_ad()
            self.b.pump(0.3)

    def wait_shown(self, path, timeout=60):
        end = time.time() + timeout
        while True:
            r = self.find(path)
            if r and r.get("found") and r.get("active"):
                return r
            if time.time() > end:
                fail(f"{path} was not shown within {timeout} s")
            self.close_ad()
            self.b.pump(0.3)

    def tap(self, path):
        # An ad stand-in's interstitial takes every press: closed first, as a child would.
        end = time.time() + 60
        while True:
            self.close_ad()
            r = self.wait_shown(path)
            if not self.state().get("ad"):
                break
            if time.time() > end:
                fail(f"an ad covers {path} for over 60 s")
        self.b.touch(r["x"], r["y"])
        return r

    def picture(self, name):
        """A screenshot kept for the reader, and a small copy of it for the checks."""
        if self.shots:
            self.b.screenshot(os.path.join(self.shots, name + ".png"))
        small = self.cdp.decode_png(self.b.screenshot(clip={"x": 0, "y": 0, "width": self.b.width, "height": self.b.height, "scale": 0.1}))
        return small

    def check_spread(self, small, what):
        # A drawn screen, not one flat colour: many colours, and light and dark parts.
        colours = {(r >> 4, g >> 4, b >> 4) for row in small for (r, g, b) in row}
        lum = [0.3 * r + 0.59 * g + 0.11 * b for row in small for (r, g, b) in row]
        mean = sum(lum) / len(lum)
        spread = (sum((v - mean) ** 2 for v in lum) / len(lum)) ** 0.5
        check(len(colours) >= 12 and spread >= 12, f"{what}: the picture is drawn ({len(colours)} colours, spread {spread:.0f})")

    def check_button(self, scene, path, what):
        want = scene_colour(scene, path)
        if want is None:
            fail(f"{scene}: no Image colour for {path}")
        r = self.wait_shown(path)
        px = self.cdp.decode_png(self.b.screenshot(clip={"x": r["x"] - 3, "y": r["y"] - 45, "width": 6, "height": 6}))
        # Above the word, below the button's top (buttons for children are 100 high or more): the
        # button's own colour, not its word or the icon beside it.
        n = sum(len(row) for row in px)
        got = tuple(sum(p[i] for row in px for p in row) // n for i in range(3))
        close = all(abs(a - b) <= 40 for a, b in zip(got, want))
        check(close, f"{what}: {path} shows its colour #{''.join('%02x' % v for v in want)} where its rect says (got #{''.join('%02x' % v for v in got)})")

    def audio_state(self):
        return self.b.eval("(Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : 'none'")


def stored_writes(console, since=0):
    """(key, value) pairs the page reported stored, in order."""
    out = []
    for line in console[since:]:
        if line.startswith("web: stored "):
            for kv in line[len("web: stored "):].split():
                k, _, v = kv.partition("=")
                out.append((k, int(v)))
    return out


def committed_writes(console, since=0):
    out = []
    for line in console[since:]:
        m = re.match(r"web: committed (\S+)=(-?\d+)$", line)
        if m:
            out.append((m.group(1), int(m.group(2))))
    return out


def check_kept(game, stored, committed, what):
    """Every key's last stored write is there, or a write of it committed after that one."""
    last = {}
    for k, v in stored:
        last[k] = v
    check(bool(last), f"{what}: the page reported stored writes before it ({len(stored)})")
    for k, v in last.items():
        later = [cv for ck, cv in committed if ck == k]
        # The values written after the last stored one (that one included) may be what survived.
        idx = max(i for i, cv in enumerate(later) if cv == v) if v in later else 0
        allowed = set(later[idx:]) | {v}
        got = game.b.eval("sdSaved(%s)" % json.dumps(k))
        if got not in allowed:
            fail(f"{what}: {k} is {got} after it, the page had stored {v} (allowed {sorted(allowed)})")
    print(f"ok: {what}: every stored write is kept ({', '.join(f'{k}={v}' for k, v in sorted(last.items()))})")


def to_day_selection(game):
    game.tap("MenuCanvas/PlayButton")
    game.wait_scene("LevelSelection")
    game.b.pump(1)


def to_day_one(game):
    game.tap("ConsentCanvas/TermsPanel/Box/Yes")
    game.at_menu()
    to_day_selection(game)
    game.tap("LevelCanvas/Days/Day1")
    game.b.wait_console(r"autoplay: playing day 1", 120)


def play(cdp, game):
    ms = game.start("?autoplay=1")
    print(f"figure: first frame {ms} ms after navigation")
    game.wait_shown("ConsentCanvas/TermsPanel/Box/Yes")
    game.b.pump(1)
    game.check_spread(game.picture("consent"), "consent screen")
    game.check_button("Consent", "ConsentCanvas/TermsPanel/Box/Yes", "consent screen")
    before = game.audio_state()
    check(before != "running", f"no sound before the first tap (the audio context is {before})")
    game.tap("ConsentCanvas/TermsPanel/Box/Yes")
    game.b.pump(1)
    after = game.audio_state()
    check(after == "running", f"the consent answer starts the sound (the audio context is {after})")
    game.at_menu(2)
    game.check_menu("menu", "main menu")
    # The system back gesture (a step back in the page's history) is the back key: the menu
    # opens its exit panel; its no button closes it again.
    since = len(game.b.console)
    game.b.eval("history.back()")
    game.b.wait_console(r"showing exit ad", 20, since)
    game.wait_shown("MenuCanvas/ExitPanel")
    game.tap("MenuCanvas/ExitPanel/Box/ExitNo")
    game.b.pump(1)
    check(not game.find("MenuCanvas/ExitPanel").get("found"), "the back gesture opens the exit panel and its no button closes it")
    to_day_selection(game)
    game.tap("LevelCanvas/Days/Day1")
    game.b.wait_console(r"autoplay: playing day 1", 120)
    game.b.pump(12)
    game.check_spread(game.picture("level"), "level scene")

    # A hidden tab: no frames and no sound; shown again, the game goes on.
    game.b.eval("Object.defineProperty(document, 'hidden', {configurable: true, get: function () { return true; }});"
                "document.dispatchEvent(new Event('visibilitychange'))")
    game.b.pump(1)
    f0 = game.state()["frame"]
    game.b.pump(2)
    f1 = game.state()["frame"]
    check(f1 - f0 <= 1 and game.audio_state() != "running", f"hidden tab: the game stands still ({f1 - f0} frames in 2 s) and is silent")
    game.b.eval("delete document.hidden; document.dispatchEvent(new Event('visibilitychange'))")
    game.b.pump(2)
    check(game.state()["frame"] > f1 + 5 and game.audio_state() == "running", "shown again: the game goes on with its sound")

    m = game.b.wait_console(r"autoplay: day 1 complete: ([\d.]+) s of game time|autoplay: FAILED: (.*)", 1800)
    if m.group(2):
        fail("the autoplay did not finish day 1: " + m.group(2))
    print(f"ok: day 1 played to its completion panel ({m.group(1)} s of game time)")
    game.picture("complete")
    game.b.wait_console(r"web: stored .*CompletedLevels=1", 30)

    # A new visit: the saved progress opens day 2.
    game.start()
    game.b.wait_console(r"web: saved keys at start: CompletedLevels=1", 10)
    game.at_menu()
    to_day_selection(game)
    lock2, lock3 = game.find("LevelCanvas/Days/Day2/Lock"), game.find("LevelCanvas/Days/Day3/Lock")
    # A path finds shown objects only: day 3's padlock is there, day 2's is gone.
    check(game.find("LevelCanvas/Days/Day2").get("active") and not lock2.get("active") and lock3.get("active"),
          f"after a reload day 2 is open and day 3 still locked (padlocks: {lock2}, {lock3})")
    game.close_ad()
    game.b.pump(0.5)
    game.picture("levels_after_reload")


def settle(game, since, count, timeout=300):
    """Waits until at least `count` writes since `since` were stored and none is still on its
    way: the last stored value of a key is then the only one it may hold after a reload or kill.
    One tap of the sound button flips "Volume", so a lost write shows as the old value."""
    end = time.time() + timeout
    while time.time() < end:
        stored, committed = stored_writes(game.b.console, since), committed_writes(game.b.console, since)
        if len(stored) >= count and len(committed) == len(stored):
            return
        game.b.pump(0.1)
    fail(f"fewer than {count} writes were stored within {timeout} s")


def keep(cdp, game, profile):
    game.start("?autoplay=1&settings=180")
    to_day_one(game)
    # Writes in the middle of the day (the autoplay taps the sound button while it walks), then
    # a reload at once.
    since = len(game.b.console)
    settle(game, since, 1)
    stored, committed = stored_writes(game.b.console), committed_writes(game.b.console)
    game.start()
    check_kept(game, stored, committed, "a reload in the middle of a day")

    # Again into the day, then the whole browser killed while the level runs.
    game.b.console.clear()
    game.start("?autoplay=1&settings=180")
    game.wait_scene("MainMenu")
    game.b.pump(1.5)
    to_day_selection(game)
    game.tap("LevelCanvas/Days/Day1")
    game.b.wait_console(r"autoplay: playing day 1", 120)
    settle(game, len(game.b.console), 1)
    game.b.kill()
    stored, committed = stored_writes(game.b.console), committed_writes(game.b.console)
    print(f"ok: the browser was killed while the level ran, after {len(stored)} stored writes")
    game.b = cdp.Browser(profile).start()
    game.start()
    check_kept(game, stored, committed, "a kill of the browser while the level runs")


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", data[16:24])


def check_manifest(game, base):
    """The manifest as served, and as the browser reads it."""
    with urllib.request.urlopen(base + "manifest.webmanifest", timeout=10) as r:
        kind = r.headers.get("Content-Type", "")
        m = json.loads(r.read())
    check(kind.startswith("application/manifest+json"), f"the manifest is served as a web app manifest ({kind})")
    check(m.get("name") and m.get("short_name"), f"the manifest names the game ({m.get('name')!r}, {m.get('short_name')!r})")
    check(m.get("display") == "fullscreen" and m.get("orientation") == "landscape",
          f"the manifest asks for full screen in landscape ({m.get('display')}, {m.get('orientation')})")
    sizes = set()
    for icon in m.get("icons", []):
        with urllib.request.urlopen(base + icon["src"], timeout=10) as r:
            got = png_size(r.read())
        want = tuple(int(v) for v in icon["sizes"].split("x"))
        if got != want:
            fail(f"the icon {icon['src']} is {got}, the manifest says {want}")
        sizes.add(want[0])
    # A home screen wants a 192 and a 512 pixel icon.
    check({192, 512} <= sizes, f"the manifest's icons exist at the sizes it gives ({sorted(sizes)})")
    app = game.b.call("Page.getAppManifest")
    check(app.get("url", "").endswith("/manifest.webmanifest") and not app.get("errors"),
          f"the browser reads the manifest without errors ({app.get('errors')})")
    errors = game.b.call("Page.getInstallabilityErrors").get("installabilityErrors", [])
    check(not errors, f"the browser finds nothing against installing the page ({errors})")


KEPT_FILES = """(async () => {
  if (!navigator.serviceWorker.controller) return null;
  const names = (await caches.keys()).filter((k) => k.startsWith('schoolday-'));
  const out = [];
  for (const n of names) for (const r of await (await caches.open(n)).keys()) out.push(new URL(r.url).pathname);
  return out;
})()"""


def offline(cdp, game, server, site, profile):
    game.start()
    check_manifest(game, server.url)
    # The first visit: the service worker takes the page and keeps every file of the site.
    # The worker's own script is kept by the browser with its registration, not in its cache.
    want = {"/"} | {"/" + f for f in os.listdir(site) if f != "sw.js"}
    end = time.time() + 120
    while True:
        kept = game.b.eval(KEPT_FILES)
        if kept is not None and want <= set(kept):
            break
        refused = [l for l in game.b.console if "web: no offline copy" in l]
        if refused or time.time() > end:
            estimate = json.loads(game.b.eval("navigator.storage.estimate().then((e) => JSON.stringify(e))") or "{}")
            disk = shutil.disk_usage(profile)
            if refused and disk.free < 0.03 * disk.total:
                # Chromium will not keep a page's files with less than about 2 % of the profile's
                # volume free (seen: refused at 4.1 GB free of 246 GB, kept at 5.1 GB). That is
                # the machine, not the page, which then says so and plays online.
                print(f"SKIPPED: the disk under the browser's profile has {disk.free // 2**20} MB free of "
                      f"{disk.total // 2**30} GB, too little for the browser to keep the page; the page said: {refused[-1]}")
                sys.exit(SKIP)
            fail("the service worker did not take the page and keep every file within 120 s "
                 f"(controlled: {kept is not None}; missing: {sorted(want - set(kept or []))}; "
                 f"storage {estimate}; {disk.free // 2**20} MB free under the profile; the page said: {refused or 'nothing'})")
        game.b.pump(0.5)
    print(f"ok: the service worker keeps every file of the site ({len(want)})")

    # No network: the server is gone and the browser is offline.
    server.stop()
    game.b.call("Network.enable")
    game.b.call("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1, uploadThroughput=-1)
    gone = game.b.eval("fetch('not-kept.txt?' + Date.now()).then(() => 'fetched', () => 'refused')")
    check(gone == "refused", f"the network is off (a file the worker does not keep is {gone})")
    try:
        ms = game.start()
    except TimeoutError as e:
        fail(f"the second visit did not start with the network off: {str(e).splitlines()[0]}")
    check(game.b.eval("navigator.serviceWorker.controller !== null && !navigator.onLine"),
          f"the second visit started offline from the kept files (first frame after {ms} ms)")
    game.wait_shown("ConsentCanvas/TermsPanel/Box/Yes")
    game.b.pump(1)
    game.check_spread(game.picture("offline_consent"), "consent screen offline")
    game.tap("ConsentCanvas/TermsPanel/Box/Yes")
    game.at_menu(2)
    game.check_menu("offline_menu", "main menu offline")


NUMBER_WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"]

# The page's new tabs, written down instead of opened: a headless browser's one window would
# show the new tab in place of the game's.
RECORD_OPEN = """window.sdOpened = [];
window.open = function (url, target, features) { sdOpened.push({url: url, target: target, features: features}); return null; };
1"""


def links(cdp, game):
    game.start()
    game.tap("ConsentCanvas/TermsPanel/Box/Yes")
    game.at_menu()
    game.b.eval(RECORD_OPEN)
    want = json.load(open(os.path.join(ROOT, "assets", "settings.json")))["urls"]["privacy"]
    game.tap("MenuCanvas/PrivacyButton")
    box = "GateCanvas/GatePanel/Box/"

    def type_answer(value):
        for d in str(value):
            game.tap(box + "Key" + d)
            game.b.pump(0.3)
        game.tap(box + "Enter")
        game.b.pump(1)

    def question():
        words = game.wait_shown(box + "Question").get("text", "").split()
        if len(words) != 3 or words[1] != "times" or not all(w in NUMBER_WORDS for w in (words[0], words[2])):
            fail(f"the grown-ups' gate asks something unexpected: {words}")
        return NUMBER_WORDS.index(words[0]), NUMBER_WORDS.index(words[2])

    a, b = question()
    type_answer(a * b + 1)
    check(game.b.eval("sdOpened.length") == 0 and game.find(box + "Question").get("active"),
          f"a wrong answer at the grown-ups' gate opens nothing ({a} x {b}, typed {a * b + 1})")
    a, b = question()
    type_answer(a * b)
    opened = game.b.eval("sdOpened")
    check(len(opened) == 1 and opened[0]["url"] == want, f"the right answer opens the privacy address ({opened})")
    features = set((opened[0].get("features") or "").replace(" ", "").split(","))
    check(opened[0]["target"] == "_blank" and {"noopener", "noreferrer"} <= features,
          f"it opens in a new tab with no way back to the game's page ({opened[0]['target']}, {sorted(features)})")
    game.b.pump(1)
    check(game.state()["scene"] == "MainMenu" and not game.find(box + "Question").get("active"),
          "the game's page stays at its menu with the gate closed")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("case", choices=["play", "keep", "offline", "links"])
    ap.add_argument("--site", default=os.path.join(ROOT, "build-web", "site"))
    ap.add_argument("--shots", default=os.environ.get("SD_WEB_SHOTS", ""))
    a = ap.parse_args()
    if not os.path.exists(os.path.join(a.site, "schoolday.wasm")):
        print(f"SKIPPED: no web build in {a.site} (tools/web/build.sh makes it)")
        return SKIP
    try:
        import cdp  # needs python3-websocket
    except ImportError:
        print("SKIPPED: no python3-websocket for the DevTools driver (tools/web/setup.sh installs it)")
        return SKIP
    if not cdp.find_chromium():
        print("SKIPPED: no chromium on this machine (tools/web/setup.sh installs it)")
        return SKIP
    if a.shots:
        os.makedirs(a.shots, exist_ok=True)
    profile = cdp.temp_profile()
    server = cdp.Server(a.site)
    browser = cdp.Browser(profile).start()
    game = Game(cdp, browser, server.url, a.shots)
    try:
        if a.case == "play":
            play(cdp, game)
        elif a.case == "offline":
            offline(cdp, game, server, a.site, profile)
        elif a.case == "links":
            links(cdp, game)
        else:
            keep(cdp, game, profile)
    finally:
        game.b.close()
        server.stop()
        shutil.rmtree(profile, ignore_errors=True)
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
