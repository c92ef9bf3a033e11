// Host test fixtures: a placeholder application and a canvas that log what
// reaches them, a scripted message source, and an engine wired to a
// headless kit display.
#pragma once

#include "CGameEngine.h"
#include "PlatformDisplay.h"
#include "PlatformWindow.h"
#include "ZCanvas.h"
#include "ZDisplay.h"
#include "ZMIDlet.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hosttest {

inline std::vector<std::string> events;

inline void note(const std::string& what) { events.push_back(what); }

class PlaceholderMIDlet : public zdr::microedition::midlet::ZMIDlet {
public:
    // ticks before the application ends itself; -1: never
    int ticksLeft = -1;
    std::function<void()> onTick;
    std::function<void()> onStart;
    zdr::lang::ZStringPtr scale2xValue;
    // what millisUntilTick answers
    int tickWait = 0;

    void destroyApp(bool) override { note("destroyApp"); }
    void pauseApp() override { note("pauseApp"); }
    void startApp() override
    {
        note("startApp");
        if (onStart) {
            onStart();
        }
    }
    void tick() override
    {
        note("tick");
        if (onTick) {
            onTick();
        }
        if (ticksLeft > 0 && --ticksLeft == 0) {
            notifyDestroyed();
        }
    }
    void timer() override { note("timer"); }
    int millisUntilTick() override { return tickWait; }
    zdr::lang::ZStringPtr getAppProperty(zdr::lang::ZStringPtr key) override
    {
        if (key->equals(L"screen.scale2x")) {
            return scale2xValue;
        }
        return zdr::lang::ZStringPtr();
    }
};

class LoggingCanvas : public zdr::microedition::lcdui::ZCanvas {
public:
    void showNotify() override { note("showNotify"); }
    void keyPressed(int code) override { note("keyPressed " + std::to_string(code)); }
    void keyRepeated(int code) override { note("keyRepeated " + std::to_string(code)); }
    void keyReleased(int code) override { note("keyReleased " + std::to_string(code)); }
    void pointerPressed(int x, int y) override { note(point("pointerPressed", x, y)); }
    void pointerReleased(int x, int y) override { note(point("pointerReleased", x, y)); }
    void pointerDragged(int x, int y) override { note(point("pointerDragged", x, y)); }

private:
    static std::string point(const char* what, int x, int y)
    {
        return std::string(what) + " " + std::to_string(x) + "," + std::to_string(y);
    }
};

// Answers the messages of a script; logs "get" and "peek" for each take.
class ScriptedQueue : public platform::window::MessageQueue {
public:
    std::deque<platform::window::Message> script;
    // the wait each peek was given
    std::vector<int> waits;

    void add(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0)
    {
        platform::window::Message m;
        m.message = message;
        m.wParam = wParam;
        m.lParam = lParam;
        script.push_back(m);
    }
    int getMessage(platform::window::Message& out) override
    {
        note("get");
        if (script.empty()) {
            // nothing more will come: the window is closed
            out.message = platform::window::WM_CLOSE;
            return 1;
        }
        out = script.front();
        script.pop_front();
        return out.message == platform::window::WM_QUIT ? 0 : 1;
    }
    bool peekMessage(platform::window::Message& out, int waitMs) override
    {
        note("peek");
        waits.push_back(waitMs);
        if (script.empty()) {
            return false;
        }
        out = script.front();
        script.pop_front();
        return true;
    }
};

// An engine with a placeholder application, a headless kit display of
// width x height, the ZDisplay and a logging canvas as the current one.
struct EngineFixture {
    std::unique_ptr<CGameEngine> engine;
    PlaceholderMIDlet* app = nullptr;
    zdr::lang::ZPtr<LoggingCanvas> canvas;

    explicit EngineFixture(int width = 240, int height = 320, bool scale2x = false)
    {
        events.clear();
        engine.reset(new CGameEngine());
        app = new PlaceholderMIDlet();
        engine->midlet = app;
        platform::display::DisplayParams params;
        params.width = width;
        params.height = height;
        engine->kitDisplay = platform::display::Display::create(nullptr, params);
        engine->scale2x = scale2x;
        engine->display = new zdr::microedition::lcdui::ZDisplay(engine->kitDisplay);
        canvas = new LoggingCanvas();
        engine->display->setCurrent(canvas);
        events.clear();
    }
    ~EngineFixture()
    {
        canvas = nullptr;
        if (engine->display) {
            engine->display->setCurrent(zdr::microedition::lcdui::ZDisplayablePtr());
        }
        engine->EndApp();
        engine.reset();
    }
    void send(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0)
    {
        CGameEngine::windowProc(nullptr, message, wParam, lParam);
    }
};

}  // namespace hosttest
