/*
 * Checks how ZGraphics places images: transforms, anchors, clipping, the colour key and blending.
 * The source images are tiny and have known pixel values, so the result can be read back as digits
 * or as a bounding box. Each target starts at 0, which therefore means "not drawn" when a test
 * reads it back. The tests also draw with one image several times, because an opaque or blended
 * draw must leave no setting behind for the next one.
 */
#include "PictureTestSupport.h"
#include "PlatformDisplay.h"
#include "ZGraphics.h"
#include "ZImage.h"
#include "ZTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

using namespace zdr::microedition::lcdui;
using platform::display::Surface;
using zdr::lang::ZExceptionBase;

namespace {

// 3 x 2 image whose pixels are 1..6 row by row.
ZImagePtr sixPixels() {
    // The surface is handed over to the ZImage and is not deleted here.
    Surface* s = Surface::create(3, 2);
    for (int i = 0; i < 6; ++i) s->row(i / 3)[i % 3] = static_cast<std::uint16_t>(i + 1);
    return ZImagePtr(new ZImage(s));
}

// The surface's pixels as digits, rows joined by '|'.
std::string digits(const Surface& s, int x, int y, int w, int h) {
    // Works for pixel values 0 to 9, since each one becomes a single character.
    std::string out;
    for (int v = 0; v < h; ++v) {
        if (v) out += '|';
        for (int u = 0; u < w; ++u) out += static_cast<char>('0' + s.pixel(x + u, y + v));
    }
    return out;
}

// The surface comes first because g is built on its pointer and has to go before it.
struct Target {
    std::unique_ptr<Surface> surface;
    ZGraphicsPtr g;
    Target(int w, int h) : surface(Surface::create(w, h)), g(new ZGraphics(surface.get())) {}
};

// Bounding box of pixels that are not 0.
void box(const Surface& s, int& left, int& top, int& right, int& bottom) {
    // If nothing is drawn, left and top stay at 1 << 30 and right and bottom at -1.
    left = top = 1 << 30;
    right = bottom = -1;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
}

}  // namespace

// Transform 1 flips top to bottom, 2 mirrors left to right, and 3 does both. 5 turns the image
// clockwise and 6 counterclockwise, so 3 x 2 becomes 2 x 3. 4 and 7 draw it unchanged.
TEST(GraphicsImage, TransformsPickTheSourcePixel) {
    struct Case {
        int transform, w, h;
        const char* expected;
    } cases[] = {
        {0, 3, 2, "123|456"}, {1, 3, 2, "456|123"}, {2, 3, 2, "321|654"}, {3, 3, 2, "654|321"},
        {4, 3, 2, "123|456"}, {5, 2, 3, "41|52|63"}, {6, 2, 3, "36|25|14"}, {7, 3, 2, "123|456"},
    };
    for (const Case& c : cases) {
        Target t(5, 5);
        t.g->drawImage(sixPixels(), 1, 1, ZGraphics::TOP | ZGraphics::LEFT, c.transform);
        EXPECT_EQ(c.expected, digits(*t.surface, 1, 1, c.w, c.h)) << "transform " << c.transform;
        // Nothing outside the drawn size.
        int l, tp, r, b;
        box(*t.surface, l, tp, r, b);
        EXPECT_EQ(c.w, r - l + 1);
        EXPECT_EQ(c.h, b - tp + 1);
    }
}

// The anchor uses the size after the transform. A 10 x 20 image under transform 5 is 20 x 10, so
// right and bottom at 100 put its corner at (80, 90). BASELINE moves nothing.
TEST(GraphicsImage, AnchorsMoveByTheDrawnSize) {
    struct Case {
        int anchor, transform, x, y;
        int left, top, right, bottom;
    } cases[] = {
        {ZGraphics::RIGHT | ZGraphics::BOTTOM, 5, 100, 100, 80, 90, 99, 99},
        {0, 0, 10, 10, 10, 10, 19, 29},
        {ZGraphics::HCENTER | ZGraphics::VCENTER, 0, 50, 50, 45, 40, 54, 59},
        {ZGraphics::RIGHT | ZGraphics::HCENTER, 0, 50, 50, 40, 50, 49, 69},    // right wins
        {ZGraphics::BOTTOM | ZGraphics::VCENTER, 0, 50, 50, 50, 30, 59, 49},   // bottom wins
        {ZGraphics::BASELINE, 0, 5, 5, 5, 5, 14, 24},
    };
    for (const Case& c : cases) {
        Surface* s = Surface::create(10, 20);
        // The fill value must not be 0, or box would not see the image.
        platform::display::Rasterizer(s).clear(7);
        Target t(120, 120);
        t.g->drawImage(ZImagePtr(new ZImage(s)), c.x, c.y, c.anchor, c.transform);
        int l, tp, r, b;
        box(*t.surface, l, tp, r, b);
        EXPECT_EQ(c.left, l) << "anchor " << c.anchor;
        EXPECT_EQ(c.top, tp);
        EXPECT_EQ(c.right, r);
        EXPECT_EQ(c.bottom, b);
    }
}

