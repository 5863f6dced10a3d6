#!/usr/bin/python3
"""The browser build played in headless Chromium at a phone's viewport.

Usage: browser_test.py SITE-DIR [SCREENSHOT-DIR]

SITE-DIR is the deployable page (build-web/site/). Prints each served file's
size, raw and gzipped (at most 2.5 MB gzipped in all). Serves the page on
127.0.0.1, opens it at 390x844 with touch emulation, and drives it through the
DevTools protocol: the drawn loading bar over every download (on a slowed
network), the sound running after one touch tap, frames drawn at the screen's
pixels, a finger dragged on the screen walking the mechanic at a walking pace, a
walker on the navigation mesh going round a box on the hall's floor, the pause
button pausing the game, losing the focus or hiding the tab pausing and saving it
into the browser's storage, a reload finding that game again, the same reload
with the network off (served by the service worker), a rewarded card fitting the
screen, keys and the mouse playing it on a desktop viewport, a damaged save kept
as it is while a new game starts, the map scene loading, and a headless run of
the page for 60 game seconds whose fingerprint matches the desktop program's for
the same seed. Screenshots go to SCREENSHOT-DIR (default build-web/screenshots/).
Exit 0 when every check holds.
"""

import base64
import functools
import gzip
import http.server
import json
import math
import os
import shutil
import socketserver
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import websocket

WIDTH, HEIGHT = 390, 844
DESKTOP = (1280, 800)
# Where the pause button is at 390x844, in the top left corner (see
# docs/screenshots/web_pause_menu.png); the menu's own buttons are found by name.
PAUSE_BUTTON = (32, 32)
# The pause button on the desktop viewport (the HUD at 2/3 of its 1920 x 1080 units).
DESKTOP_PAUSE_BUTTON = (57, 57)
# The mechanic's top walking speed in a new game (no speed upgrade, no bonus), m/s.
PLAYER_SPEED = 6.0
# "PassiveBox1" of the hall in content/scenes/Building1.json: a 1.7 m box on the
# floor at (-6, -8) that people on foot walk round.
BOX_CENTER, BOX_HALF = (-6.0, -8.0), 0.85
LOAD_TIMEOUT = float(os.environ.get("WRENCH_WEB_LOAD_TIMEOUT", "120"))
# What may be served in all, gzipped.
GZIPPED_LIMIT = 2_500_000
# The run compared with the desktop's: the bot plays a new game from this seed.
FINGERPRINT_SEED, FINGERPRINT_SECONDS = 7, 60
# Until then the two are the same to the bit (they part at 16.5 s, see the comparison).
SAME_TO_THE_BIT_SECONDS = 15
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Failure(Exception):
    pass


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def serve(directory):
    handler = functools.partial(QuietHandler, directory=directory)
    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Browser:
    """One headless Chromium with one page, spoken to over the DevTools protocol."""

    def __init__(self, profile):
        self.process = subprocess.Popen(
            ["chromium", "--headless", *(["--no-sandbox"] if os.geteuid() == 0 else []), "--use-angle=swiftshader",
             "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--no-first-run",
             "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             # A phone's rule for sound: it starts only after the user's gesture.
             "--autoplay-policy=document-user-activation-required",
             "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0",
             f"--user-data-dir={profile}", f"--window-size={WIDTH},{HEIGHT}", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        port = self._devtools_port()
        pages = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        page = next(p for p in pages if p["type"] == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60)
        self.next_id = 0
        self.console = []

    def _devtools_port(self):
        deadline = time.time() + 30
        while time.time() < deadline:
            line = self.process.stderr.readline()
            if "DevTools listening on ws://" in line:
                # Keep reading its stderr so that Chromium never blocks on a full pipe.
                threading.Thread(target=lambda: self.process.stderr.read(), daemon=True).start()
                return int(line.split("ws://127.0.0.1:")[1].split("/")[0])
            if not line and self.process.poll() is not None:
                break
        raise Failure("Chromium did not start its DevTools endpoint")

    def call(self, method, **params):
        self.next_id += 1
        wanted = self.next_id
        self.socket.send(json.dumps({"id": wanted, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("method") == "Runtime.consoleAPICalled":
                args = message["params"]["args"]
                self.console.append(" ".join(str(a.get("value", "")) for a in args))
            if message.get("method") == "Runtime.exceptionThrown":
                details = message["params"]["exceptionDetails"]
                self.console.append("exception: " + str(details.get("exception", {}).get("description", details.get("text"))))
            if message.get("id") == wanted:
                if "error" in message:
                    raise Failure(f"{method}: {message['error']}")
                return message.get("result", {})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            raise Failure(f"{expression}: {result['exceptionDetails'].get('text')}")
        return result["result"].get("value")

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))
        return path

    def key(self, kind, key, code, key_code):
        self.call("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=key_code,
                  nativeVirtualKeyCode=key_code)

    def mouse(self, kind, x, y, buttons=1):
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", buttons=buttons,
                  clickCount=1)

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1, "radiusX": 8, "radiusY": 8}]
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def close(self):
        try:
            self.socket.close()
        finally:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()


