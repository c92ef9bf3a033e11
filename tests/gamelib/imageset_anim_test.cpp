/*
 * Builds sprite files byte by byte, loads them with ImageManager and checks the parsed values and
 * the pixels that come out. The fixture writes three sets with the same atlas and regions: a
 * complete one, one that ends after the regions and one with a wrong region index. Drawing goes
 * into a white image whose rows are read back as letters. drawAnimation returns the number of the
 * next frame and leaves the box of the drawn frame in the animation, so width and height checks
 * depend on the last draw.
 */
#include "AppFixture.h"

#include "ImageManager.h"

using namespace zdr::lang;
using namespace zdr::microedition::lcdui;
using apptest::AppFolder;
using fixture::Bytes;
using gamelib::AnimationPtr;
using gamelib::ImageManager;
using gamelib::ImageManagerPtr;

namespace {

const std::uint16_t WHITE = 0xFFFF;
const std::uint16_t RED = 0xF800;
const std::uint16_t GREEN = 0x07E0;
const std::uint16_t BLUE = 0x001F;
const std::uint16_t YELLOW = 0xFFE0;
const std::uint16_t CYAN = 0x07FF;

char letter(std::uint16_t p)
{
    switch (p) {
    case WHITE: return '.';
    case RED: return 'R';
    case GREEN: return 'G';
    case BLUE: return 'B';
    case YELLOW: return 'Y';
    case CYAN: return 'C';
    // The opaque black of the atlas background ends here, so a draw that reaches outside its
    // region shows as question marks.
    default: return '?';
    }
}

std::string row(ZImagePtr image, int y, int from, int to)
{
    std::string out;
    for (int x = from; x < to; x++) {
        out += letter(image->getSurface()->pixel(x, y));
    }
    return out;
}

// Atlas 24 x 8: region 0 red 4 x 4; region 1 6 x 3, green first column,
// the rest blue; region 2 yellow 10 x 6; region 3 cyan 4 x 4 whose top-left
// pixel is transparent.
void writeAtlas(const std::string& path)
{
    fixture::Picture atlas(24, 8, 0x000000FF);
    atlas.fill(0, 0, 4, 4, 0xFF0000FF);
    atlas.fill(4, 0, 6, 3, 0x0000FFFF);
    // Painted after the blue fill, because it covers that region's first column; the reverse order
    // would hide the green.
    atlas.fill(4, 0, 1, 3, 0x00FF00FF);
    atlas.fill(10, 0, 10, 6, 0xFFFF00FF);
    atlas.fill(20, 0, 4, 4, 0x00FFFFFF);
    atlas.set(20, 0, 0x00000000);
    fixture::writePng(path, atlas);
}

Bytes regions()
{
    Bytes b;
    b.i16(4);
    b.i16(0).i16(0).i16(4).i16(4);
    b.i16(4).i16(0).i16(6).i16(3);
    b.i16(10).i16(0).i16(10).i16(6);
    b.i16(20).i16(0).i16(4).i16(4);
    return b;
}

// A piece is an offset, a region index and a layer byte. Layer 0 draws under any mask, and 0x8000
// in the index mirrors the region.
Bytes& piece(Bytes& b, int dx, int dy, int image, int layers)
{
    return b.i16(dx).i16(dy).i16(image).u8(layers);
}

// Three animations:
// 0: frame 0 = region 0 at (0,0) always drawn, region 1 at (5,1) on layer 2;
//    frame 1 reuses frame 0; rectangle lists (key 7 and 9; frame 1 reuses);
// 1: extra bytes -3, 5; frame 0 empty, frame 1 region 1 mirrored at (2,3)
//    on layer 4, frame 2 region 3 at (0,0); no rectangle lists;
// 2: two frames, and the data end where the rectangle byte would be.
void writeSet(const std::string& root)
{
    // The bit 0x8000 changes its meaning with its place: in a frame count it announces two extra
    // bytes, in a piece or rectangle count it names an earlier frame to reuse, and in a region
    // index it mirrors.
    Bytes b = regions();
    b.i16(3);
    b.i16(2);
    b.i16(2);
    piece(b, 0, 0, 0, 0);
    piece(b, 5, 1, 1, 2);
    b.i16(0x8000 | 0);
    b.u8(1);
    // Two entries follow the count, each a key with x, y, width and height: key 7 has 1, 2, 3, 4
    // and key 9 has 0, 0, 1, 1.
    b.i16(2).i16(7).i16(1).i16(2).i16(3).i16(4).i16(9).i16(0).i16(0).i16(1).i16(1);
    b.i16(0x8000 | 0);

    // Three frames, with the extra bytes; 0xFD is read as a signed byte, which gives -3.
    b.i16(0x8000 | 3).u8(0xFD).u8(5);
    b.i16(0);
    b.i16(1);
    piece(b, 2, 3, 0x8000 | 1, 4);
    b.i16(1);
    piece(b, 0, 0, 3, 0);
    b.u8(0);

    b.i16(2);
    b.i16(1);
    piece(b, 10, 20, 2, 1);
    b.i16(1);
    piece(b, -5, -5, 0, 0);
    fixture::writeFile(root + "/sprites.bin", b.data);
    writeAtlas(root + "/sprites.png");
}

class ImageSetTest : public ::testing::Test {
protected:
    AppFolder folder{"imageset"};
    apptest::AppObject app;
    ImageManagerPtr set;

