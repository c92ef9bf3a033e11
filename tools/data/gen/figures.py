"""Figures of the content: how fair and how hard each level is.

Computed from the built questions and the maps' label rasters, printed with
the contact sheets and checked by validate.check_content:
- one-point answers near a segment line (the first choice has no almost band),
- land per segment of every map,
- the width of a sub-segment at each map's centre,
- a difficulty figure per level,
- coverage of the UN member states (areas and capitals).
"""

import itertools
import math

import numpy as np

from content import LINE_CLEARANCE, line_distance

SEGMENT = 480
CELL = 160
ALMOST = int(CELL * 0.15)          # the almost band around a sub-segment
LAND_SHARE = 0.03                  # a segment "has land" from this share of its area on
VISIBLE_UNITS = 100                # a country this large on a map is plainly visible


def near_lines(questions, limit):
    """One-point answers closer than limit to a segment line."""
    return [(q, line_distance(q.points[0])) for q in questions
            if q.kind in ("K", "Y") and line_distance(q.points[0]) < limit]


def land_per_segment(index):
    """Share of land in each of the nine segments, row by row."""
    land = index.label > 0
    return [float(land[r * SEGMENT:(r + 1) * SEGMENT, c * SEGMENT:(c + 1) * SEGMENT].mean())
            for r in range(3) for c in range(3)]


def land_segments(index):
    return sum(1 for share in land_per_segment(index) if share >= LAND_SHARE)


# ------------------------------------------------------------------ difficulty

