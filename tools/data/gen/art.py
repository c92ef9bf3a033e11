"""The game's own pictures and image sets, drawn for each profile.

A plain, flat look: navy and cream with an orange accent. Everything is
drawn at 240x320 proportions and scaled by the profile's factor k.
"""

import math
import os

from PIL import Image, ImageDraw, ImageFilter, ImageFont

import geo
import layout
from atlas import ImageSet, Piece, binary_alpha, check_no_key_colour
from util import ensure_dir

NAVY = (31, 58, 96)
BLUE = (52, 101, 164)
DEEP = (36, 72, 120)
SKY = (173, 206, 236)
CREAM = (246, 241, 227)
SAND = (232, 222, 196)
ORANGE = (232, 128, 36)
GREEN = (46, 160, 67)
RED = (204, 44, 44)
YELLOW = (240, 192, 32)
GREY = (150, 150, 150)
WHITE = (255, 255, 255)
DARK = (24, 30, 40)
TOUR_COLOURS = [GREEN, BLUE, RED]

BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def new(w, h, fill=(0, 0, 0, 0)):
    img = Image.new("RGBA", (int(w), int(h)), fill)
    return img, ImageDraw.Draw(img)


def text_image(text, size, colour, outline=None):
    """A small binary-alpha text picture (numbers and labels inside the art)."""
    font = ImageFont.truetype(BOLD, int(size))
    box = font.getbbox(text)
    pad = 2 if outline else 0
    w, h = box[2] - box[0] + 2 * pad, box[3] - box[1] + 2 * pad
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).text((pad - box[0], pad - box[1]), text, font=font, fill=255)
    mask = mask.point(lambda v: 255 if v >= 110 else 0)
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    if outline:
        ring = mask.filter(ImageFilter.MaxFilter(3))
        img.paste(outline + (255,), (0, 0), ring)
    img.paste(colour + (255,), (0, 0), mask)
    return img


def paste_centre(dst, src, cx, cy):
    dst.alpha_composite(src, (int(cx - src.size[0] / 2), int(cy - src.size[1] / 2)))


