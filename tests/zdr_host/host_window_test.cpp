// The window stand-in: SDL events to window messages on a real headless
// window (activation rules, keys, letterbox taps, the posted-message queue).
#include "PlatformWindow.h"
#include "InputScript.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace pw = platform::window;

// Each test gets a new window with default parameters, so the active state and any pressed button
// start afresh.
class HostWindow : public ::testing::Test {
protected:
    std::unique_ptr<pw::Window> window;

    void SetUp() override
    {
        pw::WindowParams params;
        params.title = "Veltrano";
        window.reset(pw::Window::create(params, nullptr));
        ASSERT_NE(window, nullptr) << pw::lastError();
    }

    // Hands the event straight to the window, past SDL's queue, so the result holds only what this
    // one event caused. An empty result means the event was dropped.
    std::vector<pw::Message> translate(const SDL_Event& event)
    {
        std::deque<pw::Message> out;
        window->translate(event, out);
        return std::vector<pw::Message>(out.begin(), out.end());
    }

    SDL_Event windowEvent(Uint8 what)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    // Only the key symbol, the modifiers and the repeat flag are filled in; the scan code stays
    // zero.
    SDL_Event key(SDL_Keycode sym, bool down, bool repeat = false, Uint16 mod = KMOD_NONE)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }

    // the window position of the centre of screen pixel (sx, sy)
    SDL_Event button(int sx, int sy, bool down)
    {
        int wx = 0, wy = 0;
        // Going through the current placement keeps the tests independent of scale and bars.
        // buttonAt takes raw window positions instead, which may lie in a bar or outside the
        // window.
        pw::toWindow(window->placement(), sx, sy, wx, wy);
        return buttonAt(wx, wy, down);
    }

    SDL_Event buttonAt(int wx, int wy, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = wx;
        e.button.y = wy;
        return e;
    }
};

// Returns the state of each message and fails on any other kind, so comparing with States{off}
// also proves that exactly one message came.
std::vector<unsigned> activations(const std::vector<pw::Message>& messages)
{
    std::vector<unsigned> states;
    for (const pw::Message& m : messages) {
        EXPECT_EQ(m.message, pw::WM_ACTIVATE);
        states.push_back(static_cast<unsigned>(m.wParam));
    }
    return states;
}

TEST_F(HostWindow, MinimiseAndFocusLossDeactivateRestoreAndFocusActivate)
{
    using States = std::vector<unsigned>;
    const unsigned off = pw::WA_INACTIVE;
    const unsigned on = pw::WA_ACTIVE;
    // Hiding alone does not deactivate. A new window counts as active, and a message comes only
    // when that state changes.
    EXPECT_TRUE(translate(windowEvent(SDL_WINDOWEVENT_HIDDEN)).empty());
    EXPECT_TRUE(translate(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)).empty());   // already active

    EXPECT_EQ(activations(translate(windowEvent(SDL_WINDOWEVENT_MINIMIZED))), States{off});
    EXPECT_TRUE(translate(windowEvent(SDL_WINDOWEVENT_MINIMIZED)).empty());     // once
    EXPECT_TRUE(translate(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)).empty());    // already inactive
    EXPECT_EQ(activations(translate(windowEvent(SDL_WINDOWEVENT_RESTORED))), States{on});

    // another window takes the input focus, and gives it back
    EXPECT_EQ(activations(translate(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST))), States{off});
    EXPECT_EQ(activations(translate(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED))), States{on});

    // at(0) throws if nothing was translated, which fails the test instead of reading past the
    // end.
    EXPECT_EQ(translate(windowEvent(SDL_WINDOWEVENT_CLOSE)).at(0).message, pw::WM_CLOSE);
    EXPECT_EQ(translate(windowEvent(SDL_WINDOWEVENT_EXPOSED)).at(0).message, pw::WM_PAINT);
    EXPECT_EQ(translate(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)).at(0).message, pw::WM_PAINT);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(translate(quit).at(0).message, pw::WM_CLOSE);
}

TEST_F(HostWindow, TheFocusSettingKeepsAnUnfocusedWindowRunning)
{
    ::setenv("QUORVIA_IGNORE_FOCUS", "1", 1);
    // The setting is read when the window is created: the old window is of no use here, and the
    // new one keeps the setting after the variable is removed.
    window.reset();
    pw::WindowParams params;
    window.reset(pw::Window::create(params, nullptr));
    ::unsetenv("QUORVIA_IGNORE_FOCUS");
    ASSERT_NE(window, nullptr) << pw::lastError();
    EXPECT_TRUE(translate(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)).empty());
    EXPECT_TRUE(window->isForeground());
    // minimising still deactivates
    EXPECT_EQ(translate(windowEvent(SDL_WINDOWEVENT_MINIMIZED)).size(), 1u);
}