def _outcomes(points):
    """For a player who knows the segment and guesses the sub-segment: the
    chances of the states 4 (right), 3 (almost) and 2 (segment only), and the
    answer's sub-segments in the chosen segment."""
    by_segment = {}
    for x, y in points:
        by_segment.setdefault((x // SEGMENT, y // SEGMENT), []).append((x % SEGMENT, y % SEGMENT))
    inner = max(by_segment.values(), key=len)
    cells = {(x // CELL, y // CELL) for x, y in inner}
    if len(inner) == 9 and (1, 1) in cells:
        return (1.0, 0.0, 0.0), 9
    exact = almost = 0
    for col, row in itertools.product(range(3), range(3)):
        if (col, row) in cells:
            exact += 1
            continue
        left, top = col * CELL - ALMOST, row * CELL - ALMOST
        side = CELL + 2 * ALMOST
        if any(left <= x <= left + side and top <= y <= top + side for x, y in inner):
            almost += 1
    return (exact / 9.0, almost / 9.0, (9 - exact - almost) / 9.0), len(cells)


def pass_chance(level_questions, tour):
    """Chance to pass the level: seven questions drawn from the level, each
    answered by the player above (draws treated as independent)."""
    mix = np.zeros(3)
    for q in level_questions:
        mix += np.array(_outcomes(q.points)[0])
    mix /= len(level_questions)
    p1, p2 = tour["POINTS1"], tour["POINTS2"]
    value = (p1 + p2, int(p2 * 0.5) + p1, p1)
    chance = 0.0
    for n4 in range(8):
        for n3 in range(8 - n4):
            n2 = 7 - n4 - n3
            ways = math.factorial(7) // (math.factorial(n4) * math.factorial(n3) * math.factorial(n2))
            p = ways * mix[0] ** n4 * mix[1] ** n3 * mix[2] ** n2
            bonus = 0
            if n2 == 7:
                bonus = tour["BONUS1"]
            if n4 == 7:
                bonus = tour["BONUS3"]
            elif n4 == 6:
                bonus = tour["BONUS2"]
            score = n4 * value[0] + n3 * value[1] + n2 * value[2] + bonus
            if score >= tour["PASS_POINTS"]:
                chance += p
    return chance


def difficulty(by_level, tours):
    """Per level: (difficulty 0..100, pass chance, mean answer sub-segments in
    the chosen segment). Difficulty is 100 times the chance to fail."""
    out = {}
    for n, qs in by_level.items():
        tour = tours[(n - 1) // 7]
        chance = pass_chance(qs, tour)
        size = sum(_outcomes(q.points)[1] for q in qs) / len(qs)
        out[n] = (100.0 * (1.0 - chance), chance, size)
    return out


def curve_faults(figures):
    """Within a tour each level is at least as hard as the one before (to a
    point of slack), and the final is the hardest of its tour."""
    faults = []
    for t in range(3):
        levels = list(range(7 * t + 1, 7 * t + 8))
        for a, b in zip(levels, levels[1:]):
            if figures[b][0] + 1.0 < figures[a][0]:
                faults.append("level %d-%d (%.1f) is easier than %d-%d (%.1f)"
                              % (t + 1, b - 7 * t, figures[b][0], t + 1, a - 7 * t, figures[a][0]))
        final = levels[-1]
        if any(figures[n][0] >= figures[final][0] for n in levels[:-1]):
            faults.append("the final of tour %d is not its hardest level" % (t + 1))
    return faults


# ------------------------------------------------------------------ coverage

def coverage(questions, indexes, members, cities):
    """Visible members never asked as an area, and capitals lying on a map
    never asked."""
    visible = {}
    for m, index in indexes.items():
        for key, px in index.pixels.items():
            if key in members and px >= VISIBLE_UNITS and index.country_visible(key)[0]:
                visible.setdefault(key, []).append(m)
    asked_areas = {q.country for q in questions if q.kind == "C"}
    asked_cities = {q.key for q in questions if q.kind in ("K", "Y")}
    # a capital can be asked on a map that shows it clear of the segment lines
    on_map, near_lines_only = {}, {}
    for code, capital in members.items():
        if capital == "-":
            continue
        for m, index in indexes.items():
            point = index.city_point(capital) if capital in index.data["cities"] else None
            if point is None:
                continue
            fits = line_distance(point) >= LINE_CLEARANCE
            (on_map if fits else near_lines_only).setdefault(code, []).append(m)
    return {
        "visible": visible,
        "areas_missing": sorted(k for k in visible if k not in asked_areas),
        "capitals_on_map": on_map,
        "capitals_near_lines": sorted(members[k] for k in near_lines_only if k not in on_map),
        "capitals_missing": sorted(members[k] for k in on_map if members[k] not in asked_cities),
        "asked_areas": sorted(k for k in asked_areas if k in members),
        "asked_capitals": sorted(k for k in members.values() if k in asked_cities),
    }


def unasked_faults(questions, members, listed):
    """Members without any question must be listed with the reason, and a
    listed member must indeed have none."""
    asked = {q.country for q in questions}
    faults = []
    for code in sorted(members):
        if code not in asked and code not in listed:
            faults.append("member %s has no question and no reason in unasked_members" % code)
    for code in sorted(listed):
        if code not in members:
            faults.append("unasked_members lists %s, which is no member" % code)
        elif code in asked:
            faults.append("unasked_members lists %s, which is asked" % code)
    return faults


def repeat_faults(questions):
    """Levels most of whose questions an earlier level asks already (the
    same kind of question about the same place)."""
    by_level = {}
    for q in questions:
        by_level.setdefault(q.level, set()).add((q.kind, q.key))
    faults = []
    for later in sorted(by_level):
        for earlier in sorted(n for n in by_level if n < later):
            shared = len(by_level[earlier] & by_level[later])
            if 2 * shared > len(by_level[later]):
                faults.append("level %s asks %d of its %d questions again from level %s"
                              % (label(later), shared, len(by_level[later]), label(earlier)))
    return faults


def most_repeated(questions):
    """The largest share of a level's questions that one earlier level asks
    already: (share, later level, earlier level)."""
    by_level = {}
    for q in questions:
        by_level.setdefault(q.level, set()).add((q.kind, q.key))
    best = (0.0, 0, 0)
    for later in by_level:
        for earlier in (n for n in by_level if n < later):
            share = len(by_level[earlier] & by_level[later]) / len(by_level[later])
            best = max(best, (share, later, earlier))
    return best


def load_members(path):
    members = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                code, capital = line.split("\t")
                members[code] = capital
    return members


# ------------------------------------------------------------------ borders

def border_faults(questions, indexes, levels_by_number):
    """Every answer point of a country that lies in a disputed place belongs
    to the country the place is scored for; and the place's own point lies in
    that country's shape."""
    faults = []
    for m, index in indexes.items():
        for place in index.place_list:
            x, y = (int(round(v)) for v in place["point"])
            if not (0 <= x < 1440 and 0 <= y < 1440):
                continue
            k = int(index.label[y, x])
            owner = index.data["countries"][k - 1]["key"] if k else None
            if owner is not None and owner != place["scored"]:
                faults.append("map %d: %s is drawn as %s, scored for %s" % (m, place["name"], owner, place["scored"]))
    for q in questions:
        if q.kind not in ("C", "F"):
            continue
        index = indexes[levels_by_number[q.level]["map"]]
        for p in q.points:
            place = index.place_at(p)
            if place is not None and place["scored"] != q.country:
                faults.append("question %d (%s): point %d,%d lies in %s, scored for %s"
                              % (q.number, q.country, p[0], p[1], place["name"], place["scored"]))
    return faults


def unnamed_shapes(indexes, borders):
    """Every shape a map draws belongs to a country code, or the border rule
    names it as a territory of its own: a shape of the source without a code
    (a glacier, a leased base, a reef) is otherwise a hole in its country."""
    own = {o["shape"] for o in borders.get("own", [])}
    faults = []
    for m, index in sorted(indexes.items()):
        for c in index.data["countries"]:
            if c["key"].startswith("X-") and c["key"] not in own:
                faults.append("map %d draws %s, which the border rule does not name" % (m, c["key"]))
    return faults


def write_places(path, indexes, names):
    """The disputed places of every map as rows of pixel runs, for the C++
    data check: "P map place name" names a place by the English name of the
    country it is scored for, "R map place y x0 x1" is a run x0 <= x < x1."""
    lines = ["# the disputed places of each map and the country each is scored for"]
    for m in sorted(indexes):
        index = indexes[m]
        for k, place in enumerate(index.place_list, 1):
            scored = names.get(place["scored"], {}).get("en", place["name"])
            lines.append("P\t%d\t%d\t%s" % (m, k, scored))
            mask = index.places == k
            for y in np.nonzero(mask.any(axis=1))[0]:
                row = np.concatenate(([False], mask[y], [False]))
                edges = np.nonzero(row[1:] != row[:-1])[0]
                for x0, x1 in zip(edges[::2], edges[1::2]):
                    lines.append("R\t%d\t%d\t%d\t%d\t%d" % (m, k, y, x0, x1))
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def write_cells(path, indexes, names):
    """The land of every sub-segment of every map, for the C++ data check:
    "L map segment sub units" is the sub-segment's land, "U map segment sub
    units name" a country's share of it (by its English name); segments and
    sub-segments are numbered 1..9 as the game numbers them."""
    lines = ["# the land of each sub-segment of each map, and each country's units of it"]
    for m in sorted(indexes):
        index = indexes[m]
        countries = index.data["countries"]
        for row in range(9):
            for col in range(9):
                segment = row // 3 * 3 + col // 3 + 1
                sub = row % 3 * 3 + col % 3 + 1
                units = index.cell_units[row, col]
                lines.append("L\t%d\t%d\t%d\t%d" % (m, segment, sub, int(units[1:].sum())))
                for k in np.nonzero(units[1:])[0]:
                    key = countries[k]["key"]
                    name = names.get(key, {}).get("en", key)
                    lines.append("U\t%d\t%d\t%d\t%d\t%s" % (m, segment, sub, int(units[k + 1]), name))
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def unfair_cells(questions, indexes, levels_by_number):
    """Answer points of a country in a sub-segment where it holds less than a
    fair share (see geo.fair_share)."""
    faults = []
    for q in questions:
        if q.kind not in ("C", "F"):
            continue
        index = indexes[levels_by_number[q.level]["map"]]
        for x, y in q.points:
            row, col = y // CELL, x // CELL
            if not index.fair_cell(q.country, row, col):
                faults.append("question %d (%s): sub-segment %d.%d holds %d units of it, a sliver"
                              % (q.number, q.country, row // 3 * 3 + col // 3 + 1, row % 3 * 3 + col % 3 + 1,
                                 int(index.cell_units[row, col, index.index[q.country]])))
    return faults


# ------------------------------------------------------------------ report

def report(questions, indexes, levels_doc, tours, members, cities):
    """The figures as text lines."""
    by_level = {}
    for q in questions:
        by_level.setdefault(q.level, []).append(q)
    levels = {l["n"]: l for l in levels_doc["levels"]}
    lines = []
    near8, near24 = near_lines(questions, 8), near_lines(questions, 24)
    single = sum(1 for q in questions if q.kind in ("K", "Y"))
    lines.append("one-point answers within 8 / 24 units of a segment line: %d / %d of %d"
                 % (len(near8), len(near24), single))
    lines.append("maps: land share per segment (rows), segments with land, km per sub-segment at the centre")
    for m in sorted(indexes):
        shares = land_per_segment(indexes[m])
        rows = " | ".join(" ".join("%3.0f" % (100 * s) for s in shares[r * 3:r * 3 + 3]) for r in range(3))
        used = [n for n, l in levels.items() if l["map"] == m]
        lines.append("  map %2d: %s  %d/9  %5.0f km  levels %s"
                     % (m, rows, land_segments(indexes[m]), indexes[m].data["cellKm"],
                        ",".join(label(n) for n in sorted(used)) or "-"))
    figs = difficulty(by_level, tours)
    lines.append("levels: difficulty (100 x chance to fail for a player who knows the segment and guesses"
                 " the sub-segment), pass chance, answer sub-segments in the segment")
    for n in sorted(figs):
        d, chance, size = figs[n]
        lines.append("  %s %-22s map %2d  difficulty %5.1f  pass %4.2f  size %.1f"
                     % (label(n), levels[n]["theme"]["en"][:22], levels[n]["map"], d, chance, size))
    cov = coverage(questions, indexes, members, cities)
    lines.append("coverage: %d members visible on a map, %d asked as an area, %d visible and never asked: %s"
                 % (len(cov["visible"]), len(cov["asked_areas"]), len(cov["areas_missing"]),
                    " ".join(cov["areas_missing"]) or "-"))
    lines.append("          %d capitals on a map, %d asked, %d on a map and never asked: %s"
                 % (len(cov["capitals_on_map"]), len(cov["asked_capitals"]), len(cov["capitals_missing"]),
                    " ".join(cov["capitals_missing"]) or "-"))
    lines.append("          %d capitals only within %d units of a segment line: %s"
                 % (len(cov["capitals_near_lines"]), LINE_CLEARANCE, " ".join(cov["capitals_near_lines"]) or "-"))
    members_asked = {q.country for q in questions if q.country in members}
    lines.append("          %d of %d members have no question at all: %s"
                 % (len(members) - len(members_asked), len(members),
                    " ".join(sorted(k for k in members if k not in members_asked)) or "-"))
    for code, why in sorted(levels_doc.get("unasked_members", {}).items()):
        lines.append("            %s: %s" % (code, why))
    share, later, earlier = most_repeated(questions)
    if later:
        lines.append("repeats: at most %.0f%% of a level's questions asked by one earlier level (%s after %s)"
                     % (100 * share, label(later), label(earlier)))
    return lines, figs, cov


def label(n):
    return "%d-%d" % ((n - 1) // 7 + 1, (n - 1) % 7 + 1)
