// In-play input through the canvas: taps, digits, the cursor and fire, the
// pause corner and soft keys, the input guard and the hidden level choice.
#include "FlowFixture.h"

#include <gtest/gtest.h>

#include "ZRandom.h"

using namespace flowtest;
using quorvia::Game;

namespace {

// Feeds taps and keys to the canvas during a level and reads the effect from the play state,
// stage, cursor and mode. A tick is 42 ms, so tick counts stand for the time limits under test: 5
// ticks are 210 ms, 6 are 252 ms. Pointer, key states and the level request are static members of
// ScreenCanvas, so a test that sets them directly must see them cleared before its next step.
class InputTest : public MainMenuTest {
protected:
    InputTest() : MainMenuTest("input") {}

    // the main menu's CONTINUE item is shown
    bool continueShown()
    {
        // The item counts as shown by its visible state, so a hidden one gives false, as does a
        // failed lookup.
        GUIWidgetPtr item = run.game->view->mainMenuScreen->findById(513, true);
        return item && item->hasState(GUIWidget::STATE_VISIBLE);
    }

};

}  // namespace

TEST_F(InputTest, TapOutsideTheMapAndFireWithoutCursorChooseNothing)
{
    ASSERT_TRUE(run.playLevel(0));
    quorvia::GameView& v = *run.game->view;
    // Leaves room for a tap one pixel above the map that is still on the screen.
    ASSERT_GT(v.mapY, 1);
    run.tap(1, v.mapY - 1);
    EXPECT_EQ(0, ScreenCanvas::pointer.pressed) << "the press is consumed";
    EXPECT_EQ(Game::PLAY_WAITING, run.game->playState);
    EXPECT_EQ(0, run.game->logic->answeredInLevel);

    run.key(KEY_SELECT);
    EXPECT_EQ(Game::PLAY_WAITING, run.game->playState);
    EXPECT_EQ(0, ScreenCanvas::keyStates.fire);
    EXPECT_EQ(0, run.game->logic->lastChoice);
}

TEST_F(InputTest, DigitWithin400MsOfTheLastIsIgnored)
{
    ASSERT_TRUE(run.playLevel(0));
    quorvia::GameLogic& logic = *run.game->logic;
    ASSERT_EQ(0, logic.questionAt(logic.currentQuestion)->getCentreAnswer(0)) << "this question has a second stage";
    // The digit is handled in the next tick, so its time lies one frame ahead of now.
    std::int64_t first = run.now() + GameLib::framePeriod;
    run.key('0' + run.rightSegment());
    EXPECT_EQ(Game::PLAY_ZOOMING, run.game->playState);
    ASSERT_TRUE(run.tickUntil([&] { return run.game->playState == Game::PLAY_WAITING; }, 10));
    ASSERT_EQ(1, logic.phase);
    // Stops when the coming tick is the first one at least 300 ms after the first digit. In 42 ms
    // steps that is the eighth, at 336 ms, still below 400.
    while (run.now() + GameLib::framePeriod < first + 300) {
        run.tick();
    }
    run.key('0' + run.rightSegment());  // 300 ms after the first
    // The digit names a right segment, so had it been accepted the state would have moved on to
    // the next question.
    EXPECT_EQ(Game::PLAY_WAITING, run.game->playState);
    EXPECT_EQ(1, logic.phase);
    run.ticks(2);
    run.key('0' + run.rightSegment());  // past 400 ms
    EXPECT_EQ(Game::PLAY_NEXT_QUESTION, run.game->playState);
}

TEST_F(InputTest, CursorMovesWrapOnTheGrid)
{
    ASSERT_TRUE(run.playLevel(0));
    // Segments run 1 to 9 row by row, and 0 means no cursor yet. From 0 any move lands on the
    // centre, 5. Otherwise column and row wrap separately: 3 moved right gives 1, 2 moved up gives
    // 8, and 1 moved left and up gives 9.
    struct Case {
        int from, dx, dy, to;
    } cases[] = {
        {0, 1, 0, 5}, {0, -1, -1, 5}, {3, 1, 0, 1}, {2, 0, -1, 8}, {1, -1, -1, 9},
        {9, 1, 1, 1}, {7, -1, 0, 9}, {5, 1, -1, 3}, {4, 0, 1, 7},
    };
    for (const Case& c : cases) {
        run.game->logic->cursor = c.from;
        run.game->moveCursor(c.dx, c.dy);
        EXPECT_EQ(c.to, run.game->logic->cursor) << c.from << " by " << c.dx << "," << c.dy;
    }
}

TEST_F(InputTest, HeldArrowMovesOncePer230MsWithTheCursorSound)
{
    ASSERT_TRUE(run.playLevel(0));
    // Entering play sets the time of the last cursor move, so 252 ms must pass before the first
    // move is free of the 230 ms limit.
    run.ticks(6);
    ScreenCanvas::instance->keyPressed(KEY_RIGHT);
    int moves = 0;
    int sounds = 0;
    int last = run.game->logic->cursor;
    for (int i = 0; i < 24; i++) {  // 1008 ms held
        run.markSounds();
        run.tick();
        // Comparing positions misses no move, as neighbours in the sequence differ: 0 goes to 5,
        // then 6, 4 by wrapping, and 5.
        if (run.game->logic->cursor != last) {
            moves++;
            last = run.game->logic->cursor;
        }
        sounds += int(run.soundsSinceMark().count(Game::SOUND_CURSOR));
        EXPECT_EQ(Game::PLAY_WAITING, run.game->playState);
    }
    ScreenCanvas::instance->keyReleased(KEY_RIGHT);
    EXPECT_EQ(4, moves) << "at once, then each tick more than 230 ms on: 0, 252, 504, 756 ms";
    EXPECT_EQ(moves, sounds);
}

