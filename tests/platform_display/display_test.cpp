/*
 * Checks the process-wide device screen size and the Display built from it. The fixture pins the
 * screen to 240x320, so a Display made with default params has that size unless a test changes the
 * screen first. Pixels reach the back buffer from a canvas or by direct writes; update(),
 * refresh() or updateFrom() then presents them, and framesShown() tells whether a frame really
 * went out. The tests own the Displays they create, and a window passed in stays theirs to destroy
 * once its Display is gone.
 */
#include "PlatformDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace platform::display;

namespace {

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override { setDeviceScreenSize(240, 320); }
    // Zero by zero drops the fixed size. The size is shared by the whole process, so one left
    // behind would reach later tests.
    void TearDown() override { setDeviceScreenSize(0, 0); }
};

}  // namespace

TEST_F(DisplayTest, DeviceScreenAndDpi) {
    EXPECT_EQ(240, deviceScreenWidth());
    EXPECT_EQ(320, deviceScreenHeight());
    EXPECT_EQ(96, deviceDpi());
    setDeviceScreenSize(480, 640);
    EXPECT_EQ(480, deviceScreenWidth());
    EXPECT_EQ(192, deviceDpi());
    // One long side is enough and the area does not count: 640x200 has fewer pixels than 479x479,
    // yet it gets 192 dpi and the square gets 96.
    setDeviceScreenSize(640, 200);
    EXPECT_EQ(192, deviceDpi());
    setDeviceScreenSize(479, 479);
    EXPECT_EQ(96, deviceDpi());
}

TEST_F(DisplayTest, ScreenFromTheEnvironment) {
    struct Case {
        const char* value;
        // A bad value is dropped whole: with "0x5" the width of 0 also costs the height of 5, and
        // the screen falls back to 240x320.
        int w, h;
    } cases[] = {{"480x640", 480, 640}, {"320x240", 320, 240}, {"junk", 240, 320}, {"0x5", 240, 320}, {"99999x5", 240, 320}};
    for (const Case& c : cases) {
        setenv("QUORVIA_SCREEN", c.value, 1);
        setDeviceScreenSize(0, 0);  // back to the environment's
        EXPECT_EQ(c.w, deviceScreenWidth()) << c.value;
        EXPECT_EQ(c.h, deviceScreenHeight()) << c.value;
    }
    // Unset before the reset, so that no value from the loop is left for the check below or for
    // later tests.
    unsetenv("QUORVIA_SCREEN");
    setDeviceScreenSize(0, 0);
    EXPECT_EQ(240, deviceScreenWidth());
}

TEST_F(DisplayTest, LetterboxUsesWholeSteps) {
    struct Case {
        int ww, wh, bw, bh;
        Rect expected;
    } cases[] = {
        {240, 320, 240, 320, {0, 0, 240, 320}},
        {800, 700, 240, 320, {160, 30, 640, 670}},   // scale 2
        {1000, 1000, 240, 320, {140, 20, 860, 980}},  // scale 3
        {100, 100, 240, 320, {-70, -110, 170, 210}}, // smaller window: scale 1, centred
    };
    // The scale is the largest whole number that fits both ways, but at least 1. For 800x700,
    // 800/240 gives 3 and 700/320 gives 2, so the picture is 480x640 with margins (800-480)/2 =
    // 160 and (700-640)/2 = 30. In the 100x100 window the margins turn negative, (100-240)/2 =
    // -70, and the picture hangs over every edge.
    for (const Case& c : cases) {
        Rect r = letterbox(c.ww, c.wh, c.bw, c.bh);
        EXPECT_EQ(c.expected.left, r.left);
        EXPECT_EQ(c.expected.top, r.top);
        EXPECT_EQ(c.expected.right, r.right);
        EXPECT_EQ(c.expected.bottom, r.bottom);
    }
}

TEST_F(DisplayTest, HeadlessDisplayHasReadableBackBuffer) {
    std::unique_ptr<Display> display(Display::create(nullptr, DisplayParams{}));
    ASSERT_TRUE(display) << SDL_GetError();
    EXPECT_EQ(240, display->width());
    EXPECT_EQ(320, display->height());

    std::unique_ptr<Surface> canvas(Surface::create(240, 320));
    Rasterizer(canvas.get()).clear(0x07E0);
    // row() takes y and is indexed by x, while pixel() takes x first: this is the pixel read as
    // (7, 5) below.
    canvas->row(5)[7] = 0xF81F;
    display->blit(0, 0, canvas.get());
    EXPECT_EQ(0x07E0, display->backBuffer()->pixel(0, 0));
    EXPECT_EQ(0xF81F, display->backBuffer()->pixel(7, 5));
    EXPECT_TRUE(display->update());
    Rect shown = display->shownRect();
    EXPECT_EQ(240, shown.right - shown.left);
}

