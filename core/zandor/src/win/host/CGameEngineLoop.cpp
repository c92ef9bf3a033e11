// The engine's message loop, window procedure and input forwarding.
#include "CGameEngine.h"

#include "PlatformClock.h"
#include "PlatformDisplay.h"
#include "ZCanvas.h"
#include "ZManager.h"
#include "ZMessageConnection.h"

using platform::window::Message;
using platform::window::MessageQueue;
using zdr::microedition::lcdui::ZCanvasPtr;
using zdr::microedition::media::ZManager;
using zdr::wireless::messaging::ZMessageConnection;

namespace {

enum KeyKind { KEY_DOWN, KEY_REPEAT, KEY_UP };

// Common path of KeyDown, KeyRepeat and KeyUp. The key goes to whichever canvas is current at that
// moment, and is dropped quietly while there is no display, no current canvas, or when mapKey
// answers KEY_DROPPED.
void forwardKey(CGameEngine* engine, int vk, KeyKind kind)
{
    if (engine->display.isNull()) {
        return;
    }
    ZCanvasPtr canvas = engine->display->getCurrentCanvas();
    if (canvas.isNull()) {
        return;
    }
    int code = CGameEngine::mapKey(vk, engine->smartPhone, engine->kovsky);
    if (code == CGameEngine::KEY_DROPPED) {
        return;
    }
    switch (kind) {
    case KEY_DOWN:
        canvas->keyPressed(code);
        break;
    case KEY_REPEAT:
        canvas->keyRepeated(code);
        break;
    case KEY_UP:
        canvas->keyReleased(code);
        break;
    }
}

enum PointerKind { POINTER_PRESSED, POINTER_RELEASED, POINTER_DRAGGED };

// Common path of the three pointer methods; like keys, events without a display or a current
// canvas are dropped.
void forwardPointer(CGameEngine* engine, int x, int y, PointerKind kind)
{
    if (engine->display.isNull()) {
        return;
    }
    // With scale2x the window position is twice the canvas position, so a press at (101, 60)
    // reaches the canvas as (50, 30).
    if (engine->scale2x) {
        x >>= 1;
        y >>= 1;
    }
    ZCanvasPtr canvas = engine->display->getCurrentCanvas();
    if (canvas.isNull()) {
        return;
    }
    switch (kind) {
    case POINTER_PRESSED:
        canvas->pointerPressed(x, y);
        break;
    case POINTER_RELEASED:
        canvas->pointerReleased(x, y);
        break;
    case POINTER_DRAGGED:
        canvas->pointerDragged(x, y);
        break;
    }
}

// Codes not listed pass through unchanged, so the digit keys (0x30 to 0x39) reach the canvas as
// they are. F1 (0x70) is the left soft key; both F2 (0x71) and Escape (0x1B) act as the right one.
int smartPhoneKey(int vk)
{
    switch (vk) {
    case 0x70: return CGameEngine::KEY_SOFT_LEFT;
    case 0x71: return CGameEngine::KEY_SOFT_RIGHT;
    case 0x0D: return CGameEngine::KEY_SELECT;
    case 0x1B: return CGameEngine::KEY_SOFT_RIGHT;
    case 0x72:
    case 0x73: return CGameEngine::KEY_DROPPED;  // talk and end
    case 0x77: return CGameEngine::KEY_STAR;
    case 0x78: return CGameEngine::KEY_POUND;
    default: return vk;
    }
}

int pocketPcKey(int vk)
{
    // These codes must be caught before the switch, whose default would forward them unchanged.
    if ((vk >= 0x7C && vk <= 0x87) || vk == 0x5B) {
        return CGameEngine::KEY_DROPPED;
    }
    switch (vk) {
    case 0xC1: return CGameEngine::KEY_SOFT_LEFT;
    case 0x70: return CGameEngine::KEY_SOFT_LEFT;
    case 0x71: return CGameEngine::KEY_SOFT_RIGHT;
    case 0x1B: return CGameEngine::KEY_SOFT_RIGHT;
    case 0x0D: return CGameEngine::KEY_SELECT;
    case 0xC2: return CGameEngine::KEY_STAR;
    case 0xC3: return CGameEngine::KEY_POUND;
    case 0xC4: return CGameEngine::KEY_SOFT_RIGHT;
    default: return vk;
    }
}

}  // namespace

