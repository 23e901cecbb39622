#!/usr/bin/env python3
"""Walks through the app in its device preview as a person would: Debian's headless Chromium shows
the preview page of the app (`vorndal --preview`), which runs against the stand-in services
(`vorndal_standins`) in a fresh home folder; the walk clicks, types and drags on the page and reads
what the app shows from the preview's /screen (texts on show and where), waiting for each change
as the app announces new frames, never for a fixed time.

  preview_walks.py --app=VORNDAL --standins=VORNDAL_STANDINS [--chromium=chromium] WALK

Exits 0 when the walk reached its end, 1 with what the screen showed when it did not."""

import argparse
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

from chromium import DEADLINE, Chromium, stop

# The phone's screen in points, as the preview shows it.
SCREEN_WIDTH = 375
SCREEN_HEIGHT = 667
DEMO_ACCOUNT = "17088886666"
DEMO_PASSWORD = "demo2026"
# An amount card of the pay centre's Alipay screen: its amount over the currency, on two lines.
AMOUNT = "50\n栗栗币"


class WalkFailed(Exception):
    pass


class Program:
    """A program started for the walk; its output is kept (and shown when the walk fails)."""

    def __init__(self, name, argv, env):
        self.name = name
        self.lines = []
        self._changed = threading.Condition()
        self.process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True, errors="replace")
        threading.Thread(target=self._collect, daemon=True).start()

    def _collect(self):
        for line in self.process.stdout:
            with self._changed:
                self.lines.append(line.rstrip("\n"))
                self._changed.notify_all()
        with self._changed:
            self.lines.append(None)
            self._changed.notify_all()

    def line_starting(self, prefix, deadline=DEADLINE):
        """The first line of output that starts with the prefix; None when the program ended first."""
        end = time.monotonic() + deadline
        with self._changed:
            while True:
                for line in self.lines:
                    if line is None:
                        return None
                    if line.startswith(prefix):
                        return line
                if not self._changed.wait(end - time.monotonic()):
                    raise WalkFailed(self.name + " printed no line starting with " + repr(prefix))

    def output(self):
        with self._changed:
            return "\n".join(line for line in self.lines if line is not None)

    def stop(self):
        stop(self.process)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def start_on_free_port(name, argv_for_port, env, ready_prefix):
    """Starts the program on a port that was free a moment ago; tries again if it was taken since."""
    for _ in range(3):
        port = free_port()
        program = Program(name, argv_for_port(port), env)
        if program.line_starting(ready_prefix) is not None:
            return program, port
        program.stop()
    raise WalkFailed(name + " did not start:\n" + program.output())


