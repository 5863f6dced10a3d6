#!/usr/bin/python3
"""The browser build played in headless Chromium at a phone's viewport.

Usage: browser_test.py BUILD-WEB-DIR [SCREENSHOT-DIR]

Serves the build on 127.0.0.1, opens it at 390x844 with touch emulation, and
drives it through the DevTools protocol: frames must be drawn, a finger dragged
on the screen must walk the mechanic (the joystick under the finger), a tap on a
HUD button must change the picture, hiding the tab must save the game into the
browser's storage, and a reload must find that game again. Screenshots go to
SCREENSHOT-DIR (default BUILD-WEB-DIR/screenshots). Prints the load figures.
Exit 0 when every check holds.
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
# Where the pause menu's "Resume" button is drawn at 390x844 (see docs/screenshots/web_pause_menu.png).
RESUME_BUTTON = (195, 245)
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
        if browser.evaluate(expression):
            return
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


def drag_joystick(browser, shots, name):
    """A finger down low on the screen, dragged up and held: the mechanic walks."""
    x, y = WIDTH * 0.5, HEIGHT * 0.72
    start = player(browser)
    browser.touch("touchStart", x, y)
    for step in range(1, 13):
        browser.touch("touchMove", x + 2 * step, y - 6 * step)
        time.sleep(0.05)
    time.sleep(0.3)
    shot = browser.screenshot(os.path.join(shots, name))
    time.sleep(1.5)  # held: the mechanic keeps walking
    browser.touch("touchEnd", x, y)
    end = player(browser)
    return start, end, shot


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
        browser.screenshot(os.path.join(shots, "web_building1_portrait.png"))

        start, end, _ = drag_joystick(browser, shots, "web_building1_joystick.png")
        walked = math.dist((start[0], start[2]), (end[0], end[2]))
        check(walked > 0.5, f"the drag joystick walks the mechanic ({walked:.2f} m)")

        # Landscape: the canvas follows the viewport.
        browser.call("Emulation.setDeviceMetricsOverride", width=HEIGHT, height=WIDTH, deviceScaleFactor=1,
                     mobile=True)
        time.sleep(2.0)
        check(browser.evaluate("Module.canvas.width") == HEIGHT, "the canvas follows a turn to landscape")
        browser.screenshot(os.path.join(shots, "web_building1_landscape.png"))
        browser.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1,
                     mobile=True)
        time.sleep(1.0)

        # Hiding the tab pauses and saves; the copy into the browser's storage follows.
        money, stage = browser.evaluate("[Module.wrenchMoney, Module.wrenchTutorialStage]")
        browser.evaluate("Module.wrenchSyncedAt = 0; Module.onWrenchSynced = () => Module.wrenchSyncedAt = Date.now(); 1")
        browser.call("Emulation.setFocusEmulationEnabled", enabled=False)
        browser.evaluate("window.dispatchEvent(new Event('blur')); 1")
        wait_for(browser, "Module.wrenchSyncedAt > 0", 20, "the save's copy into the browser storage")
        check(browser.evaluate("Module._wrench_has_saved_game()") == 1, "losing the focus saves the game")
        check(browser.evaluate("Module.wrenchMenuOpen") is True, "losing the focus opens the pause menu")
        browser.call("Emulation.setFocusEmulationEnabled", enabled=True)
        time.sleep(1.0)
        browser.screenshot(os.path.join(shots, "web_pause_menu.png"))
        # A tap on a HUD button: the menu's "Resume".
        tap_x, tap_y = RESUME_BUTTON
        browser.touch("touchStart", tap_x, tap_y)
        time.sleep(0.2)
        browser.touch("touchEnd", tap_x, tap_y)
        time.sleep(1.0)
        check(browser.evaluate("Module.wrenchMenuOpen") is False, "a tap on the menu's Resume button closes it")

        browser.call("Page.reload")
        time.sleep(1.0)
        wait_for(browser, "window.Module && Module.wrenchFrames > 0", LOAD_TIMEOUT, "the first frame after a reload")
        wait_for(browser, "Module.wrenchScene === 'Building1'", LOAD_TIMEOUT, "the garage after a reload")
        check(browser.evaluate("Module._wrench_has_saved_game()") == 1, "a reload finds the saved game")
        again = browser.evaluate("[Module.wrenchMoney, Module.wrenchTutorialStage]")
        check(again == [money, stage], f"a reload keeps the game (money, tutorial stage {again} == {[money, stage]})")
        browser.screenshot(os.path.join(shots, "web_after_reload.png"))
        errors = [line for line in browser.console if "Aborted" in line or "exception" in line.lower()]
        check(not errors, "no crash in the page's console" + (f": {errors[:3]}" if errors else ""))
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
    shots = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else os.path.join(build, "screenshots")
    os.makedirs(shots, exist_ok=True)
    try:
        return run(build, shots)
    except Failure as failure:
        print(f"FAIL  {failure}")
        print("browser: 0 passed, 1 failed")
        return 1


if __name__ == "__main__":
    sys.exit(main())
