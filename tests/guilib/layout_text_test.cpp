// Mark-up layout: exact positions for aligned and justified lines, wide
// words, floats, alignment switches, breaks and paragraphs; the per-width
// cache; the text's place in its box.
#include <gtest/gtest.h>

#include <vector>

#include "text_support.h"
#include "ZExceptionBase.h"
#include "ZTestSupport.h"

using namespace texttest;
using zdr::lang::ZExceptionBase;

namespace {

// Glyphs 10 wide, blank 4, line height 12 (the fixture's default font).
class TextLayout : public TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        engine->setResource(ZStringPtr(L"%BOX40x50%"), filledImage(40, 50, 0x00FF00));
        engine->setResource(ZStringPtr(L"%BOX30x30%"), filledImage(30, 30, 0x00FF00));
        // Glyphs 8 wide, blank 6, line height 20: each measure differs from the default font, so a
        // mix-up of the two shows in the numbers.
        engine->setResource(ZStringPtr(L"%BIG%"), makeTestFont(20, 8, 6));
    }

    GUITextPtr laidOut(const std::wstring& markup, int width, int align = 0)
    {
        GUITextPtr text = new GUIText();
        text->defaultAlign = align;
        text->setText(ZStringPtr(markup.c_str()));
        // Asking for the height parses the text and lays it out at this width, and only then do
        // the chunks carry the positions the tests read.
        lastHeight = text->getHeight(width);
        return text;
    }

    // x and y of the words and pictures of a paragraph, in order
    static std::vector<std::pair<int, int>> places(const GUITextChunk* paragraph)
    {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < paragraph->getChildCount(); i++) {
            const GUITextChunk* c = paragraph->getChild(i);
            // Switches and breaks are skipped, and so are floats, which have chunk types of their
            // own; tests that need a float's place read its chunk directly.
            if (c->type == GUITextChunk::CHUNK_TEXT || c->type == GUITextChunk::CHUNK_IMAGE ||
                c->type == GUITextChunk::CHUNK_ANIM || c->type == GUITextChunk::CHUNK_PARAGRAPH)
                out.push_back({c->x, c->y});
        }
        return out;
    }

    using Places = std::vector<std::pair<int, int>>;
    // Height from the latest laidOut call. A second call in the same test overwrites it, so it has
    // to be checked before the next text is laid out.
    int lastHeight = 0;
};

struct AlignCase {
    int align;
    std::vector<std::pair<int, int>> expected;
};

TEST_F(TextLayout, ThreeWordsOnOneLineByAlignment)
{
    // Three words of 30 and two blanks of 4 take 98 of 100 pixels. The 2 left over shift the line
    // by 2 when right-aligned and by 1 when centred.
    const AlignCase cases[] = {
        {GUIText::ALIGN_LEFT, {{0, 0}, {34, 0}, {68, 0}}},
        {GUIText::ALIGN_RIGHT, {{2, 0}, {36, 0}, {70, 0}}},
        {GUIText::ALIGN_CENTER, {{1, 0}, {35, 0}, {69, 0}}},
        // a last line is not spread
        {GUIText::ALIGN_JUSTIFY, {{0, 0}, {34, 0}, {68, 0}}},
    };
    for (const AlignCase& c : cases) {
        GUITextPtr text = laidOut(L"xxx xxx xxx", 100, c.align);
        EXPECT_EQ(places(text->root.get()), c.expected) << "align " << c.align;
        EXPECT_EQ(lastHeight, 12);
        // The text's width is that of its widest line, without the free space around it.
        EXPECT_EQ(text->getWidth(100), 98);
    }
}

TEST_F(TextLayout, JustifiedLineSpreadsItsFreeSpace)
{
    GUITextPtr text = laidOut(L"xxx xxx xxx xxx", 100, GUIText::ALIGN_JUSTIFY);
    // The first line has 2 free pixels and two gaps, so each gap grows from 4 to 5 and the words
    // start at 0, 35 and 70. The fourth word forms the last line and is not spread.
    EXPECT_EQ(places(text->root.get()), (Places{{0, 0}, {35, 0}, {70, 0}, {0, 12}}));
    EXPECT_EQ(lastHeight, 24);
}

