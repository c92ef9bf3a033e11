"""Checks the data set against the rules the program relies on.

check_stage reads the staged members (the archive's future content) and
runs the schema rules; check_archive runs the hash rules over game.dat.
Every broken rule is collected; the build fails if any is found.
"""

import ctypes
import ctypes.util
import os
import re
import struct
import unicodedata

import numpy as np
from PIL import Image

import archive
import fonts
import modwriter
from atlas import frame_box, parse_image_set
from util import DataError, member_hash, read_utf_records

QUESTIONS = 708
MAP_UNITS = 1440
SEGMENT = 480
CELL = 160
LINE_CLEARANCE = 24                # one-point answers keep this far from segment lines
MAX_CELL_KM = 1050                 # sub-segment width at the centre of a map that asks places
# what a level's message says when the level asks capitals by their names alone
NAMES_ALONE = {"en": "by their names alone", "de": "nur nach ihrem Namen"}

RES_KEYS = [
    "OK", " OK ", "EXIT", "DOWN", "BACK", "YES", "NO", "CANCEL", "START", "SITE", "NEW_GAME",
    "REFRESH_HISCORE", "CONTINUE", "GAME", "SETTINGS", "HIGHSCORES", "WORLD_HIGHSCORES", "IQ", "HELP",
    "MORE_GAMES", "ABOUT", "GAME_CUSTOM", "GAME_HARDCORE", "CONTROLS", "SOUND_ON", "SOUND_OFF",
    "SOUND_VOL", "MUSIC_VOL", "ENABLE_SOUND", "ASK_NEW_CONTINUE", "TERMINATE_GAME",
    "ASK_REFRESH_GLOBAL_HISCORE", "LOADING_MSG", "OPEN_URL_MESSAGE", "OPEN_URL_FAILED", "EXIT_GAME", "START_MSG",
    "HELP_STR", "ABOUT_INFO", "LEVEL_MSG", "GAME_OVER", "GAME_COMPLETE", "LEVEL", "NAME_X", "POINTS",
    "BONUS", "TOTAL", "PROGRESS_DIAGRAM", "RATING", "IQ_MIDDLE", "IQ_ADVANCED", "IQ_EXPERT",
    "IQ_PLAYER", "CTRL_ACTIONS", "CTRL_DEFAULT",
] + ["MORE_GAME%d" % i for i in range(9)] + ["MORE_GAME_URL%d" % i for i in range(9)]

TOUR_SUFFIXES = ("POINTS1", "POINTS2", "BONUS1", "BONUS2", "BONUS3", "PASS_POINTS",
                 "BONUS_PASS_POINTS", "THINKING_TIME", "LOST_POINTS", "MAX_POINTS")

ENGINE_RESOURCES = {"%logo%", "%vendor_url%", "%version%", "%font_menu%", "%font_menu_red%",
                    "%font_score%", "%font_menu_white%", "%font_game_white%"}
LOCAL_RESOURCES = {"OPEN_URL_MESSAGE": {"%url%"}, "OPEN_URL_FAILED": {"%url%"},
                   "LEVEL_MSG": {"%tour%", "%level%", "%level_name%", "%level_message%"}}
for _i in range(9):
    LOCAL_RESOURCES["MORE_GAME%d" % _i] = {"%icon%"}

MENU_ITEM_KEYS = ["CONTINUE", "GAME", "SETTINGS", "HIGHSCORES", "WORLD_HIGHSCORES", "IQ", "HELP", "MORE_GAMES",
                  "ABOUT", "EXIT", "GAME_CUSTOM", "GAME_HARDCORE", "SOUND_ON", "SOUND_OFF", "CONTROLS"]
SOFT_KEY_KEYS = ["OK", " OK ", "EXIT", "DOWN", "BACK", "YES", "NO", "CANCEL", "START", "SITE", "NEW_GAME",
                 "REFRESH_HISCORE"]

SOUNDS = ["menu_move", "menu_select", "choosesegment", "right", "almost", "wrong2", "question", "time",
          "enlargemap2", "menu", "block", "game1", "game2", "game3", "victory", "over"]
SOUND_BUDGET = 512000

IMAGE_SETS = {
    "img/Menu": 36, "img/Tours": 31, "img/Game": 36, "img/Flajek": 1, "img/Flajek_2": 1,
    "img/Borders": 2, "img/SignOver": 1, "img/SignComplete": 1, "img/znachki": 3,
}
PICTURES = ["img/morvane", "img/splesh", "img/back_menu", "img/back", "img/shelves", "img/splesh_2",
            "panel", "logo"]


class Report:
    def __init__(self):
        self.errors = []
        self.notes = []

    def error(self, msg):
        self.errors.append(msg)

    def note(self, msg):
        self.notes.append(msg)

    def finish(self, what):
        for n in self.notes:
            print("    note: " + n)
        if self.errors:
            shown = "\n  ".join(self.errors[:60])
            more = "" if len(self.errors) <= 60 else "\n  ... and %d more" % (len(self.errors) - 60)
            raise DataError("%s: %d rule(s) broken:\n  %s%s" % (what, len(self.errors), shown, more))
        print("    %s: all rules hold" % what)