def triangle(w, h, direction, fill, outline=NAVY):
    img, d = new(w, h)
    if direction == "down":
        pts = [(0, 0), (w - 1, 0), (w // 2, h - 1)]
    elif direction == "up":
        pts = [(w // 2, 0), (w - 1, h - 1), (0, h - 1)]
    elif direction == "left":
        pts = [(w - 1, 0), (w - 1, h - 1), (0, h // 2)]
    else:
        pts = [(0, 0), (w - 1, h // 2), (0, h - 1)]
    d.polygon(pts, fill=fill, outline=outline)
    return img


def panel(w, h, fill, border, radius, width=1):
    img, d = new(w, h)
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius=radius, fill=fill, outline=border, width=width)
    return img


def gradient(w, h, top, bottom):
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        d.line((0, y, w, y), fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,))
    return img


def globe(size, sea=SKY, land=GREEN, line=NAVY, thin=1):
    img, d = new(size, size)
    s = size - 1
    d.ellipse((0, 0, s, s), fill=sea, outline=line, width=max(1, size // 40))
    for f in (0.25, 0.5, 0.75):
        d.line((0, s * f, s, s * f), fill=line, width=thin)
        w = abs(math.sin(math.pi * f)) * s / 2
        d.ellipse((s / 2 - w * 0.5, 0, s / 2 + w * 0.5, s), outline=line, width=thin)
    d.line((s / 2, 0, s / 2, s), fill=line, width=thin)
    d.polygon([(s * .22, s * .30), (s * .42, s * .22), (s * .48, s * .42), (s * .36, s * .62), (s * .26, s * .50)], fill=land)
    d.polygon([(s * .58, s * .30), (s * .80, s * .36), (s * .74, s * .58), (s * .60, s * .70), (s * .56, s * .50)], fill=land)
    return binary_alpha(img)


def graticule(img, colour, step):
    d = ImageDraw.Draw(img)
    w, h = img.size
    for x in range(0, w, step):
        d.line((x, 0, x, h), fill=colour)
    for y in range(0, h, step):
        d.line((0, y, w, y), fill=colour)


# ---------------------------------------------------------------- pictures

def save(img, stage, prof, name, opaque=False):
    path = os.path.join(stage, prof["folder"], name + ".png")
    ensure_dir(os.path.dirname(path))
    img = img.convert("RGB") if opaque else binary_alpha(img)
    check_no_key_colour(img, name)
    img.save(path, optimize=True)


def pictures(stage, work, prof, node_modules, languages):
    k, W, H = prof["scale"], prof["W"], prof["H"]
    logo_big = globe(120 * k)
    img, _ = new(W, H, WHITE + (255,))
    paste_centre(img, logo_big, W / 2, H / 2)
    save(img, stage, prof, "img/morvane", opaque=True)

    img = gradient(W, H, DEEP, NAVY)
    graticule(img, (48, 86, 136), 20 * k)
    paste_centre(img, globe(150 * k), W / 2, H * 0.42)
    paste_centre(img, text_image("Veltrano", 30 * k, CREAM, NAVY), W / 2, H * 0.75)
    save(img, stage, prof, "img/splesh", opaque=True)

    img = gradient(W, H, (44, 88, 142), (28, 54, 92))
    graticule(img, (52, 96, 150), 16 * k)
    save(img, stage, prof, "img/back_menu", opaque=True)

    img, _ = new(W, H, geo.SEA + (255,))
    save(img, stage, prof, "img/back", opaque=True)

    sw, sh = layout.shelves_size(prof)
    img = Image.new("RGBA", (sw, sh), SAND + (255,))
    d = ImageDraw.Draw(img)
    for tour in range(3):
        x0 = tour * W
        band = tuple(int(c * 0.35 + s * 0.65) for c, s in zip(TOUR_COLOURS[tour], SAND))
        d.rectangle((x0, 0, x0 + W - 1, sh - 1), fill=band)
        d.line((x0, 0, x0, sh), fill=NAVY, width=k)
        paste_centre(img, text_image(str(tour + 1), 60 * k, tuple(min(255, c + 24) for c in band)), x0 + W * 0.78, sh * 0.20)
    pts = [(x + layout.BUTTON * k // 2, y + layout.BUTTON * k // 2) for x, y in layout.level_positions(prof)]
    for a, b in [(pts[i], pts[i + 1]) for i in range(len(pts) - 1) if i % 7 != 6]:
        steps = int(math.hypot(b[0] - a[0], b[1] - a[1]) / (6 * k))
        for i in range(steps):
            if i % 2 == 0:
                t0, t1 = i / steps, (i + 1) / steps
                d.line((a[0] + (b[0] - a[0]) * t0, a[1] + (b[1] - a[1]) * t0,
                        a[0] + (b[0] - a[0]) * t1, a[1] + (b[1] - a[1]) * t1), fill=NAVY, width=2 * k)
    save(img, stage, prof, "img/shelves", opaque=True)

    img = gradient(W, H, (40, 84, 138), (20, 40, 70))
    graticule(img, (46, 90, 144), 24 * k)
    save(img, stage, prof, "img/splesh_2", opaque=True)

    save(panel(216 * k, 200 * k, CREAM, NAVY, 10 * k, 2 * k), stage, prof, "panel")
    save(globe(48 * k), stage, prof, "logo")
    for lang in languages:
        dst = os.path.join(stage, prof["folder"], "lang_%s.png" % lang["id"])
        geo.render_small_flag(lang["flag"], node_modules, (20 * k, 15 * k), dst, work)


# ---------------------------------------------------------------- desktop icon

ICON_SIZES = (32, 48, 64, 128, 256)


def app_icon(size):
    """The game's globe for the desktop: drawn four times larger and scaled
    down, so that its edges are smooth at every icon size."""
    big = 4 * size
    img = globe(big, thin=max(1, big // 128))
    # the globe's lines stop at its rim
    disc = Image.new("L", img.size, 0)
    ImageDraw.Draw(disc).ellipse((0, 0, big - 1, big - 1), fill=255)
    img.putalpha(Image.composite(img.getchannel("A"), disc, disc))
    return img.resize((size, size), Image.LANCZOS)


def write_icons(folder):
    """One PNG per size, in the freedesktop layout <size>x<size>/apps/quorvia.png."""
    for size in ICON_SIZES:
        path = os.path.join(folder, "%dx%d" % (size, size), "apps", "quorvia.png")
        ensure_dir(os.path.dirname(path))
        app_icon(size).save(path, optimize=True)


# ---------------------------------------------------------------- image sets

def slider_thumb(k, colour):
    """Two notches, above and below the label, so that the thumb hides no letter."""
    w, h, tip = 12 * k, 24 * k, 5 * k
    img, d = new(w, h)
    d.polygon([(0, 0), (w - 1, 0), (w // 2, tip)], fill=colour, outline=CREAM)
    d.polygon([(w // 2, h - 1 - tip), (w - 1, h - 1), (0, h - 1)], fill=colour, outline=CREAM)
    return img


def menu_set(k, W):
    s = ImageSet("img/Menu")
    blank = s.region(new(4 * k, 4 * k)[0])
    anims = {}
    anims[0] = s.still(triangle(16 * k, 10 * k, "down", CREAM))
    anims[1] = s.still(triangle(10 * k, 14 * k, "left", ORANGE))
    anims[2] = s.still(triangle(10 * k, 14 * k, "right", ORANGE))
    anims[3] = s.still(triangle(16 * k, 10 * k, "up", CREAM))
    bar, d = new(8 * k, 24 * k, NAVY + (255,))
    d.line((0, 0, 8 * k, 0), fill=ORANGE, width=2 * k)
    anims[4] = s.still(bar)
    for i in (5, 6):
        anims[i] = s.still(panel(84 * k, 20 * k, ORANGE, CREAM, 6 * k, k))
    icon_colours = [RED, GREEN, BLUE, ORANGE, YELLOW, (120, 80, 160), (40, 150, 160), (160, 100, 60), GREY]
    icon_index = [7, 12, 10, 13, 11, 8, 9, 14, 15]
    for i, idx in enumerate(icon_index):
        img, d = new(24 * k, 24 * k)
        d.ellipse((0, 0, 24 * k - 1, 24 * k - 1), fill=icon_colours[i], outline=CREAM, width=k)
        paste_centre(img, text_image(str(i + 1), 12 * k, WHITE), 12 * k, 12 * k)
        anims[idx] = img
    corner, d = new(14 * k, 14 * k)
    d.pieslice((0, 0, 28 * k - 1, 28 * k - 1), 180, 270, fill=ORANGE)
    d.pieslice((4 * k, 4 * k, 24 * k - 1, 24 * k - 1), 180, 270, fill=NAVY)
    button_w, button_h = 184 * k, 26 * k
    # rect 0: the text; rect 1: a slider's track, inset so that the thumb
    # (12 k wide) stays clear of the rounded corners at both ends
    text_box = [(0, 8 * k, 3 * k, button_w - 16 * k, button_h - 6 * k),
                (1, 16 * k, 3 * k, button_w - 32 * k, button_h - 6 * k)]
    top, d = new(8 * k, 28 * k, NAVY + (255,))
    d.line((0, 28 * k - 2 * k, 8 * k, 28 * k - 2 * k), fill=ORANGE, width=2 * k)
    for i in range(36):
        if i in (7, 8, 9, 10, 11, 12, 13, 14, 15):
            r = s.region(anims[i])
            anims[i] = s.anim([[Piece(r)]])
        elif i in (16, 17, 18, 19, 20, 32):
            anims[i] = s.anim([[Piece(blank)]])
        elif i == 21:
            anims[i] = s.still(corner)
        elif i == 25:
            anims[i] = s.still(corner.transpose(Image.FLIP_LEFT_RIGHT))
        elif i == 22:
            anims[i] = s.still(panel(button_w, button_h, CREAM, NAVY, 8 * k, k), rects=text_box)
        elif i == 23:
            anims[i] = s.still(panel(button_w, button_h, (200, 200, 196), GREY, 8 * k, k), rects=text_box)
        elif i == 24:
            anims[i] = s.still(panel(button_w, button_h, ORANGE, CREAM, 8 * k, 2 * k), rects=text_box)
        elif i == 26:
            anims[i] = s.still(panel(10 * k, 28 * k, ORANGE, CREAM, 3 * k, k))
        elif i == 27:
            anims[i] = s.still(triangle(10 * k, 10 * k, "down", CREAM))
        elif i == 28:
            img, d = new(10 * k, 8 * k)
            d.rectangle((3 * k, 0, 7 * k - 1, 8 * k - 1), fill=(20, 40, 70))
            anims[i] = s.still(img)
        elif i == 29:
            anims[i] = s.still(triangle(10 * k, 10 * k, "up", CREAM))
        elif i == 30:
            img, d = new(6 * k, 6 * k)
            d.rectangle((0, 0, 6 * k - 1, 6 * k - 1), fill=NAVY)
            anims[i] = s.still(img)
        elif i == 31:
            anims[i] = s.still(top)
        elif i in (33, 34, 35):
            colour = {33: NAVY, 34: GREY, 35: NAVY}[i]
            anims[i] = s.still(slider_thumb(k, colour))
    # animations must be stored in index order
    s.animations = [s.animations[anims[i]] for i in range(36)]
    return s


def tours_set(k):
    s = ImageSet("img/Tours")
    out = {}
    out[0] = (panel(232 * k, 52 * k, CREAM, NAVY, 8 * k, 2 * k), [(0, 6 * k, 4 * k, 220 * k, 44 * k)])
    mark_colours = [YELLOW, GREEN, ORANGE, SKY, WHITE]
    for i in range(1, 6):
        img, d = new(12 * k, 12 * k)
        d.ellipse((0, 0, 12 * k - 1, 12 * k - 1), fill=mark_colours[i - 1], outline=NAVY, width=k)
        d.line((3 * k, 6 * k, 5 * k, 9 * k), fill=NAVY, width=k)
        d.line((5 * k, 9 * k, 9 * k, 3 * k), fill=NAVY, width=k)
        out[i] = (img, None)
    for n in range(21):
        img, d = new(layout.BUTTON * k, layout.BUTTON * k)
        d.ellipse((0, 0, layout.BUTTON * k - 1, layout.BUTTON * k - 1), fill=TOUR_COLOURS[n // 7], outline=CREAM, width=2 * k)
        paste_centre(img, text_image(str(n % 7 + 1), 14 * k, WHITE), layout.BUTTON * k / 2, layout.BUTTON * k / 2)
        out[6 + n] = (img, None)
    out[27] = (triangle(14 * k, 24 * k, "right", ORANGE), None)
    out[28] = (triangle(14 * k, 24 * k, "left", ORANGE), None)
    img, d = new(24 * k, 24 * k)
    d.ellipse((0, 0, 24 * k - 1, 24 * k - 1), fill=NAVY, outline=CREAM, width=k)
    d.polygon([(6 * k, 12 * k), (14 * k, 6 * k), (14 * k, 18 * k)], fill=CREAM)
    out[29] = (img, None)
    for i in range(31):
        if i == 30:
            continue
        img, rects = out[i]
        s.still(img, rects=rects)
    frames = []
    side = 36 * k
    for shade in (YELLOW, (246, 210, 90), (250, 230, 150), (246, 210, 90)):
        img, d = new(side, side)
        d.ellipse((0, 0, side - 1, side - 1), outline=shade, width=3 * k)
        frames.append([Piece(s.region(img))])
    s.anim(frames)
    return s


def game_set(k, W):
    s = ImageSet("img/Game")
    a = layout.TOP_STRIP * k
    b = layout.QUESTION_BAR * k
    plate_w = 26 * k

    def plate(w, h):
        img, d = new(w, h)
        d.rounded_rectangle((0, -8 * k, w - 1, h - 1), radius=6 * k, fill=NAVY, outline=CREAM, width=k)
        return img

    top_bar = plate(96 * k, a)
    s.still(top_bar, rects=[(0, 0, 2 * k, 96 * k, 2 * k)])                       # 0
    border, d = new(14 * k, 16 * k, NAVY + (255,))
    d.line((14 * k - 2 * k, 0, 14 * k - 2 * k, 16 * k), fill=CREAM, width=k)
    s.still(border)                                                               # 1
    s.still(border.transpose(Image.FLIP_LEFT_RIGHT))                              # 2
    pause = plate(plate_w, a)
    d = ImageDraw.Draw(pause)
    d.rectangle((9 * k, 3 * k, 11 * k, 11 * k), fill=CREAM)
    d.rectangle((15 * k, 3 * k, 17 * k, 11 * k), fill=CREAM)
    s.still(pause)                                                                # 3
    s.still(plate(plate_w, a))                                                    # 4
    s.still(pause)                                                                # 5
    for n in range(16):                                                           # 6..21
        img = plate(plate_w, a)
        colour = RED if n <= 3 else CREAM
        paste_centre(img, text_image(str(2 * n), 10 * k, colour), plate_w / 2, a / 2 - k)
        s.still(img, dx=-plate_w)
    s.still(plate(2 * plate_w, a))                                                # 22
    corner = plate(16 * k, a)
    s.still(corner)                                                               # 23
    strip, d = new(8 * k, a, NAVY + (255,))
    d.line((0, a - k, 8 * k, a - k), fill=CREAM, width=k)
    s.still(strip)                                                                # 24
    bottom, _ = new(8 * k, 4 * k, NAVY + (255,))
    s.still(bottom, dy=-4 * k)                                                    # 25
    for n in range(1, 10):                                                        # 26..34
        img, d = new(10 * k, 11 * k)
        d.rounded_rectangle((0, 0, 10 * k - 1, 11 * k - 1), radius=2 * k, fill=CREAM, outline=NAVY, width=1)
        paste_centre(img, text_image(str(n), 8 * k, NAVY), 5 * k, 5.5 * k)
        s.still(img)
    bar = panel(W, b + 8 * k, CREAM, NAVY, 10 * k, 2 * k).crop((0, 0, W, b))
    bar_region = s.region(bar)
    glint, d = new(8 * k, 2 * k)
    d.rectangle((0, 0, 8 * k - 1, 2 * k - 1), fill=ORANGE)
    glint_region = s.region(glint)
    frames, rects = [], []
    text_box = [(0, 8 * k, -b + 6 * k, W - 16 * k, b - 12 * k)]
    steps = 12
    for i in range(steps):
        x = int((W - 40 * k) * i / (steps - 1)) + 14 * k
        # the glint runs inside the bar, below its border
        frames.append([Piece(bar_region, 0, -b), Piece(glint_region, x, -b + 4 * k)])
        rects.append(text_box if i == 0 else 0)
    s.anim(frames, rects)                                                         # 35
    return s


def marker_set(name, colour):
    def build(k):
        s = ImageSet(name)
        w, h = 12 * k, 18 * k
        img, d = new(w, h)
        d.polygon([(w // 2, h - 1), (k, w // 2), (w - 1 - k, w // 2)], fill=colour)
        d.ellipse((0, 0, w - 1, w - 1), fill=colour, outline=DARK, width=k)
        d.ellipse((w // 2 - 2 * k, w // 2 - 2 * k, w // 2 + 2 * k, w // 2 + 2 * k), fill=WHITE)
        r = s.region(img)
        frames = [[Piece(r, -w // 2, -h - lift * k)] for lift in (0, 1, 3, 5, 6, 5, 3, 1)]
        s.anim(frames)
        return s
    return build


def borders_set(k):
    s = ImageSet("img/Borders")
    strip, d = new(8 * k, 6 * k, NAVY + (255,))
    d.line((0, 5 * k, 8 * k, 5 * k), fill=ORANGE, width=k)
    s.still(strip)
    s.still(strip.transpose(Image.FLIP_TOP_BOTTOM))
    return s


def sign_set(name, kind):
    def build(k):
        s = ImageSet(name)
        frames = []
        full = 28 * k
        for i in range(1, 9):
            size = max(4 * k, full * i // 8)
            img, d = new(full, full)
            o = (full - size) // 2
            if kind == "over":
                w = max(k, size // 5)
                d.line((o, o, o + size - 1, o + size - 1), fill=RED, width=w)
                d.line((o, o + size - 1, o + size - 1, o), fill=RED, width=w)
            else:
                cx = cy = full / 2
                r1, r2 = size / 2, size / 5
                pts = []
                for j in range(10):
                    r = r1 if j % 2 == 0 else r2
                    ang = -math.pi / 2 + j * math.pi / 5
                    pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
                d.polygon(pts, fill=YELLOW, outline=ORANGE)
            # the game-end panel measures its title in a narrower font than it draws
            # it with: the offset keeps the sign clear of the title in both panels
            frames.append([Piece(s.region(img), 13 * k, 3 * k)])
        s.anim(frames)
        return s
    return build


def badges_set(k):
    s = ImageSet("img/znachki")
    size = 12 * k
    for kind in ("right", "almost", "wrong"):
        img, d = new(size, size)
        colour = {"right": GREEN, "almost": YELLOW, "wrong": RED}[kind]
        d.ellipse((0, 0, size - 1, size - 1), fill=colour, outline=CREAM, width=k)
        if kind == "right":
            d.line((3 * k, 6 * k, 5 * k, 9 * k), fill=WHITE, width=max(1, 2 * k))
            d.line((5 * k, 9 * k, 9 * k, 3 * k), fill=WHITE, width=max(1, 2 * k))
        elif kind == "almost":
            d.line((3 * k, 6 * k, 9 * k, 6 * k), fill=NAVY, width=max(1, 2 * k))
        else:
            d.line((3 * k, 3 * k, 9 * k, 9 * k), fill=WHITE, width=max(1, 2 * k))
            d.line((3 * k, 9 * k, 9 * k, 3 * k), fill=WHITE, width=max(1, 2 * k))
        s.still(img)
    return s


SETS = [
    lambda k, W: menu_set(k, W),
    lambda k, W: tours_set(k),
    lambda k, W: game_set(k, W),
    lambda k, W: marker_set("img/Flajek", RED)(k),
    lambda k, W: marker_set("img/Flajek_2", ORANGE)(k),
    lambda k, W: borders_set(k),
    lambda k, W: sign_set("img/SignOver", "over")(k),
    lambda k, W: sign_set("img/SignComplete", "complete")(k),
    lambda k, W: badges_set(k),
]


def build_all(stage, work, profiles, node_modules, languages):
    for prof in profiles:
        pictures(stage, work, prof, node_modules, languages)
        for make in SETS:
            make(prof["scale"], prof["W"]).save(stage, prof["folder"])
