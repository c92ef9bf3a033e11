// The handheld's window system on SDL2: one program window that shows the
// display kit's back buffer, SDL events turned into the window messages the
// host expects (Windows key codes, pointer positions in device-screen
// coordinates), a queue of posted messages, the single-instance check,
// error boxes and the device's platform and OEM texts.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace platform {
namespace window {

// Window messages, with the handheld's numbers.
constexpr unsigned WM_CREATE = 0x0001;
constexpr unsigned WM_DESTROY = 0x0002;
constexpr unsigned WM_ACTIVATE = 0x0006;
constexpr unsigned WM_PAINT = 0x000F;
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_QUIT = 0x0012;
constexpr unsigned WM_SETTINGCHANGE = 0x001A;
constexpr unsigned WM_KEYDOWN = 0x0100;
constexpr unsigned WM_KEYUP = 0x0101;
constexpr unsigned WM_COMMAND = 0x0111;
constexpr unsigned WM_TIMER = 0x0113;
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;

// WM_ACTIVATE states (low word of wParam)
constexpr int WA_INACTIVE = 0;
constexpr int WA_ACTIVE = 1;
// WM_COMMAND identifier of the title bar's OK button
constexpr int IDOK = 1;
// wParam bit of the mouse messages: the left button is down
constexpr std::uintptr_t MK_LBUTTON = 0x0001;
// lParam bit of WM_KEYDOWN: the key was already down (a repeat)
constexpr std::intptr_t KEY_WAS_DOWN = 0x40000000;

class Window;

struct Message {
    Window* window = nullptr;
    unsigned message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// lParam of a mouse message: x in the low word, y in the high word
inline std::intptr_t pointParam(int x, int y) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(x) & 0xFFFF) |
                                      ((static_cast<std::uint32_t>(y) & 0xFFFF) << 16));
}
inline int pointX(std::intptr_t lParam) { return static_cast<int>(lParam & 0xFFFF); }
inline int pointY(std::intptr_t lParam) { return static_cast<int>((lParam >> 16) & 0xFFFF); }

// Where the host's message loop takes its messages from.
class MessageQueue {
public:
    virtual ~MessageQueue() {}
    // Waits for the next message: 1 a message, 0 WM_QUIT, -1 a failure.
    virtual int getMessage(Message& out) = 0;
    // Takes a waiting message; when none is waiting, waits for one for at
    // most waitMs milliseconds (0: not at all) in one sleep. False: none came.
    virtual bool peekMessage(Message& out, int waitMs) = 0;
};

// The window procedure messages are dispatched to.
using WindowProc = std::intptr_t (*)(Window* window, unsigned message, std::uintptr_t wParam,
                                     std::intptr_t lParam);

// The Windows key code of an SDL key code; 0 when the key has none.
int virtualKeyOf(int sdlKeycode);

// Maps a window position (in the window's points) to the device screen
// shown letterboxed in the window: false when the point lies outside the
// screen; with clamp the point is moved onto the screen's nearest edge
// instead and the answer is true.
struct Placement {
    int windowW = 0;      // window size in points
    int windowH = 0;
    int outputW = 0;      // drawable size in pixels
    int outputH = 0;
    int screenW = 0;      // the device screen (the back buffer)
    int screenH = 0;
};
bool toScreen(const Placement& placement, int wx, int wy, bool clamp, int& sx, int& sy);
// The window position (points) of the centre of a device-screen pixel.
void toWindow(const Placement& placement, int sx, int sy, int& wx, int& wy);

class InputScript;

struct WindowParams {
    std::string title;
    int screenWidth = 240;   // the device screen shown in the window
    int screenHeight = 320;
    // fill the desktop, screen letterboxed; otherwise a window of the
    // screen's size times the largest whole step that fits the desktop
    bool fullDesktop = false;
};

