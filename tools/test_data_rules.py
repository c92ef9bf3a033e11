"""The content rules of the data build on small fixtures: where a country's
answer points go, which detached pieces count, the difficulty figure, the
segment-line clearance, the last tour's capital texts, the spelling of
names, the border check and the border rule as written."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "gen"))

import content  # noqa: E402
import figures  # noqa: E402
import geo      # noqa: E402
import validate  # noqa: E402

TOUR = {"POINTS1": 10, "POINTS2": 20, "BONUS1": 20, "BONUS2": 40, "BONUS3": 80, "PASS_POINTS": 100}


def map_index(label, places=None, place_list=(), countries=("PT", "ES")):
    data = {"id": 1, "cities": {}, "places": list(place_list), "cellKm": 500,
            "countries": [{"key": k, "area": float((label == i + 1).sum()), "colour": 0} for i, k in enumerate(countries)]}
    return geo.MapIndex(data, label, places)


class Question:
    def __init__(self, number, kind, country, points, level=1, key=None):
        self.number, self.kind, self.country, self.points, self.level = number, kind, country, points, level
        self.key = key or country
        self.texts = {"en": "", "de": ""}


class AnswerPointTest(unittest.TestCase):
    def test_a_cell_point_lies_deep_in_the_largest_piece(self):
        # a mainland wrapped round a bay, and an island in the bay where the
        # centroid of all the land falls
        cell = np.zeros((160, 160), dtype=bool)
        cell[10:150, 10:150] = True
        cell[30:130, 30:150] = False
        cell[75:85, 75:85] = True
        x, y = geo.inner_point(cell)
        mainland = cell.copy()
        mainland[75:85, 75:85] = False
        self.assertTrue(mainland[y, x], (x, y))
        depth = geo.depth_map(geo.largest_piece(cell))
        self.assertGreaterEqual(2 * depth[y, x], depth.max())

    def test_a_speck_far_off_the_mainland_is_no_answer(self):
        label = np.zeros((1440, 1440), dtype=np.int32)
        label[1000:1100, 380:440] = 1          # the mainland
        label[1130:1136, 160:166] = 1          # a speck of 36 units, in a cell of its own
        label[900:960, 40:60] = 1              # an island of 1 200 units
        index = map_index(label)
        points = index.country_points("PT")
        cells = {(x // 160, y // 160) for x, y in points}
        self.assertNotIn((1, 7), cells)
        self.assertIn((0, 5), cells)
        self.assertIn((2, 6), cells)
        for p in points:
            self.assertTrue(validate._inside_land(index, "PT", p), p)

    def test_the_marker_rule_rejects_a_point_on_the_edge_or_off_the_largest_piece(self):
        label = np.zeros((1440, 1440), dtype=np.int32)
        label[0:150, 0:150] = 1
        label[300:400, 300:400] = 1
        index = map_index(label)
        cases = [((75, 75), True), ((1, 75), False), ((149, 10), False), ((350, 350), True), ((200, 200), False)]
        for point, ok in cases:
            self.assertEqual(validate._inside_land(index, "PT", point), ok, point)


class FairCellTest(unittest.TestCase):
    """A sub-segment counts for a country only where the country holds a fair
    share of it: 200 units, a tenth of the sub-segment's land, or a quarter of
    the country's land on the map."""

    def cells_of(self, index, key):
        return {(x // 160, y // 160) for x, y in index.country_points(key)}

    def test_a_sliver_of_a_large_country_in_its_neighbours_cell_is_no_answer(self):
        label = np.zeros((1440, 1440), dtype=np.int32)
        label[0:320, 0:300] = 1                # PT, a large country
        label[0:320, 300:480] = 2              # ES, the neighbour that fills cell (2, 0) and (2, 1)
        label[100:115, 300:332] = 1            # a spit of PT: 180 units in ES's cell (2, 0), under 10 % of its land
        index = map_index(label)
        self.assertNotIn((2, 0), self.cells_of(index, "PT"))
        self.assertIn((1, 0), self.cells_of(index, "PT"))
        self.assertFalse(index.fair_cell("PT", 0, 2))

    def test_a_fair_share_counts_by_any_of_the_three_measures(self):
        cases = [
            # units, land of the cell, land of the country, counts
            (199, 25600, 100000, False),
            (200, 25600, 100000, True),        # 200 units
            (150, 1500, 100000, True),         # a tenth of the cell's land
            (149, 1500, 100000, False),
            (60, 25600, 240, True),            # a quarter of a small state
            (59, 25600, 240, False),
            (15, 18650, 60000, False),         # the sliver of Turkey on Cyprus
        ]
        for units, land, country, want in cases:
            self.assertEqual(geo.fair_share(units, land, country), want, (units, land, country))

    def test_a_small_state_keeps_its_cell_beside_a_large_neighbour(self):
        label = np.zeros((1440, 1440), dtype=np.int32)
        label[0:160, 0:160] = 2                # ES fills the cell
        label[50:58, 50:60] = 1                # PT, 80 units: all of it in this cell
        index = map_index(label)
        self.assertEqual(self.cells_of(index, "PT"), {(0, 0)})
        self.assertTrue(index.country_visible("PT")[0])

    def test_the_check_names_an_answer_point_in_a_sliver(self):
        label = np.zeros((1440, 1440), dtype=np.int32)
        label[0:160, 0:300] = 1
        label[0:160, 300:480] = 2
        index = map_index(label)
        levels = {1: {"map": 1}}
        fair = [Question(1, "C", "PT", [(80, 80), (240, 80)])]
        self.assertEqual(figures.unfair_cells(fair, {1: index}, levels), [])
        sliver = [Question(2, "F", "PT", [(80, 80), (400, 80)])]
        faults = figures.unfair_cells(sliver, {1: index}, levels)
        self.assertEqual(len(faults), 1)
        self.assertIn("1.3", faults[0])


DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")


class HorizonTest(unittest.TestCase):
    """An azimuthal map ends 90 degrees from its centre: the far side of the
    globe is not drawn, and a country whose main land reaches beyond the
    horizon is not asked there."""

    def test_a_country_reaching_beyond_the_horizon_is_not_asked(self):
        label = np.zeros((1440, 1440), dtype=np.int32)
        label[100:400, 100:400] = 1
        label[600:900, 600:900] = 2
        index = map_index(label)
        index.inside = {"PT": 0.7, "ES": 1.0}
        self.assertFalse(index.country_visible("PT")[0])
        self.assertIn("horizon", index.country_visible("PT")[1])
        self.assertTrue(index.country_visible("ES")[0])

    @unittest.skipUnless(shutil.which("node") and os.path.isdir(os.path.join(DATA, "node_modules", "d3-geo")),
                         "node or the npm packages are missing")
    def test_the_eastern_hemisphere_shows_no_land_of_the_far_side(self):
        with open(os.path.join(DATA, "content", "maps.json"), encoding="utf-8") as f:
            hemisphere = [m for m in json.load(f) if m["id"] == 2]
        with tempfile.TemporaryDirectory() as work:
            maps = os.path.join(work, "maps.json")
            with open(maps, "w", encoding="utf-8") as f:
                json.dump(hemisphere, f)
            content = os.path.join(DATA, "content")
            subprocess.run(["node", os.path.join(DATA, "maps.mjs"), maps, os.path.join(content, "cities.tsv"),
                            os.path.join(content, "borders.json"), work], cwd=DATA, check=True)
            with open(os.path.join(work, "map_2.json"), encoding="utf-8") as f:
                countries = {c["key"]: c for c in json.load(f)["countries"]}
        # the Americas and New Zealand lie beyond the horizon of a map centred on 62 E, 22 N
        for far in ("NZ", "AR", "BR", "CL", "MX"):
            self.assertFalse(far in countries, far + " is drawn")
        self.assertLess(countries["AU"]["inside"], geo.MIN_INSIDE_HORIZON)
        # France's main land lies well inside, French Guiana beyond
        for near in ("FR", "JP", "ZA"):
            self.assertGreaterEqual(countries[near]["inside"], geo.MIN_INSIDE_HORIZON, near)


class CoverageTest(unittest.TestCase):
    def test_a_member_without_questions_needs_a_reason(self):
        members = {"FJ": "suva", "TO": "nukualofa", "PT": "lisbon"}
        asked = [Question(1, "C", "PT", [(80, 80)]), Question(2, "K", "PT", [(90, 90)], key="lisbon")]
        cases = [
            ({"FJ": "r", "TO": "r"}, []),
            ({"TO": "r"}, ["member FJ has no question"]),
            ({"FJ": "r", "TO": "r", "PT": "r"}, ["lists PT, which is asked"]),
            ({"FJ": "r", "TO": "r", "XX": "r"}, ["lists XX, which is no member"]),
        ]
        for listed, want in cases:
            faults = figures.unasked_faults(asked, members, listed)
            self.assertEqual(len(faults), len(want), (listed, faults))
            for w, f in zip(want, faults):
                self.assertIn(w, f)

    def test_a_level_may_not_repeat_most_of_an_earlier_one(self):
        capitals = ["paris", "rome", "madrid", "oslo", "bern", "vienna"]

        def level(n, keys, kind="K"):
            return [Question(i, kind, "PT", [(80, 80)], level=n, key=k) for i, k in enumerate(keys)]

        first = level(1, capitals)
        # three of six again is half, not most
        self.assertEqual(figures.repeat_faults(first + level(2, capitals[:3] + ["riga", "minsk", "kyiv"])), [])
        faults = figures.repeat_faults(first + level(2, capitals[:4] + ["riga", "minsk"]))
        self.assertEqual(len(faults), 1)
        self.assertIn("level 1-2 asks 4 of its 6 questions again from level 1-1", faults[0])
        # a flag level asks about the same countries as a map level without repeating it
        self.assertEqual(figures.repeat_faults(level(1, ["PT", "ES"], "C") + level(2, ["PT", "ES"], "F")), [])


class DifficultyTest(unittest.TestCase):
    def test_outcomes_for_a_player_who_knows_the_segment(self):
        whole = [(c * 160 + 80, r * 160 + 80) for r in range(3) for c in range(3)]
        near_edge = [(170, 240)]        # second column of its segment, 10 units from the first
        cases = [
            (whole, (1.0, 0.0, 0.0)),
            ([(240, 240)], (1 / 9, 0.0, 8 / 9)),
            (near_edge, (1 / 9, 1 / 9, 7 / 9)),
        ]
        for points, want in cases:
            got, _ = figures._outcomes(points)
            for g, w in zip(got, want):
                self.assertAlmostEqual(g, w, msg=str(points))

    def test_pass_chance_of_sure_and_hopeless_levels(self):
        whole = [(c * 160 + 80, r * 160 + 80) for r in range(3) for c in range(3)]
        sure = [Question(i, "C", "PT", whole) for i in range(7)]
        self.assertAlmostEqual(figures.pass_chance(sure, TOUR), 1.0)
        # one-point answers in the middle of a sub-segment: two right guesses of seven needed
        centre = [Question(i, "K", "PT", [(240, 240)]) for i in range(7)]
        p = 1 / 9
        two_or_more = 1 - (1 - p) ** 7 - 7 * p * (1 - p) ** 6
        self.assertAlmostEqual(figures.pass_chance(centre, TOUR), two_or_more)

    def test_the_curve_rule(self):
        rising = {n: ((n - 1) % 7 * 10.0, 0, 0) for n in range(1, 22)}
        self.assertEqual(figures.curve_faults(rising), [])
        easy_final = dict(rising)
        easy_final[7] = (0.0, 0, 0)
        dip = dict(rising)
        dip[10] = (0.0, 0, 0)
        self.assertTrue(any("final of tour 1" in f for f in figures.curve_faults(easy_final)))
        self.assertTrue(any("2-3" in f for f in figures.curve_faults(dip)))


class PlaceQuestionTest(unittest.TestCase):
    def test_line_distance(self):
        cases = [((480, 100), 0), ((100, 100), 380), ((500, 930), 20), ((1440 - 1, 720), 240)]
        for point, want in cases:
            self.assertEqual(content.line_distance(point), want, point)

    def test_the_last_tour_names_the_country_only_for_an_ambiguous_capital(self):
        self.assertEqual(content._city_text("K", "en", "Paris", "France"), "Capital: Paris (France)")
        self.assertEqual(content._city_text("K", "en", "Paris", "France", False), "Capital: Paris")
        self.assertEqual(content._city_text("K", "en", "Luxembourg", "Luxembourg"), "Capital: Luxembourg")


class SpellingTest(unittest.TestCase):
    def test_a_name_spelled_with_and_without_its_accents_is_a_fault(self):
        cases = [
            ({"en": ["Capital: São Tomé", "Find: Sao Tome and Principe"]},
             ["en: Sao and São spell one word two ways", "en: Tome and Tomé spell one word two ways"]),
            ({"en": ["São Tomé and Príncipe"], "de": ["Sao Tome"]}, []),       # each language on its own
            ({"de": ["Jedes Level", "die nächsten Levels", "level"]}, []),     # case alone is no other spelling
            ({"de": ["<ALIGN ALIGN=CENTER>Align %FONT_MENU% Font"]}, []),      # mark-up is no text
        ]
        for texts, want in cases:
            self.assertEqual(validate.spelling_faults(texts), want, texts)


class BorderCheckTest(unittest.TestCase):
    def test_a_point_in_a_place_scored_for_another_country_is_a_fault(self):
        label = np.zeros((1440, 1440), dtype=np.int32)
        label[100:300, 100:300] = 1            # PT
        label[300:400, 100:300] = 2            # ES, which holds the place
        places = np.zeros_like(label)
        places[300:400, 100:300] = 1
        place = {"name": "Place", "scored": "ES", "point": [200, 350]}
        index = map_index(label, places, [place])
        levels = {1: {"map": 1}}
        ok = [Question(1, "C", "ES", [(200, 350)]), Question(2, "C", "PT", [(200, 200)])]
        self.assertEqual(figures.border_faults(ok, {1: index}, levels), [])
        wrong = [Question(3, "C", "PT", [(200, 350)])]
        self.assertEqual(len(figures.border_faults(wrong, {1: index}, levels)), 1)
        # the place drawn as the wrong country
        label[300:400, 100:300] = 1
        drawn = map_index(label, places, [place])
        self.assertTrue(any("drawn as PT" in f for f in figures.border_faults([], {1: drawn}, levels)))

    def test_a_shape_without_a_code_must_be_named_by_the_rule(self):
        label = np.zeros((1440, 1440), dtype=np.int32)
        label[100:300, 100:300] = 1
        label[300:310, 100:110] = 2
        index = map_index(label, countries=("IN", "X-SiachenGlacier"))
        self.assertEqual(figures.unnamed_shapes({6: index}, {"own": [{"shape": "X-SiachenGlacier"}]}), [])
        faults = figures.unnamed_shapes({6: index}, {"own": [{"shape": "X-Kosovo"}]})
        self.assertEqual(faults, ["map 6 draws X-SiachenGlacier, which the border rule does not name"])


class BorderRuleTest(unittest.TestCase):
    """The rule as written in the data build's README and as applied by
    borders.json say the same."""

    def setUp(self):
        data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
        with open(os.path.join(data, "content", "borders.json"), encoding="utf-8") as f:
            self.borders = json.load(f)
        with open(os.path.join(data, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        start = readme.index("## Borders")
        self.section = readme[start:readme.index("\n## ", start + 1)]

    def test_the_readme_names_every_place_and_every_redrawn_shape(self):
        b = self.borders
        named = [e["name"] for kind in ("move", "merge", "area", "own", "places") for e in b[kind]]
        missing = sorted({n for n in named if n.lower() not in self.section.lower()})
        self.assertEqual(missing, [])

    def test_every_place_is_tested_with_a_point_inside_its_shape(self):
        for place in self.borders["places"]:
            self.assertIn("scored", place, place["name"])
            if "box" in place:
                w, s, e, n = place["box"]
                x, y = place["point"]
                self.assertTrue(w <= x <= e and s <= y <= n, place["name"])
                self.assertIn(place["scored"], place["of"], place["name"])
            else:
                self.assertRegex(place["from"], r"^(shape|move|area):", place["name"])


if __name__ == "__main__":
    unittest.main()
