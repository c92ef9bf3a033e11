// Damaged stores in the running game: a saved game whose level or tour lies
// outside the game is treated as unreadable, so continuing it starts level 1
// afresh instead of failing the tick; progress outside the levels is ignored.
#include "FlowFixture.h"
#include "StoreFixture.h"

#include <gtest/gtest.h>

#include <vector>

#include "ZRandom.h"

using namespace flowtest;
using quorvia::GameAction;

namespace {

class DamagedStoreTest : public MainMenuTest {
protected:
    DamagedStoreTest() : MainMenuTest("damaged_store") {}

    // Big-endian int32 values, as the stores keep them.
    static std::string ints(const std::vector<int>& values)
    {
        std::string bytes;
        for (int v : values) {
            for (int shift = 24; shift >= 0; shift -= 8) {
                bytes.push_back(char((unsigned(v) >> shift) & 0xFF));
            }
        }
        return bytes;
    }

    // A whole saved game of 104 bytes with the given level and tour.
    static std::string savedGame(int level, int tour)
    {
        std::vector<int> values = {level, tour, 50, 1, 80};  // total, levels played, rating
        values.resize(5 + quorvia::GameLogic::LEVEL_COUNT, -1);
        return ints(values);
    }

    // A whole progress record of 92 bytes with the given open levels.
    static std::string progress(int openHigh, int openLow)
    {
        std::vector<int> values = {openHigh, openLow};
        values.resize(2 + quorvia::GameLogic::LEVEL_COUNT, -1);
        return ints(values);
    }

};

}  // namespace

TEST_F(DamagedStoreTest, SavedGameOutsideTheLevelsOrToursStartsLevelOne)
{
    struct Case {
        int level;
        int tour;
    };
    for (Case c : {Case{2, 7}, Case{2, -1}, Case{21, 0}, Case{-3, 0}, Case{1000000, 2}}) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.tour));
        run.game->logic->hardcore = false;
        gametest::putRecord(L"qvsv", savedGame(c.level, c.tour));
        ASSERT_TRUE(run.game->hasSavedGame());
        run.game->view->postAction(GameAction::KIND_PLAIN, GameAction::ACTION_CONTINUE_SAVED_GAME);
        ASSERT_TRUE(run.tickUntil([&] { return run.topShows(L"LEVEL_MSG"); }, 5));
        EXPECT_EQ(0, run.game->logic->level);
        EXPECT_EQ(0, run.game->logic->tourIndex);
        EXPECT_FALSE(run.game->hasSavedGame());
        while (!run.mainMenuOnTop() && run.top()) {
            GUIEngine::getInstance()->popScreen();
        }
        run.ticks(2);
    }
}

TEST_F(DamagedStoreTest, SavedGameInsideTheGameIsContinued)
{
    run.game->logic->hardcore = false;
    gametest::putRecord(L"qvsv", savedGame(20, 2));
    run.game->view->postAction(GameAction::KIND_PLAIN, GameAction::ACTION_CONTINUE_SAVED_GAME);
    ASSERT_TRUE(run.tickUntil([&] { return run.top().get() == run.game->view->levelMapScreen.get(); }, 5));
    EXPECT_EQ(50, run.game->logic->total);
    EXPECT_EQ(2, run.game->logic->tourIndex);
}

TEST_F(DamagedStoreTest, ProgressOutsideTheLevelsOpensTheFirstLevelOnly)
{
    struct Case {
        int openHigh;
        int openLow;
    };
    for (Case c : {Case{-5, 0}, Case{3, 7}, Case{40, 0}, Case{3, -2}}) {
        SCOPED_TRACE(std::to_string(c.openHigh) + "/" + std::to_string(c.openLow));
        gametest::putRecord(L"qvac", progress(c.openHigh, c.openLow));
        run.game->view->postAction(GameAction::KIND_PLAIN, GameAction::ACTION_NEW_GAME_NORMAL);
        ASSERT_TRUE(run.tickUntil([&] { return run.top().get() == run.game->view->levelMapScreen.get(); }, 5));
        run.ticks(2);
        EXPECT_EQ(0, run.game->logic->openHigh);
        EXPECT_EQ(0, run.game->logic->openLow);
        EXPECT_EQ(0, run.game->logic->level);
        GUIEngine::getInstance()->popScreen();
        run.ticks(2);
    }
}
