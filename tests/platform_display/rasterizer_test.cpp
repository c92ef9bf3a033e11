/*
 * Checks RGB565 drawing by painting onto small surfaces and comparing what they hold, mostly as
 * text pictures with one string per row. A Canvas pairs a fresh surface with a rasterizer: a test
 * paints through the rasterizer and reads the pixels back from the surface. Clip and blend
 * settings stay in the rasterizer between calls, so they must be set before the drawing they
 * affect, and cases that need untouched settings make a new Canvas. Blending and keyed copying are
 * also run on bare pixel values and buffers, against a plain calculation for each pixel.
 */
#include "PictureTestSupport.h"
#include "PlatformDisplay.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

using namespace platform::display;
using picturetest::count;
using picturetest::picture;
using picturetest::rows;

namespace {

constexpr std::uint16_t kInk = 0xFFFF;

// The rasterizer holds a raw pointer to the surface, so the surface must stay declared first:
// members are built in that order and destroyed in reverse.
struct Canvas {
    std::unique_ptr<Surface> surface;
    std::unique_ptr<Rasterizer> rasterizer;
    Canvas(int w, int h) : surface(Surface::create(w, h)), rasterizer(new Rasterizer(surface.get())) {}
    Rasterizer& r() { return *rasterizer; }
    std::string text() const { return rows(*surface); }
};

}  // namespace

TEST(Rgb565, TopBitsOfEachChannel) {
    // Red 0xFF >> 3 is 31, green 0x80 >> 2 is 32 and blue 0x40 >> 3 is 8, which pack to 0xF800 |
    // 0x0400 | 0x0008.
    EXPECT_EQ(0xFC08, toRgb565(0xFF8040));
    EXPECT_EQ(0xF81F, toRgb565(0xFF00FF));
    EXPECT_EQ(0xFFFF, toRgb565(0xFFFFFF));
    // Each channel has only its dropped low bits set, three for red and blue and two for green, so
    // nothing is rounded up.
    EXPECT_EQ(0x0000, toRgb565(0x070307));
    EXPECT_EQ(0x07E0, toRgb565(0x00FF00));
}

TEST(Surface, SizesAndLimits) {
    std::unique_ptr<Surface> s(Surface::create(3, 2));
    ASSERT_TRUE(s);
    EXPECT_EQ(3, s->width());
    EXPECT_EQ(2, s->height());
    // The pitch is in bytes: three pixels take 6, and the multiple of 4 below makes that at least
    // 8.
    EXPECT_GE(s->pitch(), 6);
    EXPECT_EQ(0, s->pitch() % 4);
    EXPECT_EQ(kNoColorKey, s->colorKey);
    EXPECT_EQ(0, s->pixel(2, 1));

    EXPECT_EQ(nullptr, Surface::create(-1, 5));
    EXPECT_EQ(nullptr, Surface::create(kMaxSide + 1, 1));
    EXPECT_EQ(nullptr, Surface::create(8192, 8192));  // over the pixel limit
    // A size of zero is a valid surface, unlike a negative one, which gives null.
    std::unique_ptr<Surface> empty(Surface::create(0, 0));
    EXPECT_TRUE(empty);
}

TEST(Rasterizer, FillRectIsExclusiveAndClipped) {
    Canvas c(6, 4);
    c.r().fillRect(1, 1, 3, 3, kInk);
    EXPECT_EQ(picture({"......", ".##...", ".##...", "......"}), c.text());

    // The clip reaches past the surface and is cut to columns 2 to 5 of rows 0 and 1. Pixels from
    // the first fill remain, so row 1 reads .##### afterwards.
    c.r().setClipper(Rect{2, 0, 100, 2});
    c.r().fillRect(-100, -100, 100, 100, kInk);
    EXPECT_EQ(picture({"..####", ".#####", ".##...", "......"}), c.text());
}