# ------------------------------------------------------------------ tables

def read_table(path, utf, rep):
    """A string table as the game reads it (comments, includes, first '=')."""
    table = {}
    if not os.path.exists(path):
        rep.error("missing table %s" % path)
        return table
    data = open(path, "rb").read()
    if utf:
        lines = read_utf_records(data)
    else:
        lines = check_ascii_lines(path, data, rep)
    base = os.path.dirname(path)
    for line in lines:
        if line.startswith("//"):
            continue
        if line.upper().startswith("#INCLUDE"):
            name = line[9:].lower().strip()
            table.update(read_table(os.path.join(base, name), utf, rep))
            continue
        if "=" not in line:
            continue
        key, value = line.split("=", 1)
        if value.upper().startswith("#INCLUDE"):
            name = value[9:].lower().strip()
            inc = os.path.join(base, name)
            if not os.path.exists(inc):
                rep.error("%s: value file %s missing" % (path, name))
                value = ""
            else:
                raw = open(inc, "rb").read()
                inc_lines = read_utf_records(raw) if utf else check_ascii_lines(inc, raw, rep)
                value = "".join(l + "\n" for l in inc_lines)
        table[key] = value
    return table


def check_ascii_lines(path, data, rep):
    try:
        text = data.decode("ascii")
    except UnicodeDecodeError:
        rep.error("%s: 8-bit table must be ASCII" % path)
        text = data.decode("latin-1")
    if not text.endswith("\r\n"):
        rep.error("%s: last line lacks CR LF" % path)
    body = text[:-2] if text.endswith("\r\n") else text
    lines = body.split("\r\n")
    if any("\n" in l or "\r" in l for l in lines):
        rep.error("%s: lone CR or LF" % path)
    return lines


def parse_int(text):
    if text.lower().startswith("0x"):
        return int(text[2:], 16)
    if not text or not (text.isdigit() or (text[0] == "-" and text[1:].isdigit())):
        raise ValueError(text)
    return int(text)


# ------------------------------------------------------------------ mark-up

def check_markup(text, where, rep, local=frozenset()):
    """Follows the mark-up parser: tags, attributes and named resources."""
    i = 0
    n = len(text)
    depth_closed = False
    while i < n:
        c = text[i]
        if c != "<":
            if depth_closed and not c.isspace():
                rep.error("%s: text after a closing tag at the root is never shown" % where)
                return
            i += 1
            continue
        e = i + 1
        while e < n and text[e] not in " >":
            e += 1
        if e >= n:
            rep.error("%s: '<' with no blank or '>' after it" % where)
            return
        close = text.find(">", i)
        if close < 0:
            rep.error("%s: tag without '>'" % where)
            return
        name = text[i + 1:e].lower()
        if not name:
            rep.error("%s: empty tag name" % where)
            return
        if name.startswith("/"):
            depth_closed = True
        elif name in ("align", "valign", "anim", "img", "token", "font", "p"):
            _check_attributes(name, text[e:close], where, rep, local)
        elif name != "br":
            rep.note("%s: unknown tag <%s> is dropped" % (where, name))
        i = close + 1


def _check_attributes(tag, attrs, where, rep, local):
    for attr in attrs.split():
        if "=" not in attr:
            if tag != "font":
                rep.error("%s: attribute without value in <%s>" % (where, tag))
            continue
        key, value = attr.split("=", 1)
        key = key.lower()
        if key.startswith("margin-"):
            try:
                parse_int(value)
            except ValueError:
                rep.error("%s: margin %r is not a number" % (where, value))
        elif key == "align":
            if value.lower() not in ("left", "right", "center", "justify", "top", "bottom", "vcenter", "default"):
                rep.error("%s: align value %r" % (where, value))
        elif key in ("src", "token", "face"):
            v = value.lower()
            if key == "face" and v in ("default",):
                continue
            if key == "face" and v in ("system", "monospace", "proportional"):
                rep.error("%s: system font faces are not used" % where)
                continue
            if v.startswith("%") and v.endswith("%"):
                if v not in ENGINE_RESOURCES and v not in local:
                    rep.error("%s: unknown resource %s" % (where, value))
            elif key in ("src", "face"):
                rep.error("%s: %s=%s names no resource" % (where, key, value))


# ------------------------------------------------------------------ fonts

