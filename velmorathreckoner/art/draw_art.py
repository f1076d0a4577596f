#!/usr/bin/python3
"""Draws the boost calculator's two pictures (Debian's python3-pil and fonts-dejavu-core).

character.bmp  148 x 128, 24-bit: a hooded mage with a glowing staff.
banner.gif     593 x 109, five full-size frames of 50 ms, repeating: the title with a light that
               sweeps across it; the background is the transparent colour. Everything drawn
               stands on a dark rim of its own, so that it reads cleanly on any dark panel.
Each is drawn at four times its size and scaled down, so edges are smooth. With --scale 2 the
same pictures come out at twice the size (character@2x.png, banner@2x.png) for high-density
screens.

Run from anywhere: python3 draw_art.py [--scale 2]
"""
import math
import os
import random
import sys

from PIL import GifImagePlugin, Image, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
PLAIN = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
SS = 4  # supersampling


def glow(size, centre, radius, colour, strength=1.0):
    """A soft round light as an RGBA layer."""
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    steps = 24
    for i in range(steps, 0, -1):
        r = radius * i / steps
        a = int(255 * strength * (1 - i / steps) ** 1.6)
        d.ellipse([centre[0] - r, centre[1] - r, centre[0] + r, centre[1] + r],
                  fill=colour + (a,))
    return layer.filter(ImageFilter.GaussianBlur(radius / 6))