TEST_F(HostWindow, KeysCarryWindowsCodesAndTheRepeatBit)
{
    std::vector<pw::Message> m = translate(key(SDLK_F1, true));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, pw::WM_KEYDOWN);
    // The Windows virtual key code of F1; F2 is 0x71, as a later test expects.
    EXPECT_EQ(m[0].wParam, 0x70u);
    EXPECT_EQ(m[0].lParam & pw::KEY_WAS_DOWN, 0);
    // The same key down again, now marked by SDL as a repeat; only the bit in lParam tells the two
    // apart.
    m = translate(key(SDLK_F1, true, true));
    EXPECT_NE(m.at(0).lParam & pw::KEY_WAS_DOWN, 0);
    m = translate(key(SDLK_F1, false));
    EXPECT_EQ(m.at(0).message, pw::WM_KEYUP);
    EXPECT_TRUE(translate(key(SDLK_CAPSLOCK, true)).empty());
    // a modifier alone is no key press
    EXPECT_TRUE(translate(key(SDLK_LSHIFT, true)).empty());
    EXPECT_TRUE(translate(key(SDLK_LALT, false)).empty());
    // Alt+Return switches the desktop mode and is not forwarded: the frame
    // is shown again at the new size
    for (bool full : {true, false}) {
        // The first press turns the full desktop on and the second turns it off again, hence the
        // order true, false.
        m = translate(key(SDLK_RETURN, true, false, KMOD_LALT));
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].message, pw::WM_PAINT);
        EXPECT_EQ(window->params().fullDesktop, full);
    }
}

TEST_F(HostWindow, LetterboxTapsAreDroppedAndAPressEndsOnTheScreen)
{
    // A copy of the placement before the resize below; windowW + 10 is thus just beyond the right
    // edge of the original window.
    pw::Placement p = window->placement();
    std::vector<pw::Message> m = translate(button(10, 20, true));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, pw::WM_LBUTTONDOWN);
    EXPECT_EQ(pw::pointX(m[0].lParam), 10);
    EXPECT_EQ(pw::pointY(m[0].lParam), 20);
    // released far outside: taken to the nearest edge
    m = translate(buttonAt(-50, -50, false));
    // The press began on the screen, so its release must be delivered wherever it happens;
    // otherwise the program would believe the button is still held. Here (-50, -50) becomes (0,
    // 0).
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, pw::WM_LBUTTONUP);
    EXPECT_EQ(pw::pointX(m[0].lParam), 0);
    EXPECT_EQ(pw::pointY(m[0].lParam), 0);
    // a release without a press on the screen is dropped too
    EXPECT_TRUE(translate(buttonAt(p.windowW + 10, 5, true)).empty());
    EXPECT_TRUE(translate(buttonAt(p.windowW + 10, 5, false)).empty());
    // a wider window: the screen at scale 2 between bars 160 points wide
    SDL_SetWindowSize(window->sdlWindow(), 800, 660);
    // The placement follows the new size at once, without a size event being translated first.
    ASSERT_EQ(window->placement().windowW, 800);
    // At scale 2 the 240x320 screen covers 480x640 points, leaving bars of (800 - 480) / 2 = 160
    // at the sides and (660 - 640) / 2 = 10 above and below. x = 100 is in the left bar.
    EXPECT_TRUE(translate(buttonAt(100, 300, true)).empty());
    // (161 - 160) / 2 and (11 - 10) / 2 both round down to 0, the first pixel.
    m = translate(buttonAt(161, 11, true));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(pw::pointX(m[0].lParam), 0);
    EXPECT_EQ(pw::pointY(m[0].lParam), 0);
    // The opposite corner: (639 - 160) / 2 = 239 and (649 - 10) / 2 = 319, the last pixel.
    m = translate(buttonAt(639, 649, false));
    EXPECT_EQ(pw::pointX(m.at(0).lParam), 239);
    EXPECT_EQ(pw::pointY(m.at(0).lParam), 319);
    // The position is on the screen, so only the kind of button can be the reason for dropping it.
    SDL_Event right = button(5, 5, true);
    right.button.button = SDL_BUTTON_RIGHT;
    EXPECT_TRUE(translate(right).empty());
}

int pendingKeyEvents()
{
    SDL_PumpEvents();
    // Without a buffer, peeking only counts the events of this range and leaves them in the queue.
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYUP);
}

