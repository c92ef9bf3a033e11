// Skin animations: rectangles, still images and image-set animations drawn
// once, stepped per paint and tiled over a box.
#include <gtest/gtest.h>

#include <functional>
#include <string>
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
        engine->repaintRequested = 0;
    }

    std::uint16_t at(int x, int y) { return g->getSurface()->pixel(x, y); }

    // a 16 x 16 green tile whose top-left pixel is red
    static ZImagePtr markedTile()
    {
        ZImagePtr tile = filledImage(16, 16, 0x00FF00);
        ZGraphicsPtr tg = tile->getGraphics();
        tg->setColor(0xFF0000);
        tg->fillRect(0, 0, 0, 0);
        return tile;
    }

    // the red tile origins found in the canvas, row by row
    std::vector<std::pair<int, int>> redPixels()
    {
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
    g->setColor(0x123456);
    rect->drawTiled(g, 10, 10, 5, 3, false);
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
    GUIAnimationPtr kinds[] = {new GUIAnimation(makeImageSet({GUIRect(0, 0, 4, 4)}), 0, true),
                               new GUIAnimation(-1, -1), new GUIAnimation(filledImage(3, 3, 0))};
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(kinds[k]->kind, k);
        EXPECT_TRUE(kinds[k]->tiled);
        EXPECT_EQ(kinds[k]->tileAlign, 0);
        EXPECT_EQ(kinds[k]->frame, 0);
    }
    EXPECT_FALSE(kinds[0]->isFinished());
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
    for (const Case& c : cases) {
        g->setColor(0xFFFFFF);
        g->fillRect(0, 0, 99, 99);
        GUIAnimationPtr tile = new GUIAnimation(markedTile());
        tile->tileAlign = c.tileAlign;
        tile->drawTiled(g, 20, 20, 40, 40, false);
        std::vector<std::pair<int, int>> expected;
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

// drawTiled under a clip that cuts the box's tiles paints what drawing
// every tile of the grid under that clip paints, for a picture and for an
// animation whose second frame lies right of and below its first (so a
// tile reaches further than one grid step); the animation steps as often
// whether or not any tile shows
TEST_F(AnimDraw, TilingUnderAClipDrawsWhatEveryTileWould)
{
    struct Drawable {
        const char* name;
        std::function<GUIAnimationPtr()> make;
    };
    gamelib::ImageManagerPtr set = makeImageSet({GUIRect(0, 0, 6, 6), GUIRect(5, 3, 6, 6)});
    const Drawable drawables[] = {
        {"picture", [] { return GUIAnimationPtr(new GUIAnimation(markedTile())); }},
        {"animation", [set] {
             GUIAnimationPtr a = new GUIAnimation(set, 0, true);
             a->setFrame(1);
             set->getAnimation(0)->boxW = 6;  // the grid step: the box of frame 0, drawn last
             set->getAnimation(0)->boxH = 6;
             return a;
         }},
    };
    const GUIRect box(10, 10, 75, 70);
    const GUIRect clips[] = {
        GUIRect(23, 31, 29, 17),  // cuts tiles on every side
        GUIRect(26, 26, 32, 32),  // starts on a tile edge of the 16-pixel grid
        GUIRect(40, 40, 1, 1),
        GUIRect(0, 0, 100, 100),
        GUIRect(0, 0, 9, 100),  // left of the box
        GUIRect(84, 79, 16, 21),  // the box's last pixel only
    };
    const int aligns[] = {0, GUIText::ALIGN_CENTER | GUIText::ALIGN_VCENTER, GUIText::ALIGN_RIGHT | GUIText::ALIGN_BOTTOM};
    ZImagePtr reference = filledImage(100, 100, 0xFFFFFF);
    ZGraphicsPtr rg = reference->getGraphics();
    for (const Drawable& d : drawables) {
        for (int align : aligns) {
            for (const GUIRect& clip : clips) {
                SCOPED_TRACE(std::string(d.name) + " align " + std::to_string(align) + " clip " +
                             std::to_string(clip.x) + "," + std::to_string(clip.y) + " " + std::to_string(clip.w) +
                             "x" + std::to_string(clip.h));
                // every tile of the grid drawn by hand
                GUIAnimationPtr byHand = d.make();
                gamelib::GUIPoint step = byHand->getSize();
                auto offset = [](int size, int tile, int a, int endFlag, int centreFlag) {
                    int rest = size % tile;
                    if (a == endFlag) return rest - tile;
                    if (a == centreFlag) return rest != 0 ? rest / 2 - tile / 2 : 0;
                    return 0;
                };
                int left = box.x + offset(box.w, step.x, align & 3, GUIText::ALIGN_RIGHT, GUIText::ALIGN_CENTER);
                int top = box.y + offset(box.h, step.y, align & 12, GUIText::ALIGN_BOTTOM, GUIText::ALIGN_VCENTER);
                rg->setClip(0, 0, 100, 100);
                rg->setColor(0xFFFFFF);
                rg->fillRect(0, 0, 99, 99);
                rg->setClip(clip.x, clip.y, clip.w, clip.h);
                gamelib::clipToRect(rg, box);
                for (int ty = top; ty < box.y + box.h; ty += step.y)
                    for (int tx = left; tx < box.x + box.w; tx += step.x) byHand->draw(rg, tx, ty, false, 0, false);

                GUIAnimationPtr tiled = d.make();
                tiled->tileAlign = align;
                g->setClip(0, 0, 100, 100);
                g->setColor(0xFFFFFF);
                g->fillRect(0, 0, 99, 99);
                g->setClip(clip.x, clip.y, clip.w, clip.h);
                engine->repaintRequested = 0;
                tiled->drawTiled(g, box.x, box.y, box.w, box.h, false);

                int wrong = 0;
                for (int y = 0; y < 100; y++)
                    for (int x = 0; x < 100; x++)
                        if (at(x, y) != reference->getSurface()->pixel(x, y) && wrong++ == 0)
                            ADD_FAILURE() << "first difference at " << x << "," << y;
                EXPECT_EQ(wrong, 0);
                EXPECT_EQ(getClipRect(g), clip);
                bool animated = std::string(d.name) == "animation";
                EXPECT_EQ(tiled->frame, 0) << "the looping animation moves on from frame 1 to 0";
                EXPECT_EQ(engine->repaintRequested, animated ? 1 : 0);
            }
        }
    }
}

TEST_F(AnimDraw, TileOfNoSizeDrawsNothing)
{
    GUIAnimationPtr empty = new GUIAnimation(makeImageSet({GUIRect(0, 0, 0, 5)}), 0, true);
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
    anim->drawTiled(g, 0, 0, 30, 30, false);
    EXPECT_EQ(anim->frame, 1) << "every tile shows one frame, then it moves on";
    EXPECT_EQ(engine->repaintRequested, 1);
    engine->repaintRequested = 0;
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
    animation->rects = new zdr::lang::ZshortArray2d(2);
    zdr::lang::ZshortArrayPtr row = new zdr::lang::ZshortArray(5);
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
    GUIAnimationPtr noSet = new GUIAnimation(gamelib::ImageManagerPtr(), 0, true);
    EXPECT_ZTHROW(noSet->draw(g, 0, 0, false, 0, false), ZExceptionBase::NullPointerException);
    EXPECT_ZTHROW(noSet->getSize(), ZExceptionBase::NullPointerException);
    GUIAnimationPtr noImage = new GUIAnimation(ZImagePtr());
    EXPECT_ZTHROW(noImage->getBox(), ZExceptionBase::NullPointerException);
    EXPECT_EQ(noImage->draw(g, 0, 0, false, 0, false), 0);
    GUIAnimationPtr picture = new GUIAnimation(markedTile());
    EXPECT_ZTHROW(picture->draw(ZGraphicsPtr(), 0, 0, false, 0, false), ZExceptionBase::NullPointerException);
    picture->drawTiled(ZGraphicsPtr(), 0, 0, 10, 10, false);  // no graphics: nothing
}

TEST_F(AnimDraw, WidgetSkinEntryHoldsItsAnimation)
{
    GUIAnimationPtr first = new GUIAnimation(-1, -1);
    gamelib::GUIWidgetAnimationPtr entry = new gamelib::GUIWidgetAnimation(4, 4 | int(0x80000000u), first);
    EXPECT_EQ(entry->value, 4);
    EXPECT_EQ(entry->mask, int(0x80000004u));
    EXPECT_EQ(entry->getAnimation().get(), first.get());
    GUIAnimationPtr second = new GUIAnimation(1, 1);
    entry->setAnimation(second);
    EXPECT_EQ(entry->getAnimation().get(), second.get());
}

}  // namespace