def character(scale):
    w, h = 148 * scale * SS, 128 * scale * SS
    u = scale * SS  # one pixel of the final 1x picture
    img = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(img)
    # Night sky: deep violet at the top fading to black, so the picture sits in the black window.
    for y in range(h):
        t = y / h
        d.line([(0, y), (w, y)], fill=(int(38 * (1 - t)), int(16 * (1 - t)), int(70 * (1 - t) + 6)))
    rnd = random.Random(7)
    for _ in range(40):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h * 0.55)
        r = rnd.uniform(0.25, 0.7) * u
        b = rnd.randint(140, 255)
        d.ellipse([x - r, y - r, x + r, y + r], fill=(b, b, min(255, b + 30)))
    # A moon behind the figure's shoulder.
    img.paste(Image.alpha_composite(img.convert("RGBA"),
                                    glow((w, h), (112 * u, 26 * u), 30 * u, (200, 210, 255), 0.55)))
    d = ImageDraw.Draw(img)
    crescent = Image.new("L", (w, h), 0)
    cd = ImageDraw.Draw(crescent)
    cd.ellipse([104 * u, 18 * u, 120 * u, 34 * u], fill=255)
    cd.ellipse([108 * u, 16 * u, 124 * u, 32 * u], fill=0)
    img.paste((232, 236, 250), (0, 0), crescent)
    # Ground: a dark hill line.
    d.polygon([(0, 112 * u), (40 * u, 106 * u), (90 * u, 109 * u), (148 * u, 104 * u),
               (148 * u, 128 * u), (0, 128 * u)], fill=(10, 8, 18))

    # Cloak: a wide triangle-ish robe, shaded in two tones of crimson.
    cx = 62 * u
    d.polygon([(cx - 6 * u, 40 * u), (cx + 6 * u, 40 * u), (cx + 30 * u, 112 * u),
               (cx - 30 * u, 112 * u)], fill=(110, 18, 34))
    d.polygon([(cx, 40 * u), (cx + 6 * u, 40 * u), (cx + 30 * u, 112 * u), (cx + 4 * u, 112 * u)],
              fill=(78, 10, 24))
    # Golden trim along the hem and the front.
    d.line([(cx - 30 * u, 111 * u), (cx + 30 * u, 111 * u)], fill=(214, 168, 64), width=2 * u)
    d.line([(cx, 52 * u), (cx + 2 * u, 111 * u)], fill=(214, 168, 64), width=u)
    # Belt with a buckle.
    d.polygon([(cx - 15 * u, 72 * u), (cx + 15 * u, 72 * u), (cx + 16 * u, 76 * u),
               (cx - 16 * u, 76 * u)], fill=(60, 36, 20))
    d.rectangle([cx - 2 * u, 71 * u, cx + 3 * u, 77 * u], outline=(230, 190, 80), width=u)
    # Hood and the shadowed face with two glowing eyes.
    d.ellipse([cx - 12 * u, 22 * u, cx + 12 * u, 50 * u], fill=(96, 14, 30))
    d.polygon([(cx - 12 * u, 34 * u), (cx, 12 * u), (cx + 12 * u, 34 * u)], fill=(96, 14, 30))
    d.ellipse([cx - 8 * u, 28 * u, cx + 8 * u, 46 * u], fill=(14, 6, 12))
    for ex in (cx - 4 * u, cx + 4 * u):
        d.ellipse([ex - 1.4 * u, 35 * u, ex + 1.4 * u, 37.4 * u], fill=(120, 230, 255))
    # Arm reaching to the staff.
    d.polygon([(cx + 8 * u, 50 * u), (cx + 26 * u, 60 * u), (cx + 24 * u, 66 * u),
               (cx + 6 * u, 58 * u)], fill=(96, 14, 30))
    d.ellipse([cx + 22 * u, 58 * u, cx + 29 * u, 66 * u], fill=(220, 180, 150))
    # Staff, and its orb of light at the top.
    sx = cx + 26 * u
    d.line([(sx, 30 * u), (sx + 2 * u, 112 * u)], fill=(120, 78, 40), width=2 * u)
    d.line([(sx + u, 30 * u), (sx + 3 * u, 112 * u)], fill=(80, 50, 26), width=u)
    rgba = img.convert("RGBA")
    rgba = Image.alpha_composite(rgba, glow((w, h), (sx, 24 * u), 22 * u, (90, 200, 255), 0.9))
    img = rgba.convert("RGB")
    d = ImageDraw.Draw(img)
    d.ellipse([sx - 5 * u, 19 * u, sx + 5 * u, 29 * u], fill=(200, 245, 255))
    d.ellipse([sx - 2.5 * u, 20.5 * u, sx + 0.5 * u, 23.5 * u], fill=(255, 255, 255))
    # A red heart (HP) and a blue crystal (MP) floating at the left.
    hx, hy = 20 * u, 52 * u
    d.ellipse([hx - 6 * u, hy - 4 * u, hx, hy + 2 * u], fill=(226, 40, 60))
    d.ellipse([hx, hy - 4 * u, hx + 6 * u, hy + 2 * u], fill=(226, 40, 60))
    d.polygon([(hx - 6 * u, hy), (hx + 6 * u, hy), (hx, hy + 8 * u)], fill=(226, 40, 60))
    d.ellipse([hx - 4 * u, hy - 3 * u, hx - 2 * u, hy - u], fill=(255, 170, 180))
    mx, my = 22 * u, 80 * u
    d.polygon([(mx, my - 8 * u), (mx + 5 * u, my), (mx, my + 8 * u), (mx - 5 * u, my)],
              fill=(60, 120, 240))
    d.polygon([(mx, my - 8 * u), (mx + 5 * u, my), (mx, my)], fill=(140, 190, 255))
    return img.resize((148 * scale, 128 * scale), Image.LANCZOS)


