// The whole game on the real data set, headless: a program folder of the
// test's own holding game.dat, a registry file of its own, a stepped clock,
// GameLib started through the game factory, and the real input path (keys
// and pointer events handed to the screen canvas, one frame tick at a time).
#pragma once

#include "../gamelib/AppFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "GUIEngine.h"
#include "GUIWidget.h"
#include "Answer.h"
#include "Game.h"
#include "GameActions.h"
#include "Question.h"
#include "GameLib.h"
#include "PlatformRegistry.h"
#include "PlayerInfo.h"
#include "ScreenCanvas.h"
#include "SoundManager.h"
#include "TestWatchdog.h"
#include "ZRandom.h"

namespace flowtest {

using gamelib::GameLib;
using gamelib::GUIEngine;
using gamelib::GUIWidget;
using gamelib::GUIWidgetPtr;
using gamelib::ScreenCanvas;
using zdr::lang::ZStringPtr;

// key codes of the framework
const int KEY_SOFT_LEFT = 10000;
const int KEY_SOFT_RIGHT = 10001;
const int KEY_SELECT = 10002;
const int KEY_LEFT = 37;
const int KEY_UP = 38;
const int KEY_RIGHT = 39;
const int KEY_DOWN = 40;

inline std::string realDataSet() { return std::string(QUORVIA_GAME_DIR) + "/game.dat"; }

inline bool haveRealData()
{
    struct stat st;
    return ::stat(realDataSet().c_str(), &st) == 0 && st.st_size > 0;
}

#define SKIP_WITHOUT_DATA()                                                                                \
    do {                                                                                                   \
        if (!flowtest::haveRealData()) {                                                                   \
            GTEST_SKIP() << "no data set at " << flowtest::realDataSet() << " (run tools/build-data.sh)"; \
        }                                                                                                  \
    } while (0)

// A registry file of the test's own (tests run in parallel processes).
class OwnRegistry {
public:
    explicit OwnRegistry(const std::string& path) : path(path)
    {
        const char* old = std::getenv("QUORVIA_REGISTRY");
        saved = old ? old : "";
        removeFiles();
        ::setenv("QUORVIA_REGISTRY", path.c_str(), 1);
        platform::registry::closeStore();
    }
    ~OwnRegistry()
    {
        platform::registry::closeStore();
        removeFiles();
        ::setenv("QUORVIA_REGISTRY", saved.c_str(), 1);
    }
    void removeFiles()
    {
        for (const char* end : {"", "-wal", "-shm", "-journal"}) {
            ::unlink((path + end).c_str());
        }
    }
    std::string path;
    std::string saved;
};

// The running game: start(), then tick() and the input helpers.
class GameRun {
public:
    GameRun(const std::string& name, int width = 240, int height = 320)
        : clock(1000000, 0), folder(name), registry(folder.dir + ".sqlite"), width(width), height(height)
    {
        ::symlink(realDataSet().c_str(), (folder.dir + "/game.dat").c_str());
    }

    ~GameRun() { stop(); }

    // GameLib's start-up up to the first screen; readings move the clock on
    // by 50 ms meanwhile, so the timed start-up screens pass.
    void start()
    {
        GameLib::setGameFactory(&quorvia::Game::create);
        host.reset(new apptest::HostStandIn(width, height));
        apptest::TestClock::step = 50;
        host->app->startApp();
        apptest::TestClock::step = 0;
        game = zdr::lang::zcast<quorvia::Game>(GameLib::game);
    }

    void stop()
    {
        game = nullptr;
        if (host) {
            host->end();
            host.reset();
        }
        GameLib::setGameFactory(nullptr);
    }

    static std::int64_t now() { return apptest::TestClock::time; }

    // One frame tick 42 ms after the last.
    void tick()
    {
        apptest::TestClock::time += GameLib::framePeriod;
        GameLib::frameTiming.nextTick = apptest::TestClock::time - GameLib::framePeriod;
        host->app->tick();
    }