# ---------------------------------------------------------------- what is served


def served_sizes(site):
    """Each file of the page with its size, raw and gzipped (as a server would send it)."""
    sizes = []
    for name in sorted(os.listdir(site)):
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        sizes.append((name, len(data), len(gzip.compress(data, 9))))
    return sizes


def fetch_status(url):
    try:
        return urllib.request.urlopen(url).status
    except urllib.error.HTTPError as error:
        return error.code


# ---------------------------------------------------------------- the run's fingerprint


def desktop_program():
    """The desktop game, built (only the program) into build-web/desktop/ from these sources."""
    binary = os.environ.get("WRENCH_DESKTOP_BINARY")
    if binary:
        return binary
    tree = os.path.join(ROOT, "build-web", "desktop")
    if not os.path.isfile(os.path.join(tree, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", ROOT, "-B", tree, "-DCMAKE_BUILD_TYPE=Release", "-DWRENCH_TESTS=OFF",
                        "-DWRENCH_BENCH=OFF"], check=True, capture_output=True)
    built = subprocess.run(["cmake", "--build", tree, "--target", "wrenchworks", "-j",
                            os.environ.get("WRENCH_JOBS", "4")], capture_output=True, text=True)
    if built.returncode != 0:
        raise Failure("the desktop program does not build:\n" + built.stdout[-2000:] + built.stderr[-2000:])
    return os.path.join(tree, "wrenchworks")


def desktop_fingerprint(program, seconds):
    with tempfile.TemporaryDirectory(prefix="wrench-fingerprint-") as data:
        run = subprocess.run([program, "--headless", "--autoplay", "--seed", str(FINGERPRINT_SEED), "--seconds",
                              repr(seconds), "--data-dir", data, "--fingerprint"],
                             capture_output=True, text=True, timeout=600)
    lines = [line for line in run.stdout.splitlines() if line.startswith("Run fingerprint ")]
    if run.returncode != 0 or not lines:
        raise Failure(f"the desktop's headless run gave no fingerprint ({run.returncode}): {run.stderr[-400:]}")
    return lines[-1]


def played(fingerprint):
    """What a fingerprint says of the game itself, less the hash of the objects' poses."""
    parts = fingerprint.split(": ", 1)[1]
    return parts.split(" hash ")[0] + " " + parts.split(") hash ")[1].split(", ", 1)[1]


def page_fingerprint(browser, url, seconds):
    browser.evaluate("window.wrenchFingerprint = null; 1")
    browser.call("Page.navigate", url=f"{url}?headless&autoplay&seed={FINGERPRINT_SEED}&seconds={seconds!r}")
    wait_for(browser, "window.wrenchFingerprint", LOAD_TIMEOUT, "the headless page's fingerprint")
    return browser.evaluate("window.wrenchFingerprint")


def first_differing_frame(browser, url, program, same, differ):
    """The first frame after which the page's run and the desktop's differ (by halving
    between a frame where they are the same and one where they differ)."""
    while differ - same > 1:
        middle = (same + differ) // 2
        if page_fingerprint(browser, url, middle / 60) == desktop_fingerprint(program, middle / 60):
            same = middle
        else:
            differ = middle
    return differ


# ---------------------------------------------------------------- the page's own loading bar and sound


def loading_bar(browser):
    return browser.evaluate("""(() => { const l = document.getElementById('loading');
        return l && { shown: getComputedStyle(l).display !== 'none',
                      percent: Number(l.getAttribute('aria-valuenow')),
                      name: l.querySelector('.name').textContent,
                      note: l.querySelector('.note').textContent }; })()""")


def touch_targets(browser):
    """The buttons on the screen: [name, left, top, width, height] of each one's touch
    area, in page pixels from the canvas's top left."""
    return json.loads(browser.evaluate("Module.ccall('wrench_hud_buttons', 'string', [], [])"))