TEST_F(TextLayout, WordsWrapAtTheWidth)
{
    GUITextPtr text = laidOut(L"xxx xxx xxx xxx xxx xxx xxx", 100, GUIText::ALIGN_RIGHT);
    // A fourth word would need 98 + 4 + 30 = 132 pixels, so lines hold three words. The seventh
    // stands alone, right-aligned at 100 - 30 = 70.
    EXPECT_EQ(places(text->root.get()),
              (Places{{2, 0}, {36, 0}, {70, 0}, {2, 12}, {36, 12}, {70, 12}, {70, 24}}));
    EXPECT_EQ(lastHeight, 36);
    EXPECT_EQ(text->getWidth(100), 98);
}

TEST_F(TextLayout, WordWiderThanItsLineTakesItsOwnLine)
{
    for (int align : {GUIText::ALIGN_LEFT, GUIText::ALIGN_RIGHT, GUIText::ALIGN_CENTER, GUIText::ALIGN_JUSTIFY}) {
        // Twelve glyphs are 120 wide, more than the line. The word is neither split nor shifted to
        // a negative x: it starts at 0 under each alignment, and the words around it go to lines
        // of their own.
        GUITextPtr text = laidOut(L"xx " + std::wstring(12, L'x') + L" xx", 100, align);
        Places at = places(text->root.get());
        ASSERT_EQ(at.size(), 3u);
        EXPECT_EQ(at[1], std::make_pair(0, 12)) << "align " << align;
        EXPECT_EQ(at[0].second, 0);
        EXPECT_EQ(at[2].second, 24);
        EXPECT_EQ(text->root->getChild(1)->w, 120);
        EXPECT_EQ(lastHeight, 36);
        // The reported width may exceed the width asked for, because the overlong word counts in
        // full.
        EXPECT_EQ(text->getWidth(100), 120);
    }
    GUITextPtr left = laidOut(L"xx " + std::wstring(12, L'x') + L" xx", 100);
    EXPECT_EQ(places(left->root.get()), (Places{{0, 0}, {0, 12}, {0, 24}}));
}

TEST_F(TextLayout, SingleWideWordHasItsHeightAndIsDrawn)
{
    GUITextPtr text = laidOut(std::wstring(12, L'x'), 100);
    EXPECT_EQ(lastHeight, 12);
    EXPECT_EQ(text->getWidth(100), 120);

    // a wide word then a break and a word: no empty line between them
    GUITextPtr broken = laidOut(std::wstring(12, L'x') + L"<br>xx", 100);
    EXPECT_EQ(places(broken->root.get()), (Places{{0, 0}, {0, 12}}));
    EXPECT_EQ(lastHeight, 24);

    ZImagePtr picture = filledImage(200, 40, 0xFFFFFF);
    ZGraphicsPtr g = picture->getGraphics();
    text->draw(g, 0, 0, 100, 40);
    EXPECT_EQ(g->getSurface()->pixel(5, 5), 0x001F);  // blue glyphs
    // Column 115 lies beyond the layout width of 100, yet it is inked: the word is drawn whole,
    // not cut at the box.
    EXPECT_EQ(g->getSurface()->pixel(115, 5), 0x001F);
}

// A word that does not fit beside what already stands on the line goes to
// the next line; only a word that starts its line stands there alone.
TEST_F(TextLayout, WordThatDoesNotFitBesideASwitchGoesToTheNextLine)
{
    struct Case {
        std::wstring markup;
        Places expected;
        int height;
    };
    // In the first case the second word needs 60 of the 40 pixels left, so it moves down and is
    // right-aligned there at 100 - 60 = 40. A font switch takes no room, so a wide word right
    // after one still starts its line and stays at y 0.
    const Case cases[] = {
        // 60 pixels on the left leave 40 for the right-aligned second word
        {L"xxxxxx<align align=right>xxxxxx", {{0, 0}, {40, 12}}, 24},
        {L"xxxxxx<valign align=bottom>xxxxxx", {{0, 0}, {0, 12}}, 24},
        // a font switch at the start of a line leaves the line empty
        {L"<font face=default>" + std::wstring(12, L'x'), {{0, 0}}, 12},
        {L"xx <font face=default>" + std::wstring(12, L'x'), {{0, 0}, {0, 12}}, 24},
    };
    for (const Case& c : cases) {
        GUITextPtr text = laidOut(c.markup, 100);
        EXPECT_EQ(places(text->root.get()), c.expected) << ZStringPtr(c.markup.c_str())->toUtf8();
        EXPECT_EQ(lastHeight, c.height) << ZStringPtr(c.markup.c_str())->toUtf8();
    }
}

