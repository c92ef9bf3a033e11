"""Maps, answer points and flags.

Country shapes come projected from maps.mjs (map units, 1440 x 1440). Each
map is rasterised once as a label raster (one colour per country, crisp
edges, one pixel per map unit) from which the answer points are taken, and
as pictures for every profile: the whole map and its nine segments.
"""

import json
import os

import numpy as np
from PIL import Image, ImageDraw

from util import DataError, ensure_dir, parallel, rsvg

MAP_UNITS = 1440
SEGMENT = MAP_UNITS // 3          # 480 units
CELL = SEGMENT // 3               # 160 units: one sub-segment

SEA = (164, 203, 226)
BORDER = "#6b5a48"
LAND = ["#eadbb0", "#c9dca2", "#f2c9a2", "#d9cbe3", "#b9d9cf", "#e9e3a0"]

MIN_CELL_PIXELS = 12               # a sliver smaller than this is no answer
# a sub-segment counts for a country only where the country holds a fair
# share of it: this many units, or this share of the sub-segment's land, or
# this share of the country's land on the map (so a small state keeps its cell)
FAIR_CELL_UNITS = 200
FAIR_CELL_LAND_PART = 10           # a tenth of the sub-segment's land
FAIR_COUNTRY_PART = 4              # a quarter of the country's land
MIN_COUNTRY_PIXELS = 40            # smaller countries are not asked
# an azimuthal map is cut at its horizon, 90 degrees from its centre; a
# country whose main land reaches beyond it is drawn cut and squeezed at the
# rim, and is not asked there
MIN_INSIDE_HORIZON = 0.99
# a detached piece of a country (an island far off, an exclave) is part of
# the answer only when it is this large, in units or as a share of the
# country's largest piece: the marker of a segment then never lands on a
# speck beside the mainland
MIN_PIECE_PIXELS = 200
MIN_PIECE_SHARE = 0.02


def load_maps(work):
    maps = {}
    folder = os.path.join(work, "maps")
    for name in os.listdir(folder):
        if name.startswith("map_") and name.endswith(".json"):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                data = json.load(f)
            maps[data["id"]] = data
    return maps


def _svg(countries, view, size, stroke, label=False):
    head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s"%s>'
            % (size, size, view, ' shape-rendering="crispEdges"' if label else ""))
    parts = [head]
    if label:
        for i, c in enumerate(countries):
            k = i + 1
            parts.append('<path fill="#%02x%02x%02x" d="%s"/>' % (k >> 16 & 255, k >> 8 & 255, k & 255, c["d"]))
    else:
        parts.append('<g stroke="%s" stroke-width="%.2f" stroke-linejoin="round">' % (BORDER, stroke))
        for c in countries:
            parts.append('<path fill="%s" d="%s"/>' % (LAND[c["colour"] % len(LAND)], c["d"]))
        parts.append("</g>")
    parts.append("</svg>")
    return "\n".join(parts)


def view_box(segment):
    """The map-unit square of the whole map (segment 0) or of segment 1..9."""
    if segment == 0:
        return (0, 0, MAP_UNITS)
    col, row = (segment - 1) % 3, (segment - 1) // 3
    return (col * SEGMENT, row * SEGMENT, SEGMENT)


def _write(path, text):
    ensure_dir(os.path.dirname(path))
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def binarise_onto_sea(src, dst):
    """Soft coast edges are blended onto the sea colour; alpha becomes 0 or 255."""
    img = np.asarray(Image.open(src).convert("RGBA")).astype(np.float32)
    alpha = img[..., 3:4] / 255.0
    sea = np.array(SEA, dtype=np.float32)
    rgb = img[..., :3] * alpha + sea * (1.0 - alpha)
    out = np.zeros(img.shape, dtype=np.uint8)
    out[..., :3] = np.clip(rgb + 0.5, 0, 255).astype(np.uint8)
    out[..., 3] = np.where(img[..., 3] >= 96, 255, 0).astype(np.uint8)
    out[out[..., 3] == 0, :3] = 0
    ensure_dir(os.path.dirname(dst))
    Image.fromarray(out, "RGBA").save(dst, optimize=True)