class Preview:
    """The preview page in the browser, and the app's screen behind it."""

    def __init__(self, browser, url):
        self.browser = browser
        self.url = url
        browser.open(url)

    def _get(self, path, timeout):
        with urllib.request.urlopen(self.url + path, timeout=timeout) as reply:
            return json.load(reply)

    def screen(self):
        return self._get("screen", DEADLINE)

    def wait_for(self, what, condition, deadline=DEADLINE):
        """The screen once `condition(texts)` holds, looked at again each time a new frame is drawn."""
        end = time.monotonic() + deadline
        while True:
            screen = self.screen()
            texts = screen["texts"]
            if condition(texts):
                return texts
            if time.monotonic() > end:
                raise WalkFailed("the screen never showed " + what + "; it shows: " +
                                 json.dumps([t["text"] for t in texts], ensure_ascii=False))
            # Held by the app until the next frame (or 20 s).
            self._get("frame?after=%d" % screen["frame"], 30)

    def wait_for_text(self, text, deadline=DEADLINE):
        """The entry of the text, once it is on show."""
        found = self.wait_for(repr(text), lambda texts: any(t["text"] == text for t in texts), deadline)
        return next(t for t in found if t["text"] == text)

    def wait_without_text(self, text, deadline=DEADLINE):
        self.wait_for("no " + repr(text), lambda texts: all(t["text"] != text for t in texts), deadline)

    def page_point(self, x, y):
        """Where the point of the phone's screen is on the page, in CSS pixels."""
        box = self.browser.evaluate(
            "(() => { const r = document.getElementById('screen').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")
        return box[0] + x * box[2] / SCREEN_WIDTH, box[1] + y * box[3] / SCREEN_HEIGHT

    def centre_of(self, entry):
        return self.page_point(entry["x"] + entry["width"] / 2, entry["y"] + entry["height"] / 2)

    def click_point(self, x, y):
        self.browser.click(*self.page_point(x, y))

    def click_text(self, text):
        """Clicks the middle of the text once it is on show."""
        self.browser.click(*self.centre_of(self.wait_for_text(text)))

    def click_while_a_frame_loads(self, change, entry):
        """Makes a change on the screen, then clicks the entry's middle while the page is still
        loading the frame that shows the change: the browser holds that picture back until the
        click has gone out, as a slow load would."""
        self.browser.call("Fetch.enable", {"patterns": [{"urlPattern": "*/frame.png*"}]})
        try:
            change()
            held = self.browser.wait_event("Fetch.requestPaused")
            self.browser.click(*self.centre_of(entry))
            self.browser.call("Fetch.continueRequest", {"requestId": held["requestId"]})
        finally:
            self.browser.call("Fetch.disable")

    def drag_points(self, *path):
        self.browser.drag(*(self.page_point(*point) for point in path))

    def click_page_button(self, label):
        """Clicks a button of the page itself (Back, the host game's buttons)."""
        box = self.browser.evaluate(
            "(() => { const b = [...document.querySelectorAll('button')].find(b => b.textContent.trim() === %s);"
            " if (!b) return null; const r = b.getBoundingClientRect();"
            " return [r.left + r.width / 2, r.top + r.height / 2]; })()" % json.dumps(label))
        if box is None:
            raise WalkFailed("the page has no button " + repr(label))
        self.browser.click(*box)


# The walks. Each starts on a freshly installed app.

def pass_the_guide(preview):
    """Drags through the guide pages and clicks the way in on the last one."""
    preview.wait_for("the first frame", lambda texts: True)
    middle = SCREEN_HEIGHT / 2
    for _ in range(3):
        preview.drag_points((SCREEN_WIDTH - 40, middle), (40, middle))
    # The last page's button: across the middle of the width, low on the page.
    preview.click_point(SCREEN_WIDTH / 2, SCREEN_HEIGHT * 6 / 7 + SCREEN_HEIGHT / 28)


def sign_in_from_the_account_tab(preview):
    preview.click_text("我的")
    preview.click_text("登录")
    field = preview.wait_for_text("请输入宙卡账号")
    preview.browser.click(*preview.centre_of(field))
    preview.wait_for("the account field in focus", lambda texts: any(t.get("focused") for t in texts))
    preview.browser.type(DEMO_ACCOUNT)
    preview.wait_for_text(DEMO_ACCOUNT)
    preview.click_text("请输入密码")
    preview.browser.type(DEMO_PASSWORD[:-1])
    preview.wait_for_text("•" * (len(DEMO_PASSWORD) - 1))
    # The last key's frame is still on its way when 登录 is clicked.
    button = preview.wait_for_text("登录")
    preview.click_while_a_frame_loads(lambda: preview.browser.type(DEMO_PASSWORD[-1]), button)
    # The signed-in header names the subscriber.
    preview.wait_for_text("周晓明")


def walk_sign_in(preview):
    pass_the_guide(preview)
    sign_in_from_the_account_tab(preview)
    # A presented screen, left with the page's Back.
    preview.click_text("修改密码")
    preview.wait_for_text("请输入当前密码")
    preview.click_page_button("◀ Back")
    preview.wait_without_text("请输入当前密码")
    preview.wait_for_text("周晓明")


