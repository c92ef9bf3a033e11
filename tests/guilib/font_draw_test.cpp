// Mark-up fonts: system fonts in a colour or in the graphics' colour, and
// bitmap fonts.
#include <gtest/gtest.h>

#include "text_support.h"
#include "ZExceptionBase.h"
#include "ZFont.h"
#include "ZTestSupport.h"

using namespace texttest;
using zdr::lang::ZExceptionBase;
using zdr::microedition::lcdui::ZFont;
using zdr::microedition::lcdui::ZFontPtr;

namespace {

// Base fixture for the font tests: a white 120 by 40 canvas and its graphics, fresh for each test,
// so that coloured pixels found afterwards come from that test's own drawing.
class FontDraw : public TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        canvas = filledImage(120, 40, 0xFFFFFF);
        g = canvas->getGraphics();
    }

    // how many pixels of the canvas have the colour
    int count(std::uint16_t colour)
    {
        int n = 0;
        for (int y = 0; y < 40; y++)
            for (int x = 0; x < 120; x++)
                if (g->getSurface()->pixel(x, y) == colour) n++;
        return n;
    }

    ZImagePtr canvas;
    ZGraphicsPtr g;
};

TEST_F(FontDraw, SystemFontInTheGraphicsColour)
{
    ZFontPtr system = ZFont::getFont(0, 0, ZFont::SIZE_LARGE, 1);
    GUIFontPtr font = new GUIFont(system, -1);
    EXPECT_EQ(font->getHeight(), system->getHeight());
    EXPECT_EQ(font->stringWidth(ZStringPtr(L"Wide")), system->stringWidth(ZStringPtr(L"Wide")));
    g->setColor(0x00FF00);
    font->drawString(g, ZStringPtr(L"WWW"), 2, 2, 0);
    // The surface holds 5-6-5 pixels, so the colour 0x00FF00 is read back as 0x07E0: six green
    // bits set and nothing else.
    EXPECT_GT(count(0x07E0), 0);
    EXPECT_EQ(g->getColor(), 0x00FF00);
    EXPECT_EQ(g->getFont().get(), ZFont::getDefaultFont().get());
}

TEST_F(FontDraw, SystemFontInItsColourRestoresTheGraphics)
{
    GUIFontPtr red = new GUIFont(ZFont::getFont(0, ZFont::STYLE_BOLD, ZFont::SIZE_LARGE, 1), 0xFF0000);
    ZFontPtr before = ZFont::getFont(ZFont::FACE_MONOSPACE, 0, ZFont::SIZE_SMALL, 1);
    g->setFont(before);
    g->setColor(0x0000FF);
    red->drawString(g, ZStringPtr(L"WWW"), 2, 2, 0);
    EXPECT_GT(count(0xF800), 0);
    // No blue pixel may appear: the font's own red wins over the colour set on the graphics, which
    // is only put back afterwards.
    EXPECT_EQ(count(0x001F), 0);
    EXPECT_EQ(g->getColor(), 0x0000FF);
    // Handles are compared by pointer, so the graphics must hold the very font it had before, not
    // an equal one.
    EXPECT_EQ(g->getFont().get(), before.get());
}

TEST_F(FontDraw, BitmapFontMeasuresAndDraws)
{
    GUIFontPtr font = new GUIFont(makeTestFont(12, 10, 4, 0xFF0000));
    EXPECT_EQ(font->kind, GUIFont::KIND_BITMAP);
    EXPECT_EQ(font->getHeight(), 12);
    // Three glyphs of 10 and one blank of 4 make 34.
    EXPECT_EQ(font->stringWidth(ZStringPtr(L"ab c")), 34);
    font->drawString(g, ZStringPtr(L"ab"), 5, 6, 0);
    // Test glyphs are solid blocks, so two of them cover 20 by 12 pixels. Drawn at (5, 6), the
    // last inked pixel is (24, 17) and column 25 is white again.
    EXPECT_EQ(count(0xF800), 20 * 12);
    EXPECT_EQ(g->getSurface()->pixel(5, 6), 0xF800);
    EXPECT_EQ(g->getSurface()->pixel(24, 17), 0xF800);
    EXPECT_EQ(g->getSurface()->pixel(25, 6), 0xFFFF);
}

TEST_F(FontDraw, OtherKindsMeasureNothingAndMissingFontsThrow)
{
    GUIFontPtr odd = new GUIFont(ImageFontPtr());
    EXPECT_ZTHROW(odd->getHeight(), ZExceptionBase::NullPointerException);
    EXPECT_ZTHROW(odd->stringWidth(ZStringPtr(L"a")), ZExceptionBase::NullPointerException);
    // A kind that is neither system nor bitmap takes neither branch: it measures 0 and draws
    // nothing, where the null bitmap font above throws.
    odd->kind = 7;
    EXPECT_EQ(odd->getHeight(), 0);
    EXPECT_EQ(odd->stringWidth(ZStringPtr(L"a")), 0);
    odd->drawString(g, ZStringPtr(L"a"), 0, 0, 0);
    EXPECT_EQ(count(0xFFFF), 120 * 40);

    GUIFontPtr noSystem = new GUIFont(ZFontPtr(), -1);
    EXPECT_ZTHROW(noSystem->drawString(g, ZStringPtr(L"a"), 0, 0, 0), ZExceptionBase::NullPointerException);
}

}  // namespace
