/*
 * Checks how a canvas follows its display: the size it takes, the order of hide and show calls,
 * when the input mode reaches the host, and when drawn pixels arrive in the back buffer. A Screen
 * is set up before any canvas because the canvas takes its size from the display. Drawing goes to
 * the canvas's own surface first, and flushGraphics then copies it to the back buffer that the
 * tests read.
 */
#include "CanvasTestSupport.h"

#include "ZGraphics.h"

#include <gtest/gtest.h>

using namespace zdr::lang;
using namespace zdr::microedition::lcdui;
using namespace zdr::microedition::lcdui::game;
using canvastest::LoggingCanvas;
using canvastest::Screen;

TEST(CanvasDisplay, CanvasTakesTheDisplaySize)
{
    Screen screen(240, 320);
    ASSERT_TRUE(screen.display);
    EXPECT_EQ(240, screen.display->width);
    EXPECT_EQ(320, screen.display->height);
    ZCanvasPtr canvas = new ZCanvas();
    EXPECT_EQ(240, canvas->width);
    EXPECT_EQ(320, canvas->height);
    EXPECT_EQ(240, canvas->getSurface()->width());
    EXPECT_EQ(ZDisplay::getDisplay(screen.midlet).get(), screen.display.get());
    EXPECT_EQ(ZDisplay::getInstance(), screen.display.get());
}

// The third argument turns doubling on, so a 480 x 640 display gives a canvas of 480 / 2 = 240 by
// 640 / 2 = 320.
TEST(CanvasDisplay, HalfSizeCanvasInPixelDoublingMode)
{
    Screen screen(480, 640, true);
    ASSERT_TRUE(screen.display);
    ZCanvasPtr canvas = new ZCanvas();
    EXPECT_EQ(240, canvas->width);
    EXPECT_EQ(320, canvas->height);
}

TEST(CanvasDisplay, SetCurrentHidesTheOldAndShowsTheNew)
{
    Screen screen(240, 320);
    std::vector<std::string> logA;
    std::vector<std::string> logB;
    ZPtr<LoggingCanvas> a = new LoggingCanvas(&logA);
    ZPtr<LoggingCanvas> b = new LoggingCanvas(&logB);
    screen.display->setCurrent(a);
    EXPECT_TRUE(a->shown);
    screen.display->setCurrent(a);
    // Setting the canvas that is already current is not skipped: it is hidden and shown again, so
    // the second call adds "hide" and "show".
    EXPECT_EQ((std::vector<std::string>{"show", "hide", "show"}), logA);
    EXPECT_TRUE(a->shown);
    screen.display->setCurrent(b);
    EXPECT_FALSE(a->shown);
    EXPECT_TRUE(b->shown);
    EXPECT_EQ(b.get(), screen.display->getCurrent().get());
    EXPECT_EQ(b.get(), screen.display->getCurrentCanvas().get());
    // A null displayable is allowed. It hides b and leaves the display with nothing current.
    screen.display->setCurrent(ZDisplayablePtr());
    EXPECT_FALSE(b->shown);
    EXPECT_EQ((std::vector<std::string>{"show", "hide"}), logB);
    EXPECT_TRUE(screen.display->getCurrent().isNull());
}

TEST(CanvasDisplay, InputModeAppliedWhenShownOrAtOnce)
{
    Screen screen(240, 320);
    ZCanvasPtr canvas = new ZCanvas();
    canvas->setInputMode(2);
    // A mode set before the canvas is shown is kept in the canvas, and the host hears of it at
    // setCurrent.
    EXPECT_TRUE(screen.host.modes.empty());
    screen.display->setCurrent(canvas);
    EXPECT_EQ((std::vector<int>{ZDisplayHost::IME_LETTERS}), screen.host.modes);
    canvas->setInputMode(1);
    EXPECT_EQ((std::vector<int>{ZDisplayHost::IME_LETTERS, ZDisplayHost::IME_NUMBERS}), screen.host.modes);
    canvas->setInputMode(5);
    // Mode 5 sends nothing to the host, so the list keeps its two entries.
    EXPECT_EQ(2u, screen.host.modes.size());
}

TEST(CanvasDisplay, FlushPresentsTheSurfaceOnlyWhileShownAndVisible)
{
    Screen screen(240, 320);
    ZGameCanvasPtr canvas = new ZGameCanvas();
    ZGraphicsPtr g = canvas->getGraphics();
    g->setColor(0xFF0000);
    // The far edges are included, so this paints columns and rows 0 to 9. That is why (9, 9) turns
    // red below and (10, 10) does not.
    g->fillRect(0, 0, 9, 9);
    platform::display::Surface* back = screen.kit->backBuffer();
    std::uint16_t before = back->pixel(5, 5);

    canvas->flushGraphics();
    EXPECT_EQ(before, back->pixel(5, 5)) << "not shown yet";

    screen.display->setCurrent(canvas);
    screen.host.hidden = true;
    canvas->flushGraphics();
    EXPECT_EQ(before, back->pixel(5, 5)) << "window hidden";

    screen.host.hidden = false;
    canvas->flushGraphics();
    EXPECT_EQ(0xF800, back->pixel(5, 5));
    EXPECT_EQ(0xF800, back->pixel(9, 9));
    EXPECT_NE(0xF800, back->pixel(10, 10));
}

TEST(CanvasDisplay, PixelDoublingWritesTwoByTwoBlocks)
{
    Screen screen(480, 640, true);
    ZGameCanvasPtr canvas = new ZGameCanvas();
    ZGraphicsPtr g = canvas->getGraphics();
    g->setColor(0xFFFFFF);
    g->fillRect(0, 0, 239, 319);
    g->setColor(0x0000FF);
    // A width and height of 0 paint one pixel. Canvas pixel (3, 4) becomes the block (6, 8) to (7,
    // 9), and (239, 319) below becomes the last block, (478, 638) to (479, 639).
    g->fillRect(3, 4, 0, 0);
    g->setColor(0x00FF00);
    g->fillRect(239, 319, 0, 0);
    screen.display->setCurrent(canvas);
    canvas->flushGraphics();
    platform::display::Surface* back = screen.kit->backBuffer();
    for (int dy = 0; dy < 2; dy++) {
        for (int dx = 0; dx < 2; dx++) {
            EXPECT_EQ(0x001F, back->pixel(6 + dx, 8 + dy));
            EXPECT_EQ(0x07E0, back->pixel(478 + dx, 638 + dy));
        }
    }
    EXPECT_EQ(0xFFFF, back->pixel(5, 8));
    EXPECT_EQ(0xFFFF, back->pixel(8, 8));
    EXPECT_EQ(0xFFFF, back->pixel(6, 10));
}

// No Screen is made here, so there is no application for the display to attach to.
TEST(CanvasDisplay, DisplayWithoutApplicationFails)
{
    platform::display::DisplayParams params;
    params.width = 32;
    params.height = 32;
    std::unique_ptr<platform::display::Display> kit(platform::display::Display::create(nullptr, params));
    ASSERT_TRUE(kit);
    try {
        ZDisplayPtr d = new ZDisplay(kit.get());
        FAIL() << "no exception";
    } catch (ZExceptionBase* e) {
        EXPECT_EQ(ZExceptionBase::NullPointerException, e->code);
        // Exceptions are thrown as pointers, so the catcher has to delete them.
        delete e;
    }
    EXPECT_EQ(nullptr, ZDisplay::getInstance());
}