def load_font(folder, name, rep):
    pages = []
    for n in range(11):
        pic = os.path.join(folder, "%s_%d.png" % (name, n))
        met = os.path.join(folder, "%s_%d" % (name, n))
        if not os.path.exists(pic):
            if os.path.exists(met):
                rep.error("font %s: metrics %d without picture" % (name, n))
            break
        if not os.path.exists(met):
            rep.error("font %s: picture %d without metrics" % (name, n))
            break
        data = open(met, "rb").read()
        count, _spacing = struct.unpack_from(">bb", data, 0)
        pos = 2
        chars, widths = [], []
        for _ in range(count):
            (ln,) = struct.unpack_from(">H", data, pos)
            ch = data[pos + 2:pos + 2 + ln].decode("utf-8")
            (w,) = struct.unpack_from(">b", data, pos + 2 + ln)
            pos += 3 + ln
            chars.append(ch)
            widths.append(w)
        if pos != len(data):
            rep.error("font %s page %d: metrics have trailing bytes" % (name, n))
        img = Image.open(pic)
        if sum(widths) != img.size[0]:
            rep.error("font %s page %d: widths add to %d, picture is %d wide" % (name, n, sum(widths), img.size[0]))
        if any(len(c) != 1 for c in chars):
            rep.error("font %s page %d: a glyph string is not one character" % (name, n))
        if any(w <= 0 for w in widths):
            rep.error("font %s page %d: zero or negative width" % (name, n))
        pages.append({"chars": "".join(chars), "widths": widths, "height": img.size[1]})
    if not pages:
        rep.error("font %s has no page 0" % name)
        return None
    if pages[0]["chars"][:1] != " ":
        rep.error("font %s: glyph 0 of page 0 must be the blank" % name)
    if len({p["height"] for p in pages}) != 1:
        rep.error("font %s: pages differ in height" % name)
    return pages


def font_has(pages, ch):
    return any(ch in p["chars"] for p in pages)


def string_width(pages, text):
    w = 0
    for ch in text:
        if ch == " ":
            w += pages[0]["widths"][0]
            continue
        for p in pages:
            i = p["chars"].find(ch)
            if i >= 0:
                w += p["widths"][i]
                break
    return w


def wrapped_lines(pages, text, width):
    lines, current = 0, ""
    for word in text.split(" "):
        trial = word if not current else current + " " + word
        if current and string_width(pages, trial) > width:
            lines += 1
            current = word
        else:
            current = trial
    return lines + (1 if current else 0)


# ------------------------------------------------------------------ pictures

def check_png(path, rep, what):
    img = Image.open(path)
    if img.format != "PNG":
        rep.error("%s is not a PNG" % what)
    a = np.asarray(img.convert("RGBA"))
    if ((a[..., 3] > 0) & (a[..., 3] < 255)).any():
        rep.error("%s has partial alpha" % what)
    if ((a[..., 3] > 0) & (a[..., 0] >= 248) & (a[..., 1] < 4) & (a[..., 2] >= 248)).any():
        rep.error("%s holds the transparent key colour" % what)
    return img.size


def check_image_set(folder, name, needed, rep):
    bin_path = os.path.join(folder, name + ".bin")
    png_path = os.path.join(folder, name + ".png")
    if not os.path.exists(bin_path) or not os.path.exists(png_path):
        rep.error("image set %s missing in %s" % (name, folder))
        return None
    size = check_png(png_path, rep, os.path.join(folder, name) + ".png")
    regions, anims = parse_image_set(open(bin_path, "rb").read())
    for i, (x, y, w, h) in enumerate(regions):
        if w <= 0 or h <= 0 or x < 0 or y < 0 or x + w > size[0] or y + h > size[1]:
            rep.error("%s region %d outside the atlas" % (name, i))
    if anims is None or len(anims) < needed:
        rep.error("%s has %d animations, %d needed" % (name, 0 if anims is None else len(anims), needed))
        return regions, anims or []
    for a, (frames, rects) in enumerate(anims):
        if not frames:
            rep.error("%s animation %d has no frames" % (name, a))
            continue
        for f, frame in enumerate(frames):
            if isinstance(frame, int) and (frame >= len(frames) or isinstance(frames[frame], int)):
                rep.error("%s animation %d frame %d: bad reuse" % (name, a, f))
                continue
            for piece in (frames[frame] if isinstance(frame, int) else frame):
                if piece[2] & 0x7FFF >= len(regions):
                    rep.error("%s animation %d: piece names region %d" % (name, a, piece[2] & 0x7FFF))
            _, _, bw, bh = frame_box(regions, frames, f)
            if a < needed and (bw <= 0 or bh <= 0):
                rep.error("%s animation %d frame %d has an empty box" % (name, a, f))
        if rects is not None:
            for f, lst in enumerate(rects):
                if isinstance(lst, int) and (lst >= len(rects) or isinstance(rects[lst], int)):
                    rep.error("%s animation %d rect list %d: bad reuse" % (name, a, f))
    return regions, anims


def find_rect(anim, key):
    frames, rects = anim
    if rects is None:
        return None
    for lst in rects:
        if isinstance(lst, int):
            lst = rects[lst]
        for r in lst:
            if r[0] == key:
                return r[1:]
    return None


# ------------------------------------------------------------------ sounds

def check_wav(data, what, rep):
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        rep.error("%s is not a RIFF WAVE" % what)
        return
    pos, fmt, has_data = 12, None, False
    while pos + 8 <= len(data):
        cid = data[pos:pos + 4]
        (size,) = struct.unpack_from("<I", data, pos + 4)
        if cid == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", data, pos + 8)
        elif cid == b"data":
            has_data = size > 0 and pos + 8 + size <= len(data)
        pos += 8 + size + (size & 1)
    if fmt is None or not has_data:
        rep.error("%s lacks a fmt or data chunk" % what)
        return
    tag, channels, _rate, _, _, bits = fmt
    if tag != 1 or channels not in (1, 2) or bits not in (8, 16):
        rep.error("%s: PCM 8/16-bit mono or stereo wanted" % what)


