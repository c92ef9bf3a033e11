"""Image sets: regions packed into one atlas picture plus the .bin description."""

import os
import struct

import numpy as np
from PIL import Image

from util import DataError, ensure_dir, write_bytes


def binary_alpha(img, threshold=128):
    """Every pixel ends fully opaque or fully transparent."""
    a = np.asarray(img.convert("RGBA")).copy()
    opaque = a[..., 3] >= threshold
    a[..., 3] = np.where(opaque, 255, 0)
    a[~opaque, :3] = 0
    return Image.fromarray(a, "RGBA")


def check_no_key_colour(img, what):
    """Opaque pixels must not decode to the transparent RGB565 value 0xF81F."""
    a = np.asarray(img.convert("RGBA"))
    bad = (a[..., 3] > 0) & (a[..., 0] >= 248) & (a[..., 1] < 4) & (a[..., 2] >= 248)
    if bad.any():
        raise DataError("%s holds the transparent key colour" % what)


class Piece:
    def __init__(self, region, dx=0, dy=0, mirror=False, layers=0):
        self.region, self.dx, self.dy, self.mirror, self.layers = region, dx, dy, mirror, layers


class ImageSet:
    def __init__(self, name):
        self.name = name
        self.regions = []        # PIL images
        self.animations = []     # (frames, rects)

    def region(self, img):
        self.regions.append(binary_alpha(img))
        return len(self.regions) - 1

    def anim(self, frames, rects=None):
        """frames: list of lists of Piece, or an int naming an earlier frame to reuse;
        rects: None, or one list of (key, x, y, w, h) per frame."""
        if rects is not None and len(rects) != len(frames):
            raise DataError("%s: one rectangle list per frame wanted" % self.name)
        self.animations.append((frames, rects))
        return len(self.animations) - 1

    def still(self, img, dx=0, dy=0, rects=None):
        r = self.region(img)
        return self.anim([[Piece(r, dx, dy)]], [rects] if rects is not None else None)

    def _pack(self):
        """Shelf packing, tallest first, one pixel apart."""
        order = sorted(range(len(self.regions)), key=lambda i: -self.regions[i].size[1])
        width = max(img.size[0] for img in self.regions) + 1
        width = max(width, int((sum(img.size[0] * img.size[1] for img in self.regions) * 1.3) ** 0.5))
        places = {}
        x = y = shelf = 0
        for i in order:
            w, h = self.regions[i].size
            if x + w + 1 > width:
                x, y, shelf = 0, y + shelf + 1, 0
            places[i] = (x, y)
            x += w + 1
            shelf = max(shelf, h)
        height = y + shelf
        atlas = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        for i, (px, py) in places.items():
            atlas.paste(self.regions[i], (px, py))
        return atlas, places

    def save(self, stage, folder):
        atlas, places = self._pack()
        check_no_key_colour(atlas, self.name)
        png = os.path.join(stage, folder, self.name + ".png")
        ensure_dir(os.path.dirname(png))
        atlas.save(png, optimize=True)
        data = bytearray(struct.pack(">h", len(self.regions)))
        for i, img in enumerate(self.regions):
            x, y = places[i]
            data += struct.pack(">hhhh", x, y, img.size[0], img.size[1])
        data += struct.pack(">h", len(self.animations))
        for frames, rects in self.animations:
            data += struct.pack(">H", len(frames))
            for frame in frames:
                if isinstance(frame, int):
                    data += struct.pack(">H", 0x8000 | frame)
                    continue
                data += struct.pack(">H", len(frame))
                for p in frame:
                    image = p.region | (0x8000 if p.mirror else 0)
                    data += struct.pack(">hhHB", p.dx, p.dy, image, p.layers)
            if rects is None:
                data.append(0)
            else:
                data.append(1)
                for lst in rects:
                    if isinstance(lst, int):
                        data += struct.pack(">H", 0x8000 | lst)
                        continue
                    data += struct.pack(">H", len(lst))
                    for key, x, y, w, h in lst:
                        data += struct.pack(">hhhhh", key, x, y, w, h)
        write_bytes(os.path.join(stage, folder, self.name + ".bin"), bytes(data))


def parse_image_set(data):
    """Reads a .bin back: regions and animations (used by the check and the sheets)."""
    pos = 0

    def take(fmt):
        nonlocal pos
        size = struct.calcsize(fmt)
        if pos + size > len(data):
            raise EOFError
        vals = struct.unpack_from(fmt, data, pos)
        pos += size
        return vals

    (count,) = take(">h")
    regions = [take(">hhhh") for _ in range(count)]
    animations = []
    try:
        (anim_count,) = take(">h")
    except EOFError:
        return regions, None
    for _ in range(anim_count):
        (header,) = take(">H")
        if header & 0x8000:
            take(">bb")
        frames = []
        for _ in range(header & 0x7FFF):
            (n,) = take(">H")
            if n & 0x8000:
                frames.append(n & 0x7FFF)
            else:
                frames.append([take(">hhHB") for _ in range(n)])
        (has_rects,) = take(">B")
        rects = None
        if has_rects:
            rects = []
            for _ in frames:
                (m,) = take(">H")
                if m & 0x8000:
                    rects.append(m & 0x7FFF)
                else:
                    rects.append([take(">hhhhh") for _ in range(m)])
        animations.append((frames, rects))
    if pos != len(data):
        raise DataError("image set has %d bytes after its animations" % (len(data) - pos))
    return regions, animations


def frame_box(regions, frames, index):
    """Box (x, y, w, h) of one frame's pieces, following a reuse."""
    frame = frames[index]
    if isinstance(frame, int):
        frame = frames[frame]
    if not frame:
        return (0, 0, 0, 0)
    xs, ys, xe, ye = [], [], [], []
    for dx, dy, image, _ in frame:
        _, _, w, h = regions[image & 0x7FFF]
        xs.append(dx)
        ys.append(dy)
        xe.append(dx + w)
        ye.append(dy + h)
    return (min(xs), min(ys), max(xe) - min(xs), max(ye) - min(ys))
