// Game-controller fixtures: a program folder of its own (a link to the real
// data set, a registry file of its own, the language file), a stepped
// clock, and the real game started through GameLib on a headless screen.
#pragma once

#include "../gamelib/AppFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "GUIEngine.h"
#include "GUIText.h"
#include "GUIWidget.h"
#include "Game.h"
#include "GameLib.h"
#include "PlatformFs.h"
#include "PlatformRegistry.h"
#include "ScreenCanvas.h"
#include "Z7zipInputStream.h"
#include "ZVector.h"

#include "TestWatchdog.h"

namespace gametest {

using zdr::lang::ZStringPtr;

inline std::string gameDat()
{
    return std::string(QUORVIA_GAME_DIR) + "/game.dat";
}

inline bool haveGameDat()
{
    return ::access(gameDat().c_str(), R_OK) == 0;
}

#define SKIP_WITHOUT_GAME_DAT()                                                                   \
    do {                                                                                          \
        if (!gametest::haveGameDat()) {                                                           \
            GTEST_SKIP() << "no data set at " << gametest::gameDat() << " (run tools/build-data.sh)"; \
        }                                                                                         \
    } while (0)

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The program's folder while the object lives, with a registry file of
// its own; game.dat links to the real data set when it exists.
class ProgramFolder {
public:
    explicit ProgramFolder(const std::string& name)
    {
        char cwd[4096];
        dir = std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/gc_" + name + "_" + std::to_string(getpid());
        sevenzip::removeTree(dir);
        fixture::makeDirs(dir);
        if (haveGameDat()) {
            if (::symlink(gameDat().c_str(), (dir + "/game.dat").c_str()) != 0) {
                throw std::runtime_error("cannot link " + gameDat());
            }
        }
        const char* old = std::getenv("QUORVIA_REGISTRY");
        savedRegistry = old ? old : "";
        ::setenv("QUORVIA_REGISTRY", registry().c_str(), 1);
        platform::registry::closeStore();
        platform::fs::setApplicationFolder(dir);
    }
    ~ProgramFolder()
    {
        zdr::io::Z7zipInputStream::closeArchive();
        platform::fs::setApplicationFolder("");
        platform::registry::closeStore();
        ::setenv("QUORVIA_REGISTRY", savedRegistry.c_str(), 1);
        sevenzip::removeTree(dir);
    }
    std::string registry() const { return dir + "/registry.sqlite"; }
    std::string languageFile() const { return dir + "/langid"; }

    std::string dir;
    TestWatchdog watchdog;
    std::string savedRegistry;
};

// The game started by GameLib on a headless screen, the clock stepped by
// hand once the start-up is over.
class GameRun {
public:
    GameRun(int width = 240, int height = 320) : host(width, height)
    {
        gamelib::GameLib::setGameFactory(&quorvia::Game::create);
        apptest::TestClock::step = 50;  // the logo and splash waits pass quickly
        startedAt = apptest::TestClock::time;
        host.app->startApp();
        apptest::TestClock::step = 0;
        game = zdr::lang::zcast<quorvia::Game>(gamelib::GameLib::game).get();
    }
    ~GameRun()
    {
        host.end();
        gamelib::GameLib::setGameFactory(nullptr);
    }

    // n frame ticks, 42 ms apart
    void tick(int n = 1)
    {
        for (int i = 0; i < n; i++) {
            apptest::TestClock::time += gamelib::GameLib::framePeriod;
            host.app->tick();
        }
    }
    // ticks for ms milliseconds
    void run(int ms) { tick((ms + gamelib::GameLib::framePeriod - 1) / gamelib::GameLib::framePeriod); }

    void press(int keyCode)
    {
        gamelib::ScreenCanvas::instance->keyPressed(keyCode);
        tick();
        gamelib::ScreenCanvas::instance->keyReleased(keyCode);
        tick();
    }

    apptest::HostStandIn host;
    quorvia::Game* game = nullptr;
    std::int64_t startedAt = 0;
};

// ---- looking at the screens

inline gamelib::GUIWidgetPtr topScreen()
{
    return gamelib::GUIEngine::getInstance()->getTopScreen();
}

inline int screenCount()
{
    zdr::util::ZVectorPtr screens = gamelib::GUIEngine::getInstance()->screens;
    return screens.isNull() ? 0 : screens->size();
}

// True when w or a widget below it shows the text of key.
inline bool showsTextKey(gamelib::GUIWidget* w, const wchar_t* key)
{
    if (w == nullptr) {
        return false;
    }
    gamelib::GUITextPtr text = w->getText();
    if (!text.isNull() && !text->key.isNull() && text->key->equals(ZStringPtr(key))) {
        return true;
    }
    for (int layer = 0; layer < gamelib::GUIWidget::LAYER_COUNT; layer++) {
        zdr::util::ZVectorPtr children = w->getChildren(layer);
        for (int i = 0; !children.isNull() && i < children->size(); i++) {
            if (showsTextKey(dynamic_cast<gamelib::GUIWidget*>(children->elementAt(i)), key)) {
                return true;
            }
        }
    }
    return false;
}

// The main menu's CONTINUE item (id 513).
inline bool continueShown(quorvia::Game* game)
{
    gamelib::GUIWidgetPtr menu = game->view->mainMenuScreen;
    if (menu.isNull()) {
        return false;
    }
    gamelib::GUIWidgetPtr item = menu->findById(513, true);
    return !item.isNull() && item->hasState(gamelib::GUIWidget::STATE_VISIBLE);
}

}  // namespace gametest
