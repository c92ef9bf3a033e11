/*
 * Holds the rectangle arithmetic that widgets, clipping and text layout share. The functions work
 * on values and change none of their arguments. Edges are computed as x + w and y + h in plain
 * int, so callers must keep these sums within range.
 */
#include "GUIRect.h"

#include <algorithm>

#include "ScreenCanvas.h"

namespace gamelib {

namespace {

// Horizontal share of a size for the alignment bits 0-1.
int horizontalShare(int w, int flags)
{
    // The two low bits are one field, not separate flags: 3 is justify and takes no share, like
    // left.
    switch (flags & 3) {
    case 1: return w;        // ALIGN_RIGHT
    // The shift rounds an odd size down, so 5 gives 2.
    case 2: return w >> 1;   // ALIGN_CENTER
    default: return 0;       // ALIGN_LEFT, ALIGN_JUSTIFY
    }
}

// Vertical share of a size for the alignment bits 2-3.
int verticalShare(int h, int flags)
{
    switch (flags & 12) {
    case 4: return h;        // ALIGN_BOTTOM
    case 8: return h >> 1;   // ALIGN_VCENTER
    default: return 0;       // ALIGN_TOP
    }
}

}  // namespace

bool GUIRect::equals(const GUIRect& a, const GUIRect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

GUIRect GUIRect::fullScreen()
{
    return GUIRect(0, 0, ScreenCanvas::width, ScreenCanvas::height);
}

bool GUIRect::contains(const GUIRect& r, int px, int py)
{
    // With both edges inside, a width of 10 at x = 0 takes in the 11 positions 0 to 10.
    return r.x <= px && px <= r.x + r.w && r.y <= py && py <= r.y + r.h;
}

bool GUIRect::contains(const GUIRect& r, const GUIPoint& point)
{
    return contains(r, point.x, point.y);
}

bool GUIRect::containsRect(const GUIRect& a, const GUIRect& b)
{
    return b.x >= a.x && b.y >= a.y && b.x + b.w <= a.x + a.w && b.y + b.h <= a.y + a.h;
}

bool GUIRect::intersects(const GUIRect& a, const GUIRect& b)
{
    return !(a.x + a.w < b.x || b.x + b.w < a.x || a.y + a.h < b.y || b.y + b.h < a.y);
}

GUIRect GUIRect::intersection(const GUIRect& a, const GUIRect& b)
{
    // Starts from a and trims it, left and top edges before right and bottom, because the later
    // tests use the moved x and y. For a = (0, 0, 10, 10) and b = (4, -2, 10, 6), x becomes 4 and
    // w 6, then h is cut to 4: (4, 0, 6, 4).
    GUIRect r = a;
    if (a.x < b.x) {
        r.x = b.x;
        r.w = a.x + a.w - b.x;
    }
    if (r.x + r.w > b.x + b.w) {
        r.w = b.x + b.w - r.x;
    }
    if (a.y < b.y) {
        r.y = b.y;
        r.h = a.y + a.h - b.y;
    }
    if (r.y + r.h > b.y + b.h) {
        r.h = b.y + b.h - r.y;
    }
    // Rectangles that lie apart come out with a negative size here; both sizes go to 0 so that
    // callers see one form of empty.
    if (r.w <= 0 || r.h <= 0) {
        r.w = 0;
        r.h = 0;
    }
    return r;
}

GUIRect GUIRect::unite(const GUIRect& a, const GUIRect& b)
{
    if (b.w <= 0 || b.h <= 0) {
        return a;
    }
    int left = std::min(a.x, b.x);
    int top = std::min(a.y, b.y);
    int right = std::max(a.x + a.w, b.x + b.w);
    int bottom = std::max(a.y + a.h, b.y + b.h);
    return GUIRect(left, top, right - left, bottom - top);
}

GUIPoint GUIRect::anchorPoint(const GUIPoint& point, const GUIPoint& size, int flags)
{
    return GUIPoint(point.x + horizontalShare(size.x, flags), point.y + verticalShare(size.y, flags));
}

GUIPoint GUIRect::pivotPoint(const GUIPoint& point, const GUIPoint& size, int flags)
{
    return GUIPoint(point.x - horizontalShare(size.x, flags), point.y - verticalShare(size.y, flags));
}

}  // namespace gamelib
