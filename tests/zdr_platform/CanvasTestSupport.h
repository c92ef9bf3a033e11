// A small application, a kit display and a ZDisplay for canvas tests, and a
// host stand-in that records input-panel modes.
#pragma once

#include "PlatformDisplay.h"
#include "ZCanvas.h"
#include "ZDisplay.h"
#include "ZDisplayHost.h"
#include "ZGameCanvas.h"
#include "ZMIDlet.h"

#include <memory>
#include <string>
#include <vector>

namespace canvastest {

// Does nothing by itself: it exists because a display needs a current application.
class TestMIDlet : public zdr::microedition::midlet::ZMIDlet {
public:
    void destroyApp(bool) override {}
    void pauseApp() override {}
    void startApp() override {}
    void tick() override {}
};

class RecordingHost : public zdr::microedition::lcdui::ZDisplayHost {
public:
    bool hidden = false;
    bool scale2x = false;
    bool hasPanel = true;
    std::vector<int> modes;
    bool isHidden() override { return hidden; }
    bool isScale2x() override { return scale2x; }
    bool setImeMode(int mode) override
    {
        // Without a panel the request is refused and leaves no entry in modes, so modes lists
        // accepted requests only, repeats included.
        if (!hasPanel) {
            return false;
        }
        modes.push_back(mode);
        return true;
    }
};

// A canvas that logs its notifications.
class LoggingCanvas : public zdr::microedition::lcdui::game::ZGameCanvas {
public:
    // Not owned. The log must outlive the canvas, which may still be notified while Screen is
    // being destroyed.
    std::vector<std::string>* log;
    explicit LoggingCanvas(std::vector<std::string>* log) : log(log) {}
    void showNotify() override { log->push_back("show"); }
    void hideNotify() override { log->push_back("hide"); }
};

// The application, a kit display of width x height and the ZDisplay.
struct Screen {
    // Declared first and so destroyed last, after everything that may ask it.
    RecordingHost host;
    zdr::microedition::midlet::ZMIDletPtr midlet;
    std::unique_ptr<platform::display::Display> kit;
    zdr::microedition::lcdui::ZDisplayPtr display;

    Screen(int width, int height, bool scale2x = false)
    {
        host.scale2x = scale2x;
        zdr::microedition::lcdui::ZDisplayHost::set(&host);
        midlet = new TestMIDlet();
        platform::display::DisplayParams params;
        params.width = width;
        params.height = height;
        kit.reset(platform::display::Display::create(nullptr, params));
        // If the kit display cannot be created, display stays null; a test should check it before
        // use.
        if (kit) {
            display = new zdr::microedition::lcdui::ZDisplay(kit.get());
        }
    }
    ~Screen()
    {
        if (display) {
            // Lets go of the canvas while the display, the application and the host still exist.
            display->setCurrent(zdr::microedition::lcdui::ZDisplayablePtr());
        }
        display = nullptr;
        if (midlet) {
            // The application's own reference must go too, or the ZDisplay would outlive the kit
            // display it points to.
            midlet->display = nullptr;
        }
        zdr::microedition::midlet::ZMIDlet::releaseCurrentMIDlet();
        midlet = nullptr;
        kit.reset();
        // The registered pointer leads to a member of this object, so it is cleared before that
        // member is gone.
        zdr::microedition::lcdui::ZDisplayHost::set(nullptr);
    }
};

}  // namespace canvastest
