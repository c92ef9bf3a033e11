"""The content rules of the data build on small fixtures: where a country's
answer points go, which detached pieces count, the difficulty figure, the
segment-line clearance, the last tour's capital texts, the spelling of
names, the border check and the border rule as written."""

import json
import os
import sys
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
