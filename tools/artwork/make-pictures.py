#!/usr/bin/python3
"""Draws the app's own pictures that carry words (resources/images): the four guide pages, the
guide's entry button and the home pop-up advertisement. Gradients, circles and text, no outside art,
drawn with drawing.py (which the stand-ins' pictures share).
Needs Debian's python3-pil and fonts-wqy-microhei (the app's Chinese font).
Run after changing it: tools/artwork/make-pictures.py"""
import os

from PIL import Image, ImageDraw

from drawing import WHITE, centred_text, gradient, popup_ad

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGES = os.path.join(HERE, "..", "..", "resources", "images")
SCALE = 2  # every picture is drawn for a 2x screen and named @2x


def save(picture, name):
    picture.save(os.path.join(IMAGES, name + "@2x.png"), optimize=True)


# Guide pages, 375 x 667 points: a gradient, a white disc with the page's sign in its colour, a
# headline and a line under it.
GUIDE_PAGES = [
    ((230, 0, 18), (238, 88, 100), "查", "话费余量 一手掌握", "余额、语音、流量随时查看"),
    ((242, 121, 53), (246, 167, 123), "充", "充值缴费 即时到账", "话费、栗栗币充值一步完成"),
    ((38, 150, 220), (113, 186, 232), "办", "业务办理 足不出户", "买包领包、套餐变更在线办"),
    ((60, 170, 90), (128, 199, 147), "安", "手势密码 安全无忧", "您的账户，只有您能打开"),
]
for number, (top, bottom, sign, headline, line) in enumerate(GUIDE_PAGES, start=1):
    w, h = 375 * SCALE, 667 * SCALE
    page = gradient(w, h, top, bottom)
    draw = ImageDraw.Draw(page)
    cx, cy, r = w / 2, 260 * SCALE, 90 * SCALE
    draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=WHITE)
    centred_text(draw, cx, cy - 56 * SCALE, sign, 80 * SCALE, top)
    centred_text(draw, cx, 390 * SCALE, headline, 28 * SCALE, WHITE)
    centred_text(draw, cx, 436 * SCALE, line, 16 * SCALE, WHITE + (220,))
    save(page, "intro_%d" % number)

# The last guide page's button, 210 x 48 points: a translucent white bar in a white frame, labelled.
w, h = 210 * SCALE, 48 * SCALE
button = Image.new("RGBA", (w, h), WHITE + (60,))
draw = ImageDraw.Draw(button)
draw.rounded_rectangle([0, 0, w - 1, h - 1], radius=h // 2, outline=WHITE, width=3 * SCALE, fill=WHITE + (60,))
centred_text(draw, w / 2, 11 * SCALE, "立即体验", 20 * SCALE, WHITE)
# Outside the rounded frame the bar is clear.
mask = Image.new("L", (w, h), 0)
ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=h // 2, fill=255)
button.putalpha(Image.composite(button.getchannel("A"), mask, mask))
save(button, "intro_btn")

# The home pop-up advertisement.
save(popup_ad(SCALE, "立即充值"), "home_popup_ad")