TEST_F(DisplayTest, SizeFromParamsOrDeviceScreen) {
    setDeviceScreenSize(480, 640);
    std::unique_ptr<Display> big(Display::create(nullptr, DisplayParams{}));
    ASSERT_TRUE(big);
    EXPECT_EQ(480, big->width());
    EXPECT_EQ(640, big->height());
    DisplayParams params;
    params.width = 320;
    params.height = 240;
    std::unique_ptr<Display> wide(Display::create(nullptr, params));
    ASSERT_TRUE(wide);
    EXPECT_EQ(320, wide->width());
    DisplayParams absurd;
    absurd.width = 100000;
    absurd.height = 10;
    // One over-long side is refused with null rather than clamped, although the other side is only
    // 10.
    EXPECT_EQ(nullptr, Display::create(nullptr, absurd));
}

TEST_F(DisplayTest, PresentsIntoAGivenWindowScaled) {
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO));
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 500, 700, 0);
    ASSERT_NE(nullptr, window);
    {
        // The 500x700 window holds 240x320 twice each way, hence 480x640 shown. The inner block
        // ends the Display before its window is destroyed and the video subsystem is released.
        std::unique_ptr<Display> display(Display::create(window, DisplayParams{}));
        ASSERT_TRUE(display);
        EXPECT_EQ(window, display->window());
        EXPECT_TRUE(display->update());
        Rect shown = display->shownRect();
        EXPECT_EQ(480, shown.right - shown.left);
        EXPECT_EQ(640, shown.bottom - shown.top);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(DisplayTest, OnlyAChangedFrameIsPresentedUnlessTheWindowLostIt) {
    std::unique_ptr<Display> display(Display::create(nullptr, DisplayParams{}));
    ASSERT_TRUE(display) << SDL_GetError();
    // Fetched once and written between updates, so the buffer must stay the same one from frame to
    // frame.
    Surface* back = display->backBuffer();
    struct Step {
        const char* what;
        int change;     // -1: none; else the pixel value written at (239, 319)
        bool refresh;
        long shown;     // frames presented so far
    } steps[] = {
        {"the first frame", -1, false, 1},
        {"the same frame", -1, false, 1},
        {"the last pixel changed", 0x1234, false, 2},
        {"the same again", 0x1234, false, 2},
        {"exposed: shown again", -1, true, 3},
        {"and then skipped", -1, false, 3},
        {"the first pixel", -2, false, 4},
    };
    for (const Step& s : steps) {
        // Flipping a bit makes the pixel differ from the presented frame whatever value it held.
        if (s.change == -2) {
            back->row(0)[0] ^= 1;
        } else if (s.change >= 0) {
            // The very last pixel, which a comparison stopping short of the last row or column
            // would miss. Writing 0x1234 a second time presents nothing: the contents count, not
            // the act of writing.
            back->row(319)[239] = static_cast<std::uint16_t>(s.change);
        }
        EXPECT_TRUE(s.refresh ? display->refresh() : display->update()) << s.what;
        EXPECT_EQ(s.shown, display->framesShown()) << s.what;
    }
}

TEST_F(DisplayTest, AResizedWindowGetsTheSameFrameAgain) {
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO));
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 240, 320, 0);
    ASSERT_NE(nullptr, window);
    {
        std::unique_ptr<Display> display(Display::create(window, DisplayParams{}));
        ASSERT_TRUE(display);
        EXPECT_TRUE(display->update());
        EXPECT_TRUE(display->update());
        EXPECT_EQ(1, display->framesShown());
        // The back buffer is untouched here, so only the new window size can make the next
        // update() present. The same picture then goes out at scale 2, 480 wide.
        SDL_SetWindowSize(window, 480, 640);
        EXPECT_TRUE(display->update());
        EXPECT_EQ(2, display->framesShown());
        EXPECT_EQ(480, display->shownRect().right - display->shownRect().left);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(DisplayTest, AnEqualSurfaceIsNeitherCopiedNorShownAgain) {
    std::unique_ptr<Display> display(Display::create(nullptr, DisplayParams{}));
    ASSERT_TRUE(display) << SDL_GetError();
    std::unique_ptr<Surface> canvas(Surface::create(240, 320));
    Rasterizer(canvas.get()).clear(0x07E0);
    EXPECT_TRUE(display->updateFrom(canvas.get()));
    EXPECT_EQ(1, display->framesShown());
    EXPECT_EQ(0x07E0, display->backBuffer()->pixel(100, 100));
    EXPECT_TRUE(display->updateFrom(canvas.get()));
    EXPECT_EQ(1, display->framesShown());
    canvas->row(200)[10] = 0x001F;
    EXPECT_TRUE(display->updateFrom(canvas.get()));
    EXPECT_EQ(2, display->framesShown());
    EXPECT_EQ(0x001F, display->backBuffer()->pixel(10, 200));
    // a keyed surface leaves its key-coloured pixels to the back buffer
    std::unique_ptr<Surface> keyed(Surface::create(240, 320));
    Rasterizer(keyed.get()).clear(0xF81F);
    // Key and fill are the same colour, so only the pixel at (0, 0) is really drawn. That one
    // change makes the third frame, and 0x001F at (10, 200) survives from the canvas before.
    keyed->colorKey = 0xF81F;
    keyed->row(0)[0] = 0xFFFF;
    EXPECT_TRUE(display->updateFrom(keyed.get()));
    EXPECT_EQ(3, display->framesShown());
    EXPECT_EQ(0xFFFF, display->backBuffer()->pixel(0, 0));
    EXPECT_EQ(0x001F, display->backBuffer()->pixel(10, 200));
}
