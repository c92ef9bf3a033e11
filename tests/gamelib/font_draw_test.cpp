/*
 * Writes small bitmap fonts into a folder, loads them with ImageFont and compares measured widths
 * and drawn pixels with values worked out by hand. A test first writes its page files, then opens
 * the folder and loads them. Text is drawn into an image in memory and read back as RGB565 pixels,
 * where the colour tells which glyph was painted. The screen height and the font list are static
 * members of ScreenCanvas, so tests set or reset them around their own work.
 */
#include "AppFixture.h"

#include "ImageFont.h"

using namespace zdr::lang;
using namespace zdr::microedition::lcdui;
using apptest::AppFolder;
using gamelib::ImageFont;
using gamelib::ImageFontPtr;
using gamelib::ScreenCanvas;

namespace {

const std::uint16_t WHITE = 0xFFFF;
const std::uint16_t RED = 0xF800;
const std::uint16_t GREEN = 0x07E0;
const std::uint16_t BLUE = 0x001F;
const std::uint16_t YELLOW = 0xFFE0;
const std::uint16_t CYAN = 0x07FF;

// The colours of row y of an image, one letter per pixel.
std::string row(ZImagePtr image, int y)
{
    std::string out;
    for (int x = 0; x < image->getWidth(); x++) {
        switch (image->getSurface()->pixel(x, y)) {
        case WHITE: out += '.'; break;
        case RED: out += 'A'; break;
        case GREEN: out += 'B'; break;
        case BLUE: out += 'C'; break;
        case YELLOW: out += 'a'; break;
        case CYAN: out += 'b'; break;
        default: out += '?'; break;
        }
    }
    return out;
}

class FontTest : public ::testing::Test {
protected:
    AppFolder folder{"font"};
    apptest::AppObject app;
    ImageFontPtr font;

    void SetUp() override
    {
        // drawString cuts text against this static height, and one test lowers it to 20, so each
        // test starts again from 100.
        ScreenCanvas::height = 100;
    }
    ImageFontPtr loadFont(const wchar_t* name)
    {
        folder.open();
        ImageFontPtr f = new ImageFont();
        f->load(ZStringPtr(name), false);
        return f;
    }
};

}  // namespace

TEST_F(FontTest, MeasuresGlyphsOfAllPagesWithSpacing)
{
    // The last argument is the spacing, which is added after each glyph, the last one too: A is 3
    // wide and measures 3 + 1 = 4.
    apptest::writeTestFont(folder.res(), "menu", 1);
    font = loadFont(L"/menu");
    EXPECT_EQ(2, font->pageCount);
    EXPECT_EQ(1, font->spacing);
    EXPECT_EQ(8, font->getHeight());
    struct {
        const wchar_t* text;
        int width;
    } cases[] = {
        {L"", 0},
        {L"A", 4},
        {L"ABC", 4 + 5 + 6},
        {L"ab", 3 + 7},
        {L"   ", 3 * (3 + 1)},       // a blank is the first glyph of page 0
        {L"AxA", 8},                 // no page holds x
        {L"Cb a", 6 + 7 + 4 + 3},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.width, font->stringWidth(ZStringPtr(c.text))) << ZStringPtr(c.text)->toUtf8();
    }
}

TEST_F(FontTest, DrawsEachGlyphClippedToItsOwnWidth)
{
    apptest::writeTestFont(folder.res(), "menu", 1);
    font = loadFont(L"/menu");
    ZImagePtr image = ZImage::createImage(30, 10);
    ZGraphicsPtr g = image->getGraphics();
    // Starting at x 1, B covers 1 to 4, A 6 to 8, b 10 to 15 and C 21 to 25. The x takes neither
    // pixels nor spacing, while the blank advances 3 + 1 and paints nothing.
    font->drawString(g, ZStringPtr(L"BxAb C"), 1, 1, 0, 255);
    EXPECT_EQ(".BBBB.AAA.bbbbbb.....CCCCC....", row(image, 1));
    EXPECT_EQ(".BBBB.AAA.bbbbbb.....CCCCC....", row(image, 8));
    EXPECT_EQ("..............................", row(image, 0));
    EXPECT_EQ("..............................", row(image, 9));
    // the clip of the caller is back afterwards
    EXPECT_EQ(0, g->getClipX());
    EXPECT_EQ(30, g->getClipWidth());
}

