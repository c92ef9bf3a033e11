// Pointer positions: window points to device-screen pixels through the
// letterbox, and the replay's way back.
#include "InputScript.h"
#include "PlatformWindow.h"

#include <gtest/gtest.h>

namespace {

using platform::window::Placement;

// Checks the mapping between window points and the pixels of a 240 x 320 screen shown enlarged and
// centred in a window. A point is first scaled from window to output size, then shifted by the
// letterbox offset and divided by the screen's scale; toWindow goes the other way for replayed
// input. The remaining tests cover the packing of a position into a mouse parameter and the
// parsing of input scripts into commands.
Placement placement(int windowW, int windowH, int outputW, int outputH)
{
    Placement p;
    p.windowW = windowW;
    p.windowH = windowH;
    p.outputW = outputW;
    p.outputH = outputH;
    p.screenW = 240;
    p.screenH = 320;
    return p;
}

// The position sx, sy is compared only for points inside the screen, while cx, cy is what the
// clamping call must give for every point.
struct PointCase {
    Placement where;
    int wx, wy;
    bool inside;
    int sx, sy;       // when inside
    int cx, cy;       // clamped
};

TEST(HostPointer, WindowPointsToScreenPixels)
{
    // 800 x 660 at scale 2: the screen is 480 x 640 at (160, 10)
    Placement wide = placement(800, 660, 800, 660);
    // a high-density window: 400 x 330 points over 800 x 660 pixels
    Placement dense = placement(400, 330, 800, 660);
    // In the wide window, (159, 100) lies one pixel left of the screen: x is clamped to 0 and y is
    // (100 - 10) / 2 = 45. In the dense one, (200, 165) is output pixel (400, 330), which gives
    // (400 - 160) / 2 = 120 and (330 - 10) / 2 = 160.
    const PointCase cases[] = {
        {placement(240, 320, 240, 320), 0, 0, true, 0, 0, 0, 0},
        {placement(240, 320, 240, 320), 239, 319, true, 239, 319, 239, 319},
        {wide, 160, 10, true, 0, 0, 0, 0},
        {wide, 161, 11, true, 0, 0, 0, 0},
        {wide, 639, 649, true, 239, 319, 239, 319},
        {wide, 159, 100, false, 0, 0, 0, 45},      // left letterbox bar
        {wide, 640, 100, false, 0, 0, 239, 45},    // right bar
        {wide, 400, 5, false, 0, 0, 120, 0},       // above
        {wide, 400, 655, false, 0, 0, 120, 319},   // below
        {dense, 80, 5, true, 0, 0, 0, 0},
        {dense, 79, 5, false, 0, 0, 0, 0},
        {dense, 200, 165, true, 120, 160, 120, 160},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.wx) + "," + std::to_string(c.wy) + " in " + std::to_string(c.where.windowW));
        int sx = -1, sy = -1;
        EXPECT_EQ(platform::window::toScreen(c.where, c.wx, c.wy, false, sx, sy), c.inside);
        if (c.inside) {
            EXPECT_EQ(sx, c.sx);
            EXPECT_EQ(sy, c.sy);
        }
        // With clamping on, the call succeeds even for points in the bars.
        ASSERT_TRUE(platform::window::toScreen(c.where, c.wx, c.wy, true, sx, sy));
        EXPECT_EQ(sx, c.cx);
        EXPECT_EQ(sy, c.cy);
    }
}

TEST(HostPointer, ReplayPositionsComeBackToTheSamePixel)
{
    // The dense window is the tight case, with one window point for each screen pixel: point 199
    // is output pixel 398, and (398 - 160) / 2 gives back 119.
    const Placement places[] = {placement(240, 320, 240, 320), placement(800, 660, 800, 660),
                                placement(400, 330, 800, 660), placement(1024, 768, 1024, 768)};
    for (const Placement& p : places) {
        for (int sx : {0, 1, 119, 239}) {
            for (int sy : {0, 160, 319}) {
                int wx = 0, wy = 0, bx = -1, by = -1;
                platform::window::toWindow(p, sx, sy, wx, wy);
                ASSERT_TRUE(platform::window::toScreen(p, wx, wy, false, bx, by));
                EXPECT_EQ(bx, sx);
                EXPECT_EQ(by, sy);
            }
        }
    }
}

TEST(HostPointer, MouseParametersCarryUnsignedWords)
{
    std::intptr_t lParam = platform::window::pointParam(300, 401);
    EXPECT_EQ(platform::window::pointX(lParam), 300);
    EXPECT_EQ(platform::window::pointY(lParam), 401);
    // The largest 16-bit value must stay positive; read as a signed word it would be -1.
    EXPECT_EQ(platform::window::pointX(platform::window::pointParam(65535, 0)), 65535);
}

TEST(HostInputScript, CommandsAndMistakes)
{
    platform::window::InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("# start\nwait 100\nkey F1\ntap 10 20  # a tap\n\nshot menu\nexit\n", error)) << error;
    const auto& c = script.commands();
    // Nine commands from five lines: key and tap each become three, while wait, shot and exit stay
    // single. Comments and blank lines add none.
    ASSERT_EQ(c.size(), 9u);
    EXPECT_EQ(c[0].verb, "wait");
    EXPECT_EQ(c[0].x, 100);
    // key and tap are held over a frame
    EXPECT_EQ(c[1].verb, "down");
    EXPECT_EQ(c[2].verb, "wait");
    EXPECT_EQ(c[2].x, platform::window::InputScript::kHoldMs);
    EXPECT_EQ(c[3].verb, "up");
    EXPECT_EQ(c[3].name, "F1");
    EXPECT_EQ(c[4].verb, "press");
    EXPECT_EQ(c[6].verb, "release");
    EXPECT_EQ(c[6].x, 10);
    EXPECT_EQ(c[6].y, 20);
    EXPECT_EQ(c[7].name, "menu");
    EXPECT_EQ(c[8].verb, "exit");

    // One mistake per text: missing number, negative wait, unknown key, missing coordinate,
    // unknown verb, surplus word. The script still holds the nine good commands at first, so the
    // empty list shows that a failed parse discards earlier results.
    for (const char* bad : {"wait\n", "wait -3\n", "key NoSuchKey\n", "tap 10\n", "jump\n", "close now\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(script.parse(bad, error));
        EXPECT_NE(error.find("line 1"), std::string::npos);
        EXPECT_TRUE(script.commands().empty());
    }
}

}  // namespace
