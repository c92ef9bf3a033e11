"""Six bitmap fonts rendered from DejaVu, each holding every character used.

Page n of font f is the picture f_n.png (glyphs side by side, binary alpha)
and the metrics f_n: int8 glyph count, int8 spacing, then per glyph one
readUTF character and an int8 width.
"""

import os
import struct

from PIL import Image, ImageDraw, ImageFilter, ImageFont

from atlas import check_no_key_colour
from util import DataError, ensure_dir, utf_record, write_bytes

DEJAVU = "/usr/share/fonts/truetype/dejavu/"
GLYPHS_PER_PAGE = 120
MAX_PAGES = 11

NAVY = (31, 58, 96)
CREAM = (246, 241, 227)
DARK = (20, 28, 40)

# name, file, size at scale 1, colour, outline colour
FONTS = [
    ("menu", "DejaVuSans-Bold.ttf", 12, NAVY, CREAM),
    ("game", "DejaVuSans.ttf", 11, NAVY, CREAM),
    ("game_white", "DejaVuSansCondensed.ttf", 11, (255, 255, 255), DARK),
    ("score", "DejaVuSans-Bold.ttf", 11, (255, 226, 120), DARK),
    ("menu_red", "DejaVuSans-Bold.ttf", 14, (226, 52, 40), (255, 255, 255)),
    ("menu_white", "DejaVuSans.ttf", 11, (255, 255, 255), DARK),
]
FONT_NAMES = [f[0] for f in FONTS]


def characters(texts):
    """Blank first, then printable ASCII, Latin-1, then every other character any text uses."""
    used = set()
    for lang_texts in texts["res"].values():
        for key, value in lang_texts.items():
            used.update(key)
            used.update(value)
    for lang in texts["languages"]:
        used.update(lang["name"])
    used.update(texts["vendor_url"])
    used.update("v1.0 Loading... 0123456789")
    used.discard("\n")
    # Latin-1 letters and signs too, so that a new text rarely needs a new glyph
    used.update(chr(c) for c in range(0xA1, 0x100) if c != 0xAD)
    extra = sorted(c for c in used if not (32 <= ord(c) < 127))
    for c in extra:
        if ord(c) < 32 or ord(c) > 0xFFFF:
            raise DataError("character %r cannot be drawn" % c)
    return [" "] + [chr(c) for c in range(33, 127)] + extra


def render_font(entry, scale, chars):
    name, file, size, colour, outline = entry
    font = ImageFont.truetype(os.path.join(DEJAVU, file), size * scale)
    ascent, descent = font.getmetrics()
    pad = scale                      # outline thickness
    height = ascent + descent + 2 * pad
    pages = []
    for start in range(0, len(chars), GLYPHS_PER_PAGE):
        page_chars = chars[start:start + GLYPHS_PER_PAGE]
        cells = []
        for ch in page_chars:
            adv = int(round(font.getlength(ch)))
            width = max(1, adv + pad)
            if width > 127:
                raise DataError("glyph %r of %s too wide" % (ch, name))
            mask = Image.new("L", (width + 2 * pad, height), 0)
            ImageDraw.Draw(mask).text((pad, pad), ch, font=font, fill=255)
            mask = mask.point(lambda v: 255 if v >= 100 else 0)
            ring = mask.filter(ImageFilter.MaxFilter(2 * pad + 1))
            cell = Image.new("RGBA", mask.size, (0, 0, 0, 0))
            cell.paste(outline + (255,), (0, 0), ring)
            cell.paste(colour + (255,), (0, 0), mask)
            cells.append((ch, cell.crop((0, 0, width, height))))
        total = sum(c.size[0] for _, c in cells)
        picture = Image.new("RGBA", (total, height), (0, 0, 0, 0))
        x = 0
        metrics = bytearray(struct.pack(">bb", len(cells), 0))
        for ch, cell in cells:
            picture.paste(cell, (x, 0))
            x += cell.size[0]
            metrics += utf_record(ch) + struct.pack(">b", cell.size[0])
        pages.append((picture, bytes(metrics)))
    if len(pages) > MAX_PAGES:
        raise DataError("font %s needs %d pages" % (name, len(pages)))
    return pages


def build_all(stage, profiles, texts):
    chars = characters(texts)
    for prof in profiles:
        for entry in FONTS:
            for n, (picture, metrics) in enumerate(render_font(entry, prof["scale"], chars)):
                base = os.path.join(stage, prof["folder"], "%s_%d" % (entry[0], n))
                ensure_dir(os.path.dirname(base))
                check_no_key_colour(picture, entry[0])
                picture.save(base + ".png", optimize=True)
                write_bytes(base, metrics)
    return chars
