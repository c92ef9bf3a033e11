// Shared pieces of the widget tests: a stepped clock, a screen size, clean
// canvas input statics, a widget that records the events it handles and a
// small image to paint into.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GUIEngine.h"
#include "GUIAction.h"
#include "GUIWidget.h"
#include "PlatformClock.h"
#include "ScreenCanvas.h"
#include "ZGraphics.h"
#include "ZImage.h"
#include "PlatformDisplay.h"
#include "ImageManager.h"
#include "Animation.h"
#include "GameImage.h"
#include "ZshortArray2d.h"

namespace widgettest {

using gamelib::GUIAction;
using gamelib::GUIActionPtr;
using gamelib::GUIEngine;
using gamelib::GUIRect;
using gamelib::GUIWidget;
using gamelib::GUIWidgetPtr;
using gamelib::ScreenCanvas;

// A widget that keeps the codes of the events it was sent.
class RecordingWidget : public GUIWidget {
public:
    explicit RecordingWidget(int id = -1) : GUIWidget(id) {}

    bool handleEvent(int event, bool broadcast, const void* data, int size) override
    {
        events.push_back(event);
        if (event == EVENT_CHARACTER && size == 4)
            characters.push_back(*static_cast<const int*>(data));
        return GUIWidget::handleEvent(event, broadcast, data, size);
    }

    // the recorded events with code other than EVENT_STATE_SET + 6 and
    // EVENT_STATE_CLEARED + 6 (the moved pulse of every update)
    std::vector<int> eventsWithoutMoves() const
    {
        std::vector<int> out;
        for (int e : events) {
            if (e != EVENT_STATE_SET + 6 && e != EVENT_STATE_CLEARED + 6)
                out.push_back(e);
        }
        return out;
    }

    std::vector<int> events;
    std::vector<int> characters;
};
using RecordingWidgetPtr = zdr::lang::ZPtr<RecordingWidget>;

inline std::int64_t& clockNow()
{
    static std::int64_t now = 0;
    return now;
}

inline std::int64_t steppedClock()
{
    return clockNow();
}

// Clock at a fixed start, a 240 x 320 screen, no keys, no pointer; the
// engine is shut down afterwards, which frees every widget of the test.
class WidgetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        clockNow() = 1000000;
        platform::clock::setMillisSource(&steppedClock);
        ScreenCanvas::width = 240;
        ScreenCanvas::height = 320;
        ScreenCanvas::resetKeys();
        ScreenCanvas::lastKeyCode = 0;
        ScreenCanvas::pointer.x = 0;
        ScreenCanvas::pointer.y = 0;
        ScreenCanvas::pointer.prevX = 0;
        ScreenCanvas::pointer.prevY = 0;
        engine = GUIEngine::getInstance();
    }

    void TearDown() override
    {
        while (!engine->pollAction().isNull()) {
        }
        engine = nullptr;
        GUIEngine::getInstance()->shutdown();
        ScreenCanvas::resetKeys();
        platform::clock::setMillisSource(nullptr);
    }

    static void advance(std::int64_t ms) { clockNow() += ms; }

    // the types of the queued actions, oldest first; the queue is emptied
    std::vector<int> drainTypes()
    {
        std::vector<int> types;
        for (GUIActionPtr a = engine->pollAction(); !a.isNull(); a = engine->pollAction())
            types.push_back(a->type);
        return types;
    }

    // the events of the queued actions, oldest first; the queue is emptied
    std::vector<int> drainEvents()
    {
        std::vector<int> events;
        for (GUIActionPtr a = engine->pollAction(); !a.isNull(); a = engine->pollAction())
            events.push_back(a->event);
        return events;
    }

    gamelib::GUIEnginePtr engine;
};

// A w x h picture filled with one colour.
inline zdr::microedition::lcdui::ZImagePtr solidImage(int w, int h, int rgb)
{
    zdr::microedition::lcdui::ZImagePtr image = zdr::microedition::lcdui::ZImage::createImage(w, h);
    zdr::microedition::lcdui::ZGraphicsPtr g = image->getGraphics();
    g->setColor(rgb);
    g->fillRect(0, 0, w - 1, h - 1);
    return image;
}

// RGB565 of a 0xRRGGBB colour.
inline std::uint16_t rgb565(int rgb)
{
    int r = (rgb >> 16) & 0xFF;
    int g = (rgb >> 8) & 0xFF;
    int b = rgb & 0xFF;
    return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// An image set of one animation with `frames` frames, each one w x h piece
// of one colour placed at (dx, dy); every frame may carry the named
// rectangle (key, rect) when rect has a size.
inline gamelib::ImageManagerPtr pieceSet(int dx, int dy, int w, int h, int rgb, int frames = 1, int key = 0,
                                         GUIRect rect = GUIRect())
{
    using zdr::lang::jshort;
    gamelib::ImageManagerPtr set = new gamelib::ImageManager();
    set->atlas = solidImage(w, h, rgb);
    set->atlasWidth = w;
    set->atlasHeight = h;
    set->images = new gamelib::GameImageArray(1);
    set->images->set(0, new gamelib::GameImage(set.get(), 0, 0, w, h));
    gamelib::AnimationPtr animation = new gamelib::Animation();
    animation->frames = new zdr::lang::ZshortArray2d(frames);
    if (rect.w > 0)
        animation->rects = new zdr::lang::ZshortArray2d(frames);
    for (int i = 0; i < frames; ++i) {
        zdr::lang::ZshortArrayPtr row = new zdr::lang::ZshortArray(4);
        row->data[0] = static_cast<jshort>(dx);
        row->data[1] = static_cast<jshort>(dy);
        row->data[2] = 0;
        row->data[3] = 0;
        animation->frames->set(i, row);
        if (rect.w > 0) {
            zdr::lang::ZshortArrayPtr named = new zdr::lang::ZshortArray(5);
            named->data[0] = static_cast<jshort>(key);
            named->data[1] = static_cast<jshort>(rect.x);
            named->data[2] = static_cast<jshort>(rect.y);
            named->data[3] = static_cast<jshort>(rect.w);
            named->data[4] = static_cast<jshort>(rect.h);
            animation->rects->set(i, named);
        }
    }
    animation->minX = dx;
    animation->minY = dy;
    animation->maxX = dx + w;
    animation->maxY = dy + h;
    animation->boxX = dx;
    animation->boxY = dy;
    animation->boxW = w;
    animation->boxH = h;
    set->animations = new gamelib::AnimationArray(1);
    set->animations->set(0, animation);
    return set;
}

}  // namespace widgettest
