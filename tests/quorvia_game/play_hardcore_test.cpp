// The hardcore mode in play: the thinking-time countdown with its warning
// sound, the time-out, the countdown standing still in the menus, the time
// bonus, and the mode's own saved game and progress.
#include "FlowFixture.h"

#include <gtest/gtest.h>

#include "ZRandom.h"

using namespace flowtest;
using quorvia::Game;

namespace {

// MainMenuTest and the run object do the driving; this class starts level 0 in hardcore mode
// before each test and keeps the game's own logic object, so a test reads the live countdown and
// points.
class HardcoreTest : public MainMenuTest {
protected:
    HardcoreTest() : MainMenuTest("hardcore") {}

    void SetUp() override
    {
        MainMenuTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone, so it
        // has to be tested here before run is used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(run.playLevel(0, true));
        logic = run.game->logic;
    }

    // Gives up after 40 ticks. It accepts whatever state follows PLAY_NEXT_QUESTION, and a failed
    // ASSERT leaves just this helper, so callers still check for PLAY_WAITING themselves.
    void waitForQuestion()
    {
        ASSERT_TRUE(run.tickUntil([&] { return run.game->playState != Game::PLAY_NEXT_QUESTION; }, 40));
    }

    quorvia::GameLogicPtr logic;
};

}  // namespace

TEST_F(HardcoreTest, CountdownWarnsInTheLastFiveSecondsThenTimesOutWithoutTheWrongSound)
{
    std::int64_t thinking = logic->getThinkingTimeMs();
    // With 5000 ms or less at the start, the silent part of the countdown would go untested.
    ASSERT_GT(thinking, 5000);
    EXPECT_LE(logic->timeLeft, thinking);
    bool warned = false;
    int ticks = 0;
    // The cap of 2000 ticks ends the loop if the countdown never runs out.
    while (run.game->playState == Game::PLAY_WAITING && ticks++ < 2000) {
        std::int64_t before = logic->timeLeft;
        run.markSounds();
        run.tick();
        std::set<int> sounds = run.soundsSinceMark();
        // The tick that times out is judged by its sounds alone; leaving here keeps it out of the
        // exact one-period check below.
        if (run.game->playState != Game::PLAY_WAITING) {
            EXPECT_EQ(0u, sounds.count(Game::SOUND_WRONG)) << "a time-out has no result sound";
            break;
        }
        EXPECT_EQ(before - GameLib::framePeriod, logic->timeLeft);
        if (logic->timeLeft > 5000) {
            EXPECT_EQ(0u, sounds.count(Game::SOUND_TIME)) << logic->timeLeft;
        } else if (!warned) {
            EXPECT_EQ(1u, sounds.count(Game::SOUND_TIME)) << "first tick with 5000 ms or less";
            warned = true;
        }
    }
    EXPECT_TRUE(warned);
    EXPECT_EQ(Game::PLAY_NEXT_QUESTION, run.game->playState) << "the time-out enters the next state at once";
    EXPECT_LE(logic->timeLeft, 0);
    EXPECT_EQ(1, logic->wrongCount);
    EXPECT_EQ(1, logic->answeredInLevel);

    // the next question brings the whole thinking time again
    waitForQuestion();
    ASSERT_EQ(Game::PLAY_WAITING, run.game->playState);
    run.tick();
    // One tick has already been taken off, so a limit of two periods leaves one period of slack.
    EXPECT_GT(logic->timeLeft, thinking - 2 * GameLib::framePeriod);
}

TEST_F(HardcoreTest, CountdownStandsStillInTheMenus)
{
    run.ticks(10);
    std::int64_t before = logic->timeLeft;
    run.key(KEY_SOFT_LEFT);  // pause
    ASSERT_EQ(Game::MODE_MENU, run.game->mode);
    run.ticks(100);  // 4.2 s in the main menu
    ASSERT_TRUE(run.choose(L"CONTINUE"));
    ASSERT_EQ(Game::MODE_PLAY, run.game->mode);
    run.ticks(6);
    // Fifteen periods cover the six ticks here and the few around the pause and the choice, yet
    // stay far below the 100 ticks spent in the menu.
    EXPECT_GT(logic->timeLeft, before - 15 * GameLib::framePeriod) << "only the ticks in play count";
}

TEST_F(HardcoreTest, QuickAnswerEarnsTheTimeBonus)
{
    int before = logic->levelPoints;
    answerRight();
    int gain = logic->levelPoints - before;
    EXPECT_GT(gain, logic->currentTour->points1 + logic->currentTour->points2);
}

TEST_F(HardcoreTest, PassedLevelKeepsItsOwnSavedGameAndProgress)
{
    for (int q = 0; q < 7; q++) {
        ASSERT_EQ(Game::PLAY_WAITING, run.game->playState) << q;
        answerRight();
        // The seventh answer ends the level at once, so there is no next question to wait for.
        if (q < 6) {
            waitForQuestion();
        }
    }
    ASSERT_EQ(Game::PLAY_LEVEL_END, run.game->playState);
    ASSERT_TRUE(run.tickUntil([&] { return run.game->playState == Game::PLAY_LEVEL_PASSED; }, 40));
    EXPECT_TRUE(run.game->hasSavedGame());
    EXPECT_EQ(run.game->hardcoreHiscores.get(), run.game->currentHiscores().get());

    // Flipping the flag by hand switches modes without leaving the run. It comes before newGame()
    // and loadProgress(), so both work for the mode under test.
    logic->hardcore = false;
    EXPECT_FALSE(run.game->hasSavedGame()) << "the normal mode has none";
    logic->newGame();
    run.game->loadProgress();
    EXPECT_FALSE(logic->isLevelOpen(1));

    logic->hardcore = true;
    logic->newGame();
    run.game->loadProgress();
    EXPECT_TRUE(logic->isLevelOpen(1));
    // Index 0 is the level just played and index 1 the level that passing it opened.
    EXPECT_GE(logic->lastScores->data[0], 0);
}
