/*
 * Checks fonts from the choice of pixel height up to the ink they leave on a surface. A requested
 * size and mode become a pixel height, which is part of the key under which ZFont shares its
 * fonts. Widths and glyph masks come from the shared font, and ZGraphics places them by anchor,
 * clips them and paints them in the current colour. The heights depend on the device screen size
 * and the display host, which are global state, so the fixture sets the screen before each test
 * and resets both afterwards.
 */
#include "PictureTestSupport.h"
#include "PlatformDisplay.h"
#include "ZDisplayHost.h"
#include "ZFont.h"
#include "ZGraphics.h"
#include "ZTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

using namespace zdr::microedition::lcdui;
using platform::display::Surface;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZStringPtr;

namespace {

// Stands in for an application whose display doubles its pixels, which changes the heights ZFont
// picks.
class DoublingHost : public ZDisplayHost {
public:
    bool isScale2x() override { return true; }
};

class FontTest : public ::testing::Test {
protected:
    void SetUp() override { platform::display::setDeviceScreenSize(240, 320); }
    void TearDown() override {
        // The host set by PixelHeights is a local of that test, so the global pointer must not
        // outlive it.
        ZDisplayHost::set(nullptr);
        platform::display::setDeviceScreenSize(0, 0);
    }
};

}  // namespace

// In mode 1 the sizes 8, 0 and 16 scale with the dpi and come out negative. The -14 at 96 dpi
// against -29 at 192 shows that the rounded value is not simply doubled. Size 12 gives 13 at both
// resolutions, and mode 0 returns the size unchanged, sign included.
TEST_F(FontTest, PixelHeights) {
    struct Case {
        int size, mode, dpi, expected;
    } cases[] = {
        {8, 1, 96, -12}, {0, 1, 96, -14}, {16, 1, 96, -17},
        {8, 1, 192, -24}, {0, 1, 192, -29}, {16, 1, 192, -34},
        {12, 1, 96, 13}, {12, 1, 192, 13}, {12, 0, 96, 12}, {-7, 0, 96, -7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, ZFont::getPixelHeight(c.size, c.mode, c.dpi)) << c.size << "/" << c.mode << "/" << c.dpi;
    }
    EXPECT_EQ(-12, ZFont::getPixelHeight(8, 1));  // the device screen: 96 dpi
    // Without a dpi argument the device screen decides, and 480 x 640 gives the same -24 as 192
    // dpi.
    platform::display::setDeviceScreenSize(480, 640);
    EXPECT_EQ(-24, ZFont::getPixelHeight(8, 1));

    DoublingHost host;
    ZDisplayHost::set(&host);
    // With doubling on, size 8 at 192 dpi shrinks from -24 to -19. Mode 0 is not affected.
    EXPECT_EQ(-19, ZFont::getPixelHeight(8, 1, 192));
    EXPECT_EQ(12, ZFont::getPixelHeight(12, 0, 192));
}

TEST_F(FontTest, CacheSharesFontsByKey) {
    ZFontPtr a = ZFont::getFont(0, 0, 8, 1);
    ZFontPtr b = ZFont::getFont(0, 0, 8, 1);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a.get(), ZFont::getDefaultFont().get());
    // A negative pixel height in the key: -12 in pixels is the small size.
    EXPECT_EQ(a.get(), ZFont::getFont(0, 0, -12, 0).get());
    EXPECT_NE(a.get(), ZFont::getFont(0, 0, 12, 0).get());
    EXPECT_NE(a.get(), ZFont::getFont(0, 1, 8, 1).get());
    // The sign has to survive in the key, or heights -1 and 1 would share one font.
    EXPECT_NE(ZFont::getFont(0, 0, -1, 0).get(), ZFont::getFont(0, 0, 1, 0).get());
    // After the release the next getFont builds the cache anew, and sharing works as before.
    ZFont::releaseCache();
    EXPECT_FALSE(ZFont::cache);
    ZFontPtr again = ZFont::getFont(0, 0, 8, 1);
    EXPECT_NE(nullptr, again.get());
    EXPECT_EQ(again.get(), ZFont::getFont(0, 0, 8, 1).get());
}

