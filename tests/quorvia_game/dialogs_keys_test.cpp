// Message boxes in the running game answer the keypad: the left soft key
// and fire give the left answer, the right soft key the right one.
#include "FlowFixture.h"

#include <gtest/gtest.h>

#include "ZRandom.h"

using namespace flowtest;
using quorvia::Game;
using quorvia::GameAction;

namespace {

// Answers the message boxes of a running game by key or tap and checks which answer was taken.
// Most tests store a game with a total of 77 and then ask for a new one, which brings up the
// continue question. Both answers lead to the level map, so the total tells them apart: 77 means
// continued, 0 means started anew.
class DialogKeysTest : public MainMenuTest {
protected:
    DialogKeysTest() : MainMenuTest("dialog_keys") {}

    // A saved game of level 4 with a total of 77.
    void storeSavedGame()
    {
        quorvia::GameLogic& logic = *run.game->logic;
        logic.hardcore = false;
        logic.newGame();
        // Levels count from zero here, so 3 is level 4.
        logic.level = 3;
        logic.total = 77;
        logic.openHigh = 4;
        run.game->saveGame();
        run.game->saveProgress();
    }

    // Then a new normal game: the question whether to continue it is on top.
    void askAboutSavedGame()
    {
        storeSavedGame();
        run.game->view->postAction(GameAction::KIND_PLAIN, GameAction::ACTION_NEW_GAME_NORMAL);
        ASSERT_TRUE(run.tickUntil([&] { return run.topShows(L"ASK_NEW_CONTINUE"); }, 5));
        run.ticks(5);
    }

    bool levelMapOnTop() { return run.top().get() == run.game->view->levelMapScreen.get(); }

};

}  // namespace

TEST_F(DialogKeysTest, LeftSoftKeyAndFireContinueTheSavedGame)
{
    for (int code : {KEY_SOFT_LEFT, KEY_SELECT}) {
        SCOPED_TRACE(code);
        askAboutSavedGame();
        run.menuKey(code);
        ASSERT_TRUE(run.tickUntil([&] { return levelMapOnTop(); }, 10));
        EXPECT_EQ(77, run.game->logic->total);
        EXPECT_EQ(3, run.game->logic->level);
        EXPECT_TRUE(run.game->hasSavedGame());
        // Takes the level map off so that the second key starts from the menus again.
        GUIEngine::getInstance()->popScreen();
        run.ticks(2);
    }
}

TEST_F(DialogKeysTest, HeldLeftSoftKeyContinuesTheSavedGame)
{
    askAboutSavedGame();
    // The key stays down for three ticks, so the same press could also reach the screen that opens
    // after the box. The level map must still be on top once it is released.
    ScreenCanvas::instance->keyPressed(KEY_SOFT_LEFT);
    run.ticks(3);
    ScreenCanvas::instance->keyReleased(KEY_SOFT_LEFT);
    run.ticks(5);
    EXPECT_TRUE(levelMapOnTop());
    EXPECT_EQ(77, run.game->logic->total);
}

TEST_F(DialogKeysTest, SavedGameOfferedThroughTheMenusIsContinuedWithTheLeftSoftKey)
{
    for (int chooseKey : {KEY_SELECT, KEY_SOFT_LEFT}) {
        SCOPED_TRACE(chooseKey);
        storeSavedGame();
        ASSERT_TRUE(run.mainMenuOnTop());
        ASSERT_TRUE(run.choose(L"GAME"));
        ASSERT_TRUE(run.tickUntil([&] { return run.topShows(L"GAME_CUSTOM"); }, 10));
        run.ticks(5);
        ASSERT_TRUE(run.focusedIs(L"GAME_CUSTOM"));
        run.menuKey(chooseKey);
        ASSERT_TRUE(run.tickUntil([&] { return run.topShows(L"ASK_NEW_CONTINUE"); }, 10));
        run.menuKey(KEY_SOFT_LEFT);
        ASSERT_TRUE(run.tickUntil([&] { return levelMapOnTop(); }, 10));
        EXPECT_EQ(77, run.game->logic->total);
        // The second round asserts that the main menu is on top, so the screens above it are
        // popped. The check of run.top() ends the loop if the stack runs empty.
        while (!run.mainMenuOnTop() && run.top()) {
            GUIEngine::getInstance()->popScreen();
        }
        run.ticks(5);
    }
}

TEST_F(DialogKeysTest, TapOnTheYesButtonContinuesTheSavedGame)
{
    askAboutSavedGame();
    ASSERT_TRUE(run.tapKeyed(L"YES"));
    ASSERT_TRUE(run.tickUntil([&] { return levelMapOnTop(); }, 10));
    EXPECT_EQ(77, run.game->logic->total);
}

TEST_F(DialogKeysTest, RightSoftKeyStartsANewGame)
{
    askAboutSavedGame();
    run.menuKey(KEY_SOFT_RIGHT);
    ASSERT_TRUE(run.tickUntil([&] { return levelMapOnTop(); }, 10));
    EXPECT_EQ(0, run.game->logic->total);
    // The right answer also drops the stored game, so it can't be offered again.
    EXPECT_FALSE(run.game->hasSavedGame());
}

TEST_F(DialogKeysTest, LoadingBoxClosesOnTheLeftSoftKeyWithoutCancelling)
{
    run.game->view->showLoadingBox();
    run.ticks(5);
    ASSERT_TRUE(run.topShows(L"LOADING_MSG"));
    // Sets up an exchange in progress on the normal table. If closing the box cancelled it, the
    // flag would not survive the key.
    run.game->hiscores->submitted = true;
    run.game->exchangeTable = run.game->hiscores;
    run.menuKey(KEY_SOFT_LEFT);
    EXPECT_FALSE(run.topShows(L"LOADING_MSG"));
    EXPECT_TRUE(run.mainMenuOnTop());
    EXPECT_TRUE(run.game->hiscores->submitted);
}