int CGameEngine::mapKey(int vk, bool smartPhone, bool kovsky)
{
    // The kovsky changes come before the table lookup, so the table sees the replaced code. On the
    // pocketPcKey path 0xC2 would give KEY_STAR; here it becomes 0x70 and so KEY_SOFT_LEFT. In the
    // same way 0xC3 turns from KEY_POUND into KEY_SOFT_RIGHT.
    if (kovsky) {
        if (vk == 0x5B || vk == 0x5C) {
            return KEY_DROPPED;
        }
        if (vk == 0xC2) {
            vk = 0x70;
        } else if (vk == 0xC3) {
            vk = 0x71;
        }
    }
    return smartPhone ? smartPhoneKey(vk) : pocketPcKey(vk);
}

// Each pass handles at most one message and then ticks unless the engine is inactive. Clearing
// running does not cut a pass short: the loop test sees it only at the start of the next pass, so
// one more Tick may run.
void CGameEngine::messageLoop(MessageQueue* queue)
{
    while (running != 0) {
        Message message;
        // While inactive, or when an event-based loop has no frame requested, there is nothing to
        // tick for, so the pass blocks until a message comes. Otherwise it waits no longer than
        // waitBeforeTick allows.
        if (inactive || (eventBasedLoop && !frameRequested)) {
            int got = queue->getMessage(message);
            // 0 ends the loop; a negative answer carries no message, so nothing is dispatched and
            // the loop goes on.
            if (got == 0) {
                running = 0;
            } else if (got > 0) {
                windowProc(message.window, message.message, message.wParam, message.lParam);
            }
        } else if (queue->peekMessage(message, waitBeforeTick())) {
            windowProc(message.window, message.message, message.wParam, message.lParam);
        }
        // The counter moves only with spinPacing, because the test on its left stops the increment
        // otherwise.
        if (spinPacing && ++passCounter >= 100) {
            platform::clock::sleepMillis(1);
            passCounter = 0;
        }
        // Tested again here because the message just handled may have changed it: a WM_ACTIVATE
        // can pause or wake the engine within the same pass.
        if (!inactive) {
            // Cleared before Tick, so that a frame requested during the tick survives and lets the
            // next pass run without blocking.
            frameRequested = false;
            // This exit leaves running as it was; only the loop is left.
            if (!Tick()) {
                break;
            }
        }
    }
}

// Waiting for a message until the application's next tick is due keeps an
// idle loop off the processor without delaying a tick.
int CGameEngine::waitBeforeTick()
{
    if (spinPacing || midlet.isNull()) {
        return 0;
    }
    return midlet->millisUntilTick();
}

// Runs one step of the application and tells messageLoop whether to go on. Waiting messages of the
// message connections are delivered first, so the application's tick already sees their effects.
// The application's own running flag is read after its tick, so an application that stops itself
// ends the loop in the same pass.
bool CGameEngine::Tick()
{
    ZMessageConnection::dispatchAll();
    if (midlet.isNull()) {
        return false;
    }
    midlet->tick();
    return midlet->running != 0;
}

