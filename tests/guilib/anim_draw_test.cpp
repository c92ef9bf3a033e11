// Skin animations: rectangles, still images and image-set animations drawn
// once, stepped per paint and tiled over a box.
#include <gtest/gtest.h>

#include <vector>

#include "text_support.h"
#include "GUIClip.h"
#include "GUIWidgetAnimation.h"
#include "ZExceptionBase.h"
#include "ZTestSupport.h"

using namespace texttest;
using zdr::lang::ZExceptionBase;
using gamelib::getClipRect;

namespace {

// Paints GUIAnimation objects onto a small white canvas and compares single pixels with RGB565
// constants. The three kinds covered are image-set animations, rectangles and still images, each
// drawn once through draw(), stepped through drawAndAdvance() or repeated over a box through
// drawTiled(). Besides the pixels, the tests watch state that drawing may touch: the current
// frame, the finished flag, the clip and colour of the graphics object, and the engine's count of
// repaint requests. That count is shared by all animations in a test, so it is set back to 0
// before a new stretch is measured.
constexpr std::uint16_t WHITE = 0xFFFF;
constexpr std::uint16_t RED = 0xF800;
constexpr std::uint16_t GREEN = 0x07E0;

class AnimDraw : public TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        canvas = filledImage(100, 100, 0xFFFFFF);
        g = canvas->getGraphics();
        // Cleared last, so that requests made while the fixture was being set up are not counted.
        engine->repaintRequested = 0;
    }

    // Reads the stored 16-bit value, which is why the expected colours are RGB565 and not the
    // 24-bit values given to setColor.
    std::uint16_t at(int x, int y) { return g->getSurface()->pixel(x, y); }

    // a 16 x 16 green tile whose top-left pixel is red
    static ZImagePtr markedTile()
    {
        ZImagePtr tile = filledImage(16, 16, 0x00FF00);
        ZGraphicsPtr tg = tile->getGraphics();
        tg->setColor(0xFF0000);
        // fillRect takes inclusive corner coordinates, so four zeros paint exactly one pixel;
        // likewise 0, 0, 99, 99 covers the whole 100 x 100 canvas.
        tg->fillRect(0, 0, 0, 0);
        return tile;
    }

    // the red tile origins found in the canvas, row by row
    std::vector<std::pair<int, int>> redPixels()
    {
        // Rows are scanned in the outer loop, so the result can be compared directly with a list
        // built by y first and then x.
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < 100; y++)
            for (int x = 0; x < 100; x++)
                if (at(x, y) == RED) out.push_back({x, y});
        return out;
    }

    ZImagePtr canvas;
    ZGraphicsPtr g;
};

TEST_F(AnimDraw, RectangleOutlineTiledOverABox)
{
    GUIAnimationPtr rect = new GUIAnimation(-1, 0xFF0000);
    // An arbitrary colour that the rectangle does not use, so a pen left at the border colour
    // would show up below.
    g->setColor(0x123456);
    rect->drawTiled(g, 10, 10, 5, 3, false);
    // The 5 x 3 box covers x 10 to 14 and y 10 to 12; the loops go one pixel further on each side
    // to catch overdrawing. The inside stays white because a fill of -1 paints nothing.
    for (int y = 9; y <= 13; y++) {
        for (int x = 9; x <= 15; x++) {
            bool edge = (x >= 10 && x <= 14 && (y == 10 || y == 12)) || (y >= 10 && y <= 12 && (x == 10 || x == 14));
            EXPECT_EQ(at(x, y), edge ? RED : WHITE) << x << "," << y;
        }
    }
    EXPECT_EQ(g->getColor(), 0x123456);
    EXPECT_EQ(rect->width, 0) << "size restored after the tiled draw";
    EXPECT_EQ(getClipRect(g), GUIRect(0, 0, 100, 100));
}

TEST_F(AnimDraw, RectangleFillAndSize)
{
    GUIAnimationPtr rect = new GUIAnimation(0x00FF00, 0xFF0000);
    EXPECT_EQ(rect->draw(g, 10, 10, false, 0, false), 0);
    EXPECT_EQ(at(10, 10), WHITE) << "no size yet: nothing drawn";
    // A rectangle has no size of its own and covers only what width and height say. At 4 x 4 from
    // (10, 10) its last pixel is (13, 13), while getSize() goes on reporting 0.
    rect->width = 4;
    rect->height = 4;
    rect->draw(g, 10, 10, false, 0, false);
    EXPECT_EQ(at(10, 10), RED);
    EXPECT_EQ(at(13, 13), RED);
    EXPECT_EQ(at(11, 11), GREEN);
    EXPECT_TRUE(rect->isFinished());
    EXPECT_EQ(rect->getSize().x, 0);
    EXPECT_EQ(rect->getBox().y, 0);
    EXPECT_TRUE(rect->getAnimation().isNull());
    EXPECT_EQ(rect->getFrameRect(1), GUIRect());
}