def button_centre(browser, name):
    """The page point at the centre of the named button on the screen (the canvas fills the page here)."""
    for button in touch_targets(browser):
        if button[0] == name:
            return (button[1] + button[3] / 2, button[2] + button[4] / 2)
    raise Failure(f"no button \"{name}\" on the screen")


def check_touch_targets(browser, check, where):
    buttons = touch_targets(browser)
    smallest = min(buttons, key=lambda b: min(b[3], b[4])) if buttons else None
    small = [b[0] for b in buttons if min(b[3], b[4]) < 44.0 - 1e-3]
    check(buttons and not small,
          f"every button {where} takes a finger within 44 page pixels each way ({len(buttons)} buttons; the "
          f"smallest area {smallest[3]:.1f} x {smallest[4]:.1f}, \"{smallest[0]}\")" if smallest else
          f"buttons {where}: none found")
    return buttons


def audio_state(browser):
    return browser.evaluate("Module.wrenchAudioState ? Module.wrenchAudioState() : 'no page hook'")


def wait_for(browser, expression, seconds, what):
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            if browser.evaluate(expression):
                return
        except Failure:
            pass  # the page between two documents
        time.sleep(0.2)
    raise Failure(f"timed out waiting for {what} ({expression})")


def frames(browser):
    return browser.evaluate("window.Module && Module.wrenchFrames || 0")


def player(browser):
    return browser.evaluate("window.Module && Module.wrenchPlayer")


def open_game(browser, url):
    """Loads the page; returns seconds to the game's start and to its first frame."""
    started = time.time()
    browser.call("Page.navigate", url=url)
    wait_for(browser, "window.Module && Module.wrenchFrames > 0", LOAD_TIMEOUT, "the first frame")
    first_frame = time.time() - started
    wait_for(browser, "Module.wrenchScene === 'Building1' && Module.wrenchPlayer !== null", LOAD_TIMEOUT,
             "the garage \"Building1\" with its mechanic")
    return first_frame, time.time() - started


def hold_still(browser, seconds):
    """Lets the game run; returns the frames it drew meanwhile."""
    before = frames(browser)
    time.sleep(seconds)
    return frames(browser) - before


def game_time(browser):
    return browser.evaluate("Module.wrenchTime")


def walk_between(start, end, seconds):
    """Metres walked on the floor and the pace, in the game's own seconds."""
    walked = math.dist((start[0], start[2]), (end[0], end[2]))
    return walked, walked / seconds if seconds > 0 else float("inf")


def drag_joystick(browser, shots, name):
    """A finger down low on the screen, dragged up and held: the mechanic walks.
    Returns metres walked, the pace in m/s of game time, and the wall-clock seconds."""
    x, y = WIDTH * 0.5, HEIGHT * 0.72
    start, started, wall = player(browser), game_time(browser), time.time()
    browser.touch("touchStart", x, y)
    for step in range(1, 13):
        browser.touch("touchMove", x + 2 * step, y - 6 * step)
        time.sleep(0.05)
    time.sleep(0.3)
    browser.screenshot(os.path.join(shots, name))
    time.sleep(1.5)  # held: the mechanic keeps walking
    browser.touch("touchEnd", x, y)
    time.sleep(0.3)
    end, ended = player(browser), game_time(browser)
    return (*walk_between(start, end, ended - started), time.time() - wall)


def hold_key(browser, key, code, key_code, seconds):
    """A key held down: returns metres walked and the pace in game time."""
    start, started = player(browser), game_time(browser)
    browser.key("keyDown", key, code, key_code)
    time.sleep(seconds)
    browser.key("keyUp", key, code, key_code)
    time.sleep(0.3)
    return walk_between(start, player(browser), game_time(browser) - started)


def drag_mouse(browser, x, y, dx, dy, seconds):
    """The mouse pressed, dragged and held: returns metres walked and the pace."""
    start, started = player(browser), game_time(browser)
    browser.mouse("mouseMoved", x, y, buttons=0)
    browser.mouse("mousePressed", x, y)
    for step in range(1, 11):
        browser.mouse("mouseMoved", x + dx * step / 10, y + dy * step / 10)
        time.sleep(0.05)
    time.sleep(seconds)
    browser.mouse("mouseReleased", x + dx, y + dy, buttons=0)
    time.sleep(0.3)
    return walk_between(start, player(browser), game_time(browser) - started)


def tap(browser, point):
    browser.touch("touchStart", *point)
    time.sleep(0.2)
    browser.touch("touchEnd", *point)
    time.sleep(1.0)