TEST(Rasterizer, ClipperIsIntersectedWithSurface) {
    Canvas c(10, 10);
    c.r().setClipper(Rect{-5, -5, 5, 5});
    EXPECT_EQ(0, c.r().clip.left);
    EXPECT_EQ(0, c.r().clip.top);
    EXPECT_EQ(5, c.r().clip.right);
    EXPECT_EQ(5, c.r().clip.bottom);
    // The width of this rectangle does not fit in an int, so the intersection has to compare edges
    // rather than subtract them.
    c.r().setClipper(Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    EXPECT_EQ(10, c.r().clip.right);
    // A clip wholly outside the surface becomes empty, and later fills draw nothing instead of
    // falling back to the full surface.
    c.r().setClipper(Rect{20, 20, 30, 30});
    EXPECT_TRUE(c.r().clip.isEmpty());
    c.r().fillRect(0, 0, 10, 10, kInk);
    EXPECT_EQ(0, count(*c.surface, kInk));
}

TEST(Rasterizer, ClearIgnoresClip) {
    Canvas c(4, 3);
    c.r().setClipper(Rect{0, 0, 1, 1});
    c.r().clear(0x1234);
    EXPECT_EQ(12, count(*c.surface, 0x1234));
}

TEST(Rasterizer, DrawRectIncludesBothEnds) {
    Canvas c(6, 5);
    // Unlike fillRect, the right and bottom coordinates are painted: columns 1 to 4 and rows 1 to
    // 3.
    c.r().drawRect(1, 1, 4, 3, kInk);
    EXPECT_EQ(picture({"......", ".####.", ".#..#.", ".####.", "......"}), c.text());

    Canvas one(3, 3);
    one.r().drawRect(1, 1, 1, 1, kInk);
    EXPECT_EQ(picture({"...", ".#.", "..."}), one.text());

    Canvas none(3, 3);
    // Corners in reverse order are not swapped; nothing is drawn.
    none.r().drawRect(2, 2, 1, 1, kInk);
    EXPECT_EQ(0, count(*none.surface, kInk));
}

TEST(Rasterizer, DrawRectAtIntLimitsDoesNotOverflow) {
    Canvas c(4, 4);
    // All four edges lie off the surface. As the ends are inclusive, one past INT_MAX would
    // overflow if computed in int.
    c.r().drawRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, kInk);
    EXPECT_EQ(0, count(*c.surface, kInk));
    // Only the top and left edges cross the surface here.
    c.r().drawRect(1, 1, INT_MAX, INT_MAX, kInk);
    EXPECT_EQ(picture({"....", ".###", ".#..", ".#.."}), c.text());
}

struct LineCase {
    int x1, y1, x2, y2;
    const char* expected;  // 5 x 3 picture, rows joined by '|'
};

class LineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTest, CoversStartUpToNotIncludingEnd) {
    const LineCase& lc = GetParam();
    Canvas c(5, 3);
    c.r().drawLine(lc.x1, lc.y1, lc.x2, lc.y2, kInk);
    std::string expected = lc.expected;
    // Turns the one-line picture into the form text() returns, where the last row ends with a
    // newline too.
    for (char& ch : expected) {
        if (ch == '|') ch = '\n';
    }
    EXPECT_EQ(expected + "\n", c.text());
}

// The covered range runs from the smaller coordinate up to but not including the larger, whichever
// end comes first: 4 to 0 paints columns 0 to 3. With the INT_MIN to INT_MAX ends, the length
// exceeds an int, yet the diagonal must still pass through (0,0), (1,1) and (2,2).
INSTANTIATE_TEST_SUITE_P(Edges, LineTest, ::testing::Values(
    LineCase{0, 1, 4, 1, ".....|####.|....."},       // horizontal, right end left out
    LineCase{4, 1, 0, 1, ".....|####.|....."},       // the smaller coordinate is covered
    LineCase{2, 0, 2, 3, "..#..|..#..|..#.."},       // vertical
    LineCase{2, 2, 2, 0, "..#..|..#..|....."},
    LineCase{0, 0, 3, 3, "#....|.#...|..#.."},       // diagonal
    LineCase{1, 1, 1, 1, ".....|.....|....."},       // one point: nothing
    LineCase{-100, 1, 100, 1, ".....|#####|....."},  // clipped
    LineCase{INT_MIN, 2, INT_MAX, 2, ".....|.....|#####"},
    LineCase{INT_MIN, INT_MIN, INT_MAX, INT_MAX, "#....|.#...|..#.."}));

