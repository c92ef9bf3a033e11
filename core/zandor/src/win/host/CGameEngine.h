// The host engine: the one program window, the display kit's display, the
// application object, the message loop with its tick, and the forwarding of
// keys, pointer events and activation to the application.
#pragma once

#include <cstdint>
#include <string>

#include "PlatformWindow.h"
#include "ZDisplay.h"
#include "ZMIDlet.h"
#include "ZString.h"

namespace platform {
namespace display {
class Display;
}
}  // namespace platform

class CGameEngine {
public:
    using Window = platform::window::Window;
    using MIDletFactory = zdr::microedition::midlet::ZMIDlet* (*)();

    // framework codes of the soft keys and select
    static constexpr int KEY_SOFT_LEFT = 10000;
    static constexpr int KEY_SOFT_RIGHT = 10001;
    static constexpr int KEY_SELECT = 10002;
    static constexpr int KEY_POUND = 10003;
    static constexpr int KEY_STAR = 10004;
    // mapKey's answer for a key that is not forwarded
    static constexpr int KEY_DROPPED = -1;

    CGameEngine();
    virtual ~CGameEngine();

    virtual bool StartApp(Window* hwnd);
    virtual void EndApp();
    virtual bool Tick();
    virtual void PointerPressed(int x, int y);
    virtual void PointerReleased(int x, int y);
    virtual void PointerDragged(int x, int y);
    virtual void KeyDown(int vk);
    virtual void KeyRepeat(int vk);
    virtual void KeyUp(int vk);
    virtual void Pause();
    virtual void Resume();
    virtual bool IsHidden();

    void Run(void* hInstance, int width, int height);
    bool createWindow(void* hInstance);
    static std::intptr_t windowProc(Window* hwnd, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    // Step 7 of Run: takes messages from queue and ticks until the loop ends.
    void messageLoop(platform::window::MessageQueue* queue);
    // How long a pass may wait for a message: until the application's next
    // tick is due (0 with the handheld's pacing).
    int waitBeforeTick();

    // The framework code a Windows key code is forwarded as, or KEY_DROPPED.
    static int mapKey(int vk, bool smartPhone, bool kovsky);
    // The current application's property; no application: NullPointerException.
    static zdr::lang::ZStringPtr getAppProperty(zdr::lang::ZStringPtr key);
    // The application factory StartApp calls (the program installs it).
    static void setMIDletFactory(MIDletFactory factory);

    static CGameEngine* instance;

    zdr::microedition::midlet::ZMIDletPtr midlet;
    zdr::microedition::lcdui::ZDisplayPtr display;
    std::u16string title;
    int running;
    bool inactive;
    bool smartPhone;
    bool kovsky;
    bool hiRes;
    bool scale2x;
    platform::display::Display* kitDisplay;
    void* hInstance;
    Window* hwnd;
    std::u16string className;
    bool eventBasedLoop;
    bool frameRequested;

    // The handheld's own pacing, kept for measuring against: no wait for
    // messages, and a 1 ms sleep every 100th pass (QUORVIA_SPIN_LOOP=1).
    bool spinPacing;
    int passCounter;

    // the program's exit status: 0, or 1 once the start has failed
    int exitStatus;

    // the display size Run was given (the window shows it)
    int displayWidth;
    int displayHeight;

    CGameEngine(const CGameEngine&) = delete;
    CGameEngine& operator=(const CGameEngine&) = delete;

private:
    static MIDletFactory midletFactory;
    void openStandardStreams();
    bool writeScreenshot(const std::string& path);
};