def render(maps, profiles, work, stage):
    """Label rasters plus the ten pictures of every map in every profile."""
    svg_dir = os.path.join(work, "svg")
    raw_dir = os.path.join(work, "raw")
    label_jobs, picture_jobs, finish_jobs = [], [], []
    for m, data in sorted(maps.items()):
        countries = data["countries"]
        label_svg = os.path.join(svg_dir, "label_%d.svg" % m)
        _write(label_svg, _svg(countries, "0 0 %d %d" % (MAP_UNITS, MAP_UNITS), MAP_UNITS, 0, label=True))
        label_png = os.path.join(work, "labels", "label_%d.png" % m)
        label_jobs.append(lambda s=label_svg, p=label_png: rsvg(s, p, MAP_UNITS, MAP_UNITS))
        places_svg = os.path.join(svg_dir, "places_%d.svg" % m)
        _write(places_svg, _svg(data.get("places", []), "0 0 %d %d" % (MAP_UNITS, MAP_UNITS), MAP_UNITS, 0, label=True))
        places_png = os.path.join(work, "labels", "places_%d.png" % m)
        label_jobs.append(lambda s=places_svg, p=places_png: rsvg(s, p, MAP_UNITS, MAP_UNITS))
        for prof in profiles:
            side = prof["mapSide"]
            for seg in range(10):
                x, y, span = view_box(seg)
                stroke = span / side * 0.85
                name = "%d_%s_%d" % (m, prof["folder"], seg)
                svg = os.path.join(svg_dir, name + ".svg")
                _write(svg, _svg(countries, "%d %d %d %d" % (x, y, span, span), side, stroke))
                raw = os.path.join(raw_dir, name + ".png")
                member = "%s/%d.png" % (prof["folder"], m) if seg == 0 else "%s/%d/%d.png" % (prof["folder"], m, seg)
                picture_jobs.append(lambda s=svg, r=raw, w=side: rsvg(s, r, w, w))
                finish_jobs.append(lambda r=raw, d=os.path.join(stage, member): binarise_onto_sea(r, d))
    parallel(label_jobs + picture_jobs)
    parallel(finish_jobs)


def load_label(work, m, kind="label"):
    img = np.asarray(Image.open(os.path.join(work, "labels", "%s_%d.png" % (kind, m))).convert("RGBA"))
    lab = (img[..., 0].astype(np.int32) << 16) | (img[..., 1].astype(np.int32) << 8) | img[..., 2]
    lab[img[..., 3] < 128] = 0
    return lab


