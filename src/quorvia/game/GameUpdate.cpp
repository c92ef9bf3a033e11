/*
 * Drives the game tick by tick: update runs the step of the current mode, paint draws it, and
 * setMode switches from one mode to another. A host pause is only noted in pause; the next update
 * makes up for it by shifting the timers, and a menu tick restarts the music. Name entry and the
 * controls note both lead back to the menu. A game interrupted by pause is marked by gamePaused,
 * from which the menu decides whether to show its continue item.
 */
#include "Game.h"

#include <cstdlib>

#include "GUIEngine.h"
#include "GameLib.h"
#include "ImageFont.h"
#include "ScreenCanvas.h"
#include "ZGraphics.h"
#include "ZSystem.h"

using namespace zdr::lang;
using namespace gamelib;
using zdr::microedition::lcdui::ZGraphics;

namespace quorvia {

namespace {

std::int64_t now()
{
    return ZSystem::currentTimeMillis();
}

// how long the key-mapping note ignores input
const int CONTROLS_GUARD_MS = 200;

}  // namespace

void Game::update()
{
    // The first tick after a pause moves the timers on before any mode code runs.
    if (hostPaused) {
        hostPaused = false;
        shiftTimers(now() - hostPauseTime);
    }
    if (requestPending) {
        pollScoreExchange();
    }
    switch (mode) {
    case MODE_MENU:
        // Sound was stopped by pause. setMode does not restart the music when the controls note
        // closes, so the menu tick does.
        if (resumeMusic) {
            playMenuMusic();
            resumeMusic = 0;
        }
        processActions();
        refreshContinueItem();
        break;
    case MODE_PLAY:
        updatePlay();
        break;
    case MODE_NAME_ENTRY:
        updateNameEntry();
        break;
    case MODE_CONTROLS:
        updateControls();
        break;
    default:
        break;
    }
}

void Game::paint(ZGraphicsPtr g)
{
    if (mode == MODE_CONTROLS) {
        paintControls(g);
        return;
    }
    view->paint(g, mode, playState);
}

void Game::pause(bool stopSounds)
{
    // Only a game in progress goes back to the menu; play states from PLAY_GAME_OVER on keep their
    // mode.
    if (mode == MODE_PLAY && playState < PLAY_GAME_OVER) {
        gamePaused = 1;
        clearInput();
        GUIEngine::getInstance()->popScreen();
        view->showMainMenu(true);
        setMode(MODE_MENU);
        view->postAction(GameAction::KIND_MAIN_MENU, GameAction::ACTION_UPDATE_CONTINUE);
    }
    // Stopping comes after setMode above, which starts the menu music.
    if (stopSounds) {
        if (soundManager) {
            soundManager->stop(-1, false);
        }
        resumeMusic = 1;
        // no ticks come while the application is away
        hostPaused = true;
        hostPauseTime = now();
    }
}

void Game::setMode(int m)
{
    clearInput();
    if (ScreenCanvas::instance) {
        ScreenCanvas::instance->selectKeyMap(0);
    }
    previousMode = mode;
    mode = m;

    if (m == MODE_MENU) {
        // The music plays on between the menu and the controls note; coming from another mode it
        // starts anew.
        if (previousMode != MODE_MENU && previousMode != MODE_CONTROLS) {
            soundManager->stop(-1, false);
            playMenuMusic();
        }
    } else if (m == MODE_PLAY) {
        if (ScreenCanvas::instance) {
            ScreenCanvas::instance->selectKeyMap(1);
        }
        ScreenCanvas::cheatEntered = 0;
        gamePaused = 0;
        soundManager->stop(-1, false);
        soundManager->play(SOUND_GAME_MUSIC + std::abs(random->next(32)) % 3, true, 0);
        lastCursorTime = now();
        inputGuardTime = now();
    } else if (m == MODE_NAME_ENTRY) {
        if (keyboard.isNull()) {
            keyboard = new VirtualKeyboard();
            view->setVirtualKeyboard(keyboard);
        }
        // The name from the table of the other difficulty fills in when this one has none yet.
        HiscoreTablePtr other = logic->hardcore ? hiscores : hardcoreHiscores;
        ZStringPtr name = currentHiscores()->getName();
        if (name.isNull() || name->length() == 0) {
            name = other->getName();
        }
        keyboard->init(name);
        keyboard->cellWidth = ScreenCanvas::fonts->get(1)->stringWidth(ZStringPtr(L"OK")) + 4;
        keyboard->cellHeight = keyboard->cellWidth;
        keyboard->gridX = (ScreenCanvas::width - keyboard->cellWidth * keyboard->columns) >> 1;
        keyboard->textX = keyboard->gridX + 5;
    } else if (m == MODE_CONTROLS) {
        controlsOpenTime = now();
    }
}

void Game::updateNameEntry()
{
    keyboard->update();
    if (!keyboard->finished) {
        return;
    }
    HiscoreTablePtr table = currentHiscores();
    ZStringPtr name = keyboard->text;
    table->addScore(name, finishedScore());
    table->setName(name);
    table->save();
    view->askRefreshWorldHiscores();
    GUIEngine::getInstance()->pushScreen(view->buildHiscoreScreen(table));
    setMode(MODE_MENU);
}

HiscoreTablePtr Game::currentHiscores()
{
    return logic->hardcore ? hardcoreHiscores : hiscores;
}

// total takes in a level only when the next one starts, so the last level's points and bonus are
// added here.
int Game::finishedScore()
{
    return logic->levelPoints + logic->levelBonus + logic->total;
}

void Game::playMenuMusic()
{
    soundManager->play(SOUND_MENU_MUSIC, true, 0);
}

// Presses in the first 200 ms are thrown away, so the key that opened the note does not close it
// at once: opened at 1000, a press at 1150 is dropped and one at 1200 returns to the menu.
void Game::updateControls()
{
    bool pressed = ScreenCanvas::keyStates.anyKey || ScreenCanvas::pointer.pressed;
    if (now() - controlsOpenTime < CONTROLS_GUARD_MS || !pressed) {
        clearInput();
        ScreenCanvas::pointer.pressed = 0;
        return;
    }
    clearInput();
    ScreenCanvas::pointer.pressed = 0;
    setMode(MODE_MENU);
}

void Game::paintControls(ZGraphicsPtr g)
{
    view->paint(g, MODE_MENU, playState);
    int w = ScreenCanvas::width;
    int h = ScreenCanvas::height;
    int boxW = w - (w >> 3);
    int boxH = h >> 2;
    int x = (w - boxW) >> 1;
    int y = (h - boxH) >> 1;
    g->setColor(0x000000);
    g->fillRect(x, y, boxW, boxH);
    g->setColor(0xFFFFFF);
    g->drawRect(x, y, boxW, boxH);
    if (StringManager::global.isNull() || ScreenCanvas::fonts.isNull()) {
        return;
    }
    ScreenCanvas::setFont(5);
    ZStringPtr text = StringManager::global->get(ZStringPtr(L"CTRL_DEFAULT"));
    ScreenCanvas::drawStringInRect(g, text, x + 4, y + 4, boxW - 8, boxH - 8,
                                   ZGraphics::HCENTER | ZGraphics::VCENTER, 255);
}

// Acts only when the top screen has changed; lastTopScreen serves for comparing addresses, not for
// access.
void Game::refreshContinueItem()
{
    GUIWidgetPtr top = GUIEngine::getInstance()->getTopScreen();
    const GUIWidget* seen = top.get();
    if (seen == lastTopScreen) {
        return;
    }
    lastTopScreen = seen;
    if (!top.isNull() && top.get() == view->mainMenuScreen.get()) {
        view->setContinueVisible(gamePaused != 0);
    }
}

// Keeps the pause out of elapsed times: with a start time of 8000 and a pause from 10000 to 15000,
// the start becomes 13000 and 2000 ms have still passed. A zero or negative span is ignored.
void Game::shiftTimers(std::int64_t ms)
{
    if (ms <= 0) {
        return;
    }
    stateChangeTime += ms;
    lastCountdownTime += ms;
}

}  // namespace quorvia