TEST_F(TextLayout, LeftFloatNarrowsTheLinesBesideIt)
{
    // The float leaves 60 pixels beside it and two words need 64, so one word fits on each line.
    // Lines starting at 0 to 48 lie beside the 50-pixel picture; the one at 60 is clear of it,
    // starts at 0 and holds two words.
    GUITextPtr text = laidOut(L"<img src=%BOX40x50% align=left>xxx xxx xxx xxx xxx xxx xxx", 100);
    GUITextChunk* image = text->root->getChild(0);
    EXPECT_EQ(image->x, 0);
    EXPECT_EQ(image->y, 0);
    EXPECT_EQ(places(text->root.get()),
              (Places{{40, 0}, {40, 12}, {40, 24}, {40, 36}, {40, 48}, {0, 60}, {34, 60}}));
    EXPECT_EQ(lastHeight, 72);
}

TEST_F(TextLayout, RightFloatAndCentreFloat)
{
    GUITextPtr text = laidOut(L"<img src=%BOX40x50% align=right>xxx xxx", 100);
    // 100 - 40 = 60. The words keep their left edge at 0, but only 60 pixels remain, so the second
    // one wraps.
    EXPECT_EQ(text->root->getChild(0)->x, 60);
    EXPECT_EQ(places(text->root.get()), (Places{{0, 0}, {0, 12}}));

    GUITextPtr centred = laidOut(L"<img src=%BOX40x50% align=center>xxx xxx", 100);
    // A centred float takes no room from the lines: both words, 64 wide together, stand side by
    // side from x 0.
    EXPECT_EQ(places(centred->root.get()), (Places{{0, 0}, {34, 0}}));
}

TEST_F(TextLayout, AlignmentSwitchesWithinOneLine)
{
    GUITextPtr text = laidOut(L"<align align=left>xx<align align=right>xx", 100);
    // The second segment is placed against the right edge of the same line: 100 - 20 = 80.
    EXPECT_EQ(places(text->root.get()), (Places{{0, 0}, {80, 0}}));
    EXPECT_EQ(lastHeight, 12);

    GUITextPtr centred = laidOut(L"xx<align align=center>xx", 100);
    // Centring uses only what the first word leaves: 20 + (80 - 20) / 2 = 50, not the 40 that
    // centring on the whole line would give.
    EXPECT_EQ(places(centred->root.get()), (Places{{0, 0}, {50, 0}}));
}

// What follows on the same line starts after what was placed before it:
// switches in a row, a justified segment and a float met in the flow keep
// the line's edges; a negative margin narrows the picture's box, never
// below an empty one.
TEST_F(TextLayout, LaterSegmentsNeverOverprintEarlierOnes)
{
    struct Case {
        std::wstring markup;
        Places expected;
        int height;
    };
    const Case cases[] = {
        {L"xx<align align=right><align align=left>yy", {{0, 0}, {20, 0}}, 12},
        {L"xx<valign align=bottom><valign align=top>yy", {{0, 0}, {20, 0}}, 12},
        {L"<align align=justify>xx yy<valign align=top>zz", {{0, 0}, {24, 0}, {44, 0}}, 12},
        {L"<align align=justify>xx yy<align align=left>zz", {{0, 0}, {24, 0}, {44, 0}}, 12},
        {L"<align align=justify>xx yy<img src=%BOX30x30% align=right>zz", {{0, 0}, {24, 0}, {44, 0}}, 12},
        {L"<img src=%BOX30x30% margin-left=-10>xx", {{0, 0}, {24, 0}}, 30},
        {L"<img src=%BOX30x30% margin-left=-40>xx", {{0, 0}, {4, 0}}, 30},
        {L"<img src=%BOX30x30% margin-top=-12>xx", {{0, 0}, {34, 0}}, 18},
    };
    for (const Case& c : cases) {
        GUITextPtr text = laidOut(c.markup, 100);
        EXPECT_EQ(places(text->root.get()), c.expected) << ZStringPtr(c.markup.c_str())->toUtf8();
        EXPECT_EQ(lastHeight, c.height) << ZStringPtr(c.markup.c_str())->toUtf8();
    }
}

