"""String tables, tour and level parameters, answer points and profiles."""

import json
import os
import struct

import layout
from content import LANGS
from util import DataError, write_ascii_table, write_bytes, write_utf_table

TOUR_KEYS = ("POINTS1", "POINTS2", "BONUS1", "BONUS2", "BONUS3", "PASS_POINTS",
             "BONUS_PASS_POINTS", "THINKING_TIME", "LOST_POINTS", "MAX_POINTS")


def _load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def _lines(path):
    with open(path, encoding="utf-8") as f:
        return f.read().splitlines()


def write_all(stage, content_dir, profiles, levels_doc, questions, ranges):
    """Writes every table; returns the texts by language as the game sees them."""
    game = _load(os.path.join(content_dir, "game.json"))
    ui = _load(os.path.join(content_dir, "texts.json"))

    for prof in profiles:
        write_ascii_table(os.path.join(stage, prof["size"] + ".dat"), ["PATH=" + prof["folder"]])
        lines = ["// level buttons: x and y in the level map picture"]
        for n, (x, y) in enumerate(layout.level_positions(prof), start=1):
            lines.append("LEVEL_%d=%dx%d" % (n, x, y))
        write_ascii_table(os.path.join(stage, prof["folder"], "levels_menu.dat"), lines)

    langs = game["languages"]
    write_utf_table(os.path.join(stage, "lang.dat"),
                    ["LANG=" + ";".join(l["name"] for l in langs), "ID=" + ";".join(l["id"] for l in langs)])
    if [l["id"] for l in langs] != list(LANGS):
        raise DataError("languages of game.json and of the question texts differ")

    level_lines = _level_table(levels_doc, ranges)
    write_utf_table(os.path.join(stage, "levels.dat"), level_lines)
    write_utf_table(os.path.join(stage, "tours_params.dat"), _tour_table(game["tours"]))
    write_utf_table(os.path.join(stage, "diagram.dat"),
                    ["%s=%s" % (k, ";".join(str(v) for v in game["diagram"][k]))
                     for k in ("beginner", "advanced", "expert")])
    write_points(os.path.join(stage, "points.bin"), questions)

    texts = {}
    for lang in LANGS:
        res = ["// texts: " + lang, "#include levels.dat"]
        values = {}
        for key, forms in ui.items():
            values[key] = forms[lang]
        for level in levels_doc["levels"]:
            values[level["cat"]] = level["message"][lang]
            values[level["cat"] + "_THEME"] = level["theme"][lang]
        for m, forms in levels_doc["maps"].items():
            values["MAP_" + m] = forms[lang]
        for q in questions:
            values[str(q.number)] = q.texts[lang]
        for key, value in values.items():
            if "\n" in value or "\r" in value:
                raise DataError("line break inside %s" % key)
            res.append("%s=%s" % (key, value))
        write_utf_table(os.path.join(stage, "res_%s.dat" % lang), res)
        help_name = "help_%s.txt" % lang
        help_lines = _lines(os.path.join(content_dir, help_name))
        write_utf_table(os.path.join(stage, help_name), help_lines)
        write_utf_table(os.path.join(stage, "url_%s.dat" % lang), ["VENDOR_URL=" + game["vendor_url"]])

        resolved = dict(values)
        for line in level_lines:
            if line.startswith("//"):
                continue
            k, v = line.split("=", 1)
            resolved[k] = v
        resolved["HELP_STR"] = "".join(line + "\n" for line in help_lines)
        texts[lang] = resolved
    return {"res": texts, "languages": langs, "vendor_url": game["vendor_url"], "tours": game["tours"]}


def _level_table(levels_doc, ranges):
    lines = ["// levels: category key, first and last question, map picture"]
    for level in sorted(levels_doc["levels"], key=lambda l: l["n"]):
        n = level["n"]
        first, last = ranges[n]
        lines += ["B%d_CAT=%s" % (n, level["cat"]), "B%d_L=%d" % (n, first),
                  "B%d_R=%d" % (n, last), "B%d_MAP=%d" % (n, level["map"])]
    return lines


def _tour_table(tours):
    if len(tours) != 3:
        raise DataError("three tours wanted")
    lines = []
    for t, tour in enumerate(tours, start=1):
        values = dict(tour)
        values["MAX_POINTS"] = 7 * (tour["POINTS1"] + tour["POINTS2"]) + tour["BONUS3"]
        for key in TOUR_KEYS:
            lines.append("%d_%s=%d" % (t, key, values[key]))
    return lines


def write_points(path, questions):
    data = bytearray(struct.pack(">hhh", 1440, 1440, len(questions)))
    for q in questions:
        if not 1 <= len(q.points) <= 255:
            raise DataError("question %d has %d points" % (q.number, len(q.points)))
        data.append(len(q.points))
        for x, y in q.points:
            data += struct.pack(">hh", x, y)
    write_bytes(path, bytes(data))