TEST_F(HostWindow, AScriptsWaitsDoNotPassWhileTheProgramIsHeldUp)
{
    // Creating the window may have queued events; they would disturb the counts below.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    pw::InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("wait 1000\ndown F1\n", error)) << error;
    EXPECT_EQ(script.millisUntilDue(0), 0);   // not started
    // The first pump starts the script's clock. At 10100 100 ms of the 1000 have passed, so 900
    // are left.
    script.pump(*window, 10000);
    EXPECT_EQ(script.millisUntilDue(10100), 900);
    // held up for 5 s: the script's clock moves on by one step only
    EXPECT_EQ(script.millisUntilDue(15000), 1000 - pw::InputScript::kMaxStepMs);
    script.pump(*window, 15000);
    EXPECT_EQ(script.scriptTime(), static_cast<std::uint64_t>(pw::InputScript::kMaxStepMs));
    EXPECT_EQ(pendingKeyEvents(), 0);
    std::uint64_t now = 15000;
    // Steps of 100 ms are counted in full. The limit of 20000 ends the loop if the script's clock
    // should stand still.
    while (script.scriptTime() < 1000 && now < 20000) {
        now += 100;
        script.pump(*window, now);
    }
    // Eight more steps reach 1000, so the long gap counted for about 200 ms instead of 5000. This
    // figure has to change along with kMaxStepMs.
    EXPECT_EQ(now, 15000u + 800u);
    EXPECT_EQ(pendingKeyEvents(), 1);
    EXPECT_TRUE(script.finished());
    // -1 stands for no further command, as opposed to 0 for one that is due now.
    EXPECT_EQ(script.millisUntilDue(now), -1);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(HostWindow, TheScriptsNextCommandEndsAWaitForMessages)
{
    ::setenv("QUORVIA_INPUT_SCRIPT", (::testing::TempDir() + "host_window_script.txt").c_str(), 1);
    {
        FILE* f = std::fopen(std::getenv("QUORVIA_INPUT_SCRIPT"), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("wait 30\ndown F2\n", f);
        // The script must be complete on disk before the window is created, since the variable
        // naming it is removed right after that.
        std::fclose(f);
    }
    window.reset();
    pw::WindowParams params;
    window.reset(pw::Window::create(params, nullptr));
    ::unsetenv("QUORVIA_INPUT_SCRIPT");
    ASSERT_NE(window, nullptr) << pw::lastError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    pw::Message m;
    // a wait far longer than the script's: the key comes, not the time-out
    auto start = std::chrono::steady_clock::now();
    bool got = false;
    while (!got && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        // If the script did not cut the wait short, this call would take its full 20 s, and either
        // the loop would end without a message or the 10 s check below would fail.
        got = window->peekMessage(m, 20000);
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(m.message, pw::WM_KEYDOWN);
    EXPECT_EQ(m.wParam, 0x71u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// voluntary context switches of the calling thread: each sleep is one
long threadSleeps()
{
    std::ifstream status("/proc/thread-self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
            // stol skips the white space between the colon and the number.
            return std::stol(line.substr(line.find(':') + 1));
        }
    }
    // Returned if the file or the line does not exist; the caller's check for at least 0 then
    // fails the test instead of comparing meaningless numbers.
    return -1;
}

TEST_F(HostWindow, AWaitForMessagesIsOneSleepNotAPollEveryMillisecond)
{
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    long before = threadSleeps();
    ASSERT_GE(before, 0);
    pw::Message m;
    // False means the full 200 ms passed without a message, so the sleeps counted cover the whole
    // wait. The limit of 20 leaves room for a few unrelated ones.
    EXPECT_FALSE(window->peekMessage(m, 200));
    // SDL's own wait on a headless driver sleeps 1 ms at a time: 200 sleeps
    EXPECT_LT(threadSleeps() - before, 20);
}

TEST_F(HostWindow, PostedMessagesComeFirstAndInOrder)
{
    window->postMessage(pw::WM_KEYDOWN, '1', 0);
    window->postMessage(pw::WM_CLOSE, 0, 0);
    pw::Message m;
    ASSERT_TRUE(window->peekMessage(m, 0));
    EXPECT_EQ(m.message, pw::WM_KEYDOWN);
    // The queue fills in the window itself; postMessage is given only the message and its two
    // parameters.
    EXPECT_EQ(m.window, window.get());
    ASSERT_EQ(window->getMessage(m), 1);
    EXPECT_EQ(m.message, pw::WM_CLOSE);
    window->postMessage(pw::WM_QUIT, 0, 0);
    // As in Windows, getMessage answers 0 for WM_QUIT, which is what ends a message loop; other
    // messages give 1.
    EXPECT_EQ(window->getMessage(m), 0);
}

}  // namespace
