#!/usr/bin/python3
"""Draws the stand-ins' pictures (data/images/*.png), one pixel a point as the app receives them:
gradients with a few shapes and, on the launch ad, the banners and the pop-up, their words; no
outside art. Words and the pop-up are drawn as tools/artwork draws the app's own pictures.
Needs Debian's python3-pil and fonts-wqy-microhei. Run after changing it: tools/standins/make-pictures.py"""
import os
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "artwork"))
from drawing import WHITE, centred_text, popup_ad  # noqa: E402

IMAGES = os.path.join(HERE, "data", "images")


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def picture(width, height, top, bottom, circles, stripes=0):
    def pixel(x, y):
        colour = mix(top, bottom, (x / width + y / height) / 2)
        for cx, cy, r, c in circles:
            if (x - cx * width) ** 2 + (y - cy * height) ** 2 <= (r * min(width, height)) ** 2:
                colour = mix(colour, c, 0.55)
        if stripes and int((x + y) / stripes) % 2 == 0:
            colour = mix(colour, WHITE, 0.08)
        return colour

    drawn = Image.new("RGB", (width, height))
    drawn.putdata([pixel(x, y) for y in range(height) for x in range(width)])
    return drawn


def worded(drawn, centre_x, top, lines):
    """The picture with its lines of words, (text, pixels high) each, centred one under the other."""
    draw = ImageDraw.Draw(drawn)
    for text, pixels in lines:
        centred_text(draw, centre_x, top, text, pixels, WHITE)
        top += pixels * 1.4
    return drawn


def save(drawn, name):
    drawn.save(os.path.join(IMAGES, name), optimize=True)


os.makedirs(IMAGES, exist_ok=True)
gold = (255, 214, 92)
save(worded(picture(640, 300, (38, 92, 196), (86, 180, 240), [(0.78, 0.5, 0.32, WHITE), (0.18, 0.8, 0.12, gold)], 24),
            250, 80, [("4G极速升级", 56), ("流量翻倍", 36)]), "banner-4g.png")
save(worded(picture(640, 300, (232, 70, 58), (251, 150, 70), [(0.8, 0.45, 0.3, gold), (0.1, 0.2, 0.1, WHITE)], 30),
            260, 80, [("充100送20", 56), ("充值有礼", 36)]), "banner-recharge.png")
save(worded(picture(640, 300, (40, 160, 120), (150, 214, 110), [(0.75, 0.55, 0.28, WHITE)], 20),
            250, 80, [("宙卡新品", 56), ("月租低至19元", 36)]), "banner-card.png")
save(worded(picture(750, 1100, (232, 70, 58), (120, 30, 90),
                    [(0.5, 0.4, 0.3, gold), (0.2, 0.85, 0.1, WHITE), (0.85, 0.15, 0.08, WHITE)], 40),
            375, 800, [("双十二流量狂欢", 72), ("充值缴费 好礼相送", 40)]), "launch-ad.png")
save(popup_ad(1, "立即领取", "新用户专享").convert("RGB"), "popup-ad.png")
save(picture(120, 120, (232, 70, 58), (180, 30, 40), [(0.5, 0.5, 0.3, gold)]), "card-199.png")
save(picture(120, 120, (54, 202, 138), (30, 140, 100), [(0.5, 0.5, 0.3, WHITE)]), "card-59.png")
save(picture(120, 120, (38, 92, 196), (20, 50, 140), [(0.5, 0.5, 0.3, WHITE)]), "card-19.png")
