/*
 * Turns SDL events into window messages and feeds them, together with posted messages, to the
 * host's loop through one queue. A take first empties that queue; only then are the input script
 * and the single-instance socket looked at, SDL events polled, and finally a sleep made.
 * Translation is where key codes are mapped, pointer positions are moved from window points to
 * device-screen pixels, and activation changes are filtered. The pointer and activation flags live
 * from one event to the next, so events have to be translated in the order SDL delivers them.
 */
#include "PlatformWindow.h"

#include "InputScript.h"
#include "PlatformDisplay.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {
namespace window {

namespace {

// Written when Window::create fails and not cleared by a later success, so it is meaningful only
// straight after a null answer.
std::string lastErrorText;

struct KeyPair {
    SDL_Keycode sdl;
    int vk;
};

// Keys other than letters, digits and function keys. The canvas takes a
// key code as the character it types (the name entry), so the minus keys
// send '-'; modifiers alone send nothing, and the keypad's operators, whose
// Windows codes are lower-case letters, are left out, as is Insert, whose
// Windows code is that of '-'. The browser's Back key is the handheld's
// Back (Esc).
const KeyPair kKeys[] = {
    {SDLK_RETURN, 0x0D},   {SDLK_RETURN2, 0x0D},  {SDLK_KP_ENTER, 0x0D}, {SDLK_ESCAPE, 0x1B},
    {SDLK_AC_BACK, 0x1B},  {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09},     {SDLK_SPACE, 0x20},
    {SDLK_PAGEUP, 0x21},   {SDLK_PAGEDOWN, 0x22}, {SDLK_END, 0x23},      {SDLK_HOME, 0x24},
    {SDLK_LEFT, 0x25},     {SDLK_UP, 0x26},       {SDLK_RIGHT, 0x27},    {SDLK_DOWN, 0x28},
    {SDLK_DELETE, 0x2E},   {SDLK_LGUI, 0x5B},     {SDLK_RGUI, 0x5C},
    {SDLK_MINUS, 0x2D},    {SDLK_KP_MINUS, 0x2D}, {SDLK_SEMICOLON, 0xBA}, {SDLK_EQUALS, 0xBB},
    {SDLK_COMMA, 0xBC},    {SDLK_PERIOD, 0xBE},   {SDLK_SLASH, 0xBF},    {SDLK_BACKQUOTE, 0xC0},
    {SDLK_LEFTBRACKET, 0xDB}, {SDLK_BACKSLASH, 0xDC}, {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE},
};

// Counts from 0 for F1. SDL numbers F1 to F12 and F13 to F24 as two separate runs, hence two
// ranges: F13 gives 12, which virtualKeyOf turns into 0x70 + 12 = 0x7C. The answer is -1 for other
// keys because 0 is a valid index.
int functionKeyIndex(SDL_Keycode key) {
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<int>(key - SDLK_F1);
    }
    if (key >= SDLK_F13 && key <= SDLK_F24) {
        return 12 + static_cast<int>(key - SDLK_F13);
    }
    return -1;
}

// SDL places keypad 0 after keypad 9, so it needs a test of its own; keypad 7 gives 1 + 6 = 7.
int keypadDigit(SDL_Keycode key) {
    if (key == SDLK_KP_0) {
        return 0;
    }
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return 1 + static_cast<int>(key - SDLK_KP_1);
    }
    return -1;
}

// A null name, from an unset variable or when no driver is running, counts as not headless.
bool isHeadlessDriver(const char* driver) {
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// a driver without a screen that was asked for by name
bool headlessAsked() { return isHeadlessDriver(std::getenv("SDL_VIDEODRIVER")); }

}  // namespace