TEST_F(FontTest, AnchorsPlaceTheText)
{
    apptest::writeTestFont(folder.res(), "menu", 0);
    font = loadFont(L"/menu");
    // "ABC" is 12 pixels wide and 8 high
    struct {
        int anchor;
        int x, y;
        // Right and bottom, 8 | 32, give 20 - 12 = 8 and 10 - 8 = 2; centre and baseline, 1 | 64,
        // give 20 - 6 = 14 and 10 - 4 = 6.
        int left, top;
    } cases[] = {
        {0, 20, 10, 20, 10},
        {1 | 64, 20, 10, 14, 6},    // centre, baseline: middle of the text at y
        {1 | 2, 20, 10, 14, 10},    // vertical centre does nothing
        {8 | 32, 20, 10, 8, 2},
        {4 | 16, 20, 10, 20, 10},
    };
    for (auto& c : cases) {
        ZImagePtr image = ZImage::createImage(40, 30);
        font->drawString(image->getGraphics(), ZStringPtr(L"ABC"), c.x, c.y, c.anchor, 255);
        EXPECT_EQ(RED, image->getSurface()->pixel(c.left, c.top)) << c.anchor;
        EXPECT_EQ(WHITE, image->getSurface()->pixel(c.left - 1, c.top)) << c.anchor;
        EXPECT_EQ(WHITE, image->getSurface()->pixel(c.left, c.top - 1)) << c.anchor;
        EXPECT_EQ(BLUE, image->getSurface()->pixel(c.left + 11, c.top + 7)) << c.anchor;
    }
}

TEST_F(FontTest, TextOffTheScreenIsNotDrawnAndPartlyOnIsClipped)
{
    apptest::writeTestFont(folder.res(), "menu", 0);
    font = loadFont(L"/menu");
    // The image is 30 high, so a glyph drawn at y 20 would fit on it; a white column shows that
    // the cut comes from the screen height.
    ScreenCanvas::height = 20;
    ZImagePtr image = ZImage::createImage(20, 30);
    ZGraphicsPtr g = image->getGraphics();
    font->drawString(g, ZStringPtr(L"A"), 0, 20, 0, 255);   // top at the screen height
    font->drawString(g, ZStringPtr(L"A"), 0, -9, 0, 255);   // bottom above 0
    for (int y = 0; y < 30; y++) {
        EXPECT_EQ(WHITE, image->getSurface()->pixel(0, y)) << y;
    }
    // Rows 4 to 7 of the glyph land on y 0 to 3, so the text is cut at the top edge and not
    // dropped.
    font->drawString(g, ZStringPtr(L"A"), 0, -4, 0, 255);
    EXPECT_EQ(RED, image->getSurface()->pixel(0, 0));
    EXPECT_EQ(RED, image->getSurface()->pixel(0, 3));
    EXPECT_EQ(WHITE, image->getSurface()->pixel(0, 4));
}

TEST_F(FontTest, MissingPageEndsTheNumberingAndAMissingMiddlePageIsPassedOver)
{
    // pages 0 and 2 exist, page 1 is missing: page 2's metrics are read and
    // counted, but the lookup passes over the gap without failing
    fixture::writeFontPage(folder.res(), "gap", 0, 8, 0, {{"A", 3, 0xFF0000FF}});
    // Nothing of this page reaches the text: z adds no width and no pixels, so in zAz the A starts
    // at x 0.
    fixture::writeFontPage(folder.res(), "gap", 2, 8, 0, {{"z", 2, 0x00FF00FF}});
    font = loadFont(L"/gap");
    EXPECT_EQ(2, font->pageCount);
    EXPECT_EQ(3 + 0, font->stringWidth(ZStringPtr(L"Az")));
    ZImagePtr image = ZImage::createImage(10, 10);
    font->drawString(image->getGraphics(), ZStringPtr(L"zAz"), 0, 0, 0, 255);
    EXPECT_EQ("AAA.......", row(image, 0));
}