    void SetUp() override
    {
        writeSet(folder.res());
        fixture::writeFile(folder.res() + "/bare.bin", regions().data);
        writeAtlas(folder.res() + "/bare.png");
        Bytes bad = regions();
        // One animation with one frame of one piece; the piece then asks for region 4, while the
        // valid indexes are 0 to 3.
        bad.i16(1).i16(1).i16(1);
        piece(bad, 0, 0, 4, 0);
        fixture::writeFile(folder.res() + "/badindex.bin", bad.data);
        writeAtlas(folder.res() + "/badindex.png");
        folder.open();
        set = new ImageManager();
        set->load(ZStringPtr(L"/sprites"));
    }

    ZImagePtr canvas(int w = 40, int h = 30) { return ZImage::createImage(w, h); }
};

// Exceptions are thrown as pointers, so the catcher owns the object and reads the code before
// deleting it. A result of 0 means that nothing was thrown.
int codeOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (ZExceptionBase* e) {
        int code = e->code;
        delete e;
        return code;
    }
    return 0;
}

}  // namespace

TEST_F(ImageSetTest, LoadsRegionsAnimationsAndBoxes)
{
    ASSERT_EQ(4, set->getImageCount());
    EXPECT_EQ(4, set->getImage(1)->x);
    EXPECT_EQ(6, set->getImage(1)->w);
    EXPECT_EQ(3, set->getImage(1)->h);
    EXPECT_EQ(24, set->atlasWidth);
    EXPECT_EQ(8, set->atlasHeight);
    ASSERT_EQ(3, set->getAnimationCount());

    AnimationPtr a0 = set->getAnimation(0);
    EXPECT_EQ(2, a0->getFrameCount());
    EXPECT_TRUE(a0->rects);
    EXPECT_EQ(0, a0->boxX);
    EXPECT_EQ(0, a0->boxY);
    // The box spans both pieces of frame 0: region 1 starts at x 5 and is 6 wide, which gives 11,
    // and its bottom at 1 + 3 equals the 4 rows of region 0.
    EXPECT_EQ(11, a0->boxW);
    EXPECT_EQ(4, a0->boxH);

    // frame 0 has no pieces: its box is empty, not a wrapped-around range
    AnimationPtr a1 = set->getAnimation(1);
    EXPECT_EQ(-3, a1->extra1);
    EXPECT_EQ(5, a1->extra2);
    EXPECT_EQ(0, a1->boxX);
    EXPECT_EQ(0, a1->boxY);
    EXPECT_EQ(0, a1->boxW);
    EXPECT_EQ(0, a1->boxH);
    // These limits span the frames of the whole animation, and the upper ones are exclusive:
    // region 1 at (2,3) ends at 2 + 6 = 8 and 3 + 3 = 6.
    EXPECT_EQ(0, a1->minX);
    EXPECT_EQ(0, a1->minY);
    EXPECT_EQ(8, a1->maxX);
    EXPECT_EQ(6, a1->maxY);
    EXPECT_TRUE(a1->rects.isNull());

    // the end of the data in place of the rectangle byte: no lists
    AnimationPtr a2 = set->getAnimation(2);
    EXPECT_EQ(2, a2->getFrameCount());
    EXPECT_TRUE(a2->rects.isNull());
    EXPECT_EQ(-5, a2->minX);
    EXPECT_EQ(26, a2->maxY);
}

TEST_F(ImageSetTest, LayersDecideWhichPiecesDraw)
{
    struct {
        int mask;
        const char* row1;
    } cases[] = {
        {0, "RRRR.........."},
        {2, "RRRR.GBBBBB..."},
        {4, "RRRR.........."},
        {6, "RRRR.GBBBBB..."},
    };
    for (auto& c : cases) {
        ZImagePtr image = canvas();
        // Drawn at (2,2), the second piece starts at x 2 + 5 = 7 on row 3, the row read below. Its
        // layer 2 passes masks 2 and 6, which share that bit, but not 0 or 4.
        int next = set->drawAnimation(image->getGraphics(), 0, 2, 2, 0, c.mask, false, 255);
        EXPECT_EQ(1, next);
        EXPECT_EQ(c.row1, row(image, 3, 2, 16)) << c.mask;
    }
}

