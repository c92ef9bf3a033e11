// Mark-up drawing: words, pictures and animations at their laid-out places,
// moved by the box and the text's vertical placement.
#include <gtest/gtest.h>

#include "text_support.h"
#include "GUIClip.h"

using namespace texttest;

namespace {

constexpr std::uint16_t WHITE = 0xFFFF;
constexpr std::uint16_t BLUE = 0x001F;
constexpr std::uint16_t GREEN = 0x07E0;

class TextDraw : public TextFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the lines below already use its engine.
        TextFixture::SetUp();
        canvas = filledImage(200, 100, 0xFFFFFF);
        g = canvas->getGraphics();
        engine->setResource(ZStringPtr(L"%BOX%"), filledImage(10, 10, 0x00FF00));
        // Cleared so that the animation test counts only the repaints its own drawing asks for.
        engine->repaintRequested = 0;
    }

    std::uint16_t at(int x, int y) { return g->getSurface()->pixel(x, y); }

    // the bounds of the pixels that are not white
    GUIRect inked()
    {
        // Starting values lie outside the canvas, so the first inked pixel replaces all four, and
        // x1 still at -1 means that nothing was drawn.
        int x0 = 1000, y0 = 1000, x1 = -1, y1 = -1;
        for (int y = 0; y < 100; y++)
            for (int x = 0; x < 200; x++)
                if (at(x, y) != WHITE) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        // x1 and y1 are the last inked column and row, hence the + 1 for width and height.
        return x1 < 0 ? GUIRect() : GUIRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    }

    GUITextPtr text(const wchar_t* markup, int align = 0)
    {
        GUITextPtr t = new GUIText();
        t->defaultAlign = align;
        t->setText(ZStringPtr(markup));
        return t;
    }

    ZImagePtr canvas;
    ZGraphicsPtr g;
};

TEST_F(TextDraw, WordsAtTheirPlacesInTheBox)
{
    text(L"xx xx")->draw(g, 10, 20, 100, 50);
    // Two words of 20 and a blank of 4 make 44. The blank covers columns 30 to 33, so the second
    // word starts at 34.
    EXPECT_EQ(inked(), GUIRect(10, 20, 44, 12));
    EXPECT_EQ(at(30, 25), WHITE) << "the blank between the words";
    EXPECT_EQ(at(34, 25), BLUE);
}

TEST_F(TextDraw, VerticalPlacementByDefaultAlignment)
{
    text(L"xx", GUIText::ALIGN_BOTTOM | GUIText::ALIGN_RIGHT)->draw(g, 0, 0, 100, 50);
    // The word is 20 by 12: 100 - 20 = 80 and 50 - 12 = 38. Centred below, both distances are
    // halved to 40 and 19.
    EXPECT_EQ(inked(), GUIRect(80, 38, 20, 12));
    // Whites out the first text, so that inked() measures the second one alone.
    g->setColor(0xFFFFFF);
    g->fillRect(0, 0, 199, 99);
    text(L"xx", GUIText::ALIGN_VCENTER | GUIText::ALIGN_CENTER)->draw(g, 0, 0, 100, 50);
    EXPECT_EQ(inked(), GUIRect(40, 19, 20, 12));
}

TEST_F(TextDraw, PicturesWithMarginsAndNestedParagraphs)
{
    text(L"<img src=%BOX% margin-left=3 margin-top=2>")->draw(g, 5, 5, 100, 50);
    // The margins shift the picture from the box corner: 5 + 3 = 8 and 5 + 2 = 7.
    EXPECT_EQ(inked(), GUIRect(8, 7, 10, 10));
    g->setColor(0xFFFFFF);
    g->fillRect(0, 0, 199, 99);
    text(L"<p><img src=%BOX%></p>")->draw(g, 0, 0, 100, 80);
    EXPECT_EQ(inked(), GUIRect(0, 12, 10, 10)) << "below the empty first line";
}

TEST_F(TextDraw, AnimationInTextMovesOneFramePerPaint)
{
    gamelib::ImageManagerPtr set = makeImageSet({GUIRect(0, 0, 6, 6), GUIRect(0, 0, 6, 6), GUIRect(0, 0, 6, 6)});
    GUIAnimationPtr anim = new GUIAnimation(set, 0, true);
    GUITextPtr t = text(L"xx <anim src=%SPIN%>");
    t->setResource(ZStringPtr(L"%SPIN%"), anim);
    t->draw(g, 0, 0, 100, 50);
    // The animation stands after a word of 20 and a blank of 4.
    EXPECT_EQ(at(24, 0), GREEN);
    // Painting itself moves the animation on and asks the engine for another repaint; no timer is
    // involved here.
    EXPECT_EQ(anim->frame, 1);
    EXPECT_EQ(engine->repaintRequested, 1);
    t->draw(g, 0, 0, 100, 50);
    EXPECT_EQ(anim->frame, 2);
}

TEST_F(TextDraw, EmptyTextsDrawNothing)
{
    const wchar_t* empties[] = {L"", L"    "};
    for (const wchar_t* markup : empties) {
        text(markup)->draw(g, 0, 0, 100, 50);
        EXPECT_EQ(inked(), GUIRect());
    }
    // A text that was never given a source must also draw without failing.
    GUITextPtr none = new GUIText();
    none->draw(g, 0, 0, 100, 50);
    EXPECT_EQ(inked(), GUIRect());
}

TEST_F(TextDraw, ClippedTextDrawsOnlyInsideTheClip)
{
    GUITextPtr t = text(L"xx<br>xx<br>xx<br>xx");
    gamelib::setClipRect(g, GUIRect(0, 12, 200, 24));
    t->draw(g, 0, 0, 100, 100);
    EXPECT_EQ(inked(), GUIRect(0, 12, 20, 24));
    EXPECT_EQ(gamelib::getClipRect(g), GUIRect(0, 12, 200, 24)) << "the clip is the caller's";
}

}  // namespace