// A character is taken from the first page that holds it with a glyph of
// its own; a page text longer than its glyphs (a metrics string of two
// characters) leaves the extra character to a later page.
TEST_F(FontTest, EachCharacterComesFromTheFirstPageWithItsGlyph)
{
    // The second glyph carries two characters, so page 0 lists A, B and b for two glyphs. B takes
    // the 4 pixel glyph, b goes on to page 1 and is 6 wide, and A keeps its 3 pixels though page 1
    // has one of 5.
    fixture::writeFontPage(folder.res(), "pages", 0, 8, 0, {{"A", 3, 0xFF0000FF}, {"Bb", 4, 0x00FF00FF}});
    fixture::writeFontPage(folder.res(), "pages", 1, 8, 0,
                           {{"b", 6, 0x00FFFFFF}, {"A", 5, 0x0000FFFF}, {"a", 2, 0xFFFF00FF}});
    font = loadFont(L"/pages");
    ASSERT_EQ(2, font->pageCount);
    struct {
        const wchar_t* text;
        int width;
    } cases[] = {
        {L"A", 3},
        {L"B", 4},
        {L"b", 6},
        {L"a", 2},
        {L"AbaB", 3 + 6 + 2 + 4},
        {L"z", 0},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.width, font->stringWidth(ZStringPtr(c.text))) << ZStringPtr(c.text)->toUtf8();
    }
    ZImagePtr image = ZImage::createImage(20, 10);
    font->drawString(image->getGraphics(), ZStringPtr(L"AbaBz"), 0, 0, 0, 255);
    EXPECT_EQ("AAAbbbbbbaaBBBB.....", row(image, 0));
}

TEST_F(FontTest, MetricsMissingForAPageLeavesItUncounted)
{
    apptest::writeTestFont(folder.res(), "menu", 0);
    // Without this file page 1 is not counted, so a and b measure 0 and Aab is as wide as A alone.
    std::remove((folder.res() + "/menu_1").c_str());
    font = loadFont(L"/menu");
    EXPECT_EQ(1, font->pageCount);
    EXPECT_EQ(3, font->stringWidth(ZStringPtr(L"Aab")));
}

TEST_F(FontTest, BlendedGlyphsMixWithTheBackground)
{
    apptest::writeTestFont(folder.res(), "menu", 0);
    font = loadFont(L"/menu");
    ZImagePtr image = ZImage::createImage(10, 10);
    font->drawString(image->getGraphics(), ZStringPtr(L"A"), 0, 0, 0, 128);
    std::uint16_t p = image->getSurface()->pixel(0, 0);
    EXPECT_NE(WHITE, p);
    EXPECT_NE(RED, p);
    // Red and white both have 31 in the five red bits, so a mix of them keeps 31 while green and
    // blue drop.
    EXPECT_EQ(31, p >> 11);
}

TEST_F(FontTest, SixFontsLoadWithTheFirstCurrent)
{
    apptest::writeSixFonts(folder.res());
    folder.open();
    ScreenCanvas::initFonts(ZStringPtr(L""));
    ASSERT_TRUE(ScreenCanvas::fonts);
    EXPECT_EQ(6, ScreenCanvas::fonts->length);
    EXPECT_EQ(0, ScreenCanvas::currentFont);
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(2, ScreenCanvas::fonts->get(i)->pageCount) << i;
    }
    ScreenCanvas::setFont(3);
    EXPECT_EQ(8, ScreenCanvas::getFontHeight());
    // The static calls measure with the font chosen by setFont; A and B are 3 and 4 wide with
    // spacing 1.
    EXPECT_EQ(4 + 5, ScreenCanvas::stringWidth(ZStringPtr(L"AB")));
    // Both members are static and would carry this test's fonts into the next test.
    ScreenCanvas::fonts = nullptr;
    ScreenCanvas::currentFont = 0;
}
