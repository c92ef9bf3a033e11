// In-play input: taps, digit keys, the cursor keys with fire, the pause
// corner and soft keys, and the hidden level choice; read once per tick
// from the canvas's input state.
#include "Game.h"

#include "GameLib.h"
#include "ScreenCanvas.h"
#include "ZSystem.h"

using namespace zdr::lang;
using namespace gamelib;

namespace quorvia {

namespace {

const int INPUT_GUARD_MS = 200;
const int DIGIT_REPEAT_MS = 400;
const int CURSOR_REPEAT_MS = 230;
const int PAUSE_CORNER_ANIMATION = 5;

std::int64_t now() { return ZSystem::currentTimeMillis(); }

// Wraps a column or row that stepped off the 3 x 3 grid.
int wrap(int v) { return v < 0 ? 2 : (v > 2 ? 0 : v); }

}  // namespace

// Leaves pointer.pressed as it is, so updateChoiceInput resets that flag itself once it has used a
// tap.
void Game::clearInput()
{
    ScreenCanvas::KeyStates& keys = ScreenCanvas::keyStates;
    keys = ScreenCanvas::KeyStates();
    ScreenCanvas::pointer.dragged = 0;
    ScreenCanvas::lastKeyCode = 0;
    ScreenCanvas::clearKeyQueue();
}

void Game::updatePlay()
{
    if (now() - inputGuardTime < INPUT_GUARD_MS) {
        clearInput();
        return;
    }
    if (ScreenCanvas::pointer.pressed && !view->gameImages.isNull()) {
        AnimationPtr corner = view->getGameAnimation(PAUSE_CORNER_ANIMATION);
        ImageManagerPtr images = view->gameImages;
        // The corner is at the top right: on a canvas 240 wide with an image 30 wide, a press
        // counts from x = 210 on.
        if (!corner.isNull() &&
            ScreenCanvas::pointer.x >= ScreenCanvas::width - images->getAnimationWidth(PAUSE_CORNER_ANIMATION) &&
            ScreenCanvas::pointer.y <= images->getAnimationHeight(PAUSE_CORNER_ANIMATION)) {
            pause(false);
            return;
        }
    }
    if (ScreenCanvas::keyStates.softLeft || ScreenCanvas::keyStates.softRight) {
        pause(false);
        return;
    }
    if (ScreenCanvas::cheatEntered) {
        // Cleared before the range test, so a wrong number is not tried again on the next tick.
        // cheatLevel counts from 1: entering 1 starts level 0.
        ScreenCanvas::cheatEntered = 0;
        int n = ScreenCanvas::cheatLevel - 1;
        // only the levels that exist; a wrong number is ignored
        if (n >= 0 && n < GameLogic::LEVEL_COUNT) {
            logic->startLevel(n);
            setPlayState(PLAY_START_LEVEL);
            return;
        }
    }
    // False means that a wait, an end state or a timeout has used this tick, so no choice is read.
    if (!updatePlayState()) {
        return;
    }
    if (playState == PLAY_WAITING) {
        updateChoiceInput();
    }
}

void Game::updateChoiceInput()
{
    const ScreenCanvas::KeyStates& keys = ScreenCanvas::keyStates;
    int n = 0;
    int code = ScreenCanvas::lastKeyCode;
    if (keys.anyKey && code >= '1' && code <= '9') {
        // A digit that comes too soon leaves n at 0 but is still cleared below, together with
        // fire, so it chooses nothing.
        if (now() - lastDigitTime > DIGIT_REPEAT_MS) {
            n = code - '0';
            lastDigitTime = now();
        }
        clearInput();
    } else {
        bool diagonal = keys.gameA || keys.gameB || keys.gameC || keys.gameD;
        bool arrow = keys.up || keys.down || keys.left || keys.right;
        if ((diagonal || arrow) && now() - lastCursorTime > CURSOR_REPEAT_MS) {
            int dx;
            int dy;
            if (diagonal) {
                // gameA moves up-left, gameB up-right, gameC down-left and gameD down-right;
                // diagonals win over arrows.
                dx = (keys.gameC || keys.gameA) ? -1 : 1;
                dy = (keys.gameB || keys.gameA) ? -1 : 1;
            } else {
                dx = keys.left ? -1 : (keys.right ? 1 : 0);
                dy = keys.up ? -1 : (keys.down ? 1 : 0);
            }
            moveCursor(dx, dy);
            lastCursorTime = now();
            setPlayState(PLAY_CURSOR_MOVED);
        }
    }
    // A tap replaces a digit read above. Fire takes the cursor after any move made in this same
    // tick.
    if (ScreenCanvas::pointer.pressed) {
        n = view->getSegmentAt();
        ScreenCanvas::pointer.pressed = 0;
    } else if (ScreenCanvas::keyStates.fire) {
        n = logic->cursor;
        ScreenCanvas::keyStates.fire = 0;
    }
    if (n >= 1 && n <= 9) {
        choose(n);
    }
}

void Game::moveCursor(int dx, int dy)
{
    // With no cell marked yet, the first move goes to the centre, whatever its direction.
    if (logic->cursor == 0) {
        logic->cursor = 5;
        return;
    }
    // Cells 1 to 9 run row by row. From 3, a step right gives column 3, wrapped to 0, so cell 1;
    // from 2, a step up gives row -1, wrapped to 2, so cell 8.
    int col = wrap((logic->cursor - 1) % 3 + dx);
    int row = wrap((logic->cursor - 1) / 3 + dy);
    logic->cursor = row * 3 + col + 1;
}

}  // namespace quorvia
