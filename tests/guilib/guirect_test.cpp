/*
 * Checks the rectangle arithmetic that layout and clipping rest on: containment, overlap,
 * intersection, union, anchor offsets and the full-screen rectangle. The operations are static
 * calls that take rectangles and points and return a new value or a bool, so most tests are plain
 * tables of inputs and results. Only the full-screen test touches shared state, the static screen
 * size, and it puts the old values back. Edges count as inside throughout, which is why touching
 * rectangles overlap.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "GUIRect.h"
#include "ScreenCanvas.h"

namespace gamelib {
// googletest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of GUIRect; it makes failed comparisons readable.
inline void PrintTo(const GUIRect& r, std::ostream* os)
{
    *os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}
}  // namespace gamelib

using gamelib::GUIPoint;
using gamelib::GUIRect;

namespace {

struct ContainsCase {
    int px, py;
    bool inside;
};

TEST(GUIRect, ContainsCountsRightAndBottomEdgesAsInside)
{
    // The accepted range is 10 to 40 across and 20 to 60 down, both ends included, so 41 and 61
    // are the first values outside.
    GUIRect r(10, 20, 30, 40);
    const ContainsCase cases[] = {
        {10, 20, true},  {40, 60, true},  {40, 20, true},  {10, 60, true}, {25, 40, true},
        {9, 20, false},  {41, 20, false}, {10, 19, false}, {10, 61, false},
    };
    for (const ContainsCase& c : cases) {
        EXPECT_EQ(GUIRect::contains(r, GUIPoint(c.px, c.py)), c.inside) << c.px << "," << c.py;
        EXPECT_EQ(GUIRect::contains(r, c.px, c.py), c.inside) << c.px << "," << c.py;
    }
}

TEST(GUIRect, ContainsRectAndIntersects)
{
    GUIRect a(0, 0, 10, 10);
    EXPECT_TRUE(GUIRect::containsRect(a, GUIRect(0, 0, 10, 10)));
    EXPECT_TRUE(GUIRect::containsRect(a, GUIRect(2, 2, 3, 3)));
    // 2 + 9 = 11 passes the right edge at 10.
    EXPECT_FALSE(GUIRect::containsRect(a, GUIRect(2, 2, 9, 3)));
    EXPECT_TRUE(GUIRect::intersects(a, GUIRect(10, 10, 5, 5)));  // touching corners overlap
    EXPECT_FALSE(GUIRect::intersects(a, GUIRect(11, 0, 5, 5)));
    // The second rectangle ends at -6 + 5 = -1, one short of touching row 0.
    EXPECT_FALSE(GUIRect::intersects(a, GUIRect(0, -6, 5, 5)));
}

TEST(GUIRect, IntersectionClampsAndEmptiesWithoutMovingTheOrigin)
{
    EXPECT_EQ(GUIRect::intersection(GUIRect(0, 0, 10, 10), GUIRect(5, 5, 10, 10)), GUIRect(5, 5, 5, 5));
    EXPECT_EQ(GUIRect::intersection(GUIRect(2, 2, 4, 4), GUIRect(0, 0, 10, 10)), GUIRect(2, 2, 4, 4));
    // Only the vertical range is cut: -5 to 25 becomes 0 to 10.
    EXPECT_EQ(GUIRect::intersection(GUIRect(0, 0, 10, 10), GUIRect(3, -5, 2, 30)), GUIRect(3, 0, 2, 10));
    // disjoint: w and h become 0, x and y keep the values reached
    EXPECT_EQ(GUIRect::intersection(GUIRect(0, 0, 10, 10), GUIRect(20, 0, 5, 5)), GUIRect(20, 0, 0, 0));
}

TEST(GUIRect, UniteKeepsAnEmptyFirstRectangleInTheResult)
{
    EXPECT_EQ(GUIRect::unite(GUIRect(5, 5, 2, 2), GUIRect(0, 0, 0, 9)), GUIRect(5, 5, 2, 2));
    // An empty first rectangle still counts with its origin, so the result stretches from (0, 0)
    // to (15, 15); an empty second one, as above, is ignored.
    EXPECT_EQ(GUIRect::unite(GUIRect(0, 0, 0, 0), GUIRect(10, 10, 5, 5)), GUIRect(0, 0, 15, 15));
    EXPECT_EQ(GUIRect::unite(GUIRect(-2, 3, 4, 4), GUIRect(1, 1, 2, 2)), GUIRect(-2, 1, 5, 6));
}

TEST(GUIRect, AnchorAndPivotShares)
{
    // dx and dy are the shares of the size that the flags select: added for an anchor, subtracted
    // for a pivot.
    struct Case {
        int flags, dx, dy;
    };
    // For the size 11 by 7, flag 1 takes the full width, 2 half of it (5), 4 the full height and 8
    // half of it (3). Flags 1 and 2 together take nothing.
    const Case cases[] = {
        {0, 0, 0}, {1, 11, 0}, {2, 5, 0}, {3, 0, 0}, {4, 0, 7}, {6, 5, 7}, {8, 0, 3}, {9, 11, 3}, {10, 5, 3},
    };
    GUIPoint size(11, 7);
    for (const Case& c : cases) {
        GUIPoint a = GUIRect::anchorPoint(GUIPoint(100, 200), size, c.flags);
        GUIPoint p = GUIRect::pivotPoint(GUIPoint(100, 200), size, c.flags);
        EXPECT_EQ(a.x, 100 + c.dx) << c.flags;
        EXPECT_EQ(a.y, 200 + c.dy) << c.flags;
        EXPECT_EQ(p.x, 100 - c.dx) << c.flags;
        EXPECT_EQ(p.y, 200 - c.dy) << c.flags;
    }
    // halving rounds down, also for negative sizes
    EXPECT_EQ(GUIRect::anchorPoint(GUIPoint(0, 0), GUIPoint(-3, -3), 10).x, -2);
}

TEST(GUIRect, FullScreenIsTheScreenSize)
{
    // The screen size is static and outlives the test, so it is saved here and restored at the
    // end.
    int w = gamelib::ScreenCanvas::width;
    int h = gamelib::ScreenCanvas::height;
    gamelib::ScreenCanvas::width = 240;
    gamelib::ScreenCanvas::height = 320;
    EXPECT_EQ(GUIRect::fullScreen(), GUIRect(0, 0, 240, 320));
    gamelib::ScreenCanvas::width = w;
    gamelib::ScreenCanvas::height = h;
}

}  // namespace