// SDL's letter codes are the lower-case characters while Windows uses the upper-case ones, so
// SDLK_c (0x63) becomes 'C' (0x43). Ranges are tried first and the table last; translate drops a
// key that ends with 0.
int virtualKeyOf(int sdlKeycode) {
    SDL_Keycode key = static_cast<SDL_Keycode>(sdlKeycode);
    if (key >= SDLK_a && key <= SDLK_z) {
        return 'A' + static_cast<int>(key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return '0' + static_cast<int>(key - SDLK_0);
    }
    // the keypad stands in for the handheld's digit keys
    int digit = keypadDigit(key);
    if (digit >= 0) {
        return '0' + digit;
    }
    int f = functionKeyIndex(key);
    if (f >= 0) {
        return 0x70 + f;
    }
    for (const KeyPair& pair : kKeys) {
        if (pair.sdl == key) {
            return pair.vk;
        }
    }
    return 0;
}

// Goes from points to output pixels, then from pixels to screen coordinates inside the letterbox
// rectangle. On false, sx and sy are left untouched, and a placement without a window or screen
// size gives false even with clamp.
bool toScreen(const Placement& p, int wx, int wy, bool clamp, int& sx, int& sy) {
    if (p.windowW <= 0 || p.windowH <= 0 || p.screenW <= 0 || p.screenH <= 0) {
        return false;
    }
    // Multiplying before dividing keeps the fraction: in a window 480 points wide with 960 output
    // pixels, point 100 is pixel 200, whereas 100 / 480 would already be 0.
    long px = static_cast<long>(wx) * p.outputW / p.windowW;
    long py = static_cast<long>(wy) * p.outputH / p.windowH;
    display::Rect r = display::letterbox(p.outputW, p.outputH, p.screenW, p.screenH);
    // Output pixels per screen pixel, at least 1 so that the divisions below never divide by zero
    // when the rectangle is narrower than the screen.
    int scale = std::max(1, (r.right - r.left) / p.screenW);
    bool inside = px >= r.left && px < r.right && py >= r.top && py < r.bottom;
    if (!inside && !clamp) {
        return false;
    }
    // The right and bottom edges are exclusive, so the last pixel is one less. With a rectangle
    // from 0 to 480 and a scale of 2, a drag to pixel 600 becomes 479 and then screen x 239.
    px = std::min<long>(std::max<long>(px, r.left), r.right - 1);
    py = std::min<long>(std::max<long>(py, r.top), r.bottom - 1);
    sx = static_cast<int>((px - r.left) / scale);
    sy = static_cast<int>((py - r.top) / scale);
    // Needed when the rectangle is not an exact multiple of the screen: 500 pixels for a 240-pixel
    // screen give a scale of 2, and pixel 499 would land on 249 instead of 239.
    sx = std::min(std::max(sx, 0), p.screenW - 1);
    sy = std::min(std::max(sy, 0), p.screenH - 1);
    return true;
}

// The reverse of toScreen, with the same rectangle and scale; a change to one has to be made in
// the other too.
void toWindow(const Placement& p, int sx, int sy, int& wx, int& wy) {
    display::Rect r = display::letterbox(p.outputW, p.outputH, p.screenW, p.screenH);
    int scale = p.screenW > 0 ? std::max(1, (r.right - r.left) / p.screenW) : 1;
    // Half a step is added to aim at the middle of the enlarged pixel, so that rounding does not
    // slip to a neighbour: at scale 2 from left edge 0, screen x 50 gives pixel 101, which
    // toScreen divides back to 50.
    long px = r.left + static_cast<long>(sx) * scale + scale / 2;
    long py = r.top + static_cast<long>(sy) * scale + scale / 2;
    wx = p.outputW > 0 ? static_cast<int>(px * p.windowW / p.outputW) : 0;
    wy = p.outputH > 0 ? static_cast<int>(py * p.windowH / p.outputH) : 0;
}

std::string lastError() { return lastErrorText; }

// The caller owns the window and deletes it. Each failure after SDL_InitSubSystem has succeeded
// undoes it, since SDL counts these calls and the destructor does so only for a finished window.
Window* Window::create(const WindowParams& params, WindowProc proc) {
    if (params.screenWidth <= 0 || params.screenHeight <= 0) {
        lastErrorText = "the screen has no size";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        lastErrorText = SDL_GetError();
        return nullptr;
    }
    // The driver can be judged only after the video subsystem has started, as SDL chooses it then.
    // A headless driver named in SDL_VIDEODRIVER is accepted.
    if (!headlessAsked() && isHeadlessDriver(SDL_GetCurrentVideoDriver())) {
        // SDL falls back to a driver without a screen when no desktop answers
        lastErrorText = "no display was found";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // The largest whole step that fits both ways: a usable desktop of 1920 x 1040 and a screen of
    // 240 x 320 give min(8, 3) = 3, a window of 720 x 960. It stays 1 when the desktop is smaller
    // than the screen or its size is unknown.
    int scale = 1;
    SDL_Rect desk;
    if (SDL_GetDisplayUsableBounds(0, &desk) == 0) {
        scale = std::max(1, std::min(desk.w / params.screenWidth, desk.h / params.screenHeight));
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (params.fullDesktop) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    SDL_Window* sdl = SDL_CreateWindow(params.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       params.screenWidth * scale, params.screenHeight * scale, flags);
    if (sdl == nullptr) {
        // Copied before the subsystem is shut down, which could replace SDL's error text.
        lastErrorText = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(sdl, params.screenWidth, params.screenHeight);
    Window* window = new Window();
    window->window_ = sdl;
    window->proc_ = proc;
    window->params_ = params;
    // Owned by the window from here on and deleted in its destructor; null in a run without a
    // script.
    window->script_ = InputScript::fromEnvironment();
    window->sdlWaits_ = !isHeadlessDriver(SDL_GetCurrentVideoDriver());
    const char* ignoreFocus = std::getenv("QUORVIA_IGNORE_FOCUS");
    window->ignoreFocus_ = ignoreFocus != nullptr && ignoreFocus[0] == '1';
    return window;
}

Window::~Window() {
    delete script_;
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Asked afresh for each pointer event, so a resize or a switch to full desktop needs no stored
// state to be updated. Without a renderer, one point is taken as one pixel.
Placement Window::placement() const {
    Placement p;
    SDL_GetWindowSize(window_, &p.windowW, &p.windowH);
    SDL_Renderer* renderer = SDL_GetRenderer(window_);
    if (renderer == nullptr || SDL_GetRendererOutputSize(renderer, &p.outputW, &p.outputH) != 0) {
        p.outputW = p.windowW;
        p.outputH = p.windowH;
    }
    p.screenW = params_.screenWidth;
    p.screenH = params_.screenHeight;
    return p;
}

bool Window::takeQueued(Message& out) {
    if (queue_.empty()) {
        return false;
    }
    out = queue_.front();
    queue_.pop_front();
    return true;
}

// The script is pumped before the time check because that check returns early; behind it, script
// commands would be held back to the socket's pace.
void Window::pollSources() {
    std::uint64_t now = SDL_GetTicks64();
    if (script_ != nullptr) {
        script_->pump(*this, now);
    }
    // Zero means not asked yet, so the first call asks at once. After a check at 1000 ms, calls up
    // to 1041 return here and the one at 1042 asks again.
    if (frontCheckedAt_ != 0 && now - frontCheckedAt_ < static_cast<std::uint64_t>(kFrontCheckMs)) {
        return;
    }
    frontCheckedAt_ = now;
    if (takeFrontRequest()) {
        bringToFront();
    }
}

// Stops at the first event that yields a message and leaves the rest in SDL's queue, so messages
// posted while the host handles this one come before later input. Events that yield nothing are
// used up on the way.
bool Window::pollEvents() {
    SDL_Event event;
    while (queue_.empty() && SDL_PollEvent(&event) != 0) {
        translate(event, queue_);
    }
    return !queue_.empty();
}

// May return early with nothing queued, for instance after an event that stands for no message;
// callers have to look at the queue again.
void Window::waitForEvent(int waitMs) {
    if (script_ != nullptr) {
        long due = script_->millisUntilDue(SDL_GetTicks64());
        // A negative answer means no command is left and must not shorten the wait. With waitMs
        // 100 and a command due in 20 ms the sleep is 20 ms; one due now means no sleep at all.
        if (due >= 0 && due < waitMs) {
            waitMs = static_cast<int>(due);
        }
    }
    if (waitMs <= 0) {
        return;
    }
    if (!sdlWaits_) {
        SDL_Delay(static_cast<Uint32>(waitMs));
        return;
    }
    SDL_Event event;
    // SDL_WaitEventTimeout takes the event out of SDL's queue, so it has to be translated here or
    // it would be lost.
    if (SDL_WaitEventTimeout(&event, waitMs) != 0) {
        translate(event, queue_);
    }
}

// WM_QUIT comes only from postMessage, as translate never makes one; out is filled in for it as
// well.
int Window::getMessage(Message& out) {
    for (;;) {
        if (takeQueued(out)) {
            return out.message == WM_QUIT ? 0 : 1;
        }
        pollSources();
        if (!pollEvents()) {
            // woken now and then for the script and the single-instance socket
            waitForEvent(kBlockedWaitMs);
        }
    }
}

// Sleeps at most once, so false can come before waitMs has passed.
bool Window::peekMessage(Message& out, int waitMs) {
    if (takeQueued(out)) {
        return true;
    }
    pollSources();
    if (pollEvents() || waitMs <= 0) {
        return takeQueued(out);
    }
    waitForEvent(waitMs);
    // The sleep may have ended because a command fell due; pumping again lets its event be polled
    // and returned by this same call.
    if (script_ != nullptr) {
        script_->pump(*this, SDL_GetTicks64());
    }
    pollEvents();
    return takeQueued(out);
}

std::intptr_t Window::dispatchMessage(const Message& message) {
    if (proc_ == nullptr) {
        return 0;
    }
    return proc_(this, message.message, message.wParam, message.lParam);
}

// Bypasses the queue, so the procedure sees this message before those already posted, and its
// answer comes back to the caller.
std::intptr_t Window::sendMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    Message m;
    m.window = this;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    return dispatchMessage(m);
}

// The queue has no lock and posting does not wake a sleeping wait, so this belongs on the thread
// that runs the message loop.
void Window::postMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    Message m;
    m.window = this;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    queue_.push_back(m);
}

void Window::show() { SDL_ShowWindow(window_); }

// Restored first, since raising alone need not bring back a minimised window. The activation flag
// is left to the SDL events that follow.
void Window::bringToFront() {
    SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
}

// Also needs the activation flag, so a visible window that lost the focus answers false unless
// focus loss is ignored.
bool Window::isForeground() const {
    Uint32 flags = SDL_GetWindowFlags(window_);
    return (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0 && active_;
}

void Window::setFullDesktop(bool on) {
    params_.fullDesktop = on;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Reports changes only. SDL may send several events for one change, such as restored and then
// focus gained, and the host gets a single WM_ACTIVATE. The flag starts as true, so the first
// showing of the window sends none.
void Window::pushActivation(bool active, std::deque<Message>& out) {
    if (active == active_) {
        return;
    }
    active_ = active;
    Message m;
    m.window = this;
    m.message = WM_ACTIVATE;
    m.wParam = static_cast<std::uintptr_t>(active ? WA_ACTIVE : WA_INACTIVE);
    out.push_back(m);
}

void Window::translateWindowEvent(const SDL_Event& event, std::deque<Message>& out) {
    Message m;
    m.window = this;
    switch (event.window.event) {
    // Hidden is left out: making the renderer hides and shows the window
    // once, which is no deactivation.
    case SDL_WINDOWEVENT_MINIMIZED:
        pushActivation(false, out);
        break;
    // Another window taking the input focus deactivates, as on the handheld
    // (without a window manager no focus change ever arrives, so such a
    // window keeps running). QUORVIA_IGNORE_FOCUS=1 keeps a window running
    // without the focus.
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (!ignoreFocus_) {
            pushActivation(false, out);
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        pushActivation(true, out);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        m.message = WM_PAINT;
        out.push_back(m);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        m.message = WM_CLOSE;
        out.push_back(m);
        break;
    default:
        break;
    }
}

void Window::translate(const SDL_Event& event, std::deque<Message>& out) {
    Message m;
    m.window = this;
    // The event type comes from a function call and so cannot be a case label below. The event
    // owns its path string, which is deleted here even when no screenshot source is set.
    if (event.type == screenshotEventType()) {
        std::string* path = static_cast<std::string*>(event.user.data1);
        if (screenshot_ && !screenshot_(*path)) {
            SDL_Log("screenshot %s: not written", path->c_str());
        }
        delete path;
        return;
    }
    switch (event.type) {
    // SDL by default also turns SIGINT and SIGTERM into this event, so such an end reaches the
    // host as an ordinary WM_CLOSE.
    case SDL_QUIT:
        m.message = WM_CLOSE;
        out.push_back(m);
        break;
    case SDL_WINDOWEVENT:
        translateWindowEvent(event, out);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = event.type == SDL_KEYDOWN;
        // Alt+Return switches full desktop and is not passed on as a key press. Repeats are
        // swallowed too, or holding the keys would switch back and forth.
        if (down && event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0) {
            if (event.key.repeat == 0) {
                setFullDesktop(!params_.fullDesktop);
                // the window's contents are shown again at the new size
                m.message = WM_PAINT;
                out.push_back(m);
            }
            break;
        }
        int vk = virtualKeyOf(event.key.keysym.sym);
        if (vk == 0) {
            break;
        }
        m.message = down ? WM_KEYDOWN : WM_KEYUP;
        m.wParam = static_cast<std::uintptr_t>(vk);
        m.lParam = (down && event.key.repeat != 0) ? KEY_WAS_DOWN : 0;
        out.push_back(m);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.button != SDL_BUTTON_LEFT) {
            break;
        }
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        int sx = 0, sy = 0;
        if (down) {
            // a tap on the letterbox is dropped
            if (!toScreen(placement(), event.button.x, event.button.y, false, sx, sy)) {
                break;
            }
            pointerDown_ = true;
            m.message = WM_LBUTTONDOWN;
            m.wParam = MK_LBUTTON;
        } else {
            // a press that began on the screen always ends on it
            if (!pointerDown_) {
                break;
            }
            pointerDown_ = false;
            toScreen(placement(), event.button.x, event.button.y, true, sx, sy);
            m.message = WM_LBUTTONUP;
            m.wParam = 0;
        }
        m.lParam = pointParam(sx, sy);
        out.push_back(m);
        break;
    }
    case SDL_MOUSEMOTION: {
        int sx = 0, sy = 0;
        // While the button is held the point is clamped, so a drag past the edge goes on along it;
        // without the button, movement over the letterbox is dropped.
        if (!toScreen(placement(), event.motion.x, event.motion.y, pointerDown_, sx, sy)) {
            break;
        }
        m.message = WM_MOUSEMOVE;
        m.wParam = pointerDown_ ? MK_LBUTTON : 0;
        m.lParam = pointParam(sx, sy);
        out.push_back(m);
        break;
    }
    default:
        break;
    }
}

}  // namespace window
}  // namespace platform
