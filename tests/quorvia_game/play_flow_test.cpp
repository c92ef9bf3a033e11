// A scripted play-through on the real data set: first start, main menu, a
// passed level answered with taps, digit keys and the cursor, a failed
// level, game over, the diagram, the name entry, the local table and the
// progress diagram from the menu.
#include "FlowFixture.h"

#include <gtest/gtest.h>

#include "Answer.h"
#include "GUIRect.h"
#include "Question.h"
#include "ZRandom.h"

using namespace flowtest;
using quorvia::Game;
using quorvia::GameLogic;
using quorvia::Question;

namespace {

const int SEED = 7;  // a level 1 whose questions allow an almost pick

class PlayFlowTest : public ::testing::Test {
protected:
    explicit PlayFlowTest(const std::string& name = "playflow") : run(name) {}

    void SetUp() override
    {
        if (!haveRealData()) {
            GTEST_SKIP() << "no data set at " << realDataSet() << " (run tools/build-data.sh)";
        }
        run.start();
        ASSERT_TRUE(run.game);
        logic = run.game->logic;
        logic->random = new zdr::util::ZRandom(SEED);
    }

    // Language list, start message and the sound question, to the main menu.
    void firstStart()
    {
        ASSERT_EQ(1, run.game->askLanguage);
        ASSERT_EQ(Game::MODE_MENU, run.game->mode);
        run.ticks(2);
        run.key(KEY_SELECT);  // the first language
        ASSERT_TRUE(run.tickUntil([&] { return run.topShows(L"START_MSG"); }, 10));
        run.key(KEY_SELECT);
        ASSERT_TRUE(run.tickUntil([&] { return run.topShows(L"ENABLE_SOUND"); }, 10));
        run.key(KEY_SOFT_LEFT);  // yes
        ASSERT_TRUE(run.tickUntil([&] { return run.top().get() == run.game->view->mainMenuScreen.get(); }, 10));
        ASSERT_TRUE(run.game->soundManager->enabled);
    }

    // The level message of the focused level, then play.
    void startFocusedLevel()
    {
        run.menuKey(KEY_SELECT);
        ASSERT_TRUE(run.tickUntil([&] { return run.topShows(L"LEVEL_MSG"); }, 10));
        EXPECT_EQ(Game::MODE_MENU, run.game->mode);
        EXPECT_EQ(Game::PLAY_WAITING, run.game->playState);
        run.menuKey(KEY_SELECT);  // the input guard passes meanwhile
        ASSERT_EQ(Game::MODE_PLAY, run.game->mode);
    }

    Question* question() { return logic->questionAt(logic->currentQuestion); }

    // The segment that holds an answer in the current stage.
    int rightSegment()
    {
        Question* q = question();
        for (int i = 0; i < q->answers->length; i++) {
            quorvia::Answer* a = q->answerAt(i);
            if (logic->phase == 0 || a->isInSegment(false, logic->zoomSegment)) {
                return a->getSegment(logic->phase == 1);
            }
        }
        return 0;
    }

    // A segment of the first stage without any answer.
    int wrongSegment()
    {
        Question* q = question();
        for (int s = 1; s <= 9; s++) {
            bool holds = false;
            for (int i = 0; i < q->answers->length; i++) {
                holds = holds || q->answerAt(i)->isInSegment(false, s);
            }
            if (!holds) {
                return s;
            }
        }
        return 0;
    }

    // A sub-segment that holds no answer but would within the margin; 0 when none.
    int almostSubSegment()
    {
        Question* q = question();
        int s = GameLogic::segmentSize;
        int c = s / 3;
        int e = int(c * 0.15);
        for (int n = 1; n <= 9; n++) {
            bool inside = false;
            bool near = false;
            gamelib::GUIRect wide(c * ((n - 1) % 3) - e, ((n - 1) / 3) * c - e, c + 2 * e, c + 2 * e);
            for (int i = 0; i < q->answers->length; i++) {
                quorvia::Answer* a = q->answerAt(i);
                if (!a->isInSegment(false, logic->zoomSegment)) {
                    continue;
                }
                inside = inside || a->isInSegment(true, n);
                near = near || gamelib::GUIRect::contains(wide, a->x % s, a->y % s);
            }
            if (!inside && near) {
                return n;
            }
        }
        return 0;
    }

    void tapSegment(int s)
    {
        quorvia::GameView& v = *run.game->view;
        int c = v.mapSide / 3;
        run.tap(v.mapX + ((s - 1) % 3) * c + c / 2, v.mapY + ((s - 1) / 3) * c + c / 2);
    }