    void ticks(int n)
    {
        for (int i = 0; i < n; i++) {
            tick();
        }
    }

    // Ticks until done() or limit ticks; true when done.
    bool tickUntil(const std::function<bool()>& done, int limit = 200)
    {
        for (int i = 0; i < limit; i++) {
            if (done()) {
                return true;
            }
            tick();
        }
        return done();
    }

    // Press, a tick, release, a tick (the canvas takes one queued key per tick).
    void key(int code)
    {
        ScreenCanvas::instance->keyPressed(code);
        tick();
        ScreenCanvas::instance->keyReleased(code);
        tick();
    }

    // A key for the menus: widgets take one key per 200 ms.
    void menuKey(int code)
    {
        key(code);
        ticks(5);
    }

    void tap(int x, int y)
    {
        ScreenCanvas::instance->pointerPressed(x, y);
        tick();
        ScreenCanvas::instance->pointerReleased(x, y);
        tick();
    }

    GUIWidgetPtr top() { return GUIEngine::getInstance()->getTopScreen(); }

    // The text key of the top screen's text (the first keyed text found).
    static ZStringPtr keyOf(GUIWidget* w)
    {
        if (w == nullptr || w->getText().isNull()) {
            return ZStringPtr();
        }
        return w->getText()->key;
    }

    static GUIWidget* findKeyed(GUIWidget* w, const wchar_t* key)
    {
        ZStringPtr k = keyOf(w);
        if (!k.isNull() && k->equals(key)) {
            return w;
        }
        for (int layer = 0; layer < GUIWidget::LAYER_COUNT; layer++) {
            zdr::util::ZVectorPtr children = w->getChildren(layer);
            for (int i = 0; children && i < children->size(); i++) {
                GUIWidget* found = findKeyed(static_cast<GUIWidget*>(children->elementAt(i)), key);
                if (found != nullptr) {
                    return found;
                }
            }
        }
        return nullptr;
    }

    // True when the top screen shows a text of that key.
    bool topShows(const wchar_t* key)
    {
        GUIWidgetPtr t = top();
        return t && findKeyed(t.get(), key) != nullptr;
    }

    // The deepest focused widget of the top screen.
    GUIWidget* focused()
    {
        GUIWidgetPtr t = top();
        GUIWidget* w = t.get();
        while (w != nullptr && w->getFocusedChild()) {
            w = w->getFocusedChild().get();
        }
        return w;
    }

    bool focusedIs(const wchar_t* key)
    {
        ZStringPtr k = keyOf(focused());
        return !k.isNull() && k->equals(key);
    }

    // Moves the focus down to the item with that text key and fires it.
    bool choose(const wchar_t* key, int moves = 16)
    {
        ticks(5);
        for (int i = 0; i < moves && !focusedIs(key); i++) {
            menuKey(KEY_DOWN);
        }
        if (!focusedIs(key)) {
            return false;
        }
        menuKey(KEY_SELECT);
        return true;
    }

    bool mainMenuOnTop() { return top() && top().get() == game->view->mainMenuScreen.get(); }

    // First start: the first language, the start message, sound on; true
    // when the main menu is reached.
    bool toMainMenu()
    {
        ticks(2);
        if (game->askLanguage) {
            menuKey(KEY_SELECT);
            if (!tickUntil([&] { return topShows(L"START_MSG"); }, 10)) {
                return false;
            }
            menuKey(KEY_SELECT);
        }
        if (!tickUntil([&] { return topShows(L"ENABLE_SOUND"); }, 10)) {
            return false;
        }
        menuKey(KEY_SOFT_LEFT);
        return tickUntil([&] { return mainMenuOnTop(); }, 10);
    }

    // From the menus: a new game of the mode, level n's message, then play
    // with the input guard passed.
    bool playLevel(int n, bool hardcore = false)
    {
        game->logic->hardcore = hardcore;
        game->logic->newGame();
        game->loadProgress();
        game->view->postAction(0, quorvia::GameAction::ACTION_SELECT_LEVEL + n);
        if (!tickUntil([&] { return topShows(L"LEVEL_MSG"); }, 10)) {
            return false;
        }
        ticks(5);
        menuKey(KEY_SELECT);
        return game->mode == quorvia::Game::MODE_PLAY && game->playState == quorvia::Game::PLAY_WAITING;
    }