def time_holds(browser, seconds=1.5):
    """Whether the game's clock stands still (frames still being drawn)."""
    before, drawn = game_time(browser), frames(browser)
    time.sleep(seconds)
    return game_time(browser) == before and frames(browser) > drawn


def walk_round_the_box(browser):
    """Sends a walker across the box's place; returns where it was after each look
    and whether it arrived."""
    x, z = BOX_CENTER
    start, goal = (x, 0.0, z - 3.0), (x, 0.0, z + 3.0)
    if not browser.evaluate("Module._wrench_send_walker(%f, %f, %f, %f, %f, %f)" % (*start, *goal)):
        raise Failure("the walker could not be put on the navigation mesh")
    seen, started = [], game_time(browser)
    while game_time(browser) - started < 15.0:
        at = browser.evaluate("Module.wrenchWalker")
        if at is None:  # not yet told: the page reports it after the next frame
            time.sleep(0.05)
            continue
        seen.append(at)
        if math.dist((at[0], at[2]), (goal[0], goal[2])) < 0.2:
            return seen, True
        time.sleep(0.05)
    return seen, False


def inside_box(point):
    return abs(point[0] - BOX_CENTER[0]) < BOX_HALF and abs(point[2] - BOX_CENTER[1]) < BOX_HALF


def hide_tab(browser, hidden):
    """The page told that its tab is hidden (or shown again), as a browser does."""
    browser.evaluate("""(() => {
        Object.defineProperty(document, 'hidden', {configurable: true, get: () => %s});
        Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => '%s'});
        document.dispatchEvent(new Event('visibilitychange'));
        return 1; })()""" % ("true" if hidden else "false", "hidden" if hidden else "visible"))


def store(browser, key):
    return browser.evaluate("Module.ccall('wrench_store_read', 'string', ['string'], [%s])" % json.dumps(key))


def watch_sync(browser):
    browser.evaluate("Module.wrenchSyncedAt = 0; Module.onWrenchSynced = () => Module.wrenchSyncedAt = Date.now(); 1")


def console_errors(browser):
    return [line for line in browser.console if "Aborted" in line or "exception" in line.lower()
            or "Navigation:" in line or "navigation mesh" in line]


def card_scale():
    """Page pixels per canvas unit of an advertisement card on the upright phone: the
    HUD is 1080 units across there, and the 1100-unit card is shrunk to keep its margins."""
    return (WIDTH / 1080) * (1000 / 1100)


def phone(browser, scale=1):
    browser.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=scale,
                 mobile=True)
    # An emulated change of pixels per page pixel alone comes without the resize a
    # browser sends.
    browser.evaluate("window.dispatchEvent(new Event('resize')); 1")


def differs(path_a, path_b):
    with open(path_a, "rb") as a, open(path_b, "rb") as b:
        return a.read() != b.read()


