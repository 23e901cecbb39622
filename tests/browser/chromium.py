"""Debian's headless Chromium driven over the DevTools protocol on a pipe (--remote-debugging-pipe):
no driver program and no WebSocket client, only the standard library. Input goes through the
protocol's Input domain, so the page gets trusted mouse and key events as from a person."""

import fcntl
import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time

# Every wait has this deadline unless it says otherwise: generous, for a busy machine.
DEADLINE = 90.0

# How long a person holds the mouse button down for a click.
CLICK_HOLD = 0.08


class ChromiumError(Exception):
    pass


def stop(process):
    """Ends a started program: asked first, then made to."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Chromium:
    def __init__(self, executable):
        self.profile = tempfile.mkdtemp(prefix="vorndal-chromium-")
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()

        def hand_over_pipes():
            # The browser reads commands on descriptor 3 and writes answers on descriptor 4; the
            # pipes are first moved clear of those numbers.
            commands = fcntl.fcntl(to_browser_read, fcntl.F_DUPFD, 10)
            answers = fcntl.fcntl(from_browser_write, fcntl.F_DUPFD, 10)
            os.dup2(commands, 3)
            os.dup2(answers, 4)

        self.process = subprocess.Popen(
            [executable, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--disable-background-networking", "--disable-extensions", "--disable-sync",
             "--remote-debugging-pipe", "--user-data-dir=" + self.profile, "--window-size=800,760",
             "about:blank"],
            pass_fds=(3, 4), preexec_fn=hand_over_pipes,
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_read)
        os.close(from_browser_write)

        self._next_id = 0
        self._lock = threading.Lock()
        self._answers = {}
        self._answered = threading.Condition(self._lock)
        self._events = queue.Queue()
        self._closed = False
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.session = None

    def _read(self):
        pending = b""
        while True:
            chunk = os.read(self._from_browser, 65536)
            if not chunk:
                break
            pending += chunk
            while b"\0" in pending:
                message, pending = pending.split(b"\0", 1)
                self._dispatch(json.loads(message))
        with self._lock:
            self._closed = True
            self._answered.notify_all()

    def _dispatch(self, message):
        if "id" in message:
            with self._lock:
                self._answers[message["id"]] = message
                self._answered.notify_all()
        else:
            self._events.put(message)

    def call(self, method, params=None, session=True):
        """Sends a command (to the page's session unless `session` is False) and answers its result."""
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        end = time.monotonic() + DEADLINE
        with self._lock:
            while ident not in self._answers:
                if self._closed:
                    raise ChromiumError("the browser ended while " + method + " was on its way")
                if not self._answered.wait(end - time.monotonic()):
                    raise ChromiumError(method + " was not answered in time")
            answer = self._answers.pop(ident)
        if "error" in answer:
            raise ChromiumError(method + ": " + answer["error"].get("message", str(answer["error"])))
        return answer.get("result", {})

    def wait_event(self, method, deadline=DEADLINE):
        """The next event of that name (others are dropped)."""
        end = time.monotonic() + deadline
        while True:
            left = end - time.monotonic()
            if left <= 0:
                raise ChromiumError("no " + method + " in time")
            try:
                event = self._events.get(timeout=left)
            except queue.Empty:
                continue
            if event.get("method") == method:
                return event["params"]

    def open(self, url):
        """Opens the page in a tab of its own and waits until it has loaded."""
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.call("Page.enable")
        self.call("Page.navigate", {"url": url})
        self.wait_event("Page.loadEventFired")

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
        if "exceptionDetails" in result:
            raise ChromiumError(expression + ": " + json.dumps(result["exceptionDetails"]))
        return result["result"].get("value")

    # A person's hand: the mouse at page coordinates (CSS pixels), and the keyboard.

    def mouse(self, kind, x, y, buttons):
        params = {"type": kind, "x": x, "y": y, "buttons": buttons, "pointerType": "mouse"}
        if kind in ("mousePressed", "mouseReleased"):
            params.update(button="left", clickCount=1)
        self.call("Input.dispatchMouseEvent", params)

    def press(self, x, y):
        self.mouse("mouseMoved", x, y, 0)
        self.mouse("mousePressed", x, y, 1)

    def release(self, x, y):
        self.mouse("mouseReleased", x, y, 0)

    def click(self, x, y):
        self.press(x, y)
        time.sleep(CLICK_HOLD)
        self.release(x, y)

    def drag(self, *path, steps=8, step_seconds=0.02):
        """The button held down from the first point through the others to the last, in small
        moves as a hand makes them."""
        self.press(*path[0])
        for start, end in zip(path, path[1:]):
            for step in range(1, steps + 1):
                time.sleep(step_seconds)
                self.mouse("mouseMoved", start[0] + (end[0] - start[0]) * step / steps,
                           start[1] + (end[1] - start[1]) * step / steps, 1)
        self.release(*path[-1])

    def type(self, text):
        for character in text:
            self.call("Input.dispatchKeyEvent", {"type": "keyDown", "key": character, "text": character})
            self.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": character})

    def close(self):
        stop(self.process)
        os.close(self._to_browser)
        shutil.rmtree(self.profile, ignore_errors=True)
