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
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

from chromium import DEADLINE, Chromium, stop

# The phone's screen in points, as the preview shows it.
SCREEN_WIDTH = 375
SCREEN_HEIGHT = 667
DEMO_ACCOUNT = "17088886666"
DEMO_PASSWORD = "demo2026"
# An amount card of the pay centre's Alipay screen: its amount over the currency, on two lines.
AMOUNT = "50\n栗栗币"
# The preview draws the screen at 2 pixels per point.
FRAME_SCALE = 2
# The tab bar covers the foot of the screen.
TAB_BAR_HEIGHT = 49
# A goods row of the home tab: 70 points high, its title 8 points below its top, its picture in a
# 50-point box 10 points in from the left, centred down the row.
GOODS_ROW_HEIGHT = 70
GOODS_TITLE_TOP = 8
GOODS_PICTURE_LEFT = 10
GOODS_PICTURE_SIDE = 50
# A row's picture counts as on show when at least this many points of it are above the tab bar.
GOODS_PICTURE_SHOWN = 10
# How far (in RGB) a block of a picture on the screen may be from the same block of the served
# picture: scaling blurs the edges a little, while another good's picture or the placeholder is far off.
PICTURE_TOLERANCE = 30
# Frames checked again once the pictures have arrived: an answer for another row that came late
# would land in one of them.
FRAMES_AFTER_ARRIVAL = 3
# The stand-ins' data: the goods list they serve and its pictures.
STANDINS_DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "standins", "data")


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
            self.wait_for_frame_after(screen["frame"])

    def wait_for_frame_after(self, number):
        """Held by the app until frame number+1 is drawn (or 20 s)."""
        self._get("frame?after=%d" % number, 30)

    def frame(self):
        """The latest frame: its number and its PNG."""
        with urllib.request.urlopen(self.url + "frame.png", timeout=DEADLINE) as reply:
            return int(reply.headers["X-Frame"]), reply.read()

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


