// The play-state machine: entry actions with their sounds, the timed
// waits of the result, zoom and end states, the hardcore countdown and the
// level start.
#include "Game.h"

#include "GUIEngine.h"
#include "GameLib.h"
#include "ScreenCanvas.h"
#include "ZSystem.h"

using namespace zdr::lang;
using namespace gamelib;

namespace quorvia {

namespace {

const int RESULT_WAIT_MS = 1200;
const int ZOOM_MS = 200;
const int DIAGRAM_MIN_MS = 200;
const int BLINK_OFF_FROM_MS = 400;
const int BLINK_OFF_UNTIL_MS = 800;
const int TIME_WARNING_MS = 5000;

std::int64_t now() { return ZSystem::currentTimeMillis(); }

// A key or a pointer press arrived.
bool anyInput() { return ScreenCanvas::keyStates.anyKey || ScreenCanvas::pointer.pressed; }

}  // namespace

void Game::playSoundOnce(int slot)
{
    if (!soundManager.isNull()) {
        soundManager->playOnce(slot, 0);
    }
}

void Game::stopAllSounds()
{
    if (!soundManager.isNull()) {
        soundManager->stop(-1, false);
    }
}

// Runs the entry action of a state. Cursor, zoom, result and level-start states call this again
// before returning, so playState may already be a later state when the caller gets control back.
void Game::setPlayState(int state)
{
    previousPlayState = playState;
    playState = state;
    switch (state) {
    case PLAY_WAITING:
        // Only a new question refills the clock; returning from a cursor move or a zoom keeps the
        // time left. lastCountdownTime is reset too, or the result wait would be charged to the
        // new question.
        if (previousPlayState == PLAY_NEXT_QUESTION) {
            logic->timeLeft = logic->getThinkingTimeMs();
            lastCountdownTime = now();
        }
        logic->resultState = 0;
        break;
    case PLAY_GAME_OVER:
        saveProgress();
        // The finished game can no longer be continued, while the progress saved just before
        // stays.
        deleteSavedGame();
        gamePaused = 0;
        stopAllSounds();
        playSoundOnce(SOUND_OVER);
        clearInput();
        view->postAction(GameAction::KIND_MAIN_MENU, GameAction::ACTION_UPDATE_CONTINUE);
        break;
    case PLAY_START_LEVEL:
        startLevelState();
        break;
    case PLAY_LEVEL_PASSED:
        stopAllSounds();
        playSoundOnce(SOUND_VICTORY);
        clearInput();
        saveProgress();
        saveGame();
        break;
    case PLAY_GAME_COMPLETED:
        stopAllSounds();
        playSoundOnce(SOUND_VICTORY);
        clearInput();
        saveProgress();
        gamePaused = 0;
        view->postAction(GameAction::KIND_MAIN_MENU, GameAction::ACTION_UPDATE_CONTINUE);
        break;
    case PLAY_CURSOR_MOVED:
        playSoundOnce(SOUND_CURSOR);
        setPlayState(PLAY_WAITING);
        break;
    case PLAY_ZOOM:
        playSoundOnce(SOUND_ZOOM);
        view->startZoom(ZOOM_MS);
        // Stamped before the nested call, because updatePlayState measures the following state
        // from this moment. The same holds for the result states below.
        stateChangeTime = now();
        setPlayState(logic->nextPlayState);
        break;
    case PLAY_RIGHT:
    case PLAY_WRONG:
    case PLAY_ALMOST:
        playSoundOnce(state == PLAY_RIGHT ? SOUND_RIGHT : (state == PLAY_WRONG ? SOUND_WRONG : SOUND_ALMOST));
        stateChangeTime = now();
        setPlayState(logic->nextPlayState);
        break;
    default:
        break;
    }
}

void Game::startLevelState()
{
    lastCountdownTime = now();
    // Digits in the first DIGIT_REPEAT_MS of the level are ignored, so a key still held from
    // before does not answer at once.
    lastDigitTime = now();
    logic->resultState = 0;
    GUIEngine::getInstance()->popScreen();
    view->releaseLevelMapImages();
    view->beginLevelStart();
    view->showLevelMessage();
    setMode(MODE_MENU);
    setPlayState(PLAY_WAITING);
}

void Game::updateBlink()
{
    std::int64_t e = now() - stateChangeTime;
    // The blink is off strictly between the two limits: 1 at 400 ms, 0 from 401 to 799, 1 again at
    // 800.
    view->blink = (e <= BLINK_OFF_FROM_MS || e >= BLINK_OFF_UNTIL_MS) ? 1 : 0;
}

void Game::choose(int n)
{
    // A cell picked by tap or digit becomes the cursor as well, so later cursor moves start from
    // it.
    logic->cursor = n;
    logic->choose(n);
    // resultState is read only after logic->choose has run; entering PLAY_WAITING sets it back to
    // 0.
    setPlayState(logic->resultState);
}

// Advances the timed states by one tick and returns true only when the player may make a choice in
// this tick.
bool Game::updatePlayState()
{
    std::int64_t e = now() - stateChangeTime;
    switch (playState) {
    case PLAY_WAITING:
        if (logic->hardcore) {
            return updateCountdown();
        }
        return true;
    case PLAY_NEXT_QUESTION:
        if (e <= RESULT_WAIT_MS) {
            updateBlink();
            view->questionBarAlpha -= fadeStep;
            if (view->questionBarAlpha < 0) {
                view->questionBarAlpha = 0;
            }
            // Input is dropped on each tick of the wait, so a key pressed while the result shows
            // does not answer the next question.
            clearInput();
            return false;
        }
        playSoundOnce(SOUND_QUESTION);
        setPlayState(PLAY_WAITING);
        view->prepareMapImage();
        view->questionBarAlpha = 255;
        return true;
    case PLAY_LEVEL_END:
    case PLAY_COMPLETE_END:
    case PLAY_FAILED_END:
        if (e <= RESULT_WAIT_MS) {
            updateBlink();
            clearInput();
            return false;
        }
        // Each end wait leads to its own final state, whose entry action does the saving; input is
        // read there from the next tick on.
        setPlayState(playState == PLAY_LEVEL_END ? PLAY_LEVEL_PASSED
                                                 : (playState == PLAY_COMPLETE_END ? PLAY_GAME_COMPLETED
                                                                                   : PLAY_GAME_OVER));
        return false;
    case PLAY_ZOOMING:
        if (e <= ZOOM_MS) {
            const int p = GameLib::framePeriod;
            // No step is made before one whole frame period has passed: with p = 50, e = 30 does
            // nothing, while e = 120 compares 1 with 2 and steps.
            if (e >= p && (e - p) / p != e / p) {
                view->stepZoom();
            }
            clearInput();
            return false;
        }
        setPlayState(PLAY_WAITING);
        view->prepareMapImage();
        return true;
    case PLAY_GAME_OVER:
    case PLAY_GAME_COMPLETED:
        if (anyInput()) {
            setPlayState(PLAY_DIAGRAM);
            clearInput();
            // Restarts the clock for PLAY_DIAGRAM, which drops input younger than DIAGRAM_MIN_MS
            // so that one press does not skip the diagram too.
            stateChangeTime = now();
        }
        return false;
    case PLAY_LEVEL_PASSED:
        if (anyInput()) {
            clearInput();
            view->showLevelMap();
            setMode(MODE_MENU);
        }
        return false;
    case PLAY_DIAGRAM:
        if (anyInput()) {
            if (e < DIAGRAM_MIN_MS) {
                clearInput();
                return false;
            }
            setMode(currentHiscores()->qualifies(finishedScore()) ? MODE_NAME_ENTRY : MODE_MENU);
            view->showMainMenu(false);
        }
        return false;
    case PLAY_IQ:
        if (anyInput()) {
            if (e < DIAGRAM_MIN_MS) {
                clearInput();
                return false;
            }
            mode = MODE_MENU;
            stateChangeTime = now();
        }
        return false;
    default:
        return false;
    }
}

bool Game::updateCountdown()
{
    std::int64_t t = now();
    // Subtracts real time rather than a fixed amount per tick, so a slow frame costs its true
    // length: 6000 ms left and 80 ms since the last call gives 5920.
    logic->timeLeft -= t - lastCountdownTime;
    lastCountdownTime = t;
    if (logic->timeLeft <= TIME_WARNING_MS) {
        playSoundOnce(SOUND_TIME);
    }
    if (logic->timeLeft <= 0) {
        // Time ran out, so 0 is passed as no cell. The state goes straight to nextPlayState
        // without a result sound, and stateChangeTime is set here because the result states that
        // normally stamp it are bypassed.
        logic->choose(0);
        stateChangeTime = now();
        setPlayState(logic->nextPlayState);
        return false;
    }
    return true;
}

}  // namespace quorvia
