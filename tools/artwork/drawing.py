"""Drawing shared by the scripts that draw pictures with words: the app's own (tools/artwork) and
the stand-ins' (tools/standins). Sizes are in pixels. Needs Debian's python3-pil and
fonts-wqy-microhei (the app's Chinese font)."""
from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
WHITE = (255, 255, 255)


def font(pixels):
    return ImageFont.truetype(FONT, pixels)


def gradient(width, height, top, bottom):
    picture = Image.new("RGBA", (width, height))
    draw = ImageDraw.Draw(picture)
    for y in range(height):
        t = y / max(height - 1, 1)
        draw.line([(0, y), (width, y)], fill=tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,))
    return picture


def centred_text(draw, centre_x, top, text, pixels, colour):
    face = font(pixels)
    left, _, right, _ = draw.textbbox((0, 0), text, font=face)
    draw.text((centre_x - (right - left) / 2 - left, top), text, font=face, fill=colour)


def popup_ad(scale, label, headline=None):
    """The home pop-up advertisement, 493 x 330 points at `scale` pixels a point: a lightning sign on
    a white disc, the headline above it when there is one, and a button with its label."""
    s = scale
    w, h = 493 * s, 330 * s
    ad = gradient(w, h, (255, 214, 92), (251, 74, 56))
    draw = ImageDraw.Draw(ad)
    cx, cy, r = w / 2, 150 * s, 95 * s
    draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(255, 248, 242))
    draw.polygon([(cx + 12 * s, cy - 75 * s), (cx - 37 * s, cy + 14 * s), (cx - 4 * s, cy + 14 * s),
                  (cx - 12 * s, cy + 80 * s), (cx + 38 * s, cy - 15 * s), (cx + 6 * s, cy - 15 * s)], fill=(251, 74, 56))
    if headline:
        centred_text(draw, cx, 14 * s, headline, 28 * s, WHITE)
    bw, bh, by = 180 * s, 35 * s, 265 * s
    draw.rounded_rectangle([cx - bw / 2, by, cx + bw / 2, by + bh], radius=bh // 2, fill=(226, 25, 50))
    centred_text(draw, cx, by + 6 * s, label, 18 * s, WHITE)
    return ad