def libxmp_loads(data):
    """True/False when libxmp is present, None when it is not."""
    path = ctypes.util.find_library("xmp") or "libxmp.so.4"
    try:
        lib = ctypes.CDLL(path)
    except OSError:
        return None
    lib.xmp_create_context.restype = ctypes.c_void_p
    ctx = ctypes.c_void_p(lib.xmp_create_context())
    buf = ctypes.create_string_buffer(data, len(data))
    ok = lib.xmp_load_module_from_memory(ctx, buf, ctypes.c_long(len(data))) == 0
    if ok:
        lib.xmp_release_module(ctx)
    lib.xmp_free_context(ctx)
    return ok


# ------------------------------------------------------------------ the stage

def check_content(questions, indexes, levels_doc, tours, members, cities, borders):
    """The fairness rules of the content: borders, fair answer cells,
    segment lines, land on every map, narrow cells for one-point levels,
    markers on the mainland, the rising curve, the last tour's capital texts
    and messages, the map names, coverage (and the reasons for what is not
    asked) and no level repeating most of an earlier one."""
    import content
    import figures
    rep = Report()
    levels = {l["n"]: l for l in levels_doc["levels"]}
    for fault in figures.border_faults(questions, indexes, levels):
        rep.error(fault)
    for fault in figures.unfair_cells(questions, indexes, levels):
        rep.error(fault)
    for fault in figures.unnamed_shapes(indexes, borders):
        rep.error(fault)
    for q, d in figures.near_lines(questions, LINE_CLEARANCE):
        rep.error("question %d (%s): %d units from a segment line" % (q.number, q.key, d))
    for m, index in sorted(indexes.items()):
        if figures.land_segments(index) < 7:
            rep.error("map %d has land in %d of its 9 segments" % (m, figures.land_segments(index)))
    for n, level in sorted(levels.items()):
        one_point = [q for q in questions if q.level == n and q.kind in ("K", "Y")]
        km = indexes[level["map"]].data["cellKm"]
        if one_point and km > MAX_CELL_KM:
            rep.error("level %s asks places on map %d, whose sub-segments are %.0f km wide"
                      % (figures.label(n), level["map"], km))
    for q in questions:
        if q.kind in ("C", "F"):
            index = indexes[levels[q.level]["map"]]
            for p in q.points:
                if not _inside_land(index, q.country, p):
                    rep.error("question %d (%s): point %d,%d is not inside the country's land"
                              % (q.number, q.country, p[0], p[1]))
    by_level = {}
    for q in questions:
        by_level.setdefault(q.level, []).append(q)
    for fault in figures.curve_faults(figures.difficulty(by_level, tours)):
        rep.error("curve: " + fault)
    ambiguous = set(levels_doc.get("ambiguous_capitals", []))
    for q in questions:
        if q.kind == "K" and q.level > 14:
            names_country = "(" in q.texts["en"]
            if names_country != (q.key in ambiguous):
                rep.error("question %d (%s): the last tour names a capital's country only where the name is ambiguous"
                          % (q.number, q.key))
    for n, level in sorted(levels.items()):
        by_name = any(q.kind == "K" and "(" not in q.texts["en"] for q in questions if q.level == n)
        by_name = by_name and content.last_tour(n)
        for lang, phrase in NAMES_ALONE.items():
            if (phrase in level["message"][lang]) != by_name:
                rep.error("level %s: its %s message %s that it asks capitals by their names alone"
                          % (figures.label(n), lang, "must say" if by_name else "must not say"))
    for m, forms in sorted(levels_doc["maps"].items(), key=lambda kv: int(kv[0])):
        for lang, name in forms.items():
            if "," in name:
                rep.error("map %s: the %s name %r lists its parts with a comma, not with 'and'" % (m, lang, name))
    cov = figures.coverage(questions, indexes, members, cities)
    if cov["areas_missing"]:
        rep.error("members visible on a map but never asked as an area: %s" % " ".join(cov["areas_missing"]))
    if cov["capitals_missing"]:
        rep.error("capitals on a map but never asked: %s" % " ".join(cov["capitals_missing"]))
    for fault in figures.unasked_faults(questions, members, levels_doc.get("unasked_members", {})):
        rep.error(fault)
    for fault in figures.repeat_faults(questions):
        rep.error(fault)
    rep.finish("content check")


def _without_accents(word):
    return "".join(c for c in unicodedata.normalize("NFKD", word) if not unicodedata.combining(c))


def spelling_faults(texts_by_lang):
    """Words of one language that differ only in their accents (Sao and
    São): a name is spelled one way in each language."""
    faults = []
    for lang, texts in sorted(texts_by_lang.items()):
        forms = {}
        for text in texts:
            plain = re.sub(r"<[^>]*>|%[A-Za-z_]+%", " ", text)
            for word in re.findall(r"[^\W\d_]+", plain):
                forms.setdefault(_without_accents(word).lower(), set()).add(word)
        for words in forms.values():
            if len({w.lower() for w in words}) > 1:
                faults.append("%s: %s spell one word two ways" % (lang, " and ".join(sorted(words))))
    return sorted(faults)


