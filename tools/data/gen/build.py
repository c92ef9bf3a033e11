"""Builds the game's data set: the archive game.dat, the licence texts that
ship beside it, the desktop icons and the contact sheets.

usage: python3 build.py <build dir>
"""

import json
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import archive      # noqa: E402
import art          # noqa: E402
import contact      # noqa: E402
import content      # noqa: E402
import figures      # noqa: E402
import fonts        # noqa: E402
import geo          # noqa: E402
import licences     # noqa: E402
import sounds       # noqa: E402
import tables       # noqa: E402
import validate     # noqa: E402
from util import DataError, run  # noqa: E402

DATA = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(DATA, "content")
NODE_MODULES = os.path.join(DATA, "node_modules")

PROFILES = [
    {"size": "240x320", "folder": "p240", "scale": 1, "W": 240, "H": 320, "mapSide": 225, "flag": (40, 30)},
    {"size": "480x640", "folder": "p480", "scale": 2, "W": 480, "H": 640, "mapSide": 450, "flag": (80, 60)},
]


class Step:
    def __init__(self):
        self.t0 = time.time()

    def __call__(self, what):
        now = time.time()
        print("  [%5.1fs] %s" % (now - self.t0, what), flush=True)


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    build = os.path.abspath(argv[1])
    work = os.path.join(build, "data-work")
    stage = os.path.join(work, "stage")
    game_dir = os.path.join(build, "game")
    icon_dir = os.path.join(build, "icons")
    contact_dir = os.path.join(build, "contact")
    step = Step()

    if os.path.isdir(stage):
        shutil.rmtree(stage)
    os.makedirs(stage)
    os.makedirs(game_dir, exist_ok=True)

    step("projecting maps")
    run(["node", os.path.join(DATA, "maps.mjs"), os.path.join(CONTENT, "maps.json"),
         os.path.join(CONTENT, "cities.tsv"), os.path.join(CONTENT, "borders.json"), os.path.join(work, "maps")], cwd=DATA)
    run(["node", os.path.join(DATA, "names.mjs"), os.path.join(work, "names.json")], cwd=DATA)

    step("rasterising maps")
    maps = geo.load_maps(work)
    geo.render(maps, PROFILES, work, stage)

    step("answer points and questions")
    with open(os.path.join(CONTENT, "levels.json"), encoding="utf-8") as f:
        levels_doc = json.load(f)
    indexes = {m: geo.MapIndex(data, geo.load_label(work, m), geo.load_label(work, m, "places"))
               for m, data in maps.items()}
    cities = content.load_cities(os.path.join(CONTENT, "cities.tsv"))
    names = content.load_country_names(os.path.join(work, "names.json"),
                                       os.path.join(CONTENT, "country_names.json"))
    questions, ranges = content.build_questions(levels_doc, indexes, cities, names,
                                                lambda note: print("    note: " + note, flush=True))

    step("content check")
    with open(os.path.join(CONTENT, "game.json"), encoding="utf-8") as f:
        tours = json.load(f)["tours"]
    members = figures.load_members(os.path.join(CONTENT, "un_members.tsv"))
    figure_lines, difficulty, _ = figures.report(questions, indexes, levels_doc, tours, members, cities)
    print("\n".join("    " + line for line in figure_lines), flush=True)
    with open(os.path.join(CONTENT, "borders.json"), encoding="utf-8") as f:
        borders = json.load(f)
    validate.check_content(questions, indexes, levels_doc, tours, members, cities, borders)
    figures.write_places(os.path.join(work, "places.tsv"), indexes, names)
    figures.write_cells(os.path.join(work, "cells.tsv"), indexes, names)

    step("flags")
    flag_codes = [(q.number, q.country) for q in questions if q.kind == "F"]
    geo.render_flags(flag_codes, NODE_MODULES, PROFILES, work, stage)

    for scratch in ("svg", "raw", "flags"):
        shutil.rmtree(os.path.join(work, scratch), ignore_errors=True)

    step("tables and texts")
    texts = tables.write_all(stage, CONTENT, PROFILES, levels_doc, questions, ranges)

    validate.check_spelling(texts, names, members, cities)

    step("image sets and pictures")
    art.build_all(stage, work, PROFILES, NODE_MODULES, texts["languages"])

    step("fonts")
    fonts.build_all(stage, PROFILES, texts)

    step("sounds")
    sounds.build_all(stage, work)

    step("checking the data set")
    validate.check_stage(stage, PROFILES, texts)

    step("archive")
    target = os.path.join(game_dir, "game.dat")
    archive.pack(stage, target, work)
    validate.check_archive(target, PROFILES)

    step("licences and desktop icons")
    licences.build_all(os.path.join(game_dir, "licences"), NODE_MODULES)
    art.write_icons(icon_dir)

    step("contact sheets")
    contact.build_all(contact_dir, stage, PROFILES, questions, indexes, levels_doc, texts, difficulty)
    with open(os.path.join(contact_dir, "figures.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(figure_lines) + "\n")

    step("done: %s" % target)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except DataError as e:
        print("data build failed: %s" % e, file=sys.stderr)
        sys.exit(1)