    // From the centre (where the first cursor key puts it) to segment s, then fire.
    void cursorTo(int s)
    {
        run.key(KEY_RIGHT);
        EXPECT_EQ(5, logic->cursor);
        int dc = (s - 1) % 3 - 1;
        int dr = (s - 1) / 3 - 1;
        for (int i = 0; i < std::abs(dc) + std::abs(dr); i++) {
            run.ticks(5);  // one move per 230 ms
            run.markSounds();
            run.key(i < std::abs(dc) ? (dc < 0 ? KEY_LEFT : KEY_RIGHT) : (dr < 0 ? KEY_UP : KEY_DOWN));
            EXPECT_EQ(1u, run.soundsSinceMark().count(Game::SOUND_CURSOR));
        }
        EXPECT_EQ(s, logic->cursor);
        run.key(KEY_SELECT);
    }

    // Waits out a timed state and checks how long it lasted.
    void waitOut(int state, int ms)
    {
        ASSERT_EQ(state, run.game->playState);
        std::int64_t from = run.game->stateChangeTime;
        ASSERT_TRUE(run.tickUntil([&] { return run.game->playState != state; }, ms / 42 + 3));
        EXPECT_GT(run.now() - from, ms);
        EXPECT_LE(run.now() - from, ms + GameLib::framePeriod);
    }

    // One question: "right", "almost" (right when the answer lies too far
    // inside) or "wrong", with taps, then digits or the cursor.
    void answer(std::string how, int way)
    {
        ASSERT_EQ(Game::PLAY_WAITING, run.game->playState);
        ASSERT_EQ(0, logic->phase);
        run.markSounds();
        if (how == "wrong") {
            tapSegment(wrongSegment());
            EXPECT_EQ(1u, run.soundsSinceMark().count(Game::SOUND_WRONG));
            return;
        }
        tapSegment(rightSegment());
        if (run.game->playState == Game::PLAY_ZOOMING) {
            EXPECT_EQ(1u, run.soundsSinceMark().count(Game::SOUND_ZOOM));
            waitOut(Game::PLAY_ZOOMING, 200);
            ASSERT_EQ(Game::PLAY_WAITING, run.game->playState);
            ASSERT_EQ(1, logic->phase);
            int n = how == "almost" ? almostSubSegment() : 0;
            if (n == 0) {
                how = "right";
                n = rightSegment();
            }
            almosts += how == "almost" ? 1 : 0;
            ASSERT_NE(0, n);
            run.markSounds();
            if (way == 0) {
                run.key('0' + n);
            } else {
                cursorTo(n);
            }
        }
        EXPECT_EQ(1u, run.soundsSinceMark().count(how == "almost" ? Game::SOUND_ALMOST : Game::SOUND_RIGHT));
    }

    GameRun run;
    quorvia::GameLogicPtr logic;
    int almosts = 0;
};

}  // namespace