def run(build, shots):
    server = serve(build)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    profile = tempfile.mkdtemp(prefix="wrench-chromium-")
    browser = Browser(profile)
    results = []

    def check(ok, text):
        results.append((ok, text))
        print(("ok    " if ok else "FAIL  ") + text, flush=True)

    try:
        browser.call("Runtime.enable")
        browser.call("Page.enable")
        browser.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1,
                     mobile=True)
        browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        browser.call("Emulation.setFocusEmulationEnabled", enabled=True)

        # What is served: only the page's own files, each with its size.
        sizes = served_sizes(build)
        for name, raw, packed in sizes:
            print(f"size: {name:<22} {raw:>9} bytes raw {packed:>9} gzipped", flush=True)
        total_raw, total_packed = sum(s[1] for s in sizes), sum(s[2] for s in sizes)
        print(f"size: {'in all':<22} {total_raw:>9} bytes raw {total_packed:>9} gzipped", flush=True)
        check(total_packed <= GZIPPED_LIMIT, f"at most 2.5 MB gzipped in all ({total_packed / 1e6:.2f} MB)")
        base = url[:-len("index.html")]
        hidden = [name for name in ("CMakeCache.txt", "compile_commands.json") if fetch_status(base + name) != 404]
        check(not hidden, "the build's own files are not served" + (f": {hidden}" if hidden else ""))

        # The first visit on a slow network: the page's drawn bar, over all the downloads.
        browser.call("Network.enable")
        browser.call("Network.emulateNetworkConditions", offline=False, latency=40, downloadThroughput=1_500_000,
                     uploadThroughput=500_000)
        started = time.time()
        browser.call("Page.navigate", url=url)
        seen = []
        while time.time() - started < LOAD_TIMEOUT:
            bar = loading_bar(browser) or {}
            seen.append(bar.get("percent", 0))
            if bar.get("shown") and 35 <= bar.get("percent", 0) <= 75:
                browser.screenshot(os.path.join(shots, "web_loading_bar.png"))
                break
            time.sleep(0.1)
        check(bar.get("shown") and bar.get("name") == "Wrenchworks" and 35 <= bar.get("percent", 0) <= 75,
              f"a drawn loading bar with the game's name fills over the downloads ({bar.get('note')})")
        browser.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                     uploadThroughput=-1)
        wait_for(browser, "window.Module && Module.wrenchFrames > 0", LOAD_TIMEOUT, "the first frame")
        first_frame = time.time() - started
        wait_for(browser, "Module.wrenchScene === 'Building1' && Module.wrenchPlayer !== null", LOAD_TIMEOUT,
                 "the garage \"Building1\" with its mechanic")
        garage = time.time() - started
        check(loading_bar(browser)["shown"] is False, "the page's bar gives way to the game")
        print(f"figures: first frame after {first_frame:.1f} s, the garage after {garage:.1f} s "
              f"(on a network of 1.5 MB/s)", flush=True)
        time.sleep(1.5)
        browser.screenshot(os.path.join(shots, "web_first_screen.png"))

        check_touch_targets(browser, check, "on the first screen")

        # Sound: a touch-only phone, one tap.
        before = audio_state(browser)
        browser.touch("touchStart", WIDTH * 0.5, HEIGHT * 0.45)
        time.sleep(0.1)
        browser.touch("touchEnd", WIDTH * 0.5, HEIGHT * 0.45)
        deadline = time.time() + 5
        while audio_state(browser) != "running" and time.time() < deadline:
            time.sleep(0.1)
        after = audio_state(browser)
        print(f"audio: {before} before any gesture, {after} after one touch tap", flush=True)
        check(before != "running" and after == "running", f"the sound runs after one touch tap ({before} -> {after})")
        drawn = hold_still(browser, 2.0)
        check(drawn >= 4, f"frames are drawn ({drawn} in 2 s)")
        check(browser.evaluate("Module.canvas.width") == WIDTH and browser.evaluate("Module.canvas.height") == HEIGHT,
              "the canvas fills the phone's viewport (%sx%s)" % (browser.evaluate("Module.canvas.width"),
                                                                  browser.evaluate("Module.canvas.height")))

        # A phone of three pixels per page pixel: drawn at two of them, no more.
        phone(browser, 3)
        time.sleep(1.5)
        size = browser.evaluate("[Module.canvas.width, Module.canvas.height, Module.canvas.clientWidth]")
        check(size == [2 * WIDTH, 2 * HEIGHT, WIDTH], f"drawn at the screen's pixels, two per page pixel at most {size}")
        phone(browser, 2)
        time.sleep(1.5)
        browser.screenshot(os.path.join(shots, "web_building1_portrait.png"))
        phone(browser, 1)  # software drawing is slow at two pixels: the walk at one
        time.sleep(1.0)

        walked, pace, wall = drag_joystick(browser, shots, "web_building1_joystick.png")
        print(f"figures: the joystick walk took {wall:.1f} s of wall-clock time", flush=True)
        check(walked > 0.5, f"the drag joystick walks the mechanic ({walked:.2f} m)")
        check(1.0 < pace <= PLAYER_SPEED * 1.02, f"at a walking pace ({pace:.2f} m/s of game time)")

        seen, arrived = walk_round_the_box(browser)
        through = [p for p in seen if inside_box(p)]
        aside = max(abs(p[0] - BOX_CENTER[0]) for p in seen)
        check(arrived, f"a walker on the navigation mesh crosses the hall ({len(seen)} looks)")
        check(not through and aside > BOX_HALF,
              f"it walks round the box, not through it ({len(through)} looks inside, {aside:.2f} m aside)")

        # Landscape: the canvas follows the viewport.
        browser.call("Emulation.setDeviceMetricsOverride", width=HEIGHT, height=WIDTH, deviceScaleFactor=2,
                     mobile=True)
        time.sleep(2.0)
        check(browser.evaluate("Module.canvas.clientWidth") == HEIGHT, "the canvas follows a turn to landscape")
        browser.screenshot(os.path.join(shots, "web_building1_landscape.png"))
        phone(browser, 1)
        time.sleep(1.0)

        # The pause button: a phone has no Esc key.
        tap(browser, PAUSE_BUTTON)
        check(browser.evaluate("Module.wrenchMenuOpen") is True, "a tap on the pause button opens the pause menu")
        check(time_holds(browser), "the game waits while the menu is open")
        check_touch_targets(browser, check, "of the pause menu")
        phone(browser, 2)
        time.sleep(1.0)
        browser.screenshot(os.path.join(shots, "web_pause_menu.png"))
        phone(browser, 1)
        time.sleep(1.0)
        tap(browser, button_centre(browser, "Resume"))
        check(browser.evaluate("Module.wrenchMenuOpen") is False, "a tap on the menu's Resume button closes it")

        # Losing the focus pauses and saves; the copy into the browser's storage follows.
        money, stage = browser.evaluate("[Module.wrenchMoney, Module.wrenchTutorialStage]")
        watch_sync(browser)
        browser.call("Emulation.setFocusEmulationEnabled", enabled=False)
        browser.evaluate("window.dispatchEvent(new Event('blur')); 1")
        wait_for(browser, "Module.wrenchSyncedAt > 0", 20, "the save's copy into the browser storage")
        check(browser.evaluate("Module._wrench_has_saved_game()") == 1, "losing the focus saves the game")
        check(browser.evaluate("Module.wrenchMenuOpen") is True, "losing the focus opens the pause menu")
        browser.call("Emulation.setFocusEmulationEnabled", enabled=True)
        browser.evaluate("window.dispatchEvent(new Event('focus')); 1")
        time.sleep(1.0)
        check(browser.evaluate("Module.wrenchMenuOpen") is True, "back in focus, the menu waits for the player")
        tap(browser, button_centre(browser, "Resume"))

        # Hiding the tab: the same pause and save, and the game holds until resumed.
        watch_sync(browser)
        hide_tab(browser, True)
        wait_for(browser, "Module.wrenchSyncedAt > 0", 20, "the save's copy when the tab is hidden")
        check(browser.evaluate("Module.wrenchMenuOpen") is True, "hiding the tab opens the pause menu")
        check(time_holds(browser), "the game waits while the tab is hidden")
        hide_tab(browser, False)
        time.sleep(1.0)
        check(browser.evaluate("Module.wrenchMenuOpen") is True and time_holds(browser),
              "back on the tab, the game waits for the player's Resume")
        tap(browser, button_centre(browser, "Resume"))
        check(browser.evaluate("Module.wrenchMenuOpen") is False, "Resume after the hidden tab plays on")

        browser.evaluate("window.wrenchBeforeReload = true; 1")
        browser.call("Page.reload")
        wait_for(browser, "!window.wrenchBeforeReload && window.Module && Module.wrenchFrames > 0", LOAD_TIMEOUT,
                 "the first frame after a reload")
        wait_for(browser, "Module.wrenchScene === 'Building1' && Module.wrenchPlayer !== null", LOAD_TIMEOUT,
                 "the garage after a reload")
        check(browser.evaluate("Module._wrench_has_saved_game()") == 1, "a reload finds the saved game")
        again = browser.evaluate("[Module.wrenchMoney, Module.wrenchTutorialStage]")
        check(again == [money, stage], f"a reload keeps the game (money, tutorial stage {again} == {[money, stage]})")
        browser.screenshot(os.path.join(shots, "web_after_reload.png"))

        # Offline: the service worker has this build's files; the game starts with its save.
        wait_for(browser, "navigator.serviceWorker && navigator.serviceWorker.controller !== null", 30,
                 "the service worker to take the page")
        browser.call("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1,
                     uploadThroughput=-1)
        browser.evaluate("window.wrenchBeforeReload = true; 1")
        browser.call("Page.reload")
        wait_for(browser, "!window.wrenchBeforeReload && window.Module && Module.wrenchFrames > 0", LOAD_TIMEOUT,
                 "the first frame offline")
        wait_for(browser, "Module.wrenchScene === 'Building1' && Module.wrenchPlayer !== null", LOAD_TIMEOUT,
                 "the garage offline")
        offline = browser.evaluate("[navigator.onLine, Module._wrench_has_saved_game(), Module.wrenchMoney, "
                                   "Module.wrenchTutorialStage]")
        print(f"offline reload: network off (navigator.onLine {offline[0]}), the game started from the service "
              f"worker's cache with its saved game: {offline[1] == 1} (money, tutorial stage {offline[2:]})",
              flush=True)
        check(offline[0] is False and offline[1] == 1 and offline[2:] == [money, stage],
              "offline, a reload starts the game with its saved game")
        browser.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                     uploadThroughput=-1)

        # A rewarded video's card on the upright phone: inside the screen, then closed.
        browser.evaluate("Module._wrench_show_rewarded_card(); 1")
        time.sleep(1.5)
        browser.screenshot(os.path.join(shots, "web_rewarded_card.png"))
        check(time_holds(browser, 1.0), "the game waits under the rewarded card")
        time.sleep(4.0)
        card_bottom = HEIGHT / 2 + 700 * card_scale() / 2
        tap(browser, (WIDTH / 2, card_bottom - 95 * card_scale()))
        check(not time_holds(browser, 1.0), "its button closes the card after the video")

        # A phone with a notch and rounded corners: the HUD keeps inside the safe area.
        insets = {"top": 47, "bottom": 34, "left": 0, "right": 0}
        browser.call("Emulation.setSafeAreaInsetsOverride", insets=insets)
        time.sleep(1.5)
        canvas = browser.evaluate("(() => { const r = Module.canvas.getBoundingClientRect(); "
                                  "return [r.left, r.top, r.right, r.bottom]; })()")
        check(canvas == [insets["left"], insets["top"], WIDTH - insets["right"], HEIGHT - insets["bottom"]],
              f"the canvas keeps inside env(safe-area-inset-*) {insets} ({canvas})")
        buttons = touch_targets(browser)
        width, height = canvas[2] - canvas[0], canvas[3] - canvas[1]
        outside = [b[0] for b in buttons if b[1] < 0 or b[2] < 0 or b[1] + b[3] > width + 0.01 or b[2] + b[4] > height + 0.01]
        check(buttons and not outside, f"and so does every HUD button ({len(buttons)} buttons)")
        browser.screenshot(os.path.join(shots, "web_safe_area.png"))
        browser.call("Emulation.setSafeAreaInsetsOverride", insets={"top": 0, "bottom": 0, "left": 0, "right": 0})
        time.sleep(1.0)

        # A desktop browser: keys and the mouse.
        browser.call("Emulation.setTouchEmulationEnabled", enabled=False)
        browser.call("Emulation.setDeviceMetricsOverride", width=DESKTOP[0], height=DESKTOP[1], deviceScaleFactor=1,
                     mobile=False)
        time.sleep(2.0)
        browser.call("Emulation.setFocusEmulationEnabled", enabled=True)
        browser.evaluate("Module.canvas.focus(); 1")
        walked, pace = hold_key(browser, "w", "KeyW", 87, 1.5)
        check(walked > 0.5 and pace <= PLAYER_SPEED * 1.02, f"the W key walks the mechanic ({walked:.2f} m, {pace:.2f} m/s)")
        walked, pace = drag_mouse(browser, DESKTOP[0] / 2, DESKTOP[1] * 0.7, 0, -80, 1.5)
        check(walked > 0.5 and pace <= PLAYER_SPEED * 1.02,
              f"a mouse drag walks the mechanic ({walked:.2f} m, {pace:.2f} m/s)")
        browser.screenshot(os.path.join(shots, "web_desktop.png"))
        browser.key("keyDown", "Escape", "Escape", 27)
        browser.key("keyUp", "Escape", "Escape", 27)
        time.sleep(1.0)
        check(browser.evaluate("Module.wrenchMenuOpen") is True, "Esc opens the pause menu")
        browser.key("keyDown", "Escape", "Escape", 27)
        browser.key("keyUp", "Escape", "Escape", 27)
        time.sleep(1.0)
        check(browser.evaluate("Module.wrenchMenuOpen") is False, "Esc closes it again")
        browser.mouse("mouseMoved", *DESKTOP_PAUSE_BUTTON, buttons=0)
        browser.mouse("mousePressed", *DESKTOP_PAUSE_BUTTON)
        time.sleep(0.2)
        browser.mouse("mouseReleased", *DESKTOP_PAUSE_BUTTON, buttons=0)
        time.sleep(1.0)
        check(browser.evaluate("Module.wrenchMenuOpen") is True, "a click on the pause button opens the menu")
        browser.key("keyDown", "Escape", "Escape", 27)
        browser.key("keyUp", "Escape", "Escape", 27)
        time.sleep(0.5)

        errors = console_errors(browser)
        check(not errors, "no crash or navigation error in the page's console" + (f": {errors[:3]}" if errors else ""))

        # A damaged save: kept as it is under a key of its own, and a new game starts.
        damaged = '{"Money": 120, "TutorialStage": '
        watch_sync(browser)
        check(browser.evaluate("Module.ccall('wrench_store_write', 'number', ['string', 'string'], "
                               "['saveData', %s])" % json.dumps(damaged)) == 1, "a damaged save is written")
        wait_for(browser, "Module.wrenchSyncedAt > 0", 20, "the damaged save's copy into the browser storage")
        browser.console.clear()
        browser.evaluate("window.wrenchBeforeReload = true; 1")
        browser.call("Page.navigate", url=url)
        wait_for(browser, "!window.wrenchBeforeReload && window.Module && Module.wrenchFrames > 0", LOAD_TIMEOUT,
                 "the first frame after the damage")
        wait_for(browser, "Module.wrenchScene === 'Building1' && Module.wrenchPlayer !== null", LOAD_TIMEOUT,
                 "the garage after the damage")
        told = [line for line in browser.console if "Save data cannot be read" in line]
        check(bool(told), "the damaged save is reported" + (f": {told[0][:160]}" if told else ""))
        check(store(browser, "saveData.damaged.1") == damaged, "the damaged text is kept as it was")
        check(browser.evaluate("Module.wrenchMoney") == 0, "a new game starts beside it")

        # Another scene: the map.
        browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        phone(browser, 2)
        browser.call("Page.navigate", url=url + "?scene=Map")
        wait_for(browser, "window.Module && Module.wrenchFrames > 0 && Module.wrenchScene === 'Map'", LOAD_TIMEOUT,
                 "the scene \"Map\"")
        drawn = hold_still(browser, 2.0)
        check(drawn >= 2, f"the map scene loads and draws ({drawn} frames in 2 s)")
        browser.screenshot(os.path.join(shots, "web_map.png"))

        errors = console_errors(browser)
        check(not errors, "no crash or navigation error on the map" + (f": {errors[:3]}" if errors else ""))

        # The same seed, the same run: the page without drawing against the desktop
        # program. The loading, the first lessons and the first cars match to the bit;
        # the maths libraries' sin, cos, tan and acos (glibc's on the desktop, musl's in
        # emscripten) differ in the last bit for a few inputs, and the first car round
        # a corner of its road takes the difference in (see docs/architecture.md).
        program = desktop_program()
        early = (page_fingerprint(browser, url, SAME_TO_THE_BIT_SECONDS),
                 desktop_fingerprint(program, SAME_TO_THE_BIT_SECONDS))
        check(early[0] == early[1], f"after {SAME_TO_THE_BIT_SECONDS} game seconds the browser's run is the "
                                    f"desktop's to the bit ({early[0].split(':')[0]})")
        desktop = desktop_fingerprint(program, FINGERPRINT_SECONDS)
        page = page_fingerprint(browser, url, FINGERPRINT_SECONDS)
        print(f"fingerprint: seed {FINGERPRINT_SEED}, {FINGERPRINT_SECONDS} game seconds of --autoplay at 1/60 s "
              f"a frame\n  desktop: {desktop}\n  browser: {page}", flush=True)
        if page == desktop:
            print("fingerprint: the same, to the bit", flush=True)
        else:
            frame = first_differing_frame(browser, url, program, SAME_TO_THE_BIT_SECONDS * 60,
                                          FINGERPRINT_SECONDS * 60)
            print(f"fingerprint: the runs differ after game frame {frame} ({frame / 60:.2f} s; the same one frame "
                  f"earlier): poses a bit apart, "
                  f"the game the same", flush=True)
        check(played(page) == played(desktop),
              f"and after {FINGERPRINT_SECONDS} s the same game: save, money, frames, objects, next random draw")
    except Failure:
        print("the page's console, last lines:\n  " + "\n  ".join(browser.console[-15:]))
        raise
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    failed = sum(1 for ok, _ in results if not ok)
    print(f"browser: {len(results) - failed} passed, {failed} failed")
    return 1 if failed else 0


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    if not os.path.isfile(os.path.join(build, "index.html")):
        print(f"no web build in {build}: run scripts/web.sh build", file=sys.stderr)
        return 2
    shots = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else os.path.join(os.path.dirname(build), "screenshots")
    os.makedirs(shots, exist_ok=True)
    try:
        return run(build, shots)
    except Failure as failure:
        print(f"FAIL  {failure}")
        print("browser: 0 passed, 1 failed")
        return 1


if __name__ == "__main__":
    sys.exit(main())