def walk_gesture_lock(preview):
    pass_the_guide(preview)
    sign_in_from_the_account_tab(preview)
    preview.click_text("设置")
    preview.click_text("密码管理")
    row = preview.wait_for_text("手势密码")
    # The switch sits at the row's right end.
    preview.click_point(SCREEN_WIDTH - 40, row["y"] + row["height"] / 2)
    hint = preview.wait_for_text("请设置手势密码")
    # The pad's 320-point box, centred across the screen, starts 72 points below the hint; its nine
    # points are 70 points wide, 106 apart, the first 17 points in.
    left, top = (SCREEN_WIDTH - 320) / 2, hint["y"] + 72

    def dot(index):
        return left + 17 + 35 + index % 3 * 106, top + 35 + index // 3 * 106

    pattern = [dot(i) for i in (0, 1, 2, 5, 8)]
    preview.drag_points(*pattern)
    preview.wait_for_text("再次输入以确认")
    preview.drag_points(*pattern)
    # Back on the password screen, which offers to change the pattern now that the lock is on.
    preview.wait_for_text("修改手势密码")


def walk_pay_centre(preview):
    pass_the_guide(preview)
    preview.wait_for_text("我的")
    # The game signs in to the SDK first: the pay centre tops up the account signed in there.
    preview.click_page_button("SDK 登录")
    preview.click_text("请输入通行证")
    preview.browser.type(DEMO_ACCOUNT)
    preview.wait_for_text(DEMO_ACCOUNT)
    preview.click_text("请输入密码")
    preview.browser.type(DEMO_PASSWORD)
    preview.wait_for_text("•" * len(DEMO_PASSWORD))
    preview.click_text("登 录")
    preview.wait_without_text("账号登录")
    preview.click_page_button("SDK 支付中心")
    preview.click_text("支付宝")
    amount = preview.wait_for_text(AMOUNT)
    pay = preview.wait_for_text("立即支付")
    # 立即支付 right after the amount, while the frame that shows the choice is still loading.
    preview.click_while_a_frame_loads(lambda: preview.browser.click(*preview.centre_of(amount)), pay)
    preview.wait_for_text("确认支付")


WALKS = {"sign-in": walk_sign_in, "gesture-lock": walk_gesture_lock, "pay-centre": walk_pay_centre}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--standins", required=True)
    parser.add_argument("--chromium", default="chromium")
    parser.add_argument("walk", choices=sorted(WALKS))
    arguments = parser.parse_args()

    chromium = shutil.which(arguments.chromium)
    if chromium is None:
        print("preview_walks: no " + arguments.chromium + " here; scripts/setup installs it", file=sys.stderr)
        return 1
    home = tempfile.mkdtemp(prefix="vorndal-walk-")
    overlay = os.path.join(home, "settings-overlay.json")
    programs = []
    browser = None
    try:
        env = dict(os.environ, VORNDAL_HOME=os.path.join(home, "app"))
        standins, _ = start_on_free_port(
            "vorndal_standins", lambda port: [arguments.standins, "--port=%d" % port, "--overlay=" + overlay], env,
            "vorndal_standins: serving on")
        programs.append(standins)
        app, port = start_on_free_port(
            "vorndal", lambda port: [arguments.app, "--preview=%d" % port], dict(env, VORNDAL_SETTINGS_OVERLAY=overlay),
            "preview: ")
        programs.append(app)
        browser = Chromium(chromium)
        started = time.monotonic()
        WALKS[arguments.walk](Preview(browser, "http://127.0.0.1:%d/" % port))
        print("walk %s: done in %.1f s" % (arguments.walk, time.monotonic() - started))
        return 0
    except Exception as failure:
        print("walk %s failed: %s" % (arguments.walk, failure), file=sys.stderr)
        for program in programs:
            print("--- output of " + program.name + ":\n" + program.output()[-6000:], file=sys.stderr)
        return 1
    finally:
        if browser:
            browser.close()
        for program in reversed(programs):
            program.stop()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
