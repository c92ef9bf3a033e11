// Shared pieces of the engine, action, screen, slider and scroll-bar tests:
// a fixed clock, a 240 x 320 screen, clean input statics, pointer and key
// helpers that act on the canvas statics as the canvas itself would, a
// widget that records what it is sent, and a recorder of action sounds.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "GUIAction.h"
#include "GUIEngine.h"
#include "GUIWidget.h"
#include "PlatformClock.h"
#include "ScreenCanvas.h"
#include "text_fonts.h"
#include "ZImage.h"
#include "ZGraphics.h"
#include "PlatformDisplay.h"

namespace enginetest {

using gamelib::GUIAction;
using gamelib::GUIActionPtr;
using gamelib::GUIEngine;
using gamelib::GUIEnginePtr;
using gamelib::GUIPoint;
using gamelib::GUIRect;
using gamelib::GUIWidget;
using gamelib::GUIWidgetPtr;
using gamelib::ScreenCanvas;

struct SentEvent {
    int event;
    bool broadcast;
    std::vector<int> data;  // the ints of the data
};

// A widget that keeps every event it is sent, with its data.
class EventLog : public GUIWidget {
public:
    explicit EventLog(int id = -1) : GUIWidget(id) {}

    bool handleEvent(int event, bool broadcast, const void* data, int size) override {
        SentEvent sent{event, broadcast, {}};
        if (data != nullptr && size > 0) {
            sent.data.resize(size / sizeof(int));
            std::memcpy(sent.data.data(), data, sent.data.size() * sizeof(int));
        }
        log.push_back(sent);
        return GUIWidget::handleEvent(event, broadcast, data, size);
    }

    // the events of one code, in order
    std::vector<SentEvent> of(int event) const {
        std::vector<SentEvent> out;
        for (const SentEvent& e : log)
            if (e.event == event)
                out.push_back(e);
        return out;
    }
    int count(int event) const { return int(of(event).size()); }

    std::vector<SentEvent> log;
};
using EventLogPtr = zdr::lang::ZPtr<EventLog>;

struct PlayedSound {
    int slot;
    bool loop;
    int pan;
};

inline std::vector<PlayedSound>& playedSounds() {
    static std::vector<PlayedSound> played;
    return played;
}

inline void recordSound(gamelib::SoundManager&, int slot, bool loop, int pan) {
    playedSounds().push_back({slot, loop, pan});
}

// A w x h picture of one colour.
inline zdr::microedition::lcdui::ZImagePtr solidImage(int w, int h, int rgb) {
    zdr::microedition::lcdui::ZImagePtr image = zdr::microedition::lcdui::ZImage::createImage(w, h);
    zdr::microedition::lcdui::ZGraphicsPtr g = image->getGraphics();
    g->setColor(rgb);
    g->fillRect(0, 0, w - 1, h - 1);
    return image;
}

// RGB565 of a 0xRRGGBB colour.
inline std::uint16_t rgb565(int rgb) {
    return std::uint16_t((((rgb >> 16) & 0xFF) >> 3) << 11 | (((rgb >> 8) & 0xFF) >> 2) << 5 | ((rgb & 0xFF) >> 3));
}

inline std::int64_t& clockNow() {
    static std::int64_t now = 0;
    return now;
}

inline std::int64_t fixedClock() { return clockNow(); }

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        clockNow() = 5000000;
        platform::clock::setMillisSource(&fixedClock);
        ScreenCanvas::width = 240;
        ScreenCanvas::height = 320;
        ScreenCanvas::resetKeys();
        ScreenCanvas::lastKeyCode = 0;
        ScreenCanvas::pointer = ScreenCanvas::Pointer();
        screenImage = zdr::microedition::lcdui::ZImage::createImage(240, 320);
        ScreenCanvas::graphics = screenImage->getGraphics();
        playedSounds().clear();
        GUIAction::soundPlayer = &recordSound;
        engine = GUIEngine::getInstance();
        testFont = texttest::makeTestFont(12, 8, 4, 0xFFFFFF);
        engine->setDefaultImageFont(testFont);
    }

    void TearDown() override {
        engine = nullptr;
        GUIEngine::getInstance()->shutdown();
        ScreenCanvas::resetKeys();
        ScreenCanvas::graphics = nullptr;
        screenImage = nullptr;
        GUIAction::soundPlayer = &GUIAction::playWithManager;
        platform::clock::setMillisSource(nullptr);
    }

    // ---- the canvas's pointer notifications, on its statics
    static void press(int x, int y) {
        ScreenCanvas::Pointer& p = ScreenCanvas::pointer;
        p.x = p.prevX = x;
        p.y = p.prevY = y;
        p.pressed = 1;
        p.dragged = 0;
    }
    static void dragTo(int x, int y) {
        ScreenCanvas::Pointer& p = ScreenCanvas::pointer;
        p.prevX = p.x;
        p.prevY = p.y;
        p.x = x;
        p.y = y;
        p.pressed = 1;
        p.dragged = 1;
    }
    static void release() {
        ScreenCanvas::pointer.pressed = 0;
        ScreenCanvas::pointer.dragged = 0;
    }

    static void advance(std::int64_t ms) { clockNow() += ms; }

    // a pixel of the screen picture
    std::uint16_t pixel(int x, int y) const { return screenImage->getSurface()->pixel(x, y); }
    void clearScreen(int rgb = 0) {
        ScreenCanvas::graphics->setClip(0, 0, 240, 320);
        ScreenCanvas::graphics->setColor(rgb);
        ScreenCanvas::graphics->fillRect(0, 0, 239, 319);
    }

    // one menu-mode tick: update, then every queued action handled
    void tick() {
        engine->update();
        drain();
    }
    void drain() {
        for (GUIActionPtr a = engine->pollAction(); !a.isNull(); a = engine->pollAction())
            engine->processAction(a);
    }
    // the queued actions, oldest first; the queue is emptied
    std::vector<GUIActionPtr> takeQueue() {
        std::vector<GUIActionPtr> out;
        for (GUIActionPtr a = engine->pollAction(); !a.isNull(); a = engine->pollAction())
            out.push_back(a);
        return out;
    }

    // a full-screen recording screen
    EventLogPtr newScreen(int id = -1) {
        EventLogPtr screen(new EventLog(id));
        screen->setFullScreen();
        return screen;
    }
    // a recording content child of parent at (x, y, w, h)
    EventLogPtr addBox(GUIWidgetPtr parent, int x, int y, int w, int h, int id = -1) {
        EventLogPtr box(new EventLog(id));
        box->setBounds(GUIRect(x, y, w, h));
        parent->addChild(box);
        return box;
    }

    GUIEnginePtr engine;
    // the default font: glyphs 8 x 12 in white, blank 4
    gamelib::ImageFontPtr testFont;
    // the screen graphics draw into it
    zdr::microedition::lcdui::ZImagePtr screenImage;
};

}  // namespace enginetest
