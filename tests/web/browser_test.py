#!/usr/bin/python3
"""The browser build played in headless Chromium at a phone's viewport.

Usage: browser_test.py BUILD-WEB-DIR [SCREENSHOT-DIR]

Serves the build on 127.0.0.1, opens it at 390x844 with touch emulation, and
drives it through the DevTools protocol: frames must be drawn at the screen's
pixels, a finger dragged on the screen must walk the mechanic (the joystick under
the finger) at a walking pace, a walker on the navigation mesh must go round a box
on the hall's floor, the pause button must pause the game, losing the focus or
hiding the tab must pause and save it into the browser's storage, a reload must
find that game again, keys and the mouse must play it on a desktop viewport, a
damaged save must be kept as it is while a new game starts, and the map scene
must load. Screenshots go to SCREENSHOT-DIR (default BUILD-WEB-DIR/screenshots).
Prints the load figures. Exit 0 when every check holds.
"""

import base64
import functools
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
# Where the HUD's buttons are at 390x844 (see docs/screenshots/web_pause_menu.png):
# the pause button in the top left corner and the pause menu's "Resume".
PAUSE_BUTTON = (31, 31)
RESUME_BUTTON = (195, 321)
# The pause button on the desktop viewport (the HUD at 2/3 of its 1920 x 1080 units).
DESKTOP_PAUSE_BUTTON = (57, 57)
# The mechanic's top walking speed in a new game (no speed upgrade, no bonus), m/s.
PLAYER_SPEED = 6.0
# "PassiveBox1" of the hall in content/scenes/Building1.json: a 1.7 m box on the
# floor at (-6, -8) that people on foot walk round.
BOX_CENTER, BOX_HALF = (-6.0, -8.0), 0.85
LOAD_TIMEOUT = float(os.environ.get("WRENCH_WEB_LOAD_TIMEOUT", "120"))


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
            ["chromium", "--headless", "--no-sandbox", "--use-angle=swiftshader",
             "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--no-first-run",
             "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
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

        first_frame, garage = open_game(browser, url)
        print(f"figures: first frame after {first_frame:.1f} s, the garage after {garage:.1f} s", flush=True)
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
        phone(browser, 2)
        time.sleep(1.0)
        browser.screenshot(os.path.join(shots, "web_pause_menu.png"))
        phone(browser, 1)
        time.sleep(1.0)
        tap(browser, RESUME_BUTTON)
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
        tap(browser, RESUME_BUTTON)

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
        tap(browser, RESUME_BUTTON)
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