TEST_F(ImageSetTest, ReusedFrameDrawsThePiecesOfItsFrame)
{
    ZImagePtr first = canvas();
    ZImagePtr second = canvas();
    set->drawAnimation(first->getGraphics(), 0, 2, 2, 0, 2, false, 255);
    // Frame 1 is the last of two, so the next frame wraps to 0.
    EXPECT_EQ(0, set->drawAnimation(second->getGraphics(), 0, 2, 2, 1, 2, false, 255));
    for (int y = 0; y < 30; y++) {
        EXPECT_EQ(row(first, y, 0, 40), row(second, y, 0, 40)) << y;
    }
    EXPECT_EQ(11, set->getAnimationWidth(0));
    EXPECT_EQ(4, set->getAnimationHeight(0));
}

TEST_F(ImageSetTest, MirroredPiecesAndFlip)
{
    ZImagePtr image = canvas();
    set->drawAnimation(image->getGraphics(), 1, 0, 0, 1, 4, false, 255);
    EXPECT_EQ("..BBBBBG..", row(image, 3, 0, 10));
    EXPECT_EQ(6, set->getAnimationWidth(1));

    // flip mirrors every piece in place; offsets stay
    ZImagePtr flipped = canvas();
    set->drawAnimation(flipped->getGraphics(), 0, 0, 0, 0, 2, true, 255);
    // Region 1 keeps its place at x 5 to 10 and just its pixels turn round; mirroring the whole
    // frame would have moved the red square too.
    EXPECT_EQ("RRRR.BBBBBG...", row(flipped, 1, 0, 14));
}

TEST_F(ImageSetTest, EmptyFrameDrawsNothingAndHasAnEmptyBox)
{
    ZImagePtr image = canvas();
    set->drawAnimation(image->getGraphics(), 2, 10, 10, 0, 1, false, 255);
    // The width is that of the frame just drawn, 10 for region 2; the empty frame drawn next gives
    // 0 for its own animation.
    EXPECT_EQ(10, set->getAnimationWidth(2));
    set->drawAnimation(image->getGraphics(), 1, 0, 0, 0, 0, false, 255);
    EXPECT_EQ(0, set->getAnimationWidth(1));
    EXPECT_EQ(0, set->getAnimationHeight(1));
    AnimationPtr a1 = set->getAnimation(1);
    EXPECT_EQ(0, a1->boxX);
    EXPECT_EQ(0, a1->boxY);
}

TEST_F(ImageSetTest, DrawOnceStaysOnTheLastFrame)
{
    ZImagePtr image = canvas();
    ZGraphicsPtr g = image->getGraphics();
    // Animation 1 has frames 0 to 2, so the result stops at 2 where drawAnimation would wrap to 0.
    EXPECT_EQ(1, set->drawAnimationOnce(g, 1, 0, 0, 0));
    EXPECT_EQ(2, set->drawAnimationOnce(g, 1, 0, 0, 1));
    EXPECT_EQ(2, set->drawAnimationOnce(g, 1, 0, 0, 2));
    // A negative frame gives the same result as frame 0, but a frame past the end throws.
    EXPECT_EQ(1, set->drawAnimation(g, 1, 0, 0, -3, 0, false, 255));
    EXPECT_EQ(ZExceptionBase::ArrayIndexOutOfBoundsException,
              codeOf([&] { set->drawAnimation(g, 1, 0, 0, 3, 0, false, 255); }));
}

TEST_F(ImageSetTest, TransparentPixelsAreSkipped)
{
    ZImagePtr image = canvas();
    set->drawAnimation(image->getGraphics(), 1, 5, 5, 2, 0, false, 255);
    EXPECT_EQ("CCCC", row(image, 6, 5, 9));
    EXPECT_EQ(".CCC", row(image, 5, 5, 9));
    ZImagePtr copy = set->createImage(3);
    ASSERT_TRUE(copy);
    EXPECT_EQ(4, copy->getWidth());
    EXPECT_EQ(".CCC", row(copy, 0, 0, 4));
    // Outside regions 0 to 3 createImage answers null and does not throw.
    EXPECT_TRUE(set->createImage(-1).isNull());
    EXPECT_TRUE(set->createImage(4).isNull());
}

