// Play states in the running game: the question bar's fade and the answer's
// blink during the result wait, the zoom steps, and the completed game.
#include "FlowFixture.h"

#include <gtest/gtest.h>

#include "ZRandom.h"

using namespace flowtest;
using quorvia::Game;

namespace {

class PlayStatesTest : public MainMenuTest {
protected:
    PlayStatesTest() : MainMenuTest("states") {}
};

}  // namespace

TEST_F(PlayStatesTest, ResultWaitFadesTheQuestionAndBlinksTheAnswer)
{
    ASSERT_TRUE(run.playLevel(0));
    run.tapSegment(run.wrongSegment());
    ASSERT_EQ(Game::PLAY_NEXT_QUESTION, run.game->playState);
    // The expected fade below is built on this step of 8 per tick.
    ASSERT_EQ(8, run.game->fadeStep);
    // the tap's press tick entered the state; its release tick was the first wait
    std::int64_t from = run.game->stateChangeTime;
    int waits = 1;
    while (run.game->playState == Game::PLAY_NEXT_QUESTION && waits < 100) {
        run.tick();
        std::int64_t e = run.now() - from;
        // The tick that leaves the state has already reset the view for the next question, so it
        // is neither counted nor compared.
        if (run.game->playState != Game::PLAY_NEXT_QUESTION) {
            break;
        }
        waits++;
        // The second wait gives 255 - 16 = 239 and the 28th gives 31, so the bar is still faintly
        // visible when the wait ends; zero would take 32 ticks.
        EXPECT_EQ(std::max(0, 255 - 8 * waits), run.game->view->questionBarAlpha) << "tick " << waits;
        // At 42 ms a tick the answer shows up to 378 ms, is hidden from 420 to 798 ms and shows
        // again from 840 ms.
        EXPECT_EQ((e <= 400 || e >= 800) ? 1 : 0, run.game->view->blink) << e << " ms";
    }
    // The 28th wait falls at 1176 ms, still inside the state; the next tick, at 1218 ms, leaves
    // it.
    EXPECT_EQ(28, waits) << "1200 ms of 42 ms ticks";
    EXPECT_EQ(255, run.game->view->questionBarAlpha);
}

TEST_F(PlayStatesTest, ZoomGrowsToTheMapAndEndsAtTheFirstTickAfter200Ms)
{
    ASSERT_TRUE(run.playLevel(0));
    quorvia::GameLogic& logic = *run.game->logic;
    ASSERT_EQ(0, logic.questionAt(logic.currentQuestion)->getCentreAnswer(0));
    run.markSounds();
    // The key goes straight to the canvas with a single tick between press and release, so the
    // loop below counts the release tick as its first and no zoom step is missed.
    ScreenCanvas::instance->keyPressed('0' + run.rightSegment());
    run.tick();
    ScreenCanvas::instance->keyReleased('0' + run.rightSegment());
    ASSERT_EQ(Game::PLAY_ZOOMING, run.game->playState);
    EXPECT_EQ(1u, run.soundsSinceMark().count(Game::SOUND_ZOOM));
    int width = run.game->view->zoomWidth;
    EXPECT_EQ(run.game->view->mapSide / 3, width) << "one segment at the start";
    int ticks = 0;
    while (run.game->playState == Game::PLAY_ZOOMING && ticks < 20) {
        run.tick();
        ticks++;
        // Equal widths are allowed between ticks; shrinking is not. The tick that ends the zoom is
        // compared too, so width holds the final size afterwards.
        EXPECT_GE(run.game->view->zoomWidth, width);
        width = run.game->view->zoomWidth;
    }
    EXPECT_EQ(run.game->view->mapSide - 3, width) << "the whole map";
    // Four ticks make 168 ms, which is short of 200; the fifth makes 210.
    EXPECT_EQ(5, ticks) << "the release tick at 42 ms, then 84 to 210 ms";
    EXPECT_EQ(Game::PLAY_WAITING, run.game->playState);
    // The zoom leads back to waiting within the same question, now in its second phase.
    EXPECT_EQ(1, logic.phase);
}

TEST_F(PlayStatesTest, CompletedGameKeepsTheSavedGameAndEndsThePausedGame)
{
    quorvia::GameLogic& logic = *run.game->logic;
    // Levels count from 0, so 20 is the last one, and passing it completes the game.
    ASSERT_TRUE(run.playLevel(20));
    run.game->saveGame();  // the saved game of an earlier level
    // Both marks are planted after the level has started, so the checks at the end can tell what
    // completion leaves alone from what it clears.
    run.game->gamePaused = 1;
    for (int q = 0; q < 7; q++) {
        ASSERT_EQ(Game::PLAY_WAITING, run.game->playState) << q;
        answerRight();
        // The same wait serves the seventh answer as well, because it stops at any state other
        // than PLAY_NEXT_QUESTION.
        ASSERT_TRUE(run.tickUntil([&] { return run.game->playState != Game::PLAY_NEXT_QUESTION; }, 40));
    }
    ASSERT_EQ(Game::PLAY_COMPLETE_END, run.game->playState);
    // Marking here ties the victory sound to the change into PLAY_GAME_COMPLETED and not to the
    // last answer.
    run.markSounds();
    ASSERT_TRUE(run.tickUntil([&] { return run.game->playState != Game::PLAY_COMPLETE_END; }, 40));
    ASSERT_EQ(Game::PLAY_GAME_COMPLETED, run.game->playState);
    EXPECT_EQ(1u, run.soundsSinceMark().count(Game::SOUND_VICTORY));
    EXPECT_EQ(0, run.game->gamePaused);
    EXPECT_TRUE(run.game->hasSavedGame());
    EXPECT_GE(logic.lastScores->data[20], 0) << "progress stored";

    run.ticks(2);
    run.key(KEY_SELECT);
    EXPECT_EQ(Game::PLAY_DIAGRAM, run.game->playState);
}