TEST_F(TextLayout, VerticalAlignmentWithinALine)
{
    const std::pair<const wchar_t*, int> cases[] = {
        {L"top", 0},
        {L"bottom", 18},
        {L"vcenter", 9},
    };
    for (const auto& c : cases) {
        GUITextPtr text = laidOut(std::wstring(L"<valign align=") + c.first + L">xx <img src=%BOX30x30%>", 100);
        EXPECT_EQ(places(text->root.get()), (Places{{0, c.second}, {24, 0}})) << ZStringPtr(c.first)->toUtf8();
        EXPECT_EQ(lastHeight, 30);
    }
}

TEST_F(TextLayout, BreaksAndParagraphs)
{
    struct Case {
        const wchar_t* markup;
        Places expected;
        int height;
    };
    // A break that ends a line with words adds no height at the end of the text, but one on an
    // empty line adds a full line. That is why "xx<br>" and "<br>" are both 12 high, and why two
    // breaks in a row put the next word at 24. Blanks alone make no line at all.
    const Case cases[] = {
        {L"xx<br>xx", {{0, 0}, {0, 12}}, 24},
        {L"xx<br>", {{0, 0}}, 12},
        {L"<br>", {}, 12},
        {L"xx<br><br>xx", {{0, 0}, {0, 24}}, 36},
        {L"xx<p>xx</p>xx", {{0, 0}, {0, 12}, {0, 24}}, 36},
        // a paragraph at the end is followed by one more line height
        {L"xx <p>xx</p>", {{0, 0}, {0, 12}}, 36},
        // a paragraph at the start still has the empty line above it
        {L"<p>xx</p>", {{0, 12}}, 36},
        {L"   ", {}, 0},
    };
    for (const Case& c : cases) {
        GUITextPtr text = laidOut(c.markup, 100);
        EXPECT_EQ(places(text->root.get()), c.expected) << ZStringPtr(c.markup)->toUtf8();
        EXPECT_EQ(lastHeight, c.height) << ZStringPtr(c.markup)->toUtf8();
    }
}

TEST_F(TextLayout, FontSwitchesReachTheirParagraphOnly)
{
    GUITextPtr text = laidOut(L"xx <font face=%BIG%>xx xx<p>xx</p>", 200);
    GUITextChunk* root = text->root.get();
    // Child 1 is the font switch itself, so the words in the big font are children 2 and 3, each
    // two glyphs of 8 wide.
    EXPECT_EQ(root->getChild(0)->w, 20);
    EXPECT_EQ(root->getChild(2)->w, 16);
    EXPECT_EQ(root->getChild(3)->w, 16);
    EXPECT_EQ(root->getChild(3)->h, 20);
    // the blank stays the base font's; the line is as high as its tallest word
    EXPECT_EQ(places(root), (Places{{0, 0}, {24, 0}, {44, 0}, {0, 20}}));
    // A nested paragraph begins again with the text's default font, not with the one in force
    // around it.
    GUITextChunk* inner = root->getChild(4);
    EXPECT_EQ(inner->getChild(0)->w, 20);
    EXPECT_EQ(inner->getChild(0)->h, 12);
    // after the paragraph, the next line is as high as the big font
    EXPECT_EQ(lastHeight, 20 + 12 + 20);
}

TEST_F(TextLayout, NestedParagraphStartsFromTheDefaults)
{
    GUITextPtr text = laidOut(L"<align align=right><valign align=bottom>xx <img src=%BOX30x30%><p>xx <img src=%BOX30x30%></p>",
                              100, GUIText::ALIGN_LEFT);
    GUITextChunk* root = text->root.get();
    // Word, blank and picture take 54 pixels, so the right-aligned line starts at 46, and bottom
    // placement drops the word by 30 - 12 = 18. Inside the paragraph both switches are forgotten:
    // left and top again.
    EXPECT_EQ(places(root), (Places{{46, 18}, {70, 0}, {0, 30}}));
    EXPECT_EQ(places(root->getChild(4)), (Places{{0, 0}, {24, 0}}));
}