std::intptr_t CGameEngine::windowProc(Window* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    namespace pw = platform::window;
    // The procedure is static, so it reaches the engine through instance; messages that arrive
    // while there is none are ignored.
    CGameEngine* engine = instance;
    if (engine == nullptr) {
        return 0;
    }
    int x = pw::pointX(lParam);
    int y = pw::pointY(lParam);
    switch (message) {
    case pw::WM_CREATE:
    case pw::WM_DESTROY:
    case pw::WM_SETTINGCHANGE:
        return 0;
    case pw::WM_PAINT:
        // the window lost its contents: the last frame is shown again, also
        // while the loop is paused
        if (engine->kitDisplay != nullptr) {
            engine->kitDisplay->refresh();
        }
        return 0;
    case pw::WM_ACTIVATE:
        // Only the low word holds the activation state; the high word of WM_ACTIVATE carries the
        // minimised flag and must not take part in the comparison.
        if (static_cast<std::int16_t>(wParam & 0xFFFF) == pw::WA_INACTIVE) {
            // Set before Pause, so that code run by the pause already finds IsHidden answering
            // true.
            engine->inactive = true;
            engine->Pause();
        } else {
            engine->inactive = false;
            engine->Resume();
        }
        return 0;
    case pw::WM_CLOSE:
        engine->running = 0;
        return 0;
    case pw::WM_KEYDOWN:
        // Windows repeats WM_KEYDOWN while a key is held. The previous-state bit tells the first
        // press (KeyDown) from the repeats (KeyRepeat).
        if ((lParam & pw::KEY_WAS_DOWN) != 0) {
            engine->KeyRepeat(static_cast<int>(wParam));
        } else {
            engine->KeyDown(static_cast<int>(wParam));
        }
        return 0;
    case pw::WM_KEYUP:
        engine->KeyUp(static_cast<int>(wParam));
        return 0;
    case pw::WM_COMMAND:
        if ((wParam & 0xFFFF) == static_cast<std::uintptr_t>(pw::IDOK)) {
            // An IDOK command takes the same way out as closing the window.
            windowProc(window, pw::WM_CLOSE, 0, 0);
        }
        return 0;
    case pw::WM_TIMER:
        if (!engine->midlet.isNull()) {
            engine->midlet->timer();
        }
        return 0;
    case pw::WM_MOUSEMOVE:
        // Moves without the left button held are not drags and are ignored.
        if ((wParam & pw::MK_LBUTTON) != 0) {
            engine->PointerDragged(x, y);
        }
        return 0;
    case pw::WM_LBUTTONDOWN:
        engine->PointerPressed(x, y);
        return 0;
    case pw::WM_LBUTTONUP:
        engine->PointerReleased(x, y);
        return 0;
    default:
        return 0;
    }
}

void CGameEngine::PointerPressed(int x, int y)
{
    forwardPointer(this, x, y, POINTER_PRESSED);
}

void CGameEngine::PointerReleased(int x, int y)
{
    forwardPointer(this, x, y, POINTER_RELEASED);
}

void CGameEngine::PointerDragged(int x, int y)
{
    forwardPointer(this, x, y, POINTER_DRAGGED);
}

void CGameEngine::KeyDown(int vk)
{
    forwardKey(this, vk, KEY_DOWN);
}

void CGameEngine::KeyRepeat(int vk)
{
    forwardKey(this, vk, KEY_REPEAT);
}

void CGameEngine::KeyUp(int vk)
{
    forwardKey(this, vk, KEY_UP);
}

// Sound is paused even when no application exists yet.
void CGameEngine::Pause()
{
    ZManager::pauseOutput();
    if (!midlet.isNull()) {
        midlet->pauseApp();
    }
}

void CGameEngine::Resume()
{
    ZManager::resumeOutput();
    // Activation may come before there is a display; then only the sound output is resumed.
    if (display.isNull()) {
        return;
    }
    ZCanvasPtr canvas = display->getCurrentCanvas();
    if (!canvas.isNull()) {
        canvas->showNotify();
    }
}

bool CGameEngine::IsHidden()
{
    // A window that is not in the foreground counts as hidden even if no deactivation was handled.
    // Without a window the inactive flag alone decides.
    if (hwnd != nullptr && !hwnd->isForeground()) {
        return true;
    }
    return inactive;
}