TEST(GraphicsImage, ClipAndColourKey) {
    ZImagePtr img = sixPixels();
    img->getSurface()->row(0)[1] = ZImage::TRANSPARENT_COLOR;
    Target t(5, 5);
    t.g->drawImage(img, 0, 0, 0);
    // The pixel that holds the key colour is skipped, so the target's 0 shows through between 1
    // and 3.
    EXPECT_EQ("103|456", digits(*t.surface, 0, 0, 3, 2));

    Target opaque(5, 5);
    opaque.g->drawImageOpaque(img, 0, 0, 0);
    EXPECT_EQ(ZImage::TRANSPARENT_COLOR, opaque.surface->pixel(1, 0));
    EXPECT_EQ(ZImage::TRANSPARENT_COLOR, img->getSurface()->colorKey);  // restored

    Target clipped(5, 5);
    clipped.g->setClip(1, 1, 2, 2);
    clipped.g->drawImage(sixPixels(), 0, 0, 0, 0);
    // The clip covers columns and rows 1 to 2, which leaves the pixels 5 and 6 of the second row.
    EXPECT_EQ("00000|05600", digits(*clipped.surface, 0, 0, 5, 2));

    Target far(5, 5);
    // Subtracting the width from INT_MIN, or adding it to INT_MAX, must not wrap round into the
    // surface. The 25 pixels have to stay 0.
    far.g->drawImage(sixPixels(), INT_MIN, INT_MAX, ZGraphics::RIGHT | ZGraphics::BOTTOM, 5);
    far.g->drawImage(sixPixels(), INT_MAX, INT_MIN, 0, 0);
    EXPECT_EQ(0, picturetest::count(*far.surface, 0) - 25);
}

TEST(GraphicsImage, AlphaBlendsWithinClip) {
    Surface* s = Surface::create(2, 1);
    s->row(0)[0] = 0xF800;
    s->row(0)[1] = ZImage::TRANSPARENT_COLOR;
    ZImagePtr img(new ZImage(s));
    // Just the low 8 bits of alpha count: 0x1FF acts as 255 and 0x100 as 0. At 128, red over blue
    // gives red 16 and blue 15 out of 31.
    struct Case {
        int alpha;
        std::uint16_t expected;
    } cases[] = {{255, 0xF800}, {0x1FF, 0xF800}, {0, 0x001F}, {0x100, 0x001F},
                 {128, static_cast<std::uint16_t>((16 << 11) | 15)}};
    for (const Case& c : cases) {
        Target t(4, 1);
        platform::display::Rasterizer(t.surface.get()).clear(0x001F);
        // The image is 2 wide and ends at x = 3, so its red pixel lands in column 1 and its key
        // pixel in column 2.
        t.g->drawImageAlpha(img, 3, 0, c.alpha, ZGraphics::RIGHT);
        EXPECT_EQ(c.expected, t.surface->pixel(1, 0)) << c.alpha;
        EXPECT_EQ(0x001F, t.surface->pixel(2, 0));  // key skipped
        EXPECT_EQ(0x001F, t.surface->pixel(0, 0));
    }
    Target later(2, 1);
    later.g->drawImageAlpha(img, 0, 0, 100, 0);
    later.g->drawImage(img, 0, 0, 0);  // blending set back to opaque
    EXPECT_EQ(0xF800, later.surface->pixel(0, 0));
}

TEST(GraphicsImage, NullImages) {
    Target t(4, 4);
    EXPECT_ZTHROW(t.g->drawImage(ZImagePtr(), 0, 0, 0), ZExceptionBase::NullPointerException);
    EXPECT_ZTHROW(t.g->drawImageOpaque(ZImagePtr(), 0, 0, 0), ZExceptionBase::NullPointerException);
    EXPECT_ZTHROW(t.g->drawImageAlpha(ZImagePtr(), 0, 0, 10, 0), ZExceptionBase::NullPointerException);
    // With an empty clip the call returns before it looks at the image, so null does not throw.
    t.g->setClip(0, 0, 0, 0);
    EXPECT_NO_ZTHROW(t.g->drawImageAlpha(ZImagePtr(), 0, 0, 10, 0));
}
