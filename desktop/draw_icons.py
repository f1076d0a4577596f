#!/usr/bin/python3
"""Draws both programs' menu icons as PNGs at 16 to 256 pixels (Debian's python3-pil).

velmorathreckoner: a glowing blue orb over a red heart, on a dark violet tile.
rostertally: a stack of gold coins beside a roster sheet, on a teal tile.
Each size is drawn at four times its size and scaled down.

Run from anywhere: python3 draw_icons.py
"""
import os

from PIL import Image, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def tile(d, s, top, bottom):
    r = s * 0.18
    for y in range(int(s * 0.04), int(s * 0.96)):
        t = (y - s * 0.04) / (s * 0.92)
        c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        d.line([(s * 0.04, y), (s * 0.96, y)], fill=c + (255,))
    mask = Image.new("L", (s, s), 0)
    ImageDraw.Draw(mask).rounded_rectangle([s * 0.04, s * 0.04, s * 0.96, s * 0.96], r, fill=255)
    return mask


def reckoner(s):
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    back = Image.new("RGBA", (s, s))
    mask = tile(ImageDraw.Draw(back), s, (70, 30, 120), (18, 8, 36))
    img.paste(back, (0, 0), mask)
    glow = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    ImageDraw.Draw(glow).ellipse([s * 0.2, s * 0.08, s * 0.8, s * 0.68], fill=(90, 200, 255, 150))
    img = Image.alpha_composite(img, glow.filter(ImageFilter.GaussianBlur(s * 0.06)))
    d = ImageDraw.Draw(img)
    d.ellipse([s * 0.3, s * 0.18, s * 0.7, s * 0.58], fill=(170, 235, 255, 255))
    d.ellipse([s * 0.36, s * 0.23, s * 0.48, s * 0.35], fill=(255, 255, 255, 255))
    hx, hy, hr = s * 0.5, s * 0.72, s * 0.11
    red = (226, 40, 60, 255)
    d.ellipse([hx - 2 * hr, hy - hr, hx, hy + hr], fill=red)
    d.ellipse([hx, hy - hr, hx + 2 * hr, hy + hr], fill=red)
    d.polygon([(hx - 2 * hr + s * 0.01, hy + hr * 0.3), (hx + 2 * hr - s * 0.01, hy + hr * 0.3),
               (hx, hy + 2.4 * hr)], fill=red)
    return img


def tally(s):
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    back = Image.new("RGBA", (s, s))
    mask = tile(ImageDraw.Draw(back), s, (30, 130, 130), (10, 50, 60))
    img.paste(back, (0, 0), mask)
    d = ImageDraw.Draw(img)
    # The roster sheet, with name lines.
    d.rounded_rectangle([s * 0.16, s * 0.14, s * 0.62, s * 0.84], s * 0.04, fill=(245, 245, 235, 255))
    for i in range(5):
        y = s * (0.26 + 0.11 * i)
        d.line([(s * 0.23, y), (s * 0.55, y)], fill=(120, 130, 140, 255), width=max(1, s // 40))
    # The coins, each an ellipse with a darker rim.
    for i in range(4):
        y = s * (0.74 - 0.1 * i)
        d.ellipse([s * 0.48, y - s * 0.08, s * 0.88, y + s * 0.08], fill=(170, 120, 30, 255))
        d.ellipse([s * 0.48, y - s * 0.1, s * 0.88, y + s * 0.06], fill=(245, 196, 70, 255))
    d.ellipse([s * 0.56, s * 0.38, s * 0.8, s * 0.46], outline=(200, 150, 40, 255), width=max(1, s // 48))
    return img


def main():
    for name, draw in (("velmorathreckoner", reckoner), ("rostertally", tally)):
        for size in SIZES:
            folder = os.path.join(HERE, "icons", "%dx%d" % (size, size))
            os.makedirs(folder, exist_ok=True)
            draw(size * 4).resize((size, size), Image.LANCZOS).save(os.path.join(folder, name + ".png"))


if __name__ == "__main__":
    main()
