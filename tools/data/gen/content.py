"""Questions and levels: from the level table, the city facts and the maps."""

import json

from util import DataError

QUESTION_COUNT = 708
FLAG_FIRST, FLAG_LAST = 280, 411
LANGS = ("en", "de")
LINE_CLEARANCE = 24               # map units between a one-point answer and a segment line
SEGMENT = 480

QUESTION_TEXT = {
    "C": {"en": "Find: {name}", "de": "Finde: {name}"},
    "K": {"en": "Capital: {city} ({country})", "de": "Hauptstadt: {city} ({country})"},
    "Y": {"en": "City: {city} ({country})", "de": "Stadt: {city} ({country})"},
    "F": {"en": "Flag: {name}", "de": "Flagge: {name}"},
}


def _squeeze(text):
    return "".join(c for c in text.lower() if c.isalnum())


def _city_text(kind, lang, city, country, name_country=True):
    """The country is left out where the city's name already says it
    (Singapore), and where the level asks capitals by name alone."""
    text = QUESTION_TEXT[kind][lang].format(city=city, country=country)
    if _squeeze(country) in _squeeze(city) or not name_country:
        text = text.replace(" (%s)" % country, "")
    return text


def line_distance(point):
    """Map units from a point to the nearest inner segment line."""
    return min(abs(v - line) for v in point for line in (SEGMENT, 2 * SEGMENT))


def last_tour(level_number):
    return level_number > 14


def load_cities(path):
    cities = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            key, en, de, country, lat, lon, kind = line.split("\t")
            cities[key] = {"en": en, "de": de or en, "country": country,
                           "lat": float(lat), "lon": float(lon), "capital": kind == "C"}
    return cities


def load_country_names(names_json, overrides_json):
    with open(names_json, encoding="utf-8") as f:
        names = json.load(f)
    with open(overrides_json, encoding="utf-8") as f:
        overrides = json.load(f)
    for code, forms in overrides.items():
        if code.startswith("_"):
            continue
        names.setdefault(code, {}).update(forms)
    return names


class Question:
    def __init__(self, number, level, kind, key, country, points, texts):
        self.number = number
        self.level = level
        self.kind = kind
        self.key = key
        self.country = country
        self.points = points
        self.texts = texts


def build_questions(levels_doc, indexes, cities, names, log):
    """Numbers the questions block by block: A before the flags, F, then B."""
    levels = levels_doc["levels"]
    if len(levels) != 21 or sorted(l["n"] for l in levels) != list(range(1, 22)):
        raise DataError("the level table must list levels 1..21")
    questions = []
    ranges = {}
    for block in ("A", "F", "B"):
        want = levels_doc["blocks"][block]
        start = len(questions)
        for level in sorted((l for l in levels if l["block"] == block), key=lambda l: l["n"]):
            first = len(questions) + 1
            questions += _level_questions(level, indexes[level["map"]], cities, names, first, log,
                                          set(levels_doc.get("ambiguous_capitals", [])))
            ranges[level["n"]] = (first, len(questions))
        got = len(questions) - start
        if got != want:
            raise DataError("block %s holds %d questions, %d wanted" % (block, got, want))
    if len(questions) != QUESTION_COUNT:
        raise DataError("%d questions, %d wanted" % (len(questions), QUESTION_COUNT))
    flags = [q.number for q in questions if q.kind == "F"]
    if flags != list(range(FLAG_FIRST, FLAG_LAST + 1)):
        raise DataError("flag questions must be exactly %d..%d" % (FLAG_FIRST, FLAG_LAST))
    return questions, ranges


def _level_questions(level, index, cities, names, first, log, ambiguous):
    out = []
    seen = set()
    for item in level["items"]:
        if len(out) == level["count"]:
            break
        kind, key = item.split(":")
        if item in seen:
            raise DataError("level %d lists %s twice" % (level["n"], item))
        seen.add(item)
        number = first + len(out)
        if kind in ("C", "F"):
            ok, why = index.country_visible(key)
            if not ok:
                log("level %d: %s skipped, %s" % (level["n"], item, why))
                continue
            points = index.country_points(key)
            texts = {lang: QUESTION_TEXT[kind][lang].format(name=names[key][lang]) for lang in LANGS}
            out.append(Question(number, level["n"], kind, key, key, points, texts))
        elif kind in ("K", "Y"):
            city = cities.get(key)
            if city is None:
                raise DataError("level %d: unknown city %s" % (level["n"], key))
            point = index.city_point(key)
            if point is None:
                log("level %d: %s skipped, outside the map" % (level["n"], item))
                continue
            if line_distance(point) < LINE_CLEARANCE:
                log("level %d: %s skipped, %d units from a segment line" % (level["n"], item, line_distance(point)))
                continue
            dist = index.distance_to_country(point, city["country"])
            if index.pixels.get(city["country"], 0) >= 200 and (dist is None or dist > 14):
                raise DataError("level %d: %s lies %s units from %s on map %d"
                                % (level["n"], key, "many" if dist is None else "%.0f" % dist,
                                   city["country"], level["map"]))
            name_country = kind == "Y" or not last_tour(level["n"]) or key in ambiguous
            texts = {lang: _city_text(kind, lang, city[lang], names[city["country"]][lang], name_country)
                     for lang in LANGS}
            out.append(Question(number, level["n"], kind, key, city["country"], [point], texts))
        else:
            raise DataError("level %d: unknown item kind %s" % (level["n"], item))
    if len(out) < level["count"]:
        raise DataError("level %d has %d usable items, %d wanted" % (level["n"], len(out), level["count"]))
    if len(out) < 7:
        raise DataError("level %d has fewer than 7 questions" % level["n"])
    return out
