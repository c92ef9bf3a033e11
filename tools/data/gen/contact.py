"""Contact sheets: every level's map with its grid and answer points, every flag
with its question text, one PNG per profile, for checking the content by eye."""

import colorsys
import os

from PIL import Image, ImageDraw, ImageFont

from util import ensure_dir

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def _colour(i):
    r, g, b = colorsys.hsv_to_rgb((i * 0.618) % 1.0, 0.9, 0.85)
    return (int(r * 255), int(g * 255), int(b * 255))


def _map_tile(stage, prof, level, questions, names, font, small, difficulty):
    side = prof["mapSide"]
    tile = Image.new("RGB", (side + 16, side + 56), (250, 250, 250))
    sea = Image.new("RGB", (side, side), (164, 203, 226))
    pic = Image.open(os.path.join(stage, prof["folder"], "%d.png" % level["map"])).convert("RGBA")
    sea.paste(pic, (0, 0), pic)
    tile.paste(sea, (8, 44))
    d = ImageDraw.Draw(tile)
    for i in range(1, 9):
        c = (150, 150, 150) if i % 3 else (40, 40, 40)
        p = 8 + side * i // 9
        d.line((p, 44, p, 44 + side), fill=c)
        d.line((8, 44 + p - 8, 8 + side, 44 + p - 8), fill=c)
    d.rectangle((8, 44, 8 + side - 1, 44 + side - 1), outline=(40, 40, 40))
    for j, q in enumerate(questions):
        col = _colour(j)
        for x, y in q.points:
            px, py = 8 + x * side // 1440, 44 + y * side // 1440
            r = 2 if q.kind in ("C", "F") else 3
            d.ellipse((px - r, py - r, px + r, py + r), fill=col, outline=(0, 0, 0))
    first, last = questions[0].number, questions[-1].number
    d.text((8, 4), "Level %d: %s, %s" % (level["n"], level["theme"]["en"], names[str(level["map"])]["en"]),
           font=font, fill=(0, 0, 0))
    d.text((8, 22), "map %d, questions %d..%d (%d), difficulty %.0f"
           % (level["map"], first, last, len(questions), difficulty[level["n"]][0]),
           font=small, fill=(60, 60, 60))
    return tile


def build_all(out_dir, stage, profiles, questions, indexes, levels_doc, texts, difficulty):
    ensure_dir(out_dir)
    font = ImageFont.truetype(BOLD, 13)
    small = ImageFont.truetype(FONT, 11)
    by_level = {}
    for q in questions:
        by_level.setdefault(q.level, []).append(q)
    for prof in profiles:
        tiles = [_map_tile(stage, prof, level, by_level[level["n"]], levels_doc["maps"], font, small, difficulty)
                 for level in sorted(levels_doc["levels"], key=lambda l: l["n"])]
        cols = 5
        tw, th = tiles[0].size
        flags = [q for q in questions if q.kind == "F"]
        fw, fh = prof["flag"]
        cell_w, cell_h = max(fw + 16, 230), fh + 40
        flag_cols = max(1, (cols * tw) // cell_w)
        flag_rows = (len(flags) + flag_cols - 1) // flag_cols
        map_rows = (len(tiles) + cols - 1) // cols
        sheet = Image.new("RGB", (cols * tw, map_rows * th + 40 + flag_rows * cell_h), (255, 255, 255))
        for i, tile in enumerate(tiles):
            sheet.paste(tile, ((i % cols) * tw, (i // cols) * th))
        d = ImageDraw.Draw(sheet)
        y0 = map_rows * th + 10
        d.text((8, y0), "Flags: questions 280..411 (%s)" % prof["size"], font=font, fill=(0, 0, 0))
        y0 += 30
        for i, q in enumerate(flags):
            x, y = (i % flag_cols) * cell_w + 8, y0 + (i // flag_cols) * cell_h
            img = Image.open(os.path.join(stage, prof["folder"], "img", "flags", "%d.png" % (q.number + 1)))
            sheet.paste(img.convert("RGB"), (x, y))
            d.text((x, y + fh + 2), "%d: %s" % (q.number, texts["res"]["en"][str(q.number)]), font=small, fill=(0, 0, 0))
            d.text((x, y + fh + 16), texts["res"]["de"][str(q.number)], font=small, fill=(90, 90, 90))
        sheet.save(os.path.join(out_dir, "contact_%s.png" % prof["size"]), optimize=True)
