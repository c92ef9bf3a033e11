// Game-library test fixtures: an application folder of its own with a
// game.dat packed by 7-Zip, a stepped clock, a small game plugged in through
// the game factory, and the headless screen (kit display, ZDisplay, GameLib).
#pragma once

#include "GameFixture.h"

#include "GameInterface.h"
#include "GameLib.h"
#include "PlatformClock.h"
#include "PlatformDisplay.h"
#include "PlatformFs.h"
#include "ScreenCanvas.h"
#include "StringManager.h"
#include "Z7zipInputStream.h"
#include "ZDisplay.h"
#include "ZGraphics.h"
#include "ZImage.h"
#include "ZMIDlet.h"
#include "ZStringArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace apptest {

// ---- the clock ----

// Test time: now() answers `time` and then adds `step` to it.
struct TestClock {
    static std::int64_t time;
    static std::int64_t step;
    static std::int64_t read()
    {
        std::int64_t t = time;
        time += step;
        return t;
    }
    TestClock(std::int64_t start, std::int64_t autoStep)
    {
        time = start;
        step = autoStep;
        platform::clock::setMillisSource(&TestClock::read);
    }
    ~TestClock() { platform::clock::setMillisSource(nullptr); }
};
inline std::int64_t TestClock::time = 0;
inline std::int64_t TestClock::step = 0;

// ---- the game ----

struct GameLog {
    int made = 0;
    int inits = 0;
    int updates = 0;
    int paints = 0;
    int pauses = 0;
    int destroys = 0;
    bool throwInInit = false;
    // run inside update / paint (for example to move the clock)
    std::function<void()> onUpdate;
    std::function<void(zdr::microedition::lcdui::ZGraphicsPtr)> onPaint;
};
inline GameLog gameLog;

class TestGame : public gamelib::GameInterface {
public:
    bool init() override
    {
        gameLog.inits++;
        if (gameLog.throwInInit) {
            throw new zdr::lang::ZExceptionBase(zdr::lang::ZExceptionBase::NullPointerException);
        }
        return true;
    }
    void destroy() override { gameLog.destroys++; }
    void update() override
    {
        gameLog.updates++;
        if (gameLog.onUpdate) {
            gameLog.onUpdate();
        }
    }
    void paint(zdr::microedition::lcdui::ZGraphicsPtr g) override
    {
        gameLog.paints++;
        if (gameLog.onPaint) {
            gameLog.onPaint(g);
        }
    }
    void pause(bool) override { gameLog.pauses++; }
};

inline gamelib::GameInterfacePtr makeTestGame()
{
    gameLog.made++;
    return gamelib::GameInterfacePtr(new TestGame());
}

// ---- the application folder and its archive ----

// A folder of its own below the test's working folder; it is the program's
// folder while the object lives. Resources are staged in res/ and packed
// into game.dat.
class AppFolder {
public:
    explicit AppFolder(const std::string& name)
    {
        char cwd[4096];
        dir = std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/fx_" + name + "_" + std::to_string(getpid());
        sevenzip::removeTree(dir);
        fixture::makeDirs(res());
        platform::fs::setApplicationFolder(dir);
    }
    ~AppFolder()
    {
        zdr::io::Z7zipInputStream::closeArchive();
        platform::fs::setApplicationFolder("");
        sevenzip::removeTree(dir);
    }
    std::string res() const { return dir + "/res"; }
    // packs res/ into game.dat
    void pack() const
    {
        if (!sevenzip::makeArchive(dir + "/game.dat", res(), {"."}, {})) {
            throw std::runtime_error("7-Zip could not pack " + res());
        }
    }
    // packs and opens the archive, with the one resource folder ""
    void open() const
    {
        pack();
        zdr::io::Z7zipInputStream::openArchive(zdr::lang::ZStringPtr(L"game.dat"), zdr::lang::ZStringPtr(L""));
        gamelib::GameLib::resourceDirs = new zdr::lang::ZStringArray(1);
        gamelib::GameLib::resourceDirs->set(0, zdr::lang::ZStringPtr(L""));
    }

    std::string dir;
};