TEST_F(FontTest, MetricsAndWidths) {
    ZFontPtr f = ZFont::getFont(0, 0, 8, 1);
    EXPECT_GT(f->height, 12);
    EXPECT_EQ(f->height, f->ascent + f->descent);
    EXPECT_EQ(0, f->stringWidth(ZStringPtr(L"")));
    // A string is as wide as the sum of its characters, with no kerning between them.
    EXPECT_EQ(f->charWidth(L'A') + f->charWidth(L'b'), f->stringWidth(ZStringPtr(L"Ab")));
    EXPECT_ZTHROW(f->stringWidth(ZStringPtr()), ZExceptionBase::NullPointerException);
    // Missing characters take the default glyph's advance.
    EXPECT_GT(f->charWidth(0xE8F0), 0);
    EXPECT_EQ(f->charWidth(0xE8F0), f->charWidth(0xFFFF));
    ZCharMaskPtr mask = f->getCharMask(L'H');
    ASSERT_TRUE(mask);
    EXPECT_EQ(L'H', mask->ch);
    // A mask is as tall as the font's whole line, not just the inked part of the glyph.
    EXPECT_EQ(f->height, mask->height);
    EXPECT_EQ(mask.get(), f->getCharMask(L'H').get());  // rendered once
}

// The two faces have separate cache entries but the same glyphs. Since 'i' and 'W' are equally
// wide, that shared typeface is a fixed-width one.
TEST_F(FontTest, MonospaceAndProportionalShareTheTypeface) {
    ZFontPtr mono = ZFont::getFont(32, 0, 0, 1);
    ZFontPtr prop = ZFont::getFont(64, 0, 0, 1);
    EXPECT_NE(mono.get(), prop.get());
    EXPECT_EQ(mono->charWidth(L'i'), prop->charWidth(L'i'));
    EXPECT_EQ(mono->charWidth(L'i'), mono->charWidth(L'W'));
    EXPECT_EQ(mono->getCharMask(L'W')->rows, prop->getCharMask(L'W')->rows);
    ZFontPtr bold = ZFont::getFont(0, ZFont::STYLE_BOLD, 16, 1);
    EXPECT_GE(bold->charWidth(L'H'), ZFont::getFont(0, 0, 16, 1)->charWidth(L'H'));
}

