/*
 * Checks the basic shapes and the clip of ZGraphics by counting white pixels or comparing small
 * text pictures. Each case calls make for a fresh surface with a white pen, sets a clip if needed,
 * draws, and reads the surface back. Rectangles for fillRect and drawRect include their far edges,
 * while clip rectangles are given as plain widths and heights, so the same numbers cover different
 * areas. Many cases use the limits of int to show that sums of position and size do not wrap
 * around.
 */
#include "PictureTestSupport.h"
#include "PlatformDisplay.h"
#include "ZGraphics.h"
#include "ZTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

using namespace zdr::microedition::lcdui;
using platform::display::Surface;
using picturetest::count;
using picturetest::picture;
using picturetest::rows;

namespace {

// The 16-bit form of the pen colour that make selects, and the value that inked counts.
constexpr std::uint16_t kWhite = 0xFFFF;

class GraphicsDrawTest : public ::testing::Test {
protected:
    void make(int w, int h) {
        // The ZGraphics gets a bare pointer and the fixture keeps the surface, so the two are
        // always replaced together.
        surface.reset(Surface::create(w, h));
        g = new ZGraphics(surface.get());
        g->setColor(0xFFFFFF);
    }
    int inked() const { return count(*surface, kWhite); }
    std::string text() const { return rows(*surface); }
    std::unique_ptr<Surface> surface;
    ZGraphicsPtr g;
};

}  // namespace

TEST_F(GraphicsDrawTest, SetColorKeepsTopBits) {
    make(1, 1);
    g->setColor(0xFF8040);
    EXPECT_EQ(0xFC08, g->colour565);
    // getColor returns the full 24 bits as they were set, not the colour rounded to 16 bits.
    EXPECT_EQ(0xFF8040, g->getColor());
    g->setColor(0xFF00FF);
    EXPECT_EQ(0xF81F, g->colour565);
    g->setColor(0x12FFFFFF);  // bits above 24 ignored
    EXPECT_EQ(0xFFFF, g->colour565);
}

// The area is w + 1 by h + 1. A size of 10 x 10 gives 121 pixels, 0 x 0 gives one, and a negative
// side gives none. From -100, a width of 99 ends at column -1 and misses, while 100 ends at column
// 0 and leaves one pixel.
TEST_F(GraphicsDrawTest, FillRectIncludesBothEnds) {
    struct Case {
        int x, y, w, h, pixels;
    } cases[] = {
        {0, 0, 10, 10, 121}, {0, 0, 0, 0, 1}, {5, 5, 0, 3, 4}, {0, 0, -1, 5, 0}, {3, 3, 5, -2, 0},
        {15, 15, 10, 10, 25}, {-100, -100, 99, 99, 0}, {-100, -100, 100, 100, 1},
        {0, 0, INT_MAX, INT_MAX, 400}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0}, {INT_MIN, 0, INT_MAX, 0, 0},
    };
    for (const Case& c : cases) {
        make(20, 20);
        g->fillRect(c.x, c.y, c.w, c.h);
        EXPECT_EQ(c.pixels, inked()) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

TEST_F(GraphicsDrawTest, DrawRectOutlinesTheSameArea) {
    make(6, 5);
    g->drawRect(1, 1, 3, 2);
    EXPECT_EQ(picture({"......", ".####.", ".#..#.", ".####.", "......"}), text());
    make(6, 5);
    g->fillRect(1, 1, 3, 2);
    EXPECT_EQ(picture({"......", ".####.", ".####.", ".####.", "......"}), text());
    make(4, 4);
    // The right and bottom edges lie far off the surface, so the left and top edges are what
    // remains.
    g->drawRect(1, 1, INT_MAX, INT_MAX);
    EXPECT_EQ(picture({"....", ".###", ".#..", ".#.."}), text());
}

// Here the far edge is not included: x = -5 with width 10 leaves columns 0 to 4, and x = -10 with
// width 10 leaves nothing.
TEST_F(GraphicsDrawTest, SetClipCases) {
    struct Case {
        int x, y, w, h;
        int cx, cy, cw, ch;  // expected getClip*; cw 0 means clip off
    } cases[] = {
        {0, 0, 20, 20, 0, 0, 20, 20},
        {-5, -5, 10, 10, 0, 0, 5, 5},
        {0, 0, 0, 10, 0, 0, 0, 0},
        {5, 5, 100, 100, 5, 5, 15, 15},
        {20, 0, 5, 5, 0, 0, 0, 0},
        {-10, 0, 10, 5, 0, 0, 0, 0},
        {1, 1, INT_MAX, INT_MAX, 1, 1, 19, 19},     // x + w past INT_MAX
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 0, 0},
        {-2, -2, INT_MAX, INT_MAX, 0, 0, 20, 20},
    };
    for (const Case& c : cases) {
        make(20, 20);
        g->setClip(c.x, c.y, c.w, c.h);
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        EXPECT_EQ(c.cw, g->getClipWidth());
        EXPECT_EQ(c.ch, g->getClipHeight());
        if (c.cw > 0) {
            EXPECT_EQ(c.cx, g->getClipX());
            EXPECT_EQ(c.cy, g->getClipY());
        }
        // This fill covers the whole surface, so the number of inked pixels equals the area of the
        // clip.
        g->fillRect(0, 0, 19, 19);
        EXPECT_EQ(c.cw * c.ch, inked());
    }
}