def check_spelling(texts, names, members, cities):
    """Every text the player sees and the names of every member and city,
    each language on its own."""
    rep = Report()
    by_lang = {}
    for lang, table in texts["res"].items():
        by_lang[lang] = (list(table.values()) + [names[c][lang] for c in sorted(members) if c in names]
                         + [city[lang] for city in cities.values()])
    for fault in spelling_faults(by_lang):
        rep.error(fault)
    rep.finish("spelling check")


def _inside_land(index, key, point):
    """The point lies in the largest piece of the country's answer land (its
    land less small detached pieces) in its sub-segment, at least half as deep
    inside it as that piece gets."""
    import geo
    x, y = point
    x0, y0 = x // CELL * CELL, y // CELL * CELL
    cell = index.answer_land(key)[y0:y0 + CELL, x0:x0 + CELL]
    piece = geo.largest_piece(cell)
    if piece is None or not piece[y - y0, x - x0]:
        return False
    depth = geo.depth_map(piece)
    return 2 * depth[y - y0, x - x0] >= depth.max()


def check_stage(stage, profiles, texts):
    rep = Report()
    langs = read_table(os.path.join(stage, "lang.dat"), True, rep)
    names = langs.get("LANG", "").split(";")
    ids = langs.get("ID", "").split(";")
    if len(ids) < 2 or len(ids) != len(names):
        rep.error("lang.dat: LANG and ID must list the same two or more languages")

    res = {i: read_table(os.path.join(stage, "res_%s.dat" % i), True, rep) for i in ids}
    for i in ids:
        if not (os.path.exists(os.path.join(stage, "url_%s.dat" % i)) or os.path.exists(os.path.join(stage, "url.dat"))):
            rep.error("no url table for %s" % i)
        url_path = os.path.join(stage, "url_%s.dat" % i)
        if os.path.exists(url_path) and "VENDOR_URL" not in read_table(url_path, True, rep):
            rep.error("url_%s.dat lacks VENDOR_URL" % i)
    key_sets = {i: set(t) for i, t in res.items()}
    first = ids[0]
    for i in ids[1:]:
        if key_sets[i] != key_sets[first]:
            diff = sorted(key_sets[i] ^ key_sets[first])[:8]
            rep.error("res_%s and res_%s differ in keys: %s" % (i, first, diff))
    for i, table in res.items():
        for key in RES_KEYS + [str(n) for n in range(1, QUESTIONS + 1)]:
            if key not in table:
                rep.error("res_%s lacks %r" % (i, key))

    tours = read_table(os.path.join(stage, "tours_params.dat"), True, rep)
    thinking = []
    for t in (1, 2, 3):
        for s in TOUR_SUFFIXES:
            key = "%d_%s" % (t, s)
            try:
                parse_int(tours[key])
            except (KeyError, ValueError):
                rep.error("tours_params.dat: %s missing or not a number" % key)
        try:
            if parse_int(tours["%d_MAX_POINTS" % t]) <= 0:
                rep.error("tour %d: MAX_POINTS must be positive" % t)
            tt = parse_int(tours["%d_THINKING_TIME" % t])
            if not 0 < tt <= 30:
                rep.error("tour %d: THINKING_TIME must be 1..30" % t)
            thinking.append(tt)
        except (KeyError, ValueError):
            pass

    levels = read_table(os.path.join(stage, "levels.dat"), True, rep)
    map_numbers, categories = set(), set()
    for n in range(1, 22):
        try:
            lo, hi = parse_int(levels["B%d_L" % n]), parse_int(levels["B%d_R" % n])
            map_numbers.add(parse_int(levels["B%d_MAP" % n]))
            categories.add(levels["B%d_CAT" % n])
            if not (1 <= lo <= hi <= QUESTIONS) or hi - lo + 1 < 7:
                rep.error("level %d: range %d..%d must hold 7 or more of 1..708" % (n, lo, hi))
            if 280 <= hi and lo <= 411 and not (280 <= lo and hi <= 411):
                rep.error("level %d mixes flag and text questions" % n)
        except (KeyError, ValueError):
            rep.error("levels.dat: level %d keys missing or not numbers" % n)
    for i, table in res.items():
        for c in categories:
            for key in (c, c + "_THEME"):
                if key not in table:
                    rep.error("res_%s lacks category text %s" % (i, key))
        for m in map_numbers:
            if "MAP_%d" % m not in table:
                rep.error("res_%s lacks MAP_%d" % (i, m))
        for n in range(1, 22):
            if table.get("B%d_CAT" % n) != levels.get("B%d_CAT" % n):
                rep.error("res_%s does not see B%d_CAT (include levels.dat)" % (i, n))

    _check_texts(res, levels, stage, profiles, rep)
    _check_points(stage, rep)
    _check_diagram(stage, rep)
    for prof in profiles:
        _check_profile(stage, prof, map_numbers, ids, thinking, rep)
    _check_sounds(stage, rep)
    rep.finish("data check")