class MapIndex:
    """Country pixels and projected cities of one map."""

    def __init__(self, data, label, places=None):
        self.data = data
        self.label = label
        self.places = places if places is not None else np.zeros_like(label)
        self.place_list = data.get("places", [])
        self._answer_land = {}
        self.index = {c["key"]: i + 1 for i, c in enumerate(data["countries"])}
        self.area = {c["key"]: c["area"] for c in data["countries"]}
        self.inside = {c["key"]: c.get("inside", 1.0) for c in data["countries"]}
        counts = np.bincount(label.ravel(), minlength=len(data["countries"]) + 1)
        self.pixels = {c["key"]: int(counts[i + 1]) for i, c in enumerate(data["countries"])}
        self.cell_units = cell_units(label, len(data["countries"]))

    def cell_land(self, row, col):
        """Units of land (any country's) in a sub-segment of the map."""
        return int(self.cell_units[row, col, 1:].sum())

    def fair_cell(self, key, row, col):
        """The country holds a fair share of the sub-segment: enough to count
        as an answer there."""
        units = int(self.cell_units[row, col, self.index[key]])
        return fair_share(units, self.cell_land(row, col), self.pixels[key])

    def country_visible(self, key):
        """A country is asked only when it is large enough and not cut off."""
        if key not in self.index:
            return False, "not on the map"
        px = self.pixels[key]
        if px < MIN_COUNTRY_PIXELS:
            return False, "too small (%d units)" % px
        area = self.area[key]
        if area > 0 and px / area < 0.6 and px < 40000:
            return False, "cut off by the map edge (%.0f%% shown)" % (100.0 * px / area)
        if self.inside.get(key, 1.0) < MIN_INSIDE_HORIZON:
            return False, "beyond the map's horizon (%.0f%% this side)" % (100.0 * self.inside[key])
        if not self.answer_cells(key):
            return False, "no sub-segment holds a fair share of it"
        return True, ""

    def answer_cells(self, key):
        """The sub-segments (row, col) that count for a country: those of its
        answer land that hold a fair share of it."""
        mask = self.answer_land(key)
        cells = []
        for row in range(9):
            for col in range(9):
                n = int(mask[row * CELL:(row + 1) * CELL, col * CELL:(col + 1) * CELL].sum())
                if n >= MIN_CELL_PIXELS and self.fair_cell(key, row, col):
                    cells.append((row, col))
        return cells

    def country_points(self, key):
        """One point in every sub-segment that counts for the country, inside
        its land there."""
        mask = self.answer_land(key)
        points = []
        for row, col in self.answer_cells(key):
            cell = mask[row * CELL:(row + 1) * CELL, col * CELL:(col + 1) * CELL]
            x, y = inner_point(cell)
            points.append((col * CELL + x, row * CELL + y))
        if not points:
            raise DataError("country %s has no fair sub-segment on map %d" % (key, self.data["id"]))
        return points

    def answer_land(self, key):
        """The country's pixels less its small detached pieces."""
        if key in self._answer_land:
            return self._answer_land[key]
        mask = self.label == self.index[key]
        ys, xs = np.nonzero(mask)
        y0, x0 = ys.min(), xs.min()
        box = mask[y0:ys.max() + 1, x0:xs.max() + 1]
        pieces = piece_sizes(box)
        largest = max(n for n, _ in pieces)
        keep = np.zeros_like(box)
        for n, piece in pieces:
            if n >= MIN_PIECE_PIXELS or n >= MIN_PIECE_SHARE * largest:
                keep |= piece
        out = np.zeros_like(mask)
        out[y0:ys.max() + 1, x0:xs.max() + 1] = keep
        self._answer_land[key] = out
        return out

    def place_at(self, point):
        """The disputed place (from the border list) under a point, or None."""
        k = int(self.places[point[1], point[0]])
        return self.place_list[k - 1] if k else None

    def city_point(self, key):
        if key not in self.data["cities"]:
            raise DataError("city %s not projected on map %d" % (key, self.data["id"]))
        x, y = self.data["cities"][key]
        x, y = int(round(x)), int(round(y))
        if not (6 <= x < MAP_UNITS - 6 and 6 <= y < MAP_UNITS - 6):
            return None
        return (x, y)

    def distance_to_country(self, point, key, reach=40):
        """Map units from a point to the nearest pixel of a country (None: farther)."""
        if key not in self.index:
            return None
        x, y = point
        x0, y0 = max(0, x - reach), max(0, y - reach)
        win = self.label[y0:y + reach + 1, x0:x + reach + 1] == self.index[key]
        ys, xs = np.nonzero(win)
        if len(xs) == 0:
            return None
        return float(np.sqrt(((xs + x0 - x) ** 2 + (ys + y0 - y) ** 2).min()))


def fair_share(units, cell_land, country_land):
    """A country's units in a sub-segment are a fair share of it."""
    return (units >= FAIR_CELL_UNITS or units * FAIR_CELL_LAND_PART >= cell_land
            or units * FAIR_COUNTRY_PART >= country_land)


def cell_units(label, countries):
    """Per sub-segment (row, col), the units of each label value 0..countries."""
    out = np.zeros((9, 9, countries + 1), dtype=np.int64)
    for row in range(9):
        for col in range(9):
            cell = label[row * CELL:(row + 1) * CELL, col * CELL:(col + 1) * CELL]
            out[row, col] = np.bincount(cell.ravel(), minlength=countries + 1)[:countries + 1]
    return out


def _shift(mask, dy, dx):
    out = np.zeros_like(mask)
    h, w = mask.shape
    out[max(0, dy):h + min(0, dy), max(0, dx):w + min(0, dx)] = \
        mask[max(0, -dy):h + min(0, -dy), max(0, -dx):w + min(0, -dx)]
    return out


def _grow(mask):
    return mask | _shift(mask, 1, 0) | _shift(mask, -1, 0) | _shift(mask, 0, 1) | _shift(mask, 0, -1)


