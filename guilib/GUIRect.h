// A plain rectangle record {x, y, w, h} for widget bounds, client areas,
// clip rectangles and content bounds, with its helpers.
#pragma once

namespace gamelib {

// A point, or a size given as (w, h) in x and y.
struct GUIPoint {
    int x = 0;
    int y = 0;

    GUIPoint() = default;
    GUIPoint(int px, int py) : x(px), y(py) {}
};

struct GUIRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    GUIRect() = default;
    GUIRect(int rx, int ry, int rw, int rh) : x(rx), y(ry), w(rw), h(rh) {}

    // True when x, y, w and h are all equal.
    static bool equals(const GUIRect& a, const GUIRect& b);

    // (0, 0, screen width, screen height).
    static GUIRect fullScreen();

    // The right and bottom edges count as inside.
    static bool contains(const GUIRect& r, const GUIPoint& point);
    static bool contains(const GUIRect& r, int px, int py);

    // b lies wholly inside a (edges included).
    static bool containsRect(const GUIRect& a, const GUIRect& b);

    // Touching edges count as overlapping.
    static bool intersects(const GUIRect& a, const GUIRect& b);

    // The common part; an empty result has w = h = 0 and keeps its x and y.
    static GUIRect intersection(const GUIRect& a, const GUIRect& b);

    // a when b is empty; otherwise the smallest rectangle holding both,
    // where a takes part even when it is empty.
    static GUIRect unite(const GUIRect& a, const GUIRect& b);

    // The point moved by the anchor share of a size (ALIGN_ flags).
    static GUIPoint anchorPoint(const GUIPoint& point, const GUIPoint& size, int flags);

    // The point moved back by the same share.
    static GUIPoint pivotPoint(const GUIPoint& point, const GUIPoint& size, int flags);
};

inline bool operator==(const GUIRect& a, const GUIRect& b) { return GUIRect::equals(a, b); }
inline bool operator!=(const GUIRect& a, const GUIRect& b) { return !GUIRect::equals(a, b); }

}  // namespace gamelib
