/*
 * Checks the level rules of GameLogic: bonus, pass mark, rating, unlocking, totals, diagram and
 * the place a result points to. The fixture loads a quiz from a folder of test data, begins a game
 * and starts level 0. Most tests then write states, points or scores straight into the logic
 * object and call one rule, so they need not play through a level. The order matters where a rule
 * spans calls: finishLevel records the score, and the next startLevel works with the total.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameLogic.h"
#include "QuizData.h"

using quiztest::QuizData;
using quiztest::QuizFolder;
using quiztest::utf8;
using quorvia::GameLogic;
using quorvia::GameLogicPtr;
using quorvia::Question;

namespace {

// Members are built in order of declaration, so folder exists before the constructor body loads
// from it and is destroyed after logic.
class Levels : public ::testing::Test {
protected:
    Levels()
    {
        logic = folder.load(QuizData());
        logic->newGame();
        logic->startLevel(0);
    }

    // Gives the seven questions of the current level these states.
    void setStates(const std::vector<int>& states)
    {
        // Needs a started level, since firstQuestion decides which questions are changed, and a
        // list of at least seven states.
        for (int i = 0; i < 7; i++) {
            logic->questionAt(logic->firstQuestion + i)->state = states[size_t(i)];
        }
    }

    QuizFolder folder{"levels"};
    GameLogicPtr logic;
};

TEST_F(Levels, LevelBonus)
{
    struct Case {
        std::vector<int> states;
        int bonus;
    };
    // Seven questions in state 4 earn 30 and six earn 15, whatever the seventh is. Seven in state
    // 2 earn 5, and a single other state among them loses it.
    const Case cases[] = {
        {{2, 2, 2, 2, 2, 2, 2}, 5},
        {{4, 4, 4, 4, 4, 4, 3}, 15},
        {{4, 4, 4, 4, 4, 4, 4}, 30},
        {{2, 2, 2, 2, 2, 2, 4}, 0},
        {{4, 4, 4, 4, 4, 2, 2}, 0},
        {{3, 3, 3, 3, 3, 3, 3}, 0},
        {{1, 4, 4, 4, 4, 4, 4}, 15},
    };
    for (const Case& c : cases) {
        setStates(c.states);
        // Cleared each time, so that a row expecting 0 does not start with the 30 of an earlier
        // one.
        logic->levelBonus = 0;
        logic->computeBonus();
        EXPECT_EQ(logic->levelBonus, c.bonus);
    }
}

TEST_F(Levels, PassMarkIncludesTheBonusAndEqualPasses)
{
    struct Case {
        int points;
        std::vector<int> states;
        int next;
    };
    // The pass mark is 100. Seven states of 2 add 5, so 95 reaches exactly 100 and passes, while
    // 94 ends at 99 and fails. States of 1 add nothing.
    const Case cases[] = {
        {100, {1, 1, 1, 1, 1, 1, 1}, GameLogic::PLAY_LEVEL_FINISHED},
        {99, {1, 1, 1, 1, 1, 1, 1}, GameLogic::PLAY_LEVEL_FAILED},
        {95, {2, 2, 2, 2, 2, 2, 2}, GameLogic::PLAY_LEVEL_FINISHED},
        {94, {2, 2, 2, 2, 2, 2, 2}, GameLogic::PLAY_LEVEL_FAILED},
    };
    for (const Case& c : cases) {
        logic->newGame();
        logic->startLevel(0);
        setStates(c.states);
        logic->levelPoints = c.points;
        // Set to the passing outcome beforehand; finishLevel has to turn it into a failure.
        logic->nextPlayState = GameLogic::PLAY_LEVEL_FINISHED;
        logic->finishLevel();
        EXPECT_EQ(logic->nextPlayState, c.next) << c.points;
        EXPECT_EQ(logic->gameScores->data[0], logic->levelPoints + logic->levelBonus);
        EXPECT_EQ(logic->lastScores->data[0], logic->levelPoints + logic->levelBonus);
    }
}

TEST_F(Levels, RatingSteps)
{
    logic->tourAt(0)->maxPoints = 100;
    logic->gameScores->data[0] = 0;  // one level of maximum 100 scored
    logic->levelPoints = 0;
    logic->levelBonus = 0;
    // With a maximum of 100 the totals are percentages, taken on both sides of each step: 25 and
    // 26, 50 and 51, 75 and 76.
    const int totals[] = {0, 25, 26, 50, 51, 75, 76, 100};
    const int steps[] = {1, 1, 2, 2, 3, 3, 4, 4};
    for (int i = 0; i < 8; i++) {
        logic->total = totals[i];
        EXPECT_EQ(logic->getRating(), steps[i]) << totals[i];
    }
    // exactly 0.26 is the second step
    logic->tourAt(0)->maxPoints = 50;
    // 13 of 50 is 0.26, the same share as 26 of 100 above.
    logic->total = 13;
    EXPECT_EQ(logic->getRating(), 2);
    // hardcore maximum: 50 * 150 / 100 = 75
    logic->hardcore = true;
    EXPECT_EQ(logic->getMaxPoints(), 75);
    // A score of -1 marks a level as not played, so the maximum falls to 0 and the rating must
    // still give a step, 4.
    logic->gameScores->data[0] = -1;
    EXPECT_EQ(logic->getMaxPoints(), 0);
    EXPECT_EQ(logic->getRating(), 4);
}

TEST_F(Levels, FailingTheFirstLevelOfANewGameRaisesTheRatingByFour)
{
    // These states earn no bonus, so 10 points stay below the pass mark of 100.
    setStates({1, 1, 1, 1, 1, 1, 1});
    logic->levelPoints = 10;
    logic->finishLevel();
    EXPECT_EQ(logic->nextPlayState, GameLogic::PLAY_LEVEL_FAILED);
    EXPECT_EQ(logic->rating, 84);
    // failing it again in the same game changes nothing
    logic->startLevel(0);
    logic->finishLevel();
    EXPECT_EQ(logic->rating, 84);
}

TEST_F(Levels, UnlockingByGroups)
{
    // Each row holds the level just passed, then the lowest and highest level open afterwards.
    // Passing 0 opens 1 to 3, and passing 3 opens 4 and 5. The pattern repeats every seven levels,
    // and level 20 is the last, so it opens nothing new.
    const int table[][3] = {
        {0, 1, 3},    {3, 4, 5},    {5, 6, 6},    {6, 7, 7},    {7, 8, 10},   {10, 11, 12},
        {12, 13, 13}, {13, 14, 14}, {14, 15, 17}, {17, 18, 19}, {19, 20, 20}, {20, 20, 20},
    };
    for (const auto& row : table) {
        // Both bounds are set to the level itself, which places it in the newest open group.
        logic->openHigh = row[0];
        logic->openLow = row[0];
        logic->level = row[0];
        logic->unlockNextLevels();
        EXPECT_EQ(logic->openLow, row[1]) << row[0];
        EXPECT_EQ(logic->openHigh, row[2]) << row[0];
    }
    // a level of an older group opens nothing
    logic->openLow = 4;
    logic->openHigh = 5;
    logic->level = 2;
    logic->unlockNextLevels();
    EXPECT_EQ(logic->openLow, 4);
    EXPECT_EQ(logic->openHigh, 5);
    EXPECT_TRUE(logic->isLevelOpen(5));
    // The upper bound itself is open, the level after it is not.
    EXPECT_FALSE(logic->isLevelOpen(6));
}

TEST_F(Levels, DiagramValuesAreCumulativePercentagesOfTheGroups)
{
    // -1 means not played, unlike a score of 0.
    for (int i = 0; i < 21; i++) {
        logic->gameScores->data[i] = -1;
        logic->lastScores->data[i] = -1;
    }
    EXPECT_EQ(utf8(logic->getDiagramString(true)), "");
    int* g = logic->gameScores->data;
    g[0] = 204;
    g[1] = 180;
    g[3] = 180;  // level 2 not played: the group still counts
    g[4] = 240;
    g[5] = 240;
    g[7] = 240;  // after the gap at level 6: not shown
    // Each level can give 240. 204 of 240 is 85; adding 180 and 180 makes 564 of 720, or 78;
    // adding 240 twice makes 1044 of 1200, or 87. The unplayed level 2 is left out of both sums,
    // and the list stops at the first group with no score.
    EXPECT_EQ(utf8(logic->getDiagramString(true)), "85;78;87");
    // With false the values come from lastScores, which is still unplayed here.
    EXPECT_EQ(utf8(logic->getDiagramString(false)), "");
    logic->lastScores->data[0] = 120;
    EXPECT_EQ(utf8(logic->getDiagramString(false)), "50");
    logic->hardcore = true;  // maximum 240 * 150 / 100 = 360
    EXPECT_EQ(utf8(logic->getDiagramString(false)), "33");
}

TEST_F(Levels, LabelsAndMapNames)
{
    // Level 9 is 1 * 7 + 2. The label counts tour and level from one, while getLevelInTour counts
    // from zero.
    logic->level = 9;
    EXPECT_EQ(utf8(logic->getLevelLabel()), "2-3");
    EXPECT_EQ(logic->getLevelInTour(), 2);
    logic->mapNumber = 7;
    // Zoom segment 0 stands for the whole map, so no part is appended.
    logic->zoomSegment = 0;
    EXPECT_EQ(utf8(logic->getMapImageName()), "7");
    logic->zoomSegment = 3;
    EXPECT_EQ(utf8(logic->getMapImageName()), "7/3");
}

TEST_F(Levels, LevelStartReadsItsParameters)
{
    logic->startLevel(4);
    // Seven questions a level: 4 * 7 = 28 is the first and 28 + 6 = 34 the last.
    EXPECT_EQ(logic->firstQuestion, 28);
    EXPECT_EQ(logic->lastQuestion, 34);
    EXPECT_EQ(logic->mapNumber, 5);
    EXPECT_EQ(utf8(logic->category), "Category 5");
    EXPECT_EQ(logic->tourIndex, 0);
    EXPECT_EQ(logic->getPassPoints(), 100);
    logic->startLevel(15);
    // 15 / 7 gives tour 2, counted from zero.
    EXPECT_EQ(logic->tourIndex, 2);
    EXPECT_EQ(logic->getThinkingTimeMs(), 20000);
    EXPECT_EQ(logic->tourAt(0)->bonus3, 30);  // "0x1E"
    EXPECT_EQ(logic->tourAt(0)->bonusPassPoints, 999);
}

TEST_F(Levels, ReplayingALevelReplacesItsScoreInTheTotal)
{
    logic->levelPoints = 150;
    logic->finishLevel();
    logic->startLevel(1);
    EXPECT_EQ(logic->total, 150);
    logic->levelPoints = 120;
    logic->finishLevel();
    logic->startLevel(1);  // replay: the first score of level 1 leaves the total
    // 150 + 120 without the 120 of the level now being replayed.
    EXPECT_EQ(logic->total, 150);
}

// Where the result display points for the question just answered.
TEST_F(Levels, ResultHighlightAndMarker)
{
    Question* q = logic->questionAt(logic->currentQuestion);
    int x = q->answerAt(0)->x;
    int y = q->answerAt(0)->y;
    int segment = q->answerAt(0)->getSegment(false);

    // Segments run from 1 to 9, and this picks another valid one: 3 gives 4, and 9 gives 1.
    logic->choose(segment % 9 + 1);  // wrong segment
    gamelib::GUIPoint p;
    EXPECT_EQ(logic->getRightSegment(), segment);
    ASSERT_TRUE(logic->getAnswerPoint(p));
    // On the whole map the marker sits at a third of the stored coordinates.
    EXPECT_EQ(p.x, x / 3);
    EXPECT_EQ(p.y, y / 3);

    // Looked up again, because the wrong choice has ended the question before.
    Question* next = logic->questionAt(logic->currentQuestion);
    // The right segment leads to a second choice, within that segment.
    logic->choose(next->answerAt(0)->getSegment(false));
    logic->choose(next->answerAt(0)->getSegment(true) % 9 + 1);  // right segment, wrong sub-segment
    EXPECT_EQ(next->state, Question::STATE_SEGMENT_RIGHT);
    EXPECT_EQ(logic->getRightSegment(), next->answerAt(0)->getSegment(true));
    ASSERT_TRUE(logic->getAnswerPoint(p));
    // In the zoomed view the marker is measured from the edge of the segment, hence the remainder.
    EXPECT_EQ(p.x, next->answerAt(0)->x % GameLogic::segmentSize);
}

// A question without answer points has nothing to highlight or mark.
TEST_F(Levels, NoAnswerPointsNoMarker)
{
    Question* q = logic->questionAt(logic->currentQuestion);
    // The array and its count are changed together so that they agree.
    q->answers = new quorvia::AnswerArray(0);
    q->answerCount = 0;
    logic->choose(1);
    EXPECT_EQ(logic->resultState, GameLogic::RESULT_WRONG);
    // A preset value shows that the point is left untouched when there is no marker.
    gamelib::GUIPoint p(-7, -7);
    EXPECT_EQ(logic->getRightSegment(), 0);
    EXPECT_FALSE(logic->getAnswerPoint(p));
    EXPECT_EQ(p.x, -7);
}

}  // namespace