TEST_F(PlayFlowTest, FirstStartLevelsGameOverNameEntryAndDiagram)
{
    firstStart();
    ASSERT_FALSE(run.game->hasSavedGame());

    // main menu GAME, then the normal mode: the level map with level 1 in focus
    ASSERT_TRUE(run.choose(L"GAME"));
    ASSERT_TRUE(run.tickUntil([&] { return run.topShows(L"GAME_CUSTOM"); }, 40));
    ASSERT_TRUE(run.choose(L"GAME_CUSTOM"));
    ASSERT_TRUE(run.tickUntil([&] { return run.top().get() == run.game->view->levelMapScreen.get(); }, 40));
    EXPECT_FALSE(logic->hardcore);
    startFocusedLevel();
    EXPECT_EQ(0, logic->level);

    // level 1: right, almost where the data allows, one wrong
    for (int q = 0; q < 7; q++) {
        std::string how = q == 2 ? "wrong" : (almosts == 0 ? "almost" : "right");
        answer(how, q % 2);
        if (q < 6) {
            EXPECT_EQ(Game::PLAY_NEXT_QUESTION, run.game->playState) << "question " << q;
            run.markSounds();
            waitOut(Game::PLAY_NEXT_QUESTION, 1200);
            EXPECT_EQ(Game::PLAY_WAITING, run.game->playState);
            EXPECT_EQ(1u, run.soundsSinceMark().count(Game::SOUND_QUESTION));
            EXPECT_EQ(255, run.game->view->questionBarAlpha);
        }
    }
    EXPECT_EQ(1, almosts) << "no almost pick in this level: try another seed";
    ASSERT_EQ(Game::PLAY_LEVEL_END, run.game->playState) << "level 1 passed";
    run.markSounds();
    waitOut(Game::PLAY_LEVEL_END, 1200);
    ASSERT_EQ(Game::PLAY_LEVEL_PASSED, run.game->playState);
    EXPECT_EQ(1u, run.soundsSinceMark().count(Game::SOUND_VICTORY));
    EXPECT_TRUE(run.game->hasSavedGame());
    EXPECT_GE(logic->gameScores->data[0], 0);

    // a key: the level map again, level 2 open
    run.ticks(2);
    run.key(KEY_SELECT);
    EXPECT_EQ(Game::MODE_MENU, run.game->mode);
    ASSERT_TRUE(run.tickUntil([&] { return run.top().get() == run.game->view->levelMapScreen.get(); }, 10));
    EXPECT_TRUE(logic->isLevelOpen(1));
    run.key(KEY_RIGHT);
    run.ticks(2);
    startFocusedLevel();
    ASSERT_EQ(1, logic->level);

    // level 2: every answer wrong, game over
    for (int q = 0; q < 7; q++) {
        answer("wrong", 0);
        if (q < 6) {
            waitOut(Game::PLAY_NEXT_QUESTION, 1200);
        }
    }
    ASSERT_EQ(Game::PLAY_FAILED_END, run.game->playState);
    run.markSounds();
    waitOut(Game::PLAY_FAILED_END, 1200);
    ASSERT_EQ(Game::PLAY_GAME_OVER, run.game->playState);
    EXPECT_EQ(1u, run.soundsSinceMark().count(Game::SOUND_OVER));
    EXPECT_FALSE(run.game->hasSavedGame()) << "a game over deletes the saved game";
    EXPECT_EQ(0, run.game->gamePaused);

    // a key: the diagram; a key within 200 ms is ignored
    run.ticks(2);
    ScreenCanvas::instance->keyPressed(KEY_SELECT);
    run.tick();
    ScreenCanvas::instance->keyReleased(KEY_SELECT);
    ASSERT_EQ(Game::PLAY_DIAGRAM, run.game->playState);
    run.key(KEY_SELECT);
    EXPECT_EQ(Game::PLAY_DIAGRAM, run.game->playState);
    EXPECT_EQ(Game::MODE_PLAY, run.game->mode);
    run.ticks(5);
    int score = run.game->finishedScore();
    ASSERT_GT(score, 0);
    run.key(KEY_SELECT);
    ASSERT_EQ(Game::MODE_NAME_ENTRY, run.game->mode);

    // the name typed on the on-screen keyboard with taps
    gamelib::VirtualKeyboardPtr kb = run.game->keyboard;
    ASSERT_TRUE(kb);
    EXPECT_EQ(0, kb->text->length()) << "a fresh install has no last name";
    run.ticks(6);  // the first paint lays the grid out
    auto tapCell = [&](int cell) {
        run.tap(kb->gridX + (cell % kb->columns) * kb->cellWidth + kb->cellWidth / 2,
                kb->gridY + (cell / kb->columns) * kb->cellHeight + kb->cellHeight / 2);
        run.ticks(5);
    };
    tapCell(kb->characters->indexOf(u'Q'));
    tapCell(kb->characters->indexOf(u'V'));
    EXPECT_EQ("QV", kb->text->toUtf8());
    tapCell(kb->characters->length());  // OK
    ASSERT_EQ(Game::MODE_MENU, run.game->mode);
    EXPECT_EQ("QV", run.game->hiscores->getName()->toUtf8());
    EXPECT_EQ("QV", run.game->hiscores->names->get(0)->toUtf8());
    EXPECT_EQ(score, run.game->hiscores->scores->get(0)->data[0]);

    // the local table over the world question
    GUIEngine& engine = *GUIEngine::getInstance();
    ASSERT_GE(engine.screens->size(), 2);
    GUIWidget* under = static_cast<GUIWidget*>(engine.screens->elementAt(engine.screens->size() - 2));
    EXPECT_TRUE(GameRun::findKeyed(under, L"ASK_REFRESH_GLOBAL_HISCORE"));
    run.key(KEY_SOFT_RIGHT);  // back
    ASSERT_TRUE(run.tickUntil([&] { return run.topShows(L"ASK_REFRESH_GLOBAL_HISCORE"); }, 10));
    run.key(KEY_SOFT_RIGHT);  // no
    ASSERT_TRUE(run.tickUntil([&] { return run.top().get() == run.game->view->mainMenuScreen.get(); }, 10));

    // the progress diagram from the menu, left with a key after 200 ms
    ASSERT_TRUE(run.choose(L"IQ"));
    ASSERT_TRUE(run.choose(L"GAME_CUSTOM"));
    EXPECT_EQ(Game::MODE_PLAY, run.game->mode);
    EXPECT_EQ(Game::PLAY_IQ, run.game->playState);
    run.ticks(6);
    run.key(KEY_SELECT);
    EXPECT_EQ(Game::MODE_MENU, run.game->mode);
    EXPECT_TRUE(logic->isLevelOpen(1)) << "progress of the normal mode loaded";
}