class Window : public MessageQueue {
public:
    // How often, at most, the single-instance socket is asked for a later
    // start's request to come to the front.
    static constexpr int kFrontCheckMs = 42;
    // The longest single wait of getMessage (the script and the socket are
    // looked at between waits).
    static constexpr int kBlockedWaitMs = 100;

    // Null when SDL cannot make the window (the reason is in lastError()).
    static Window* create(const WindowParams& params, WindowProc proc);
    ~Window() override;

    SDL_Window* sdlWindow() const { return window_; }
    const WindowParams& params() const { return params_; }

    int getMessage(Message& out) override;
    bool peekMessage(Message& out, int waitMs) override;
    // Calls the window procedure with the message.
    std::intptr_t dispatchMessage(const Message& message);
    // Calls the window procedure at once.
    std::intptr_t sendMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    // Queues a message for the next take.
    void postMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

    void show();
    // Restores and raises the window.
    void bringToFront();
    // Neither minimised nor hidden.
    bool isForeground() const;
    void setFullDesktop(bool on);

    // The SDL event as the messages it stands for (none, one or more).
    void translate(const SDL_Event& event, std::deque<Message>& out);
    Placement placement() const;

    // The device-screen pixels written as a BMP file (the replay's screenshots).
    using ScreenshotSource = std::function<bool(const std::string& path)>;
    void setScreenshotSource(ScreenshotSource source) { screenshot_ = std::move(source); }

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

private:
    Window() = default;
    bool takeQueued(Message& out);
    // Translates SDL events until one gives a message; true: one is queued.
    bool pollEvents();
    // Sleeps until an SDL event arrives, the input script's next command
    // is due or waitMs have passed, whichever comes first.
    void waitForEvent(int waitMs);
    void pollSources();
    void translateWindowEvent(const SDL_Event& event, std::deque<Message>& out);
    void pushActivation(bool active, std::deque<Message>& out);

    SDL_Window* window_ = nullptr;
    WindowProc proc_ = nullptr;
    WindowParams params_;
    std::deque<Message> queue_;
    bool pointerDown_ = false;
    bool active_ = true;
    InputScript* script_ = nullptr;
    ScreenshotSource screenshot_;
    // SDL waits in the system for events (a driver with a desktop); the
    // headless drivers have no event source of their own, so a plain
    // sleep serves there, where SDL would poll every millisecond.
    bool sdlWaits_ = true;
    std::uint64_t frontCheckedAt_ = 0;
    // QUORVIA_IGNORE_FOCUS=1: losing the input focus does not deactivate
    bool ignoreFocus_ = false;
};

// Writes RGB565 pixels (rows pitch bytes apart) as a BMP file; false on failure.
bool writeBmp565(const std::string& path, const std::uint16_t* pixels, int width, int height, int pitch);

// Why the last Window::create failed.
std::string lastError();

// ---- single instance ----

// Claims the instance name (an abstract-namespace UNIX socket of the user).
// False when another process holds it: that process is asked to bring its
// window to the front. QUORVIA_INSTANCE in the environment is added to the
// name (tests run copies side by side).
bool claimInstance(const std::string& name);
// True once for each request of a later start to come to the front.
bool takeFrontRequest();
void releaseInstance();

// ---- error boxes ----

// Writes "caption: text" to standard error, and shows a message box when a
// display is there (not with the dummy or offscreen video drivers).
void showErrorBox(const std::string& caption, const std::string& text);
// Replaces the message box (not the standard-error line); empty: the box again.
void setErrorBoxHook(std::function<void(const std::string& caption, const std::string& text)> hook);
// Whether a desktop display can be reached (DISPLAY or WAYLAND_DISPLAY,
// and a video driver that is not dummy or offscreen).
bool haveDesktopDisplay();

// ---- the device's texts ----

// QUORVIA_PLATFORM_TYPE, "PocketPC" when unset.
std::string platformTypeText();
// QUORVIA_OEM_INFO, "Linux handheld" when unset.
std::string oemInfoText();

}  // namespace window
}  // namespace platform