def piece_sizes(mask):
    """The 4-connected pieces of a mask: (size, piece mask) each."""
    labels = Image.fromarray(mask.astype(np.int32), "I")
    next_label = 2
    pieces = []
    left = mask.copy()
    while left.any():
        k = int(np.argmax(left))
        y, x = divmod(k, mask.shape[1])
        ImageDraw.floodfill(labels, (x, y), next_label)
        piece = np.asarray(labels) == next_label
        pieces.append((int(piece.sum()), piece))
        left &= ~piece
        next_label += 1
    return pieces


def largest_piece(mask):
    """The largest 4-connected piece of a mask (the mainland of a cell)."""
    left = mask.copy()
    best, best_n = None, 0
    while left.any():
        ys, xs = np.nonzero(left)
        piece = np.zeros_like(mask)
        piece[ys[0], xs[0]] = True
        while True:
            grown = _grow(piece) & left
            if (grown == piece).all():
                break
            piece = grown
        n = int(piece.sum())
        if n > best_n:
            best, best_n = piece, n
        left &= ~piece
        if best_n * 2 > int(mask.sum()):
            break
    return best


def depth_map(piece):
    """Per pixel of a piece, the steps to its edge (1 on the edge)."""
    depth = np.zeros(piece.shape, dtype=np.int32)
    core = piece
    while core.any():
        depth += core
        core = core & _shift(core, 1, 0) & _shift(core, -1, 0) & _shift(core, 0, 1) & _shift(core, 0, -1)
    return depth


def inner_point(cell):
    """A point of the largest piece of land in a cell, as far from that
    piece's edge as it gets (its centre for a round piece); among equally
    deep points the one nearest the piece's centroid."""
    piece = largest_piece(cell)
    depth = depth_map(piece)
    ys, xs = np.nonzero(piece)
    cy, cx = ys.mean(), xs.mean()
    # deep enough: the deepest points, or a few units short of them when that
    # brings the point nearer the centre
    d = depth[ys, xs]
    want = max(1, int(d.max()) - max(1, int(d.max()) // 3))
    ok = d >= want
    k = int(np.argmin(np.where(ok, (ys - cy) ** 2 + (xs - cx) ** 2, np.inf)))
    return int(xs[k]), int(ys[k])


def render_flags(codes, node_modules, profiles, work, stage):
    """Flags for question numbers first..: img/flags/<number + 1>.png per profile."""
    src_dir = os.path.join(node_modules, "flag-icons", "flags", "4x3")
    jobs, finish = [], []
    for number, code in codes:
        svg = os.path.join(src_dir, code.lower() + ".svg")
        if not os.path.exists(svg):
            raise DataError("no flag picture for %s" % code)
        for prof in profiles:
            w, h = prof["flag"]
            raw = os.path.join(work, "flags", "%s_%s.png" % (code, prof["folder"]))
            dst = os.path.join(stage, prof["folder"], "img", "flags", "%d.png" % (number + 1))
            jobs.append(lambda s=svg, r=raw, w=w, h=h: rsvg(s, r, w, h))
            finish.append(lambda r=raw, d=dst: frame_flag(r, d))
    parallel(jobs)
    parallel(finish)


def frame_flag(src, dst):
    img = Image.open(src).convert("RGBA")
    bg = Image.new("RGBA", img.size, (255, 255, 255, 255))
    bg.alpha_composite(img)
    px = bg.load()
    w, h = bg.size
    for x in range(w):
        px[x, 0] = px[x, h - 1] = (60, 60, 60, 255)
    for y in range(h):
        px[0, y] = px[w - 1, y] = (60, 60, 60, 255)
    ensure_dir(os.path.dirname(dst))
    bg.convert("RGB").save(dst, optimize=True)


def render_small_flag(code, node_modules, size, dst, work):
    """The language item's small flag."""
    svg = os.path.join(node_modules, "flag-icons", "flags", "4x3", code + ".svg")
    raw = os.path.join(work, "flags", "lang_%s_%dx%d.png" % (code, size[0], size[1]))
    rsvg(svg, raw, size[0], size[1])
    frame_flag(raw, dst)