def _check_texts(res, levels, stage, profiles, rep):
    question_keys = {str(n) for n in range(1, QUESTIONS + 1)}
    for lang, table in res.items():
        for key, value in table.items():
            where = "res_%s %s" % (lang, key)
            if key in question_keys:
                if "<" in value:
                    rep.error("%s: question texts are plain text" % where)
                continue
            if key.startswith("MORE_GAME_URL") or key.startswith("CTRL_") or key.startswith("B"):
                continue
            check_markup(value, where, rep, LOCAL_RESOURCES.get(key, frozenset()))
        for n in range(1, 22):
            cat = levels.get("B%d_CAT" % n, "")
            panel_text = table.get(cat + "_THEME", "") + "<BR>" + table.get("MAP_" + levels.get("B%d_MAP" % n, ""), "")
            check_markup(panel_text, "res_%s level %d panel" % (lang, n), rep)
            check_markup("<FONT FACE=%FONT_MENU_WHITE%>" + table.get(cat, ""), "res_%s %s message" % (lang, cat), rep)
    for prof in profiles:
        folder = os.path.join(stage, prof["folder"])
        loaded = {name: load_font(folder, name, rep) for name in fonts.FONT_NAMES}
        for lang, table in res.items():
            used = set()
            for value in table.values():
                used.update(value)
            used.discard("\n")
            for name, pages in loaded.items():
                if pages is None:
                    continue
                missing = sorted(c for c in used if not font_has(pages, c))
                if missing:
                    rep.error("%s font %s lacks %r (res_%s)" % (prof["folder"], name, "".join(missing), lang))
        game_font = loaded.get("game")
        if game_font:
            k = prof["scale"]
            box_w = prof["W"] - 16 * k
            box_h = 48 * k
            max_lines = box_h // game_font[0]["height"]
            three = 0
            for lang, table in res.items():
                for n in range(1, QUESTIONS + 1):
                    lines = wrapped_lines(game_font, table.get(str(n), ""), box_w)
                    if lines > max_lines:
                        rep.error("%s res_%s question %d needs %d lines, %d fit" % (prof["folder"], lang, n, lines, max_lines))
                    elif lines > 2:
                        three += 1
            if three:
                rep.note("%s: %d question texts take three lines" % (prof["folder"], three))
        panel = os.path.join(folder, "img", "Tours.bin")
        if game_font and os.path.exists(panel):
            _, anims = parse_image_set(open(panel, "rb").read())
            box = find_rect(anims[0], 0) if anims else None
            for lang, table in res.items():
                for n in range(1, 22):
                    cat = levels.get("B%d_CAT" % n, "")
                    for line in (table.get(cat + "_THEME", ""), table.get("MAP_" + levels.get("B%d_MAP" % n, ""), "")):
                        if box and string_width(game_font, line) > box[2]:
                            rep.error("%s res_%s level %d: %r is wider than the level panel"
                                      % (prof["folder"], lang, n, line))
        menu_font = loaded.get("menu")
        menu_set = os.path.join(folder, "img", "Menu.bin")
        if menu_font and os.path.exists(menu_set):
            regions, anims = parse_image_set(open(menu_set, "rb").read())
            item_box = find_rect(anims[22], 0) if len(anims) > 22 else None
            soft_w = frame_box(regions, anims[5][0], 0)[2] if len(anims) > 5 else 0
            for lang, table in res.items():
                for key in MENU_ITEM_KEYS:
                    if item_box and string_width(menu_font, table.get(key, "")) > item_box[2]:
                        rep.error("%s res_%s %s is wider than a menu button" % (prof["folder"], lang, key))
                for key in SOFT_KEY_KEYS:
                    if string_width(menu_font, table.get(key, "")) > soft_w:
                        rep.error("%s res_%s %s is wider than a soft-key button" % (prof["folder"], lang, key))
        white = loaded.get("game_white")
        red = loaded.get("menu_red")
        for lang, table in res.items():
            for key in ("IQ_MIDDLE", "IQ_ADVANCED", "IQ_EXPERT", "IQ_PLAYER"):
                if white and string_width(white, table.get(key, "")) > prof["W"] // 2 - 4 * prof["scale"]:
                    rep.error("%s res_%s %s runs off the diagram's legend" % (prof["folder"], lang, key))
            for key in ("GAME_OVER", "GAME_COMPLETE"):
                if red and string_width(red, table.get(key, "")) > prof["W"] - 40 * prof["scale"]:
                    rep.error("%s res_%s %s is too wide a title" % (prof["folder"], lang, key))
        keyboard = set("ABCDEFGHIJKLMNOPQRSTUVWXYZ-<W0123456789")
        if game_font and not all(font_has(game_font, c) for c in keyboard):
            rep.error("%s font game lacks keyboard characters" % prof["folder"])