TEST_F(InputTest, DiagonalActionsOfAKeyMapMoveBothWays)
{
    ASSERT_TRUE(run.playLevel(0));
    struct Case {
        // Seen from the centre, 1 is up and left, 3 up and right, 7 down and left, 9 down and
        // right.
        int action, to;
    } cases[] = {{5, 1}, {6, 3}, {7, 7}, {8, 9}};
    for (const Case& c : cases) {
        // Waits out the 230 ms limit left by the previous case's move.
        run.ticks(6);
        run.game->logic->cursor = 5;
        ScreenCanvas::KeyStates& k = ScreenCanvas::keyStates;
        k.gameA = c.action == 5;
        k.gameB = c.action == 6;
        k.gameC = c.action == 7;
        k.gameD = c.action == 8;
        k.anyKey = 1;
        ScreenCanvas::lastKeyCode = 0;  // a key that is not a digit
        run.tick();
        // k is a reference, so this clears the canvas's own states and the action doesn't repeat
        // during the next case's wait.
        k = ScreenCanvas::KeyStates();
        EXPECT_EQ(c.to, run.game->logic->cursor) << "action " << c.action;
    }
}

TEST_F(InputTest, PauseCornerAtItsEdgePausesAndContinueResumes)
{
    ASSERT_TRUE(run.playLevel(0));
    gamelib::ImageManagerPtr images = run.game->view->gameImages;
    // The point where the corner's left and lower edges meet, which must still count as inside.
    int x = ScreenCanvas::width - images->getAnimationWidth(5);
    int y = images->getAnimationHeight(5);
    int question = run.game->logic->currentQuestion;
    run.tap(x, y);
    EXPECT_EQ(Game::MODE_MENU, run.game->mode);
    EXPECT_EQ(1, run.game->gamePaused);
    ASSERT_TRUE(run.tickUntil([&] { return run.mainMenuOnTop(); }, 5));
    run.ticks(2);
    EXPECT_TRUE(continueShown());
    run.ticks(40);  // time in the menus

    ASSERT_TRUE(run.choose(L"CONTINUE"));
    EXPECT_EQ(Game::MODE_PLAY, run.game->mode);
    EXPECT_EQ(Game::PLAY_WAITING, run.game->playState);
    EXPECT_EQ(question, run.game->logic->currentQuestion);
    EXPECT_EQ(0, run.game->gamePaused);
}

TEST_F(InputTest, SoftKeyInsideTheInputGuardIsDiscarded)
{
    // Opens the level step by step, because the soft key has to come in the tick right after play
    // begins.
    run.game->logic->newGame();
    run.game->view->postAction(0, quorvia::GameAction::ACTION_SELECT_LEVEL);
    ASSERT_TRUE(run.tickUntil([&] { return run.topShows(L"LEVEL_MSG"); }, 10));
    run.ticks(5);
    ScreenCanvas::instance->keyPressed(KEY_SELECT);
    run.tick();
    ScreenCanvas::instance->keyReleased(KEY_SELECT);
    ASSERT_EQ(Game::MODE_PLAY, run.game->mode);
    ScreenCanvas::instance->keyPressed(KEY_SOFT_RIGHT);  // 42 ms into play
    run.tick();
    ScreenCanvas::instance->keyReleased(KEY_SOFT_RIGHT);
    run.tick();
    // Still in play a tick later, so the key was dropped and not merely held back until the guard
    // ended.
    EXPECT_EQ(Game::MODE_PLAY, run.game->mode);
    EXPECT_EQ(0, run.game->gamePaused);
    // With the two ticks before, this makes 294 ms since play began.
    run.ticks(5);
    run.key(KEY_SOFT_RIGHT);
    EXPECT_EQ(Game::MODE_MENU, run.game->mode);
    EXPECT_EQ(1, run.game->gamePaused);
}

TEST_F(InputTest, HiddenLevelChoiceStartsOnlyLevelsThatExist)
{
    ASSERT_TRUE(run.playLevel(0));
    for (int code : {'7', '3', '9', '1', '0', '5'}) {
        run.key(code);
    }
    EXPECT_EQ(Game::MODE_MENU, run.game->mode);
    EXPECT_TRUE(run.topShows(L"LEVEL_MSG"));
    // The last two digits, 0 and 5, choose level 5, which is index 4.
    EXPECT_EQ(4, run.game->logic->level);
    run.ticks(5);
    run.menuKey(KEY_SELECT);
    ASSERT_EQ(Game::MODE_PLAY, run.game->mode);

    // a level number the canvas would never pass on, and one above 21
    for (int level : {0, 22, 99}) {
        // Sets the request directly, since typed digits can't produce all of these numbers.
        ScreenCanvas::cheatLevel = level;
        ScreenCanvas::cheatEntered = 1;
        run.tick();
        // A refused request is used up as well, so it isn't tried again on each tick.
        EXPECT_EQ(0, ScreenCanvas::cheatEntered);
        EXPECT_EQ(Game::MODE_PLAY, run.game->mode) << level;
        EXPECT_EQ(4, run.game->logic->level) << level;
    }
}