def banner_frames(scale, places=None):
    w, h = 593 * scale * SS, 109 * scale * SS
    u = scale * SS
    title = "VELMORATH RECKONER"
    font = ImageFont.truetype(BOLD, 40 * u)
    small = ImageFont.truetype(PLAIN, 13 * u)

    # The title's shape, used as a mask for the metal and the moving light.
    mask = Image.new("L", (w, h), 0)
    md = ImageDraw.Draw(mask)
    box = md.textbbox((0, 0), title, font=font)
    tx = (w - (box[2] - box[0])) // 2 - box[0]
    ty = 16 * u - box[1]
    md.text((tx, ty), title, font=font, fill=255)

    # Gold: bright at the top of the letters, deep at the bottom.
    gold = Image.new("RGBA", (w, h))
    gd = ImageDraw.Draw(gold)
    top, bottom = ty + box[1], ty + box[3]
    for y in range(h):
        t = min(1, max(0, (y - top) / max(1, bottom - top)))
        gd.line([(0, y), (w, y)], fill=(int(255 - 60 * t), int(226 - 110 * t), int(120 - 90 * t), 255))

    outline = mask.filter(ImageFilter.MaxFilter(2 * u + 1))

    frames = []
    for f in range(5):
        layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        layer.paste((60, 8, 16, 255), (0, 0), outline)
        layer.paste(gold, (0, 0), mask)
        # A band of light that crosses the title from left to right over the five frames.
        light = Image.new("L", (w, h), 0)
        ld = ImageDraw.Draw(light)
        x0 = int(w * (0.1 + 0.2 * f))
        ld.polygon([(x0 - 30 * u, h), (x0, 0), (x0 + 26 * u, 0), (x0 - 4 * u, h)], fill=200)
        light = light.filter(ImageFilter.GaussianBlur(8 * u))
        shine = Image.new("L", (w, h), 0)
        shine.paste(light, (0, 0), mask)
        layer.paste((255, 250, 225, 255), (0, 0), shine)

        d = ImageDraw.Draw(layer)
        # Ornament: two rules with diamonds, and the subtitle between them.
        y = 80 * u
        sub = "HP  \u2022  MP  \u2022  EXP  BOOST  CALCULATOR"
        sb = d.textbbox((0, 0), sub, font=small)
        sw = sb[2] - sb[0]
        sx = (w - sw) // 2
        d.text((sx - sb[0], y - (sb[1] + sb[3]) // 2), sub, font=small, fill=(150, 200, 255, 255))
        for a, b in ((40 * u, sx - 12 * u), (sx + sw + 12 * u, w - 40 * u)):
            d.line([(a, y), (b, y)], fill=(200, 150, 60, 255), width=u + u // 2)
        for x in (40 * u, sx - 12 * u, sx + sw + 12 * u, w - 40 * u):
            d.polygon([(x, y - 4 * u), (x + 4 * u, y), (x, y + 4 * u), (x - 4 * u, y)],
                      fill=(240, 196, 90, 255))
        if places:
            # Each twinkles through its own cycle, but in the first frame, the one the window
            # shows still, every sparkle is at least three quarters of its size.
            stars = [(px * u, py * u, reach * (1.0, 0.75, 0.45, 0.6, 0.85)[(f + phase) % 5] * u)
                     for px, py, reach, phase in places]
            sparkles(layer, stars, u)
        frames.append(on_rim(layer, u).resize((593 * scale, 109 * scale), Image.LANCZOS))
    return frames


RIM = (22, 20, 26)  # between black and the darkest greys of dark schemes


def on_rim(layer, u):
    """The drawing on a rim of its own, opaque and one and a half pixels wider than it at 1x on
    every side, so that even a sparkle's thin tips stand inside it: its soft edges are blended
    against the rim, and only the rim meets the window, in a dark colour close to any dark
    panel's."""
    drawn = layer.getchannel("A").point(lambda a: 255 if a else 0)
    rim = Image.new("RGBA", layer.size, (0, 0, 0, 0))
    rim.paste(RIM + (255,), (0, 0), drawn.filter(ImageFilter.MaxFilter(2 * (3 * u // 2) + 1)))
    rim.alpha_composite(layer)
    return rim


def sparkles(layer, stars, u):
    """Four-pointed stars of light, each (x, y, reach): long tapering arms and a white core about
    three pixels across at 1x, so that each reads as a sparkle and not as dust."""
    d = ImageDraw.Draw(layer)
    arm = (255, 236, 170, 255)
    for x, y, reach in stars:
        for (dx, dy), length, waist in (((0, 1), reach, 0.9 * u), ((1, 0), reach, 0.9 * u),
                                        ((0.7, 0.7), 0.45 * reach, 0.5 * u),
                                        ((0.7, -0.7), 0.45 * reach, 0.5 * u)):
            d.polygon([(x - dx * length, y - dy * length), (x + dy * waist, y - dx * waist),
                       (x + dx * length, y + dy * length), (x - dy * waist, y + dx * waist)],
                      fill=arm)
        core = 1.3 * u
        d.ellipse([x - core, y - core, x + core, y + core], fill=(255, 255, 245, 255))


SPARKLE_REACH = 7     # arm length at full size, in 1x pixels
SPARKLE_CLEARANCE = 2  # 1x pixels between a sparkle's glow and anything else drawn
SHOWN_HEIGHT = 96      # the window's bottom edge cuts the banner off below its first 96 rows


def sparkle_places():
    """Where the sparkles go, in 1x pixels: only where they clear the title, the subtitle and the
    rules, apart from each other, and inside the part of the banner the window shows."""
    drawn = banner_frames(1)[0].getchannel("A").point(lambda a: 255 if a > 8 else 0)
    room = int(SPARKLE_REACH * 1.3) + SPARKLE_CLEARANCE
    rnd = random.Random(3)
    places = []
    for _ in range(4000):
        if len(places) == 12:
            break
        x, y = rnd.randint(room, 593 - room - 1), rnd.randint(room, SHOWN_HEIGHT - room - 1)
        if drawn.crop((x - room, y - room, x + room + 1, y + room + 1)).getextrema()[1]:
            continue
        if any((x - px) ** 2 + (y - py) ** 2 < 48 ** 2 for px, py, _, _ in places):
            continue
        reach = SPARKLE_REACH * rnd.uniform(0.75, 1.0)
        places.append((x, y, reach, rnd.choice((0, 1, 4))))
    return places


def write_gif(frames, path):
    """All five frames at full size with one palette; index 255 is the transparent colour."""
    # Each opaque pixel in the drawing's own colour, and the clear ones in the rim's, so that
    # they take no colour of the palette from it: the rim is what meets the window.
    solid = []
    for f in frames:
        back = Image.new("RGB", f.size, RIM)
        back.paste(f.convert("RGB"), (0, 0), f.getchannel("A").point(lambda a: 255 if a else 0))
        solid.append(back)
    strip = Image.new("RGB", (frames[0].width, frames[0].height * len(frames)))
    for i, s in enumerate(solid):
        strip.paste(s, (0, i * frames[0].height))
    palette = strip.quantize(255, method=Image.Quantize.MEDIANCUT)
    pal = palette.getpalette()[: 255 * 3] + [0, 0, 0]

    with open(path, "wb") as fp:
        for i, (f, s) in enumerate(zip(frames, solid)):
            p = s.quantize(palette=palette, dither=Image.Dither.NONE)
            clear = f.getchannel("A").point(lambda a: 255 if a < 128 else 0)
            p.paste(255, (0, 0), clear)
            p.putpalette(pal)
            info = {"duration": 50, "transparency": 255, "disposal": 2, "loop": 0}
            if i == 0:
                for chunk in GifImagePlugin.getheader(p, pal, info)[0]:
                    fp.write(chunk)
            for chunk in GifImagePlugin.getdata(p, (0, 0), **info):
                fp.write(chunk)
        fp.write(b";")


def main():
    scale = int(sys.argv[sys.argv.index("--scale") + 1]) if "--scale" in sys.argv else 1
    places = sparkle_places()
    if scale == 1:
        character(1).save(os.path.join(HERE, "character.bmp"))
        write_gif(banner_frames(1, places), os.path.join(HERE, "banner.gif"))
    else:
        character(scale).save(os.path.join(HERE, "character@%dx.png" % scale))
        banner_frames(scale, places)[0].save(os.path.join(HERE, "banner@%dx.png" % scale))


if __name__ == "__main__":
    main()