    // The centre of map segment s (1 to 9) on the screen.
    void segmentCentre(int s, int& x, int& y)
    {
        quorvia::GameView& v = *game->view;
        int c = v.mapSide / 3;
        x = v.mapX + ((s - 1) % 3) * c + c / 2;
        y = v.mapY + ((s - 1) / 3) * c + c / 2;
    }

    void tapSegment(int s)
    {
        int x;
        int y;
        segmentCentre(s, x, y);
        tap(x, y);
    }

    // The segment of the current stage that holds the first fitting answer.
    int rightSegment()
    {
        quorvia::GameLogic& logic = *game->logic;
        quorvia::Question* q = logic.questionAt(logic.currentQuestion);
        for (int i = 0; i < q->answers->length; i++) {
            quorvia::Answer* a = q->answerAt(i);
            if (logic.phase == 0 || a->isInSegment(false, logic.zoomSegment)) {
                return a->getSegment(logic.phase == 1);
            }
        }
        return 0;
    }

    // A first-stage segment without any answer.
    int wrongSegment()
    {
        quorvia::GameLogic& logic = *game->logic;
        quorvia::Question* q = logic.questionAt(logic.currentQuestion);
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

    // Taps the middle of a widget of the top screen.
    bool tapKeyed(const wchar_t* key)
    {
        GUIWidgetPtr t = top();
        GUIWidget* w = t ? findKeyed(t.get(), key) : nullptr;
        if (w == nullptr) {
            return false;
        }
        gamelib::GUIRect b = w->getBounds();
        gamelib::GUIRect r = w->rectToScreen(gamelib::GUIRect(0, 0, b.w, b.h));
        tap(r.x + r.w / 2, r.y + r.h / 2);
        return true;
    }

    // ---- sounds: each slot's last start time, as the sound manager keeps it

    void markSounds()
    {
        gamelib::SoundManagerPtr s = game->soundManager;
        for (int i = 0; i < s->infos->length; i++) {
            s->infos->get(i)->lastStart = 0;
        }
    }

    std::set<int> soundsSinceMark()
    {
        std::set<int> slots;
        gamelib::SoundManagerPtr s = game->soundManager;
        for (int i = 0; i < s->infos->length; i++) {
            if (s->infos->get(i)->lastStart != 0) {
                slots.insert(i);
            }
        }
        return slots;
    }

    gametest::TestWatchdog watchdog;
    apptest::TestClock clock;
    apptest::AppFolder folder;
    OwnRegistry registry;
    int width;
    int height;
    std::unique_ptr<apptest::HostStandIn> host;
    quorvia::GamePtr game;
};

// A game started on the built data set with a seeded generator, waiting at
// the main menu; skipped when there is no data set.
class MainMenuTest : public ::testing::Test {
protected:
    explicit MainMenuTest(const std::string& name) : run(name) {}

    void SetUp() override
    {
        if (!haveRealData()) {
            GTEST_SKIP() << "no data set at " << realDataSet() << " (run tools/build-data.sh)";
        }
        run.start();
        ASSERT_TRUE(run.game);
        run.game->logic->random = new zdr::util::ZRandom(6);
        ASSERT_TRUE(run.toMainMenu());
    }

    // A right answer with a tap and, for a second stage, a digit.
    void answerRight()
    {
        run.tapSegment(run.rightSegment());
        if (run.game->playState == quorvia::Game::PLAY_ZOOMING) {
            ASSERT_TRUE(run.tickUntil([&] { return run.game->playState == quorvia::Game::PLAY_WAITING; }, 10));
            run.key('0' + run.rightSegment());
        }
    }

    GameRun run;
};

}  // namespace flowtest