class Picture:
    """The pixels of an 8-bit, non-interlaced RGB or RGBA PNG, read with zlib alone."""

    def __init__(self, data):
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            raise WalkFailed("not a PNG")
        header, packed, at = None, b"", 8
        while at < len(data):
            length, kind = struct.unpack(">I4s", data[at:at + 8])
            if kind == b"IHDR":
                header = struct.unpack(">IIBBBBB", data[at + 8:at + 21])
            elif kind == b"IDAT":
                packed += data[at + 8:at + 8 + length]
            at += 12 + length
        self.width, self.height, depth, colour, _, _, interlace = header
        if depth != 8 or colour not in (2, 6) or interlace:
            raise WalkFailed("a PNG of a kind this reader does not take: %r" % (header,))
        self.channels = 3 if colour == 2 else 4
        stride = self.width * self.channels
        raw = zlib.decompress(packed)
        self.rows = []
        above = bytes(stride)
        for y in range(self.height):
            start = y * (stride + 1)
            above = self._unfiltered(raw[start], bytearray(raw[start + 1:start + 1 + stride]), above)
            self.rows.append(above)

    def _unfiltered(self, kind, row, above):
        step = self.channels
        if kind == 0:
            return bytes(row)
        if kind == 2:
            return bytes((x + b) & 255 for x, b in zip(row, above))
        for i in range(len(row)):
            a = row[i - step] if i >= step else 0
            c = above[i - step] if i >= step else 0
            b = above[i]
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            else:
                guess = a + b - c
                pa, pb, pc = abs(guess - a), abs(guess - b), abs(guess - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        return bytes(row)

    def mean(self, left, top, right, bottom):
        """The mean colour of the pixels whose centres lie in the rectangle (in pixels)."""
        total, count = [0, 0, 0], 0
        for y in range(round(top), round(bottom)):
            row = self.rows[y]
            for x in range(round(left), round(right)):
                at = x * self.channels
                for channel in range(3):
                    total[channel] += row[at + channel]
                count += 1
        return tuple(round(value / max(count, 1)) for value in total)

    def blocks(self, left, top, right, bottom, across=3):
        """The mean colours of the rectangle cut into across x across blocks."""
        width, height = (right - left) / across, (bottom - top) / across
        return [self.mean(left + i * width, top + j * height, left + (i + 1) * width, top + (j + 1) * height)
                for j in range(across) for i in range(across)]


def blocks_distance(first, second):
    """The largest distance in RGB between two pictures' blocks at the same place."""
    return max(sum((a - b) ** 2 for a, b in zip(x, y)) ** 0.5 for x, y in zip(first, second))


def goods_catalogue():
    """The goods the stand-ins list on the home tab, by name: the file name of each one's picture,
    and the picture."""
    with open(os.path.join(STANDINS_DATA, "replies.json"), encoding="utf-8") as replies:
        goods = json.load(replies)["/platform/activity/cardinfo"]["value"]
    catalogue = {}
    for good in goods:
        name = good["icon"].rsplit("/", 1)[1]
        with open(os.path.join(STANDINS_DATA, "images", name), "rb") as picture:
            catalogue[good["cardName"]] = (name, Picture(picture.read()))
    return catalogue


class GoodsRow:
    """A goods row of a frame: the part of its picture on show, as blocks of mean colours, and the
    same part of each served picture."""

    def __init__(self, title, frame, catalogue):
        self.name = title["text"]
        self.expected = catalogue[self.name][0]
        box_top = title["y"] - GOODS_TITLE_TOP + (GOODS_ROW_HEIGHT - GOODS_PICTURE_SIDE) / 2
        # Above the tab bar, a point in from each side, where the picture's edge blends with the row.
        left, right = GOODS_PICTURE_LEFT + 1, GOODS_PICTURE_LEFT + GOODS_PICTURE_SIDE - 1
        top, bottom = box_top + 1, min(box_top + GOODS_PICTURE_SIDE, SCREEN_HEIGHT - TAB_BAR_HEIGHT) - 1
        self.shown_height = bottom - top
        self.found = frame.blocks(*(side * FRAME_SCALE for side in (left, top, right, bottom)))
        self.found_mean = frame.mean(*(side * FRAME_SCALE for side in (left, top, right, bottom)))
        # The served pictures are square, so each fills the box: a part of the box is that part of the picture.
        part = [(left - GOODS_PICTURE_LEFT) / GOODS_PICTURE_SIDE, (top - box_top) / GOODS_PICTURE_SIDE,
                (right - GOODS_PICTURE_LEFT) / GOODS_PICTURE_SIDE, (bottom - box_top) / GOODS_PICTURE_SIDE]
        self.served = {}
        for name, picture in catalogue.values():
            scaled = [part[0] * picture.width, part[1] * picture.height, part[2] * picture.width, part[3] * picture.height]
            self.served[name] = (picture.blocks(*scaled), picture.mean(*scaled))

    def shows(self, picture):
        return blocks_distance(self.found, self.served[picture][0]) <= PICTURE_TOLERANCE

    def shows_a_good(self):
        return any(self.shows(picture) for picture in self.served)

    def __str__(self):
        nearest = min(self.served, key=lambda picture: blocks_distance(self.found, self.served[picture][0]))
        return "%s shows mean colour %s where %s has %s (nearest served picture: %s)" % (
            self.name, self.found_mean, self.expected, self.served[self.expected][1], nearest)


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


def goods_rows_on_show(preview, catalogue):
    """The latest frame's number and PNG, with the goods rows whose pictures it shows."""
    end = time.monotonic() + DEADLINE
    while True:
        screen = preview.screen()
        number, png = preview.frame()
        # The texts and the picture must be of the same frame.
        if number == screen["frame"]:
            break
        if time.monotonic() > end:
            raise WalkFailed("the texts and the picture of one frame were never read together")
        # A frame came between the two reads: it is there already, so this does not wait for long.
        preview.wait_for_frame_after(screen["frame"])
    frame = Picture(png)
    rows = [GoodsRow(text, frame, catalogue) for text in screen["texts"] if text["text"] in catalogue]
    return number, png, [row for row in rows if row.shown_height >= GOODS_PICTURE_SHOWN]


def goods_pictures_failed(what, number, png, rows):
    """The failure, naming what each row showed; the frame is kept for a person to look at."""
    with tempfile.NamedTemporaryFile(prefix="goods-pictures-", suffix=".png", delete=False) as saved:
        saved.write(png)
    return WalkFailed("%s in frame %d (saved as %s): %s" % (
        what, number, saved.name, "; ".join(map(str, rows)) or "no goods row's picture is on show"))


def walk_goods_pictures(preview):
    catalogue = goods_catalogue()
    pass_the_guide(preview)
    preview.wait_for("a goods row", lambda texts: any(t["text"] in catalogue for t in texts))
    # The pictures have arrived once no row shows the placeholder (or the guide sliding away).
    end = time.monotonic() + DEADLINE
    number, png, rows = goods_rows_on_show(preview, catalogue)
    while not (rows and all(row.shows_a_good() for row in rows)):
        if time.monotonic() > end:
            raise goods_pictures_failed("the goods pictures never arrived", number, png, rows)
        preview.wait_for_frame_after(number)
        number, png, rows = goods_rows_on_show(preview, catalogue)
    # Each row shows its own good's picture, and still does a few frames later.
    for later in range(FRAMES_AFTER_ARRIVAL + 1):
        if later:
            preview.wait_for_frame_after(number)
            number, png, rows = goods_rows_on_show(preview, catalogue)
        if not rows or not all(row.shows(row.expected) for row in rows):
            raise goods_pictures_failed("a goods row shows another picture", number, png, rows)


def walk_moves_over_a_slow_app(preview):
    """A long drag over an app that takes no input for a while queues a bounded number of moves,
    in order, and the last one still goes to where the mouse was released."""
    browser = preview.browser
    start, end, moves = (300, 300), (100, 300), 400
    path = [(start[0] + (end[0] - start[0]) * step / moves, start[1]) for step in range(moves + 1)]
    # The app stands still: every /touch is held until the walk lets it go.
    browser.call("Fetch.enable", {"patterns": [{"urlPattern": "*/touch"}]})
    try:
        browser.press(*preview.page_point(*path[0]))
        first = browser.wait_event("Fetch.requestPaused")
        for point in path[1:]:
            browser.mouse("mouseMoved", *preview.page_point(*point), 1)
        browser.release(*preview.page_point(*path[-1]))
        sent = []
        paused = first
        while True:
            sent.append(json.loads(paused["request"]["postData"]))
            browser.call("Fetch.continueRequest", {"requestId": paused["requestId"]})
            if sent[-1]["phase"] == "up":
                break
            paused = browser.wait_event("Fetch.requestPaused")
    finally:
        browser.call("Fetch.disable")
    phases = [touch["phase"] for touch in sent]
    if phases[0] != "down" or set(phases[1:-1]) != {"move"} or len(sent) > moves // 4:
        raise WalkFailed("the page sent %d touches for %d moves, %s first and %s last" % (
            len(sent), moves, phases[0], phases[-1]))
    xs = [touch["x"] for touch in sent[1:-1]]
    if xs != sorted(xs, reverse=True) or abs(xs[-1] - end[0]) > 1:
        raise WalkFailed("the moves went to %s, not on to x = %d" % (xs, end[0]))


def walk_first_click_on_a_page_that_scrolls(preview):
    """A click on a page too short for the whole screen lands where it was made, the first one too:
    the screen taking the focus may scroll the page under the mouse."""
    browser = preview.browser
    browser.call("Emulation.setDeviceMetricsOverride",
                 {"width": 800, "height": 500, "deviceScaleFactor": 1, "mobile": False})
    preview.wait_for("the first frame", lambda texts: True)
    browser.evaluate("window.scrollTo(0, 0)")
    target = (SCREEN_WIDTH / 2, SCREEN_HEIGHT / 3)
    browser.call("Fetch.enable", {"patterns": [{"urlPattern": "*/touch"}]})
    try:
        browser.click(*preview.page_point(*target))
        sent = []
        while not sent or sent[-1]["phase"] != "up":
            paused = browser.wait_event("Fetch.requestPaused")
            sent.append(json.loads(paused["request"]["postData"]))
            browser.call("Fetch.continueRequest", {"requestId": paused["requestId"]})
    finally:
        browser.call("Fetch.disable")
    for touch in sent:
        if abs(touch["x"] - target[0]) > 1 or abs(touch["y"] - target[1]) > 1:
            raise WalkFailed("a click at %s went to the app as %s" % (target, sent))


WALKS = {"sign-in": walk_sign_in, "gesture-lock": walk_gesture_lock, "pay-centre": walk_pay_centre,
         "goods-pictures": walk_goods_pictures, "moves-over-a-slow-app": walk_moves_over_a_slow_app,
         "first-click-on-a-page-that-scrolls": walk_first_click_on_a_page_that_scrolls}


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