TEST_F(ImageSetTest, AnchorsAndTurnedRegions)
{
    struct {
        int anchor;
        int transform;
        // The anchor works on the size after turning. Region 2 is 10 x 6: centred on (50,50) it
        // starts at (45,47), while transform 5 makes it 6 x 10 and starts it at (47,45).
        int left, top, w, h;
    } cases[] = {
        {1 | 2, 0, 45, 47, 10, 6},
        {1 | 2, 5, 47, 45, 6, 10},
        {8 | 32, 0, 40, 44, 10, 6},
        {8 | 32, 6, 44, 40, 6, 10},
        {0, 3, 50, 50, 10, 6},
        {4 | 16, 2, 50, 50, 10, 6},
    };
    for (auto& c : cases) {
        ZImagePtr image = canvas(80, 80);
        set->drawImage(image->getGraphics(), set->getImage(2), 50, 50, c.anchor, c.transform, false, 255);
        auto at = [&](int x, int y) { return image->getSurface()->pixel(x, y); };
        EXPECT_EQ(YELLOW, at(c.left, c.top)) << c.anchor << "/" << c.transform;
        EXPECT_EQ(YELLOW, at(c.left + c.w - 1, c.top + c.h - 1)) << c.anchor << "/" << c.transform;
        EXPECT_EQ(WHITE, at(c.left - 1, c.top)) << c.anchor << "/" << c.transform;
        EXPECT_EQ(WHITE, at(c.left + c.w, c.top + c.h - 1)) << c.anchor << "/" << c.transform;
        EXPECT_EQ(WHITE, at(c.left, c.top + c.h)) << c.anchor << "/" << c.transform;
    }
    // region 1 turned by 90 degrees: its green first column becomes the top row
    ZImagePtr image = canvas();
    set->drawImage(image->getGraphics(), set->getImage(1), 0, 0, 0, 5, false, 255);
    EXPECT_EQ("GGG.", row(image, 0, 0, 4));
    EXPECT_EQ("BBB.", row(image, 5, 0, 4));
    EXPECT_EQ("....", row(image, 6, 0, 4));
}

TEST_F(ImageSetTest, NamedRectanglesAndReusedLists)
{
    AnimationPtr a0 = set->getAnimation(0);
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(a0->getRect(7, 0, x, y, w, h));
    EXPECT_EQ(1, x);
    EXPECT_EQ(2, y);
    EXPECT_EQ(3, w);
    EXPECT_EQ(4, h);
    x = 0;
    // Frame 1 reuses the list of frame 0. w still holds 3 from the first lookup, so reading 1
    // shows that it was written again.
    ASSERT_TRUE(a0->getRect(9, 1, x, y, w, h));
    EXPECT_EQ(0, x);
    EXPECT_EQ(1, w);
    // An unknown key, a frame past the end and a negative frame answer false without throwing.
    EXPECT_FALSE(a0->getRect(8, 0, x, y, w, h));
    EXPECT_FALSE(a0->getRect(7, 2, x, y, w, h));
    EXPECT_FALSE(a0->getRect(7, -1, x, y, w, h));
    EXPECT_TRUE(a0->findRect(7, x, y, w, h));
    EXPECT_FALSE(set->getAnimation(1)->findRect(7, x, y, w, h));
    EXPECT_EQ(0, set->getAnimationWidth(3));
    EXPECT_EQ(0, set->getAnimationHeight(-1));
}

TEST_F(ImageSetTest, FileEndingAfterTheRegionsHasNoAnimations)
{
    ImageManagerPtr bare = new ImageManager();
    bare->load(ZStringPtr(L"bare"));
    EXPECT_EQ(4, bare->getImageCount());
    // The data end where the animation count would stand, so the list stays null, yet the atlas is
    // loaded and a width answers 0.
    EXPECT_TRUE(bare->animations.isNull());
    EXPECT_TRUE(bare->atlas);
    EXPECT_EQ(0, bare->getAnimationWidth(0));
}

TEST_F(ImageSetTest, BrokenSetsFail)
{
    EXPECT_EQ(ZExceptionBase::NullPointerException,
              codeOf([] { ImageManagerPtr(new ImageManager())->load(ZStringPtr(L"missing")); }));
    // A wrong region index fails while loading, before anything is drawn.
    EXPECT_EQ(ZExceptionBase::ArrayIndexOutOfBoundsException,
              codeOf([] { ImageManagerPtr(new ImageManager())->load(ZStringPtr(L"badindex")); }));
}

TEST_F(ImageSetTest, RegionsOutliveTheirSetSafely)
{
    gamelib::GameImagePtr region = set->getImage(0);
    EXPECT_EQ(set.get(), region->owner);
    // This was the last reference, so the set is destroyed, and the region, kept alive by its own
    // pointer, finds its owner cleared. Drawing it then throws in place of reading a freed set.
    set = nullptr;
    EXPECT_EQ(nullptr, region->owner);
    ZImagePtr image = canvas();
    EXPECT_EQ(ZExceptionBase::NullPointerException, codeOf([&] { region->draw(image->getGraphics(), 0, 0); }));
}