namespace {

// A surface with a white pen. The surface is declared before g because g is built on its bare
// pointer and must be destroyed first.
struct Page {
    std::unique_ptr<Surface> surface;
    ZGraphicsPtr g;
    Page(int w, int h) : surface(Surface::create(w, h)), g(new ZGraphics(surface.get())) { g->setColor(0xFFFFFF); }
    // Extent of the ink.
    void ink(int& left, int& top, int& right, int& bottom) const {
        // Starting values beyond the surface let the first inked pixel set all four edges. A blank
        // page keeps them, so right and bottom stay -1.
        left = top = 1 << 30;
        right = bottom = -1;
        for (int y = 0; y < surface->height(); ++y)
            for (int x = 0; x < surface->width(); ++x)
                if (surface->pixel(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
    }
};

}  // namespace

// Each case names the corner where the text box should land. If an anchor holds two flags for one
// direction, left wins over right and top wins over baseline.
TEST_F(FontTest, DrawStringAnchors) {
    ZFontPtr f = ZFont::getDefaultFont();
    ZStringPtr text(L"HH");
    int w = f->stringWidth(text);
    struct Case {
        int anchor, x, y;
        int expectLeftOfBox, expectTopOfBox;
    } cases[] = {
        {ZGraphics::TOP | ZGraphics::LEFT, 10, 10, 10, 10},
        {0, 10, 10, 10, 10},
        {ZGraphics::LEFT | ZGraphics::RIGHT, 10, 10, 10, 10},  // left wins
        {ZGraphics::RIGHT | ZGraphics::TOP, 60, 10, 60 - w, 10},
        {ZGraphics::HCENTER | ZGraphics::TOP, 40, 10, 40 - (w >> 1), 10},
        {ZGraphics::LEFT | ZGraphics::BOTTOM, 10, 50, 10, 50 - f->height},
        {ZGraphics::LEFT | ZGraphics::VCENTER, 10, 50, 10, 50 - (f->height >> 1)},
        {ZGraphics::LEFT | ZGraphics::BASELINE, 10, 50, 10, 50 - f->ascent},
        {ZGraphics::TOP | ZGraphics::BASELINE, 10, 50, 10, 50},
    };
    // Draw the glyph boxes' reference: "HH" at the box origin, then compare.
    Page reference(100, 80);
    // Drawn at the origin, the text shows how far its ink lies inside its box. If that ink starts
    // in column 1, a box at x = 10 must show ink from column 11.
    reference.g->drawString(text, 0, 0, 0);
    int rl, rt, rr, rb;
    reference.ink(rl, rt, rr, rb);
    for (const Case& c : cases) {
        Page p(100, 80);
        p.g->drawString(text, c.x, c.y, c.anchor);
        int l, t, r, b;
        p.ink(l, t, r, b);
        EXPECT_EQ(c.expectLeftOfBox + rl, l) << "anchor " << c.anchor;
        EXPECT_EQ(c.expectTopOfBox + rt, t) << "anchor " << c.anchor;
    }
    // The baseline: 'H' stands on the row above it.
    Page base(100, 80);
    base.g->drawString(text, 10, 50, ZGraphics::BASELINE | ZGraphics::LEFT);
    int l, t, r, b;
    base.ink(l, t, r, b);
    EXPECT_EQ(49, b);
}

// drawChar returns the advance even when the glyph is clipped, lies far off the surface or the
// clip is empty, so callers can go on measuring with it.
TEST_F(FontTest, TextIsClippedAndAdvancesAnyway) {
    ZFontPtr f = ZFont::getDefaultFont();
    Page p(40, 30);
    p.g->setClip(0, 0, 5, 30);
    int advance = p.g->drawChar(L'W', 2, 2);
    EXPECT_EQ(f->charWidth(L'W'), advance);
    int l, t, r, b;
    p.ink(l, t, r, b);
    EXPECT_LE(r, 4);
    EXPECT_EQ(advance, p.g->drawChar(L'W', 1000, 1000));
    p.g->setClip(0, 0, 0, 0);
    EXPECT_EQ(advance, p.g->drawChar(L'W', 2, 2));
    // An empty clip returns before the string is looked at, so null throws only once the clip is
    // open again.
    EXPECT_NO_ZTHROW(p.g->drawString(ZStringPtr(), 0, 0, 0));  // nothing when the clip is off
    p.g->setClip(0, 0, 40, 30);
    EXPECT_ZTHROW(p.g->drawString(ZStringPtr(), 0, 0, 0), ZExceptionBase::NullPointerException);
    p.g->setFont(ZFontPtr());
    EXPECT_ZTHROW(p.g->drawString(ZStringPtr(L"a"), 0, 0, 0), ZExceptionBase::NullPointerException);
    EXPECT_ZTHROW(p.g->drawChar(L'a', 0, 0), ZExceptionBase::NullPointerException);
    p.g->setFont(f);
    EXPECT_EQ(f.get(), p.g->getFont().get());
    // Moving up from INT_MIN by the text height would overflow an int, and this call must still
    // end without an exception.
    EXPECT_NO_ZTHROW(p.g->drawString(ZStringPtr(L"far"), INT_MAX - 3, INT_MIN, ZGraphics::BOTTOM));
}

TEST_F(FontTest, GlyphsUseTheCurrentColour) {
    Page p(30, 30);
    p.g->setColor(0xFF8040);
    p.g->drawString(ZStringPtr(L"#"), 2, 2, 0);
    // 0xFF8040 keeps 5, 6 and 5 bits: red 31, green 32 and blue 8, which pack to 0xFC08.
    EXPECT_GT(picturetest::count(*p.surface, 0xFC08), 4);
    // Ink and background together make up the 30 x 30 pixels, so glyph edges are not blended into
    // in-between shades.
    EXPECT_EQ(900, picturetest::count(*p.surface, 0xFC08) + picturetest::count(*p.surface, 0));
}