TEST(Rasterizer, LineHonoursClip) {
    Canvas c(5, 3);
    c.r().setClipper(Rect{1, 0, 3, 3});
    c.r().drawLine(0, 1, 5, 1, kInk);
    EXPECT_EQ(picture({".....", ".##..", "....."}), c.text());
}

TEST(Rasterizer, SetPixelIgnoresClipButNotSurface) {
    Canvas c(3, 2);
    c.r().setClipper(Rect{0, 0, 1, 1});
    c.r().setPixel(2, 1, kInk);
    c.r().setPixel(3, 0, kInk);
    c.r().setPixel(-1, 0, kInk);
    EXPECT_EQ(picture({"...", "..#"}), c.text());
}

TEST(Rasterizer, BlitSkipsKeyAndHonoursClip) {
    std::unique_ptr<Surface> src(Surface::create(3, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) src->row(y)[x] = kInk;
    // An ordinary colour until colorKey is set to it, so the first blit copies it and the second
    // leaves a hole.
    src->row(0)[1] = 0xF81F;
    Canvas c(5, 3);
    c.r().blit(1, 1, src.get());
    EXPECT_EQ(picture({".....", ".###.", ".###."}), c.text());

    src->colorKey = 0xF81F;
    Canvas keyed(5, 3);
    keyed.r().blit(1, 1, src.get());
    EXPECT_EQ(picture({".....", ".#.#.", ".###."}), keyed.text());

    Canvas clipped(5, 3);
    clipped.r().setClipper(Rect{0, 0, 2, 3});
    // Source columns 1 and 2 land on target columns 0 and 1. The keyed pixel falls on (0,0), which
    // stays blank.
    clipped.r().blit(-1, 0, src.get());
    EXPECT_EQ(picture({".#...", "##...", "....."}), clipped.text());

    Canvas part(5, 3);
    // The source rectangle also excludes its right and bottom, so it holds two pixels of row 1.
    Rect from{1, 1, 3, 2};
    part.r().blit(0, 0, src.get(), &from);
    EXPECT_EQ(picture({"##...", ".....", "....."}), part.text());

    Canvas far(5, 3);
    far.r().blit(INT_MAX, INT_MIN, src.get());
    EXPECT_EQ(0, count(*far.surface, kInk));
}

TEST(Rasterizer, BlendingMixesAndOpaqueFrom252) {
    // At alpha 128, red gives (31 * 128 + 127) / 255 = 16 and the blue beneath gives (31 * 127 +
    // 127) / 255 = 15.
    struct Case {
        int alpha;
        std::uint16_t expected;
    } cases[] = {
        {255, 0xF800}, {252, 0xF800}, {0, 0x001F},
        {128, static_cast<std::uint16_t>((16 << 11) | 15)},  // half red over blue
    };
    for (const Case& k : cases) {
        std::unique_ptr<Surface> src(Surface::create(1, 1));
        src->row(0)[0] = 0xF800;
        Canvas c(1, 1);
        c.r().clear(0x001F);
        c.r().setBlending(k.alpha);
        c.r().blit(0, 0, src.get());
        EXPECT_EQ(k.expected, c.surface->pixel(0, 0)) << "alpha " << k.alpha;
    }
}

TEST(Rasterizer, BlendingKeepsKeyedPixels) {
    std::unique_ptr<Surface> src(Surface::create(2, 1));
    src->row(0)[0] = 0xF81F;
    src->row(0)[1] = 0xFFFF;
    src->colorKey = 0xF81F;
    Canvas c(2, 1);
    c.r().setBlending(100);
    c.r().blit(0, 0, src.get());
    EXPECT_EQ(0, c.surface->pixel(0, 0));
    EXPECT_EQ(blend565(0xFFFF, 0, 100), c.surface->pixel(1, 0));
}

TEST(Rasterizer, BlendIsRoundedPerChannel) {
    // Every channel value pair at every alpha against the plain formula.
    for (int alpha = 0; alpha <= 255; ++alpha) {
        for (int s = 0; s < 64; ++s) {
            for (int d = 0; d < 64; ++d) {
                // Adding 127 before dividing by 255 rounds to the nearest value; as 255 is odd,
                // there are no ties.
                int expected6 = (s * alpha + d * (255 - alpha) + 127) / 255;
                // Red and blue have five bits, so they use the low bits of s and d while green
                // uses all six.
                int expected5 = ((s & 31) * alpha + (d & 31) * (255 - alpha) + 127) / 255;
                std::uint16_t src = static_cast<std::uint16_t>(((s & 31) << 11) | (s << 5) | (s & 31));
                std::uint16_t dst = static_cast<std::uint16_t>(((d & 31) << 11) | (d << 5) | (d & 31));
                std::uint16_t out = blend565(src, dst, alpha);
                ASSERT_EQ(expected5, out >> 11) << alpha << " " << s << " " << d;
                ASSERT_EQ(expected6, (out >> 5) & 0x3F);
                ASSERT_EQ(expected5, out & 0x1F);
            }
        }
    }
}

// Every row length up to four steps of the widest copy, at every start in a
// buffer (so rows end at and between step boundaries, aligned or not), with
// keyed pixels in runs, alone and everywhere: each pixel of the target is
// the source's unless the source has the key there, and nothing outside the
// row is touched.
void expectKeyedCopyOnAnyLength(KeyedCopy copy, const char* form) {
    constexpr std::uint16_t kKey = 0xF81F;
    // Rows reach 64 pixels and start at most at 15, so reads stay within the 96 source pixels. In
    // the 112-pixel target, at least 16 pixels before the row and 17 after it show stray writes.
    constexpr int kSpan = 80;
    struct Pattern {
        const char* name;
        bool (*keyed)(int i);
    };
    // The predicate takes the source index, not the place in the row, so each start shifts the
    // keys against the row. A period of 19 also makes the runs drift across steps of 16.
    const Pattern patterns[] = {
        {"none keyed", [](int) { return false; }},
        {"all keyed", [](int) { return true; }},
        {"every third", [](int i) { return i % 3 == 0; }},
        {"runs of 7 in 19", [](int i) { return i % 19 < 7; }},
        {"last of each 16", [](int i) { return i % 16 == 15; }},
    };
    std::vector<std::uint16_t> source(kSpan + 16);
    for (const Pattern& p : patterns) {
        for (int i = 0; i < static_cast<int>(source.size()); ++i) {
            // Each unkeyed pixel has its own value, so one copied from the wrong position is
            // noticed.
            source[i] = p.keyed(i) ? kKey : static_cast<std::uint16_t>(0x1000 + i);
        }
        for (int start = 0; start < 16; ++start) {
            // Length 0 is included: the copy must then write nothing.
            for (int n = 0; n <= kSpan - 16; ++n) {
                std::vector<std::uint16_t> target(kSpan + 32, 0x0042);
                copy(target.data() + 16 + start, source.data() + start, n, kKey);
                int wrong = 0;
                for (int i = 0; i < static_cast<int>(target.size()); ++i) {
                    // Index within the row; negative or at least n means the pixel must keep its
                    // 0x0042 fill.
                    int k = i - 16 - start;
                    bool inRow = k >= 0 && k < n;
                    std::uint16_t want = inRow && source[start + k] != kKey ? source[start + k] : 0x0042;
                    if (target[i] != want) ++wrong;
                }
                EXPECT_EQ(0, wrong) << form << ": " << p.name << ", start " << start << ", " << n << " pixels";
            }
        }
    }
}

TEST(Rasterizer, CopyKeyedCopiesEveryPixelButTheKeyOnAnyLength) {
    expectKeyedCopyOnAnyLength(copyKeyed, "the form this processor runs");
}

// Both forms, whichever this processor picks.
TEST(Rasterizer, PortableKeyedCopyCopiesEveryPixelButTheKey) {
    expectKeyedCopyOnAnyLength(copyKeyedPortable, "portable");
}

TEST(Rasterizer, MaskedKeyedCopyCopiesEveryPixelButTheKey) {
    // Null means the form cannot run on this processor, so it must be checked before the call;
    // skipping keeps that visible in the results.
    KeyedCopy masked = maskedKeyedCopy();
    if (masked == nullptr) {
        GTEST_SKIP() << "this processor has no AVX-512 (BW and VL): the masked keyed copy cannot run here";
    }
    expectKeyedCopyOnAnyLength(masked, "AVX-512 masked");
}