// Drawn once, a rectangle covers width x height pixels, its outline on the
// outermost of them.
TEST_F(AnimDraw, RectangleCoversItsSizeExactly)
{
    struct Case {
        int fill, border;
        std::uint16_t inside, edge;
    };
    const Case cases[] = {
        {0x00FF00, -1, GREEN, GREEN},
        {0x00FF00, 0xFF0000, GREEN, RED},
        {-1, 0xFF0000, WHITE, RED},
    };
    // With no border the fill reaches the outermost pixels; with one, the border replaces the fill
    // there. For 5 x 3 at (10, 20) that means x 10 to 14 and y 20 to 22.
    for (const Case& c : cases) {
        g->setColor(0xFFFFFF);
        g->fillRect(0, 0, 99, 99);
        GUIAnimationPtr rect = new GUIAnimation(c.fill, c.border);
        rect->width = 5;
        rect->height = 3;
        rect->draw(g, 10, 20, false, 0, false);
        for (int y = 19; y <= 23; y++) {
            for (int x = 9; x <= 15; x++) {
                bool in = x >= 10 && x <= 14 && y >= 20 && y <= 22;
                bool edge = in && (x == 10 || x == 14 || y == 20 || y == 22);
                EXPECT_EQ(at(x, y), !in ? WHITE : edge ? c.edge : c.inside) << x << "," << y << " fill " << c.fill;
            }
        }
    }
}

TEST_F(AnimDraw, ConstructionDefaults)
{
    // The order matters: the index is compared with kind, so image sets are 0, rectangles 1 and
    // still images 2.
    GUIAnimationPtr kinds[] = {new GUIAnimation(makeImageSet({GUIRect(0, 0, 4, 4)}), 0, true),
                               new GUIAnimation(-1, -1), new GUIAnimation(filledImage(3, 3, 0))};
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(kinds[k]->kind, k);
        EXPECT_TRUE(kinds[k]->tiled);
        EXPECT_EQ(kinds[k]->tileAlign, 0);
        EXPECT_EQ(kinds[k]->frame, 0);
    }
    EXPECT_FALSE(kinds[0]->isFinished());
    // A rectangle has no frames to play, so both setters leave it at frame 0 and finished.
    kinds[1]->setFrame(3);
    kinds[1]->setFinished(false);
    EXPECT_EQ(kinds[1]->frame, 0);
    EXPECT_TRUE(kinds[1]->isFinished());
}

TEST_F(AnimDraw, ImageTilingGridByAlignment)
{
    struct Case {
        int tileAlign;
        int origin;
    };
    // 40 x 40 box at (20, 20): 40 mod 16 = 8
    const Case cases[] = {
        {0, 20},
        {GUIText::ALIGN_CENTER | GUIText::ALIGN_VCENTER, 16},
        {GUIText::ALIGN_RIGHT | GUIText::ALIGN_BOTTOM, 12},
    };
    // The 40-pixel box needs three 16-pixel tiles, 48 in all, leaving 8 to overhang. Left
    // alignment starts at 20 and cuts the last tile; centring starts 4 earlier, at 16; right
    // alignment starts 8 earlier, at 12, so that 12 + 48 ends on the box edge at 60.
    for (const Case& c : cases) {
        g->setColor(0xFFFFFF);
        g->fillRect(0, 0, 99, 99);
        GUIAnimationPtr tile = new GUIAnimation(markedTile());
        tile->tileAlign = c.tileAlign;
        tile->drawTiled(g, 20, 20, 40, 40, false);
        std::vector<std::pair<int, int>> expected;
        // Marks at an origin before 20 are clipped away. With origin 16, only 32 and 48 remain on
        // each axis, giving four red pixels.
        for (int ty = c.origin; ty < 60; ty += 16)
            for (int tx = c.origin; tx < 60; tx += 16)
                if (tx >= 20 && ty >= 20) expected.push_back({tx, ty});
        EXPECT_EQ(redPixels(), expected) << "tileAlign " << c.tileAlign;
        EXPECT_EQ(at(19, 19), WHITE) << "clipped to the box";
        EXPECT_EQ(at(59, 59), GREEN);
        EXPECT_EQ(at(60, 60), WHITE);
        EXPECT_EQ(getClipRect(g), GUIRect(0, 0, 100, 100));
        EXPECT_EQ(engine->repaintRequested, 0) << "still pictures ask for no frames";
    }
}