// clipRect intersects with the present clip, so an empty clip cannot grow again through it.
// setClip replaces the clip and opens it.
TEST_F(GraphicsDrawTest, EmptyClipDrawsNothingUntilSetClip) {
    make(10, 10);
    g->setClip(2, 2, 5, 5);
    g->clipRect(8, 8, 5, 5);  // outside the clip
    EXPECT_EQ(0, g->getClipWidth());
    g->clipRect(0, 0, 10, 10);  // stays empty
    EXPECT_EQ(0, g->getClipWidth());
    g->fillRect(0, 0, 9, 9);
    g->drawRect(0, 0, 9, 9);
    g->drawLine(0, 0, 9, 9);
    g->drawLine(3, 3, 3, 3);
    EXPECT_EQ(0, inked());
    g->setClip(0, 0, 10, 10);
    g->fillRect(0, 0, 0, 0);
    EXPECT_EQ(1, inked());
}

TEST_F(GraphicsDrawTest, ClipRectNarrows) {
    make(10, 10);
    g->clipRect(2, 3, 4, 5);
    EXPECT_EQ(2, g->getClipX());
    EXPECT_EQ(3, g->getClipY());
    EXPECT_EQ(4, g->getClipWidth());
    EXPECT_EQ(5, g->getClipHeight());
    // The clip held columns 2 to 5, so starting at 4 leaves two columns. The rows already lie
    // inside the new rectangle and stay 5.
    g->clipRect(4, 0, INT_MAX, INT_MAX);
    EXPECT_EQ(4, g->getClipX());
    EXPECT_EQ(2, g->getClipWidth());
    EXPECT_EQ(5, g->getClipHeight());
}

TEST_F(GraphicsDrawTest, LinesStayInsideTheClip) {
    make(5, 3);
    // The end point is not painted, so 0 to 4 inks four pixels. A line that starts and ends on the
    // same point still paints that point.
    g->drawLine(0, 1, 4, 1);
    EXPECT_EQ(picture({".....", "####.", "....."}), text());

    make(5, 3);
    g->setClip(0, 0, 2, 2);
    g->drawLine(4, 2, 4, 2);  // one point outside the clip, inside the surface
    g->drawLine(1, 1, 1, 1);  // one point inside
    EXPECT_EQ(picture({".....", ".#...", "....."}), text());

    make(5, 3);
    g->drawLine(INT_MIN, 0, INT_MAX, 0);
    EXPECT_EQ(5, inked());
}
