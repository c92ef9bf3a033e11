// Mark-up from outside hands: paragraphs nested past any real text, font
// sizes and margins at the ends of the int range. Each ends in a toolkit
// exception or in sizes that stay in range, never in a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "text_support.h"
#include "ZExceptionBase.h"
#include "ZFont.h"
#include "ZTestSupport.h"

using namespace texttest;
using zdr::lang::ZExceptionBase;
using zdr::lang::zcast;
using zdr::microedition::lcdui::ZFont;

namespace {

class MarkupLimits : public TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        engine->setResource(ZStringPtr(L"%LOGO%"), filledImage(20, 10, 0xFF0000));
    }
};

std::wstring nested(int depth, const wchar_t* inside)
{
    std::wstring out;
    out.reserve(3 * std::size_t(depth) + 8);
    for (int i = 0; i < depth; i++) out += L"<p>";
    return out + inside;
}

// paragraphs inside paragraphs below chunk, walked without recursion
int treeDepth(const GUITextChunk* chunk)
{
    std::vector<std::pair<const GUITextChunk*, int>> open{{chunk, 0}};
    int deepest = 0;
    while (!open.empty()) {
        auto [at, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        for (int i = 0; i < at->getChildCount(); i++) {
            const GUITextChunk* child = at->getChild(i);
            if (child->type == GUITextChunk::CHUNK_PARAGRAPH) open.push_back({child, depth + 1});
        }
    }
    return deepest;
}

// Paragraphs left open nest until the text ends, each a line below the
// one it stands in; the deepest text the toolkit takes is parsed, laid out,
// drawn and destroyed like a shallow one.
TEST_F(MarkupLimits, OpenParagraphsUpToTheLimitAreLaidOutAndDrawn)
{
    for (int depth : {33, 10000, GUIText::MAX_NESTING}) {
        GUITextPtr text = new GUIText();
        text->setText(ZStringPtr(nested(depth, L"xx").c_str()));
        // each level adds the empty line above its child and the line after it
        EXPECT_EQ(text->getHeight(100), 24 * depth + 12) << depth;
        EXPECT_EQ(treeDepth(text->root.get()), depth);
        ZImagePtr picture = filledImage(100, 20, 0xFFFFFF);
        text->draw(picture->getGraphics(), 0, -12 * depth, 100, 20);
        EXPECT_EQ(picture->getGraphics()->getSurface()->pixel(5, 5), 0x001F) << depth;
        text = nullptr;
    }
}

// Open paragraphs count across tokens: the token's mark-up nests inside
// the paragraphs around the tag.
TEST_F(MarkupLimits, OpenParagraphsInATokenCountWithThoseAroundIt)
{
    engine->setResource(ZStringPtr(L"%OPEN%"), ZStringPtr(L"<p>yy"));
    GUITextPtr text = parsed((nested(GUIText::MAX_NESTING - 1, L"") + L"<token token=%OPEN%>").c_str());
    EXPECT_EQ(treeDepth(text->root.get()), GUIText::MAX_NESTING);
    text = new GUIText();
    text->setText(ZStringPtr((nested(GUIText::MAX_NESTING, L"") + L"<token token=%OPEN%>").c_str()));
    EXPECT_ZTHROW(text->validate(), ZExceptionBase::StringIndexOutOfBoundsException);
}

// Past the limit the parse stops as for other malformed mark-up; the
// paragraphs parsed so far stay, no deeper than the limit.
TEST_F(MarkupLimits, NestingPastTheLimitThrowsAndKeepsTheTreeSoFar)
{
    engine->setResource(ZStringPtr(L"%DEEP%"), ZStringPtr(nested(GUIText::MAX_NESTING + 1, L"x").c_str()));
    const std::wstring cases[] = {
        nested(GUIText::MAX_NESTING + 1, L"xx"),
        nested(4 * GUIText::MAX_NESTING, L"xx"),
        L"a <token token=%DEEP%> b",
        L"<p><p>a</p></p>" + nested(GUIText::MAX_NESTING + 1, L""),
    };
    for (const std::wstring& markup : cases) {
        GUITextPtr text = new GUIText();
        text->setText(ZStringPtr(markup.c_str()));
        EXPECT_ZTHROW(text->validate(), ZExceptionBase::StringIndexOutOfBoundsException) << markup.size();
        ASSERT_FALSE(text->root.isNull());
        EXPECT_LE(treeDepth(text->root.get()), GUIText::MAX_NESTING);
        EXPECT_GT(text->getHeight(100), 0);
    }
}

// Closing tags take the level back down, so a long text of side-by-side
// paragraphs is no deeper than one.
TEST_F(MarkupLimits, ClosedParagraphsDoNotAddUp)
{
    std::wstring markup;
    for (int i = 0; i < 2 * GUIText::MAX_NESTING; i++) markup += L"<p>x</p>";
    GUITextPtr text = parsed(markup.c_str());
    EXPECT_EQ(treeDepth(text->root.get()), 1);
    EXPECT_EQ(text->root->getChildCount(), 2 * GUIText::MAX_NESTING);
}

// Pixel sizes are asked of the system font as written, 0 (its default)
// and negative ones (a character height) included; past 512 either way
// they are taken as 512.
TEST_F(MarkupLimits, SystemFontPixelSizesUpTo512EitherWay)
{
    const std::pair<const wchar_t*, int> cases[] = {
        {L"2147483648", GUIText::MAX_FONT_PIXELS},
        {L"100000", GUIText::MAX_FONT_PIXELS},
        {L"513", GUIText::MAX_FONT_PIXELS},
        {L"512", 512},
        {L"12", 12},
        {L"1", 1},
        {L"0", 0},
        {L"-7", -7},
        {L"-512", -512},
        {L"-513", -GUIText::MAX_FONT_PIXELS},
        {L"-2147483648", -GUIText::MAX_FONT_PIXELS},
    };
    for (const auto& c : cases) {
        std::wstring markup = std::wstring(L"<font face=system size=") + c.first + L">ab";
        GUITextPtr text = parsed(markup.c_str());
        GUIFontPtr font = zcast<GUIFont>(text->root->getChild(0)->content);
        ASSERT_FALSE(font.isNull());
        ASSERT_EQ(font->font.get(), ZFont::getFont(ZFont::FACE_SYSTEM, 0, c.second, ZFont::MODE_PIXELS).get())
            << ZStringPtr(c.first)->toUtf8();
        int height = text->getHeight(1000);
        // the line is as high as the base font (12) at least
        EXPECT_EQ(height, std::max(12, font->font->getHeight())) << ZStringPtr(c.first)->toUtf8();
        EXPECT_LE(height, 2 * GUIText::MAX_FONT_PIXELS) << ZStringPtr(c.first)->toUtf8();
    }
    // size 0 is the system font's default: 12 pixels em, a 14 pixel line
    GUITextPtr zero = parsed(L"<font face=system size=0>ab");
    EXPECT_EQ(zero->getHeight(1000), 14);
    GUITextPtr characters = parsed(L"<font face=system size=-12>ab");
    EXPECT_EQ(characters->getHeight(1000), 14);
}

// A picture's box is the picture and its margins, whatever their sign, and
// the picture is drawn at the box plus its left and top margins; margins
// that take more than the picture leave an empty box.
TEST_F(MarkupLimits, NegativeMarginsNarrowTheBoxDownToEmpty)
{
    GUITextPtr text = parsed(L"<img src=%LOGO% margin-left=-5 margin-top=-3 margin-right=2 margin-bottom=1>");
    GUITextChunk* image = text->root->getChild(0);
    EXPECT_EQ(image->marginLeft, -5);
    EXPECT_EQ(image->marginTop, -3);
    EXPECT_EQ(image->w, 17);
    EXPECT_EQ(image->h, 8);
    ZImagePtr picture = filledImage(60, 40, 0xFFFFFF);
    text->draw(picture->getGraphics(), 10, 10, 50, 30);
    const auto* surface = picture->getGraphics()->getSurface();
    EXPECT_EQ(surface->pixel(5, 7), 0xF800);
    EXPECT_EQ(surface->pixel(24, 16), 0xF800);
    EXPECT_EQ(surface->pixel(4, 7), 0xFFFF);
    EXPECT_EQ(surface->pixel(5, 6), 0xFFFF);
    EXPECT_EQ(surface->pixel(25, 16), 0xFFFF);

    const wchar_t* emptied[] = {
        L"<img src=%LOGO% margin-left=-50 margin-top=-5 margin-right=-16 margin-bottom=-2147483648>",
        L"<img src=%LOGO% margin-left=-2147483648 margin-top=-2147483648 margin-right=-2147483648 "
        L"margin-bottom=-2147483648>",
        L"<img src=%LOGO% margin-left=-20 margin-top=-10>",
    };
    for (const wchar_t* markup : emptied) {
        GUITextPtr empty = parsed(markup);
        GUITextChunk* box = empty->root->getChild(0);
        EXPECT_EQ(box->w, 0) << ZStringPtr(markup)->toUtf8();
        EXPECT_EQ(box->h, 0) << ZStringPtr(markup)->toUtf8();
        EXPECT_EQ(empty->getWidth(100), 0);
        EXPECT_EQ(empty->getHeight(100), 12);
        ZImagePtr clear = filledImage(60, 40, 0xFFFFFF);
        empty->draw(clear->getGraphics(), 10, 10, 50, 30);
    }
}

// Sizes add up to at most MAX_EXTENT instead of wrapping round.
TEST_F(MarkupLimits, HugeMarginsSaturateInMeasuringAndLayout)
{
    const std::wstring huge = L"<img src=%LOGO% margin-left=2147483647 margin-top=2147483647 "
                              L"margin-right=2147483647 margin-bottom=2147483647>";
    GUITextPtr one = parsed(huge.c_str());
    GUITextChunk* image = one->root->getChild(0);
    EXPECT_EQ(image->w, GUIText::MAX_EXTENT);
    EXPECT_EQ(image->h, GUIText::MAX_EXTENT);
    EXPECT_EQ(one->getWidth(100), GUIText::MAX_EXTENT);
    EXPECT_EQ(one->getHeight(100), GUIText::MAX_EXTENT);

    const std::wstring stacked[] = {
        huge + L"<br>" + huge + L"<br>" + huge + L" xx",
        L"<p>" + huge + L"</p><p>" + huge + L"</p> xx",
        L"xx <img src=%LOGO% align=left margin-right=2147483647> yy",
        L"<align align=center>" + huge + L" xx <align align=right>" + huge,
    };
    for (const std::wstring& markup : stacked) {
        GUITextPtr text = parsed(markup.c_str());
        int height = text->getHeight(100);
        EXPECT_GE(height, 12) << ZStringPtr(markup.c_str())->toUtf8();
        EXPECT_LE(height, GUIText::MAX_EXTENT);
        EXPECT_GE(text->getWidth(100), 0);
        EXPECT_LE(text->getWidth(100), GUIText::MAX_EXTENT);
    }
    GUITextPtr last = parsed(stacked[0].c_str());
    EXPECT_EQ(last->getHeight(100), GUIText::MAX_EXTENT);

    // the word stands below the image, far out of the box
    ZImagePtr below = filledImage(100, 100, 0xFFFFFF);
    parsed(L"<img src=%LOGO% margin-top=2147483647><br>xx")->draw(below->getGraphics(), 0, 0, 100, 100);
    EXPECT_EQ(below->getGraphics()->getSurface()->pixel(5, 17), 0xFFFF);

    // pictures far off the box show nothing, wherever the box is
    for (int at : {0, 1000, -1000, INT_MAX / 2, INT_MIN / 2}) {
        ZImagePtr picture = filledImage(100, 100, 0xFFFFFF);
        parsed((huge + L"<br>" + huge).c_str())->draw(picture->getGraphics(), at, at, 100, 100);
        EXPECT_EQ(picture->getGraphics()->getSurface()->pixel(50, 50), 0xFFFF) << at;
    }
}

}  // namespace