def _check_points(stage, rep):
    path = os.path.join(stage, "points.bin")
    data = open(path, "rb").read()
    w, h, count = struct.unpack_from(">hhh", data, 0)
    if (w, h, count) != (MAP_UNITS, MAP_UNITS, QUESTIONS):
        rep.error("points.bin header %d x %d, %d questions" % (w, h, count))
    pos = 6
    for q in range(count):
        if pos >= len(data):
            rep.error("points.bin ends at question %d" % (q + 1))
            return
        n = data[pos]
        pos += 1
        if n < 1:
            rep.error("question %d has no answer point" % (q + 1))
        cells = set()
        for _ in range(n):
            x, y = struct.unpack_from(">hh", data, pos)
            pos += 4
            if not (0 <= x < MAP_UNITS and 0 <= y < MAP_UNITS):
                rep.error("question %d: point %d,%d outside the map" % (q + 1, x, y))
            cell = (x // CELL, y // CELL)
            if cell in cells:
                rep.error("question %d: two points in one sub-segment" % (q + 1))
            cells.add(cell)
    if pos != len(data):
        rep.error("points.bin has %d bytes after the last record" % (len(data) - pos))


def _check_diagram(stage, rep):
    table = read_table(os.path.join(stage, "diagram.dat"), True, rep)
    for key in ("beginner", "advanced", "expert"):
        pieces = table.get(key, "").split(";")
        try:
            values = [parse_int(p) for p in pieces]
        except ValueError:
            rep.error("diagram.dat %s: every piece must be a number" % key)
            continue
        if len(values) != 12 or not all(20 <= v <= 100 for v in values):
            rep.error("diagram.dat %s: 12 values of 20..100 wanted" % key)


def _check_profile(stage, prof, map_numbers, ids, thinking, rep):
    folder = os.path.join(stage, prof["folder"])
    W, H = prof["W"], prof["H"]
    table = read_table(os.path.join(stage, prof["size"] + ".dat"), False, rep)
    if table.get("PATH") != prof["folder"]:
        rep.error("%s.dat: PATH must name %s" % (prof["size"], prof["folder"]))
    sets = {name: check_image_set(folder, name, need, rep) for name, need in IMAGE_SETS.items()}
    game = sets.get("img/Game")
    if game and len(game[1]) >= 36:
        regions, anims = game
        for tt in thinking:
            top = 6 + (tt * 1000 + 1999) // 2000
            if top > 21:
                rep.error("thinking time %d s needs timer digit %d" % (tt, top))
        a = frame_box(regions, anims[24][0], 0)[3]
        b = frame_box(regions, anims[35][0], 0)[3]
        bar_w = frame_box(regions, anims[35][0], 0)[2]
        if find_rect(anims[35], 0) is None or find_rect(anims[0], 0) is None:
            rep.error("img/Game animations 0 and 35 need rectangle 0")
    for name, need in (("img/Menu", 24), ("img/Tours", 0)):
        s = sets.get(name)
        if s and len(s[1]) > need and find_rect(s[1][need], 0) is None:
            rep.error("%s animation %d needs rectangle 0" % (name, need))
    sizes = {}
    for name in PICTURES + ["lang_" + i for i in ids]:
        path = os.path.join(folder, name + ".png")
        if not os.path.exists(path):
            rep.error("%s: picture %s missing" % (prof["folder"], name))
            continue
        sizes[name] = check_png(path, rep, prof["folder"] + "/" + name)
    if sizes.get("img/back_menu") != (W, H):
        rep.error("%s: img/back_menu must be %dx%d" % (prof["folder"], W, H))
    if sizes.get("img/splesh_2") != (W, H):
        rep.error("%s: img/splesh_2 must be %dx%d" % (prof["folder"], W, H))
    back = sizes.get("img/back", (0, 0))
    if back[0] < W or back[1] < H:
        rep.error("%s: img/back smaller than the screen" % prof["folder"])
    shelves = sizes.get("img/shelves", (0, 0))
    if shelves[1] > H:
        rep.error("%s: img/shelves higher than the screen" % prof["folder"])
    menu = read_table(os.path.join(folder, "levels_menu.dat"), False, rep)
    for n in range(1, 22):
        value = menu.get("LEVEL_%d" % n, "")
        parts = value.split("x")
        try:
            x, y = parse_int(parts[0]), parse_int(parts[1])
            if len(parts) != 2 or not (0 <= x < shelves[0] and 0 <= y < shelves[1]):
                rep.error("%s levels_menu LEVEL_%d=%s outside the level map" % (prof["folder"], n, value))
        except (ValueError, IndexError):
            rep.error("%s levels_menu LEVEL_%d=%r is not <x>x<y>" % (prof["folder"], n, value))
    side = None
    for m in sorted(map_numbers):
        for s in range(10):
            name = "%d.png" % m if s == 0 else "%d/%d.png" % (m, s)
            path = os.path.join(folder, name)
            if not os.path.exists(path):
                rep.error("%s: map picture %s missing" % (prof["folder"], name))
                continue
            size = check_png(path, rep, prof["folder"] + "/" + name)
            if size[0] != size[1] or (side is not None and size[0] != side):
                rep.error("%s: map picture %s is %dx%d" % (prof["folder"], name, size[0], size[1]))
            side = side or size[0]
    if side:
        if side % 9:
            rep.error("%s: map side %d is no multiple of 9" % (prof["folder"], side))
        if game and len(game[1]) >= 36:
            map_y = a + ((b // 3 + H - side - b - a) >> 1)
            if map_y < a or map_y + side > H - b + b // 3 or side > W:
                rep.error("%s: the map square does not fit between the bars" % prof["folder"])
            for number in range(280, 412):
                path = os.path.join(folder, "img", "flags", "%d.png" % (number + 1))
                if not os.path.exists(path):
                    rep.error("%s: flag picture %d missing" % (prof["folder"], number + 1))
                    continue
                fw, fh = check_png(path, rep, "flag %d" % (number + 1))
                if fh > b // 2 or fw > bar_w:
                    rep.error("%s: flag %d is %dx%d, too large for the bar" % (prof["folder"], number + 1, fw, fh))


def _check_sounds(stage, rep):
    total = 0
    for name in SOUNDS:
        wav = os.path.join(stage, "snd", name + ".wav")
        mod = os.path.join(stage, "snd", name + ".mod")
        path = wav if os.path.exists(wav) else mod
        if not os.path.exists(path):
            rep.error("sound %s missing" % name)
            continue
        data = open(path, "rb").read()
        total += len(data)
        if len(data) > SOUND_BUDGET:
            rep.error("sound %s larger than the sound budget" % name)
        if path == wav:
            check_wav(data, name, rep)
        else:
            try:
                modwriter.parse_module(data)
            except DataError as e:
                rep.error("sound %s: %s" % (name, e))
            if libxmp_loads(data) is False:
                rep.error("sound %s: libxmp cannot load it" % name)
    if total > SOUND_BUDGET:
        rep.error("sounds add up to %d bytes, more than %d" % (total, SOUND_BUDGET))


# ------------------------------------------------------------------ the archive

def probes(members, profiles):
    """Every name the program asks the archive for, and whether it is found.

    Follows the resource lookup: a leading '/' is dropped, the root is tried
    before each profile folder, pictures try .png before .jpg."""
    member_set = set(members)
    out = []

    def size_of(name):
        found = name in member_set
        out.append((name, found))
        return found

    def open_resource(name, dirs):
        name = name.lstrip("/")
        for cand in [name] + [d + name for d in dirs]:
            if size_of(cand):
                return True
        return False

    def open_image(name, dirs):
        name = name.lstrip("/")
        for cand in [name] + [d + name for d in dirs]:
            for ext in (".png", ".jpg"):
                if size_of(cand + ext):
                    return True
        return False

    for w in (128, 176, 208, 220, 240, 272, 320, 360, 400, 432, 480, 540, 600, 640, 720, 768, 800, 854,
              960, 1024, 1080, 1280):
        for h in (128, 176, 208, 220, 240, 272, 320, 360, 400, 432, 480, 540, 600, 640, 720, 768, 800, 854,
                  960, 1024, 1080, 1280):
            size_of("%dx%d.dat" % (w, h))
    size_of("greedy_vendors")
    for prof in profiles:
        dirs = [prof["folder"] + "/"]
        for font in fonts.FONT_NAMES:
            for n in range(11):
                if open_image("/%s_%d" % (font, n), dirs):
                    open_resource("/%s_%d" % (font, n), dirs)
        for name in IMAGE_SETS:
            open_resource(name + ".bin", dirs)
            open_image(name, dirs)
        for name in PICTURES:
            open_image(name, dirs)
        open_resource("levels_menu.dat", dirs)
        langs = [m[4:-4] for m in members if m.startswith("res_") and m.endswith(".dat")]
        for lang in langs:
            open_image("lang_" + lang, dirs)
            open_resource("res_%s.dat" % lang, dirs)
            if not size_of("url_%s.dat" % lang):
                open_resource("url.dat", dirs)
            open_resource("help_%s.txt" % lang, dirs)
        for name in ("lang.dat", "levels.dat", "tours_params.dat", "points.bin", "diagram.dat"):
            open_resource(name, dirs)
        maps = {int(m.split("/")[1][:-4]) for m in members
                if m.startswith(prof["folder"] + "/") and m.count("/") == 1 and m.split("/")[1][:-4].isdigit()}
        for m in sorted(maps):
            open_image(str(m), dirs)
            for s in range(1, 10):
                open_image("%d/%d" % (m, s), dirs)
        for number in range(280, 412):
            open_image("img/flags/%d" % (number + 1), dirs)
    for name in SOUNDS:
        if not size_of("snd/%s.wav" % name):
            size_of("snd/%s.mod" % name)
    return out


def check_archive(target, profiles):
    rep = Report()
    entries = archive.list_members(target)
    files = [e for e in entries if e.get("Folder", "-") != "+" and not e.get("Attributes", "").startswith("D")]
    names = [e["Path"].replace("\\", "/") for e in files]
    blocks = [e.get("Block") for e in files if e.get("Size", "0") != "0"]
    if len(set(blocks)) != len(blocks):
        rep.error("members share blocks: the archive must be non-solid")
    by_hash = {}
    for name in names:
        if name.startswith("/") or len(name) >= 256:
            rep.error("member name %r" % name)
        h = member_hash(name)
        if h in by_hash:
            rep.error("members %s and %s share the hash %d" % (by_hash[h], name, h))
        by_hash[h] = name
    for name, found in probes(names, profiles):
        if found:
            continue
        h = member_hash(name)
        if h in by_hash:
            rep.error("absent name %s has the hash of member %s" % (name, by_hash[h]))
    rep.note("archive: %d members, %d bytes" % (len(names), os.path.getsize(target)))
    rep.finish("archive check")