TEST_F(AnimDraw, TileOfNoSizeDrawsNothing)
{
    GUIAnimationPtr empty = new GUIAnimation(makeImageSet({GUIRect(0, 0, 0, 5)}), 0, true);
    // A clip other than the full canvas, so that resetting it instead of leaving it alone would be
    // noticed. The second draw below starts at (10, 10), inside this clip, so clipping is not what
    // hides it.
    g->setClip(1, 2, 50, 60);
    empty->drawTiled(g, 0, 0, 40, 40, false);
    EXPECT_EQ(getClipRect(g), GUIRect(1, 2, 50, 60));
    EXPECT_TRUE(redPixels().empty());

    GUIAnimationPtr picture = new GUIAnimation(markedTile());
    picture->drawTiled(g, 10, 10, 0, 40, false);
    EXPECT_TRUE(redPixels().empty());
}

TEST_F(AnimDraw, PlayedOnceStopsOnItsLastFrame)
{
    gamelib::ImageManagerPtr set = makeImageSet({GUIRect(0, 0, 4, 4), GUIRect(0, 0, 4, 4), GUIRect(0, 0, 4, 4)});
    GUIAnimationPtr once = new GUIAnimation(set, 0, false);
    GUIAnimationPtr looping = new GUIAnimation(set, 0, true);
    std::vector<int> onceFrames;
    std::vector<int> loopFrames;
    std::vector<bool> finished;
    // The frame is noted before painting and the finished flag after. The third paint shows frame
    // 2, has nowhere to go and sets the flag, while the looping animation wraps to 0.
    for (int paint = 0; paint < 5; paint++) {
        onceFrames.push_back(once->frame);
        loopFrames.push_back(looping->frame);
        once->drawAndAdvance(g, 0, 0, false, 0, false);
        looping->drawAndAdvance(g, 0, 0, false, 0, false);
        finished.push_back(once->isFinished());
        EXPECT_FALSE(looping->isFinished());
    }
    EXPECT_EQ(onceFrames, (std::vector<int>{0, 1, 2, 2, 2}));
    EXPECT_EQ(loopFrames, (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_EQ(finished, (std::vector<bool>{false, false, true, true, true}));

    // Position and finished flag are separate state, and both are put back to play the animation
    // again.
    once->setFrame(0);
    once->setFinished(false);
    engine->repaintRequested = 0;
    once->drawAndAdvance(g, 0, 0, false, 0, false);
    EXPECT_EQ(once->frame, 1);
    EXPECT_EQ(engine->repaintRequested, 1) << "a running animation asks for the next frame";
}

TEST_F(AnimDraw, TiledAnimationStepsOnce)
{
    gamelib::ImageManagerPtr set = makeImageSet({GUIRect(0, 0, 10, 10), GUIRect(0, 0, 10, 10)});
    GUIAnimationPtr anim = new GUIAnimation(set, 0, false);
    // Nine 10 x 10 tiles fill the box, yet the frame moves by one and a single repaint is
    // requested.
    anim->drawTiled(g, 0, 0, 30, 30, false);
    EXPECT_EQ(anim->frame, 1) << "every tile shows one frame, then it moves on";
    EXPECT_EQ(engine->repaintRequested, 1);
    engine->repaintRequested = 0;
    // This draw shows the last frame, so the animation finishes in place and asks for no further
    // paint.
    anim->drawTiled(g, 0, 0, 30, 30, false);
    EXPECT_EQ(anim->frame, 1);
    EXPECT_TRUE(anim->isFinished());
    EXPECT_EQ(engine->repaintRequested, 0);

    GUIAnimationPtr looping = new GUIAnimation(set, 0, true);
    looping->setFrame(1);
    looping->drawTiled(g, 0, 0, 30, 30, false);
    EXPECT_EQ(looping->frame, 0);
    EXPECT_EQ(engine->repaintRequested, 1);
}

TEST_F(AnimDraw, FrameBoxesAndOffsets)
{
    gamelib::ImageManagerPtr set = makeImageSet({GUIRect(0, 0, 10, 10), GUIRect(-5, -2, 20, 8)});
    GUIAnimationPtr anim = new GUIAnimation(set, 0, true);
    // The box encloses both frames: x runs from -5 to 15, giving 20, and y from -2 to 10, giving
    // 12.
    EXPECT_EQ(anim->getBox().x, 20);
    EXPECT_EQ(anim->getBox().y, 12);
    EXPECT_EQ(anim->getSize().x, 10) << "frame 0 before any draw";
    anim->setFrame(1);
    // the box of all frames begins at the point given
    EXPECT_EQ(anim->draw(g, 30, 30, false, 0, false), 0);
    EXPECT_EQ(anim->getSize().x, 20);
    EXPECT_EQ(anim->getSize().y, 8);
    EXPECT_EQ(at(30, 30), GREEN);
    EXPECT_EQ(at(49, 37), GREEN);
    EXPECT_EQ(at(50, 30), WHITE);
    EXPECT_EQ(at(30, 38), WHITE);
    // with the frame offset the point moves by the last frame's box corner
    // (-5, -2): the box of all frames begins at (25, 28)
    g->setColor(0xFFFFFF);
    g->fillRect(0, 0, 99, 99);
    // Frame 0 lies 5 right and 2 down from the corner of the common box, so a box starting at (25,
    // 28) puts it at (30, 30).
    anim->setFrame(0);
    anim->draw(g, 30, 30, true, 0, false);
    EXPECT_EQ(at(30, 30), GREEN);
    EXPECT_EQ(at(39, 39), GREEN);
    EXPECT_EQ(at(29, 30), WHITE);
    EXPECT_EQ(at(40, 40), WHITE);
}

TEST_F(AnimDraw, NamedRectanglesOfTheCurrentFrame)
{
    gamelib::ImageManagerPtr set = makeImageSet({GUIRect(0, 0, 10, 10), GUIRect(0, 0, 10, 10)});
    gamelib::AnimationPtr animation = set->getAnimation(0);
    // The outer array is indexed by frame. Slot 0 stays unset, and a lookup on that frame must
    // give an empty rectangle.
    animation->rects = new zdr::lang::ZshortArray2d(2);
    zdr::lang::ZshortArrayPtr row = new zdr::lang::ZshortArray(5);
    // One record of five values: the id to search for, then x, y, width and height.
    const zdr::lang::jshort values[] = {7, 1, 2, 3, 4};
    for (int i = 0; i < 5; i++) row->data[i] = values[i];
    animation->rects->set(1, row);
    GUIAnimationPtr anim = new GUIAnimation(set, 0, true);
    EXPECT_EQ(anim->getFrameRect(7), GUIRect());
    anim->setFrame(1);
    EXPECT_EQ(anim->getFrameRect(7), GUIRect(1, 2, 3, 4));
    EXPECT_EQ(anim->getFrameRect(8), GUIRect());
    EXPECT_EQ(anim->getAnimation().get(), animation.get());
}

TEST_F(AnimDraw, MissingObjectsThrowNullPointer)
{
    // Construction accepts the null set; the exception comes only when the set is needed.
    GUIAnimationPtr noSet = new GUIAnimation(gamelib::ImageManagerPtr(), 0, true);
    EXPECT_ZTHROW(noSet->draw(g, 0, 0, false, 0, false), ZExceptionBase::NullPointerException);
    EXPECT_ZTHROW(noSet->getSize(), ZExceptionBase::NullPointerException);
    GUIAnimationPtr noImage = new GUIAnimation(ZImagePtr());
    EXPECT_ZTHROW(noImage->getBox(), ZExceptionBase::NullPointerException);
    // With a null image the calls differ: getBox() throws, but draw() quietly returns 0.
    EXPECT_EQ(noImage->draw(g, 0, 0, false, 0, false), 0);
    GUIAnimationPtr picture = new GUIAnimation(markedTile());
    EXPECT_ZTHROW(picture->draw(ZGraphicsPtr(), 0, 0, false, 0, false), ZExceptionBase::NullPointerException);
    picture->drawTiled(ZGraphicsPtr(), 0, 0, 10, 10, false);  // no graphics: nothing
}

TEST_F(AnimDraw, WidgetSkinEntryHoldsItsAnimation)
{
    GUIAnimationPtr first = new GUIAnimation(-1, -1);
    // The mask combines 4 with the top bit, so it is negative as an int and has to be stored with
    // that bit intact.
    gamelib::GUIWidgetAnimationPtr entry = new gamelib::GUIWidgetAnimation(4, 4 | int(0x80000000u), first);
    EXPECT_EQ(entry->value, 4);
    EXPECT_EQ(entry->mask, int(0x80000004u));
    EXPECT_EQ(entry->getAnimation().get(), first.get());
    GUIAnimationPtr second = new GUIAnimation(1, 1);
    entry->setAnimation(second);
    EXPECT_EQ(entry->getAnimation().get(), second.get());
}

}  // namespace
