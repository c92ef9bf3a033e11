/*
 * Checks how a question is scored from the two choices, the segment on the map and the sub-segment
 * in the zoom, and how answer points turn into segment numbers. Tables of cases become extra
 * questions behind the standard ones; loadCases builds the game and gives the index of the first,
 * and play puts one case at a time into the running level. The Scoring tests share the fixture's
 * logic object, so loadCases has to come before play or runAll.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameLogic.h"
#include "QuizData.h"

using quiztest::Point;
using quiztest::QuizData;
using quiztest::QuizFolder;
using quorvia::GameLogic;
using quorvia::GameLogicPtr;
using quorvia::Question;

namespace {

// Nine answer points at the centres of the sub-segments of one segment,
// the centre one at index centreIndex.
std::vector<Point> wholeSegment(int segment, int centreIndex, int s)
{
    // Segments and sub-segments are numbered 1 to 9 row by row. For segment 5 with side 240, c is
    // 80 and the corner is (240, 240), so the centre point is (360, 360).
    int c = s / 3;
    int x0 = ((segment - 1) % 3) * s;
    int y0 = ((segment - 1) / 3) * s;
    std::vector<Point> points;
    for (int sub = 1; sub <= 9; sub++) {
        if (sub != 5) {
            points.push_back(Point(x0 + ((sub - 1) % 3) * c + c / 2, y0 + ((sub - 1) / 3) * c + c / 2));
        }
    }
    // The centre was left out of the loop and goes in here, which lets a test choose its place.
    // centreIndex must be 0 to 8; 4 gives the plain order of the sub-segments.
    points.insert(points.begin() + centreIndex, Point(x0 + c + c / 2, y0 + c + c / 2));
    return points;
}

// In the tables below, result 15 goes with a right answer, 18 with an almost right one and 16 with
// a wrong one. State 4 is right, 3 almost, 2 wrong in the zoom and 1 wrong on the map.
struct ScoreCase {
    const char* name;
    std::vector<Point> answers;
    int first;   // segment chosen on the whole map
    int second;  // sub-segment chosen in the zoom; -1 when there is no zoom
    int result;  // resultState after the last choice
    int state;   // the question's state
    int points;  // levelPoints earned
};

// Plays the case's question as the current one of level 0.
void play(GameLogic& logic, int index, const ScoreCase& c)
{
    // Puts the logic back to the first stage of an unanswered question. Clearing answeredInLevel
    // matters because a level ends after seven answers and a table may hold more cases than that.
    logic.currentQuestion = index;
    logic.phase = 0;
    logic.levelPoints = 0;
    logic.answeredInLevel = 0;
    logic.questionAt(index)->reset();
    logic.choose(c.first);
    // Zero is a real choice, the time-out in the zoom; only -1 means that no zoom is expected.
    if (c.second >= 0) {
        ASSERT_EQ(logic.resultState, GameLogic::RESULT_ZOOM) << c.name;
        ASSERT_EQ(logic.nextPlayState, GameLogic::PLAY_ZOOM) << c.name;
        ASSERT_EQ(logic.zoomSegment, c.first) << c.name;
        ASSERT_EQ(logic.phase, 1) << c.name;
        logic.choose(c.second);
    }
}

class Scoring : public ::testing::Test {
protected:
    // Loads the standard data plus the cases' questions after it; answers
    // the index of the first case question.
    int loadCases(int width, const std::vector<ScoreCase>& cases, bool hardcore = false)
    {
        data.mapWidth = width;
        data.mapHeight = width;
        data = rebuilt(width);
        // The 147 standard questions come first, so the cases start at index 147 and the numbering
        // of the levels' own questions is not disturbed.
        int first = int(data.questions.size());
        for (const ScoreCase& c : cases) {
            data.questions.push_back(c.answers);
        }
        logic = folder.load(data);
        logic->hardcore = hardcore;
        logic->newGame();
        logic->startLevel(0);
        return first;
    }

    static QuizData rebuilt(int width)
    {
        QuizData d;
        // The size is set before the questions are made, so answerOf is asked on data that already
        // has the new width.
        d.mapWidth = width;
        d.mapHeight = width;
        d.questions.clear();
        for (int k = 0; k < 147; k++) {
            d.questions.push_back({d.answerOf(k)});
        }
        return d;
    }

    void runAll(const std::vector<ScoreCase>& cases, int first)
    {
        for (size_t i = 0; i < cases.size(); i++) {
            const ScoreCase& c = cases[i];
            // Matches the order in which loadCases appended the cases, so first must come from
            // loading this same table.
            int index = first + int(i);
            play(*logic, index, c);
            EXPECT_EQ(logic->resultState, c.result) << c.name;
            EXPECT_EQ(logic->questionAt(index)->state, c.state) << c.name;
            EXPECT_EQ(logic->levelPoints, c.points) << c.name;
        }
    }

    // Members are destroyed in reverse order, so the logic goes before the folder it was loaded
    // from.
    QuizFolder folder{"scoring"};
    QuizData data;
    GameLogicPtr logic;
};

// Map 720: segment side 240, sub-segment side 80, almost margin 12.
TEST_F(Scoring, TwoStageRuleOnAMapOf720)
{
    // Dropping the last point leaves the centre at index 4, so only the count of points differs
    // from a whole segment.
    std::vector<Point> eight = wholeSegment(5, 4, 240);
    eight.pop_back();
    // Sub-segment 4 covers x from 0 to 79. The margin of 12 widens it up to and including 92, so
    // 92 is almost right and 93 is wrong. In the same way sub-segment 5 ends at 159 and reaches
    // 172.
    const std::vector<ScoreCase> cases = {
        {"exact centre", {{100, 100}}, 1, 5, 15, 4, 30},
        {"wrong segment", {{100, 100}}, 2, -1, 16, 1, 0},
        {"first stage time-out", {{100, 100}}, 0, -1, 16, 1, 0},
        {"last column of sub-segment 4", {{79, 100}}, 1, 4, 15, 4, 30},
        {"first column of sub-segment 5 is almost 4", {{80, 100}}, 1, 4, 18, 3, 20},
        {"widened edge included", {{92, 100}}, 1, 4, 18, 3, 20},
        {"just past the widened edge", {{93, 100}}, 1, 4, 16, 2, 10},
        {"widened corner below right", {{172, 172}}, 1, 5, 18, 3, 20},
        {"just past the corner", {{173, 172}}, 1, 5, 16, 2, 10},
        {"widened above the segment's top row", {{100, 0}}, 1, 5, 16, 2, 10},
        {"last pixel of the segment", {{239, 239}}, 1, 9, 15, 4, 30},
        {"second stage time-out near the left edge", {{5, 100}}, 1, 0, 16, 2, 10},
        {"answer in the next segment", {{245, 100}}, 1, -1, 16, 1, 0},
        {"second answer in array order", {{500, 100}, {100, 100}}, 1, 5, 15, 4, 30},
        {"whole segment", wholeSegment(5, 4, 240), 5, -1, 15, 4, 30},
        {"whole segment with centre at index 0 zooms", wholeSegment(5, 0, 240), 5, 5, 15, 4, 30},
        {"eight points are not a whole segment", eight, 5, 5, 15, 4, 30},
        {"no answer points", {}, 1, -1, 16, 1, 0},
    };
    runAll(cases, loadCases(720, cases));
}

// Map 1440: segment side 480, sub-segment side 160, almost margin 24.
TEST_F(Scoring, TwoStageRuleOnAMapOf1440)
{
    // The margin doubles with the map: sub-segment 4 reaches 160 + 24 = 184, and sub-segment 2
    // begins at 160 - 24 = 136.
    const std::vector<ScoreCase> cases = {
        {"exact", {{1200, 1200}}, 9, 5, 15, 4, 30},
        {"widened edge included", {{184, 200}}, 1, 4, 18, 3, 20},
        {"just past it", {{185, 200}}, 1, 4, 16, 2, 10},
        {"left of sub-segment 2 widened", {{136, 20}}, 1, 2, 18, 3, 20},
        {"whole segment", wholeSegment(1, 4, 480), 1, -1, 15, 4, 30},
    };
    runAll(cases, loadCases(1440, cases));
}

TEST_F(Scoring, AlmostPaysHalfTheSecondStageTruncated)
{
    const std::vector<ScoreCase> cases = {{"almost", {{92, 100}}, 1, 4, 18, 3, 22}};
    int first = loadCases(720, cases);
    // Changed after loading, which builds the tours, and before playing. The first stage pays 10
    // and half of 25 is cut to 12, which makes 22.
    logic->tourAt(0)->points2 = 25;
    runAll(cases, first);
    EXPECT_EQ(logic->almostCount, 1);
}

struct BonusCase {
    const char* name;
    std::vector<Point> answers;
    int first;
    int second;
    long long timeLeft;
    int points;
};

// Time bonus: 50 % of the question's points for the whole 20 s, pro rata.
TEST_F(Scoring, HardcoreTimeBonus)
{
    // Half the time left adds a quarter of the points, cut to a whole number: 30 + 7 = 37 and 10 +
    // 2 = 12. The almost case gives 20 + 5 = 25; cutting each stage by itself would give 12 + 12 =
    // 24.
    const std::vector<BonusCase> cases = {
        {"right, half the time left", {{100, 100}}, 1, 5, 10000, 37},
        {"right, all the time left", {{100, 100}}, 1, 5, 20000, 45},
        {"right, no time left", {{100, 100}}, 1, 5, 0, 30},
        {"right after a stall: negative time counts as none", {{100, 100}}, 1, 5, -5000, 30},
        {"almost", {{92, 100}}, 1, 4, 10000, 25},
        {"wrong second stage keeps the first stage's bonus", {{100, 100}}, 1, 1, 10000, 12},
        {"wrong first stage", {{100, 100}}, 2, -1, 10000, 0},
        {"whole segment", wholeSegment(5, 4, 240), 5, -1, 10000, 37},
    };
    std::vector<ScoreCase> plain;
    for (const BonusCase& c : cases) {
        // The three zeros are fillers: play does not read the expected values, and this test
        // compares only the points.
        plain.push_back({c.name, c.answers, c.first, c.second, 0, 0, 0});
    }
    int first = loadCases(720, plain, true);
    for (size_t i = 0; i < cases.size(); i++) {
        const BonusCase& c = cases[i];
        // Set after startLevel and just before the choices; play leaves the clock alone.
        logic->timeLeft = c.timeLeft;
        play(*logic, first + int(i), plain[i]);
        EXPECT_EQ(logic->levelPoints, c.points) << c.name;
    }
}

// The side of 100 gives sub-segments of 33, with one pixel left over. At x = 99 the column is 99 /
// 33 = 3, so the top row yields 3 + 1 = 4. For (299, 250) the offsets are 99 and 50, which give
// row 1, column 3 and the number 3 + 3 + 1 = 7.
TEST(AnswerGeometry, SegmentSideNotAMultipleOfThree)
{
    quorvia::GameLogic::segmentSize = 100;  // sub-segment side 33
    quorvia::Answer a;
    a.setPoint(99, 0);
    EXPECT_EQ(a.getSegment(false), 1);
    EXPECT_EQ(a.getSegment(true), 4);
    a.setPoint(299, 250);
    EXPECT_EQ(a.getSegment(false), 9);
    EXPECT_EQ(a.getSegment(true), 4 + 3);
}

}  // namespace
