"""Sixteen sounds: effects synthesised with sox (WAV), music as small modules.

sox runs with -R (repeatable): its noise and its dither are seeded with a
fixed number, so two builds write the same bytes.
"""

import os

import modwriter
from util import ensure_dir, run, write_bytes

RATE = "22050"

# name: list of (seconds, sox synth arguments); the pieces are joined in order
EFFECTS = {
    "menu_move": [(0.05, ["sine", "880"])],
    "menu_select": [(0.06, ["sine", "660"]), (0.08, ["sine", "990"])],
    "choosesegment": [(0.04, ["square", "1200"])],
    "right": [(0.09, ["sine", "523"]), (0.09, ["sine", "659"]), (0.20, ["sine", "784"])],
    "almost": [(0.12, ["triangle", "784"]), (0.18, ["triangle", "659"])],
    "wrong2": [(0.40, ["sawtooth", "220-110"])],
    "question": [(0.18, ["triangle", "1046"])],
    "time": [(0.015, ["square", "1800"])],
    "enlargemap2": [(0.30, ["sine", "300-1200"])],
    "block": [(0.10, ["brownnoise"])],
    "victory": [(0.14, ["square", "523"]), (0.14, ["square", "659"]), (0.14, ["square", "784"]),
                (0.50, ["square", "1046"])],
    "over": [(0.30, ["triangle", "392"]), (0.30, ["triangle", "330"]), (0.60, ["triangle", "262-196"])],
}

MUSIC = ("menu", "game1", "game2", "game3")


def _effect(name, pieces, work, out):
    parts = []
    for i, (seconds, synth) in enumerate(pieces):
        part = os.path.join(work, "%s_%d.wav" % (name, i))
        fade = min(0.03, seconds / 3)
        run(["sox", "-R", "-n", "-r", RATE, "-c", "1", "-b", "16", part, "synth", str(seconds)] + synth
            + ["fade", "q", "0.005", str(seconds), str(fade), "vol", "0.5"])
        parts.append(part)
    run(["sox", "-R"] + parts + ["-r", RATE, "-c", "1", "-b", "8", "-e", "unsigned-integer", out])


def build_all(stage, work):
    sound_work = os.path.join(work, "snd")
    ensure_dir(sound_work)
    ensure_dir(os.path.join(stage, "snd"))
    for name, pieces in EFFECTS.items():
        _effect(name, pieces, sound_work, os.path.join(stage, "snd", name + ".wav"))
    for name in MUSIC:
        write_bytes(os.path.join(stage, "snd", name + ".mod"), modwriter.song(name))