TEST_F(TextLayout, SpacingRaisesEveryWord)
{
    GUITextPtr text = new GUIText();
    text->spacing = 3;
    text->setText(ZStringPtr(L"xx<br>xx"));
    // Spacing is added to the height of a word, so each of the two lines grows from 12 to 15.
    EXPECT_EQ(text->getHeight(100), 15 + 15);
}

TEST_F(TextLayout, LayoutIsCachedPerWidth)
{
    GUITextPtr text = laidOut(L"xxx xxx xxx", 100, GUIText::ALIGN_RIGHT);
    GUITextChunk* first = text->root->getChild(0);
    // A planted value that a new layout would overwrite: it survives the second call at width 100
    // and is gone after the call at width 50.
    first->x = 999;
    EXPECT_EQ(text->getHeight(100), 12);
    EXPECT_EQ(first->x, 999) << "same width: no new layout";
    // Two words need 64 pixels, so at width 50 each takes its own line: three lines of 12, with x
    // at 50 - 30 = 20.
    EXPECT_EQ(text->getHeight(50), 36);
    EXPECT_EQ(first->x, 20);
    EXPECT_EQ(text->getWidth(50), 30);

    text->setText(ZStringPtr(L"xx"));
    // -1 marks that no layout is held; the next measuring call parses and lays out again by
    // itself.
    EXPECT_EQ(text->layoutWidth, -1);
    EXPECT_EQ(text->getWidth(50), 20);
}

TEST_F(TextLayout, FailedLayoutLeavesNoCache)
{
    GUITextPtr text = laidOut(L"xxx xxx xxx", 100);
    GUIFontPtr font = engine->getDefaultFont();
    // Without a default font the layout fails part of the way through, after the text has already
    // been laid out once at 100.
    engine->setDefaultFont(nullptr);
    EXPECT_ZTHROW(text->getHeight(50), ZExceptionBase::NullPointerException);
    // Had the failed width been recorded, the next call for 50 would answer from the unfinished
    // layout instead of starting again.
    EXPECT_NE(text->layoutWidth, 50);
    engine->setDefaultFont(font);
    EXPECT_EQ(text->getHeight(50), 36);
    EXPECT_EQ(text->getWidth(50), 30);
    EXPECT_EQ(text->getWidth(100), 98);
}

TEST_F(TextLayout, TopOffsetInTheBox)
{
    GUITextPtr text = new GUIText();
    text->spacing = 8;  // words 20 high
    text->setText(ZStringPtr(L"xx"));
    // This call fixes the text's height at 20; getTopOffset below is given only the top and the
    // height of the box, and no width to lay out for.
    EXPECT_EQ(text->getHeight(100), 20);
    const std::pair<int, int> cases[] = {
        {GUIText::ALIGN_TOP, 5},
        {GUIText::ALIGN_VCENTER, 5 + 15},
        {GUIText::ALIGN_BOTTOM, 5 + 30},
        {GUIText::ALIGN_VCENTER | GUIText::ALIGN_RIGHT, 5 + 15},
    };
    for (const auto& c : cases) {
        text->defaultAlign = c.first;
        // The box is 50 high and the text 20, so 30 pixels are free: half of them are added to the
        // top for vcenter and all for bottom. Horizontal flags in the same value change nothing.
        EXPECT_EQ(text->getTopOffset(5, 50), c.second) << "align " << c.first;
        // With less room than the text needs, the text starts at the top of the box and never
        // above it.
        EXPECT_EQ(text->getTopOffset(5, 10), 5) << "taller than its box";
    }
    text->defaultAlign = GUIText::ALIGN_VCENTER;
    // (25 - 20) / 2 gives 2.
    EXPECT_EQ(text->getTopOffset(0, 25), 2) << "halves rounded down";
}

}  // namespace