// The application object without a display, for tests of the pieces that
// ask it for properties (image lookup asks for "image.path").
class AppObject {
public:
    AppObject() : app(gamelib::createMIDlet()) {}
    ~AppObject()
    {
        zdr::microedition::midlet::ZMIDlet::releaseCurrentMIDlet();
        gamelib::GameLib::instance = nullptr;
        app = nullptr;
    }
    zdr::microedition::midlet::ZMIDletPtr app;
};

// ---- resources ----

// The glyphs of the test fonts: page 0 "ABC", page 1 "ab", 8 pixels high.
inline void writeTestFont(const std::string& root, const std::string& name, int spacing = 1)
{
    fixture::writeFontPage(root, name, 0, 8, spacing,
                           {{"A", 3, 0xFF0000FF}, {"B", 4, 0x00FF00FF}, {"C", 5, 0x0000FFFF}});
    fixture::writeFontPage(root, name, 1, 8, spacing, {{"a", 2, 0xFFFF00FF}, {"b", 6, 0x00FFFFFF}});
}

inline void writeSixFonts(const std::string& root)
{
    for (const char* name : gamelib::ScreenCanvas::fontNames) {
        writeTestFont(root, std::string(name).substr(1));
    }
}

// The logo: 40 x 20, red with a blue 10 x 10 square in its middle.
inline void writeLogo(const std::string& root)
{
    fixture::Picture logo(40, 20, 0xFF0000FF);
    logo.fill(15, 5, 10, 10, 0x0000FFFF);
    fixture::writePng(root + "/img/morvane.png", logo);
}

inline void writeProfile(const std::string& root, int w, int h, const std::string& path)
{
    fixture::writeText(root + "/" + std::to_string(w) + "x" + std::to_string(h) + ".dat",
                       "// screen profile\r\nPATH=" + path + "\r\n");
}

// ---- the headless screen ----

// The kit display of the device size, the application made by the factory
// and the ZDisplay the host would make; torn down as the host's EndApp.
class HostStandIn {
public:
    HostStandIn(int width, int height)
    {
        platform::display::DisplayParams params;
        params.width = width;
        params.height = height;
        kit.reset(platform::display::Display::create(nullptr, params));
        app = gamelib::createMIDlet();
        display = new zdr::microedition::lcdui::ZDisplay(kit.get());
    }
    ~HostStandIn() { end(); }

    void end()
    {
        if (ended) {
            return;
        }
        ended = true;
        app->destroyApp(true);
        zdr::microedition::midlet::ZMIDlet::releaseCurrentMIDlet();
        if (display) {
            display->setCurrent(zdr::microedition::lcdui::ZDisplayablePtr());
        }
        app->display = nullptr;
        app = nullptr;
        display = nullptr;
        kit.reset();
    }

    platform::display::Surface* backBuffer() const { return kit->backBuffer(); }

    // Starts the application; the message it refused the start with ("" when
    // it started). A refusal is an IOException.
    std::string refusedStart()
    {
        try {
            app->startApp();
        } catch (zdr::lang::ZExceptionBase* e) {
            std::string reason = zdr::lang::ZString(e->getMessage()).toUtf8();
            EXPECT_TRUE(e->isA(zdr::lang::ZExceptionBase::IOException));
            delete e;
            return reason;
        }
        return "";
    }

    std::unique_ptr<platform::display::Display> kit;
    zdr::microedition::midlet::ZMIDletPtr app;
    zdr::microedition::lcdui::ZDisplayPtr display;
    bool ended = false;
};

// Writes a surface as a PNG for a person to look at.
inline void writeSurfacePng(const std::string& path, const platform::display::Surface* s)
{
    fixture::Picture pic(s->width(), s->height());
    for (int y = 0; y < s->height(); y++) {
        for (int x = 0; x < s->width(); x++) {
            std::uint16_t p = s->pixel(x, y);
            std::uint32_t r = (p >> 11) & 0x1F;
            std::uint32_t g = (p >> 5) & 0x3F;
            std::uint32_t b = p & 0x1F;
            r = (r << 3) | (r >> 2);
            g = (g << 2) | (g >> 4);
            b = (b << 3) | (b >> 2);
            pic.set(x, y, (r << 24) | (g << 16) | (b << 8) | 0xFF);
        }
    }
    fixture::writePng(path, pic);
}

}  // namespace apptest
