"""A small writer of 4-channel ProTracker modules ("M.K.", 31 samples).

The music of the game is composed here from a chord progression and a few
rhythm patterns, with synthesised instrument samples.
"""

import math
import random
import struct

from util import DataError

# ProTracker periods, C-1 .. B-3 (finetune 0)
PERIODS = [856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
           428, 404, 381, 360, 340, 320, 302, 285, 269, 254, 240, 226,
           214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113]

ROWS = 64
CHANNELS = 4


class Sample:
    def __init__(self, name, data, volume=64, loop_start=0, loop_length=0):
        if len(data) % 2:
            data = data + [0]
        self.name, self.data, self.volume = name, data, volume
        self.loop_start, self.loop_length = loop_start, loop_length


def _clip(v):
    return max(-128, min(127, int(round(v))))


def make_samples():
    square = [_clip(90 if i < 16 else -90) for i in range(32)]
    triangle = [_clip(110 * (1 - 4 * abs(i / 64.0 - 0.5))) for i in range(64)]
    sine = [_clip(100 * math.sin(2 * math.pi * i / 64)) for i in range(64)]
    rng = random.Random(7)
    hat = [0, 0] + [_clip(rng.uniform(-1, 1) * 100 * math.exp(-i / 180.0)) for i in range(900)]
    kick = [0, 0] + [_clip(120 * math.sin(2 * math.pi * (i * (0.05 - 0.04 * i / 1600.0))) * math.exp(-i / 500.0))
                     for i in range(1600)]
    return [
        Sample("lead", square, 40, 0, 16),
        Sample("bass", triangle, 56, 0, 32),
        Sample("hat", hat, 30),
        Sample("pad", sine, 36, 0, 32),
        Sample("kick", kick, 60),
    ]


def note(sample, pitch, effect=0, param=0):
    """pitch 0..35 (C-1 .. B-3), folded down by octaves; samples count from 1."""
    while pitch >= len(PERIODS):
        pitch -= 12
    if not 0 <= pitch < len(PERIODS):
        raise DataError("pitch %d outside the period table" % pitch)
    return (sample, PERIODS[pitch], effect, param)


def effect_only(effect, param):
    return (0, 0, effect, param)


def pack_cell(cell):
    if cell is None:
        return b"\0\0\0\0"
    sample, period, effect, param = cell
    return bytes([(sample & 0xF0) | (period >> 8), period & 0xFF, ((sample & 0x0F) << 4) | effect, param])


def write_module(title, samples, patterns, order):
    """patterns: lists of 64 rows of 4 cells (None or note tuples)."""
    if len(samples) > 31:
        raise DataError("at most 31 samples")
    out = bytearray(title.encode("ascii")[:20].ljust(20, b"\0"))
    for i in range(31):
        if i < len(samples):
            s = samples[i]
            loop_len = s.loop_length // 2 if s.loop_length else 1
            out += s.name.encode("ascii")[:22].ljust(22, b"\0")
            out += struct.pack(">HBBHH", len(s.data) // 2, 0, s.volume, s.loop_start // 2, loop_len)
        else:
            out += b"\0" * 22 + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
    out += bytes([len(order), 127])
    out += bytes(order + [0] * (128 - len(order)))
    out += b"M.K."
    for pattern in patterns:
        if len(pattern) != ROWS:
            raise DataError("a pattern has 64 rows")
        for row in pattern:
            for ch in range(CHANNELS):
                out += pack_cell(row[ch])
    for s in samples:
        out += bytes((v + 256) % 256 for v in s.data)
    return bytes(out)


def compose(title, seed, root, progression, speed, style):
    """Four patterns of four bars each over the progression (chords as semitone lists)."""
    rng = random.Random(seed)
    samples = make_samples()
    rhythm = [[1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 0],
              [1, 0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 0, 1, 0, 0, 0],
              [1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0]]
    patterns = []
    bars = [progression[i % len(progression)] for i in range(16)]
    for p in range(4):
        rows = [[None] * CHANNELS for _ in range(ROWS)]
        if p == 0:
            rows[0][3] = effect_only(0xF, speed)
        for b in range(4):
            chord = bars[p * 4 + b]
            base = b * 16
            lead_rhythm = rhythm[(p + b + seed) % len(rhythm)]
            for step in range(16):
                r = base + step
                if lead_rhythm[step] and (style != "calm" or step % 2 == 0):
                    tone = rng.choice(chord) + (12 if rng.random() < 0.35 else 0)
                    rows[r][0] = note(1, 12 + root + tone)
                if step % 4 == 0:
                    rows[r][1] = note(2, root + chord[0] + (7 if step == 8 and style == "drive" else 0))
                if style == "calm":
                    if step % 8 == 0:
                        rows[r][2] = note(4, 12 + root + chord[(step // 8) % len(chord)])
                elif step % 8 == 0:
                    rows[r][2] = note(5, 12)
                elif step % 2 == 0:
                    rows[r][2] = note(3, 30, 0xC, 24 if step % 4 else 36)
                if rows[r][3] is None and style != "calm" and step % 4 == 2:
                    rows[r][3] = note(4, 12 + root + chord[-1], 0xC, 20)
        patterns.append(rows)
    return write_module(title, samples, patterns, [0, 1, 2, 3])


SONGS = {
    "menu": dict(seed=1, root=0, progression=[[0, 4, 7], [9, 12, 16], [5, 9, 12], [7, 11, 14]], speed=7, style="calm"),
    "game1": dict(seed=2, root=2, progression=[[0, 3, 7], [5, 8, 12], [7, 10, 14], [3, 7, 10]], speed=5, style="drive"),
    "game2": dict(seed=3, root=5, progression=[[0, 4, 7], [7, 11, 14], [9, 12, 16], [5, 9, 12]], speed=6, style="drive"),
    "game3": dict(seed=4, root=3, progression=[[0, 3, 7], [8, 12, 15], [3, 7, 10], [10, 14, 17]], speed=5, style="drive"),
}


def song(name):
    return compose(name, **SONGS[name])


def parse_module(data):
    """Checks a module's layout; returns (pattern count, sample count)."""
    if len(data) < 1084 or data[1080:1084] != b"M.K.":
        raise DataError("no M.K. signature at byte 1080")
    song_length = data[950]
    if not 1 <= song_length <= 128:
        raise DataError("bad song length")
    patterns = max(data[952:952 + song_length]) + 1
    sample_bytes = 0
    used = 0
    for i in range(31):
        (length,) = struct.unpack_from(">H", data, 20 + i * 30 + 22)
        sample_bytes += 2 * length
        used += 1 if length else 0
    expected = 1084 + patterns * ROWS * CHANNELS * 4 + sample_bytes
    if len(data) != expected:
        raise DataError("module is %d bytes, layout says %d" % (len(data), expected))
    return patterns, used
