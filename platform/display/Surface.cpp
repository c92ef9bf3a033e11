/*
 * Creates and frees the 16-bit pixel buffers used for drawing, and intersects rectangles.
 * Surface::create checks the size before allocating zeroed memory, which the surface then owns
 * until its destructor frees it.
 */
#include "PlatformDisplay.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace display {

Rect intersect(const Rect& a, const Rect& b) {
    Rect r;
    r.left = std::max(a.left, b.left);
    r.top = std::max(a.top, b.top);
    r.right = std::min(a.right, b.right);
    r.bottom = std::min(a.bottom, b.bottom);
    // Folded to zero width and height, so loops over an empty result do not run.
    if (r.isEmpty()) {
        return Rect{r.left, r.top, r.left, r.top};
    }
    return r;
}

Surface* Surface::create(int width, int height) {
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) {
        return nullptr;
    }
    if (static_cast<long>(width) * height > kMaxPixels) {
        return nullptr;
    }
    // Rows start on 4-byte boundaries.
    int pitch = ((width * 2) + 3) & ~3;
    // A width of 3 needs 6 bytes and gets a pitch of 8.
    size_t bytes = static_cast<size_t>(pitch) * static_cast<size_t>(height);
    // calloc may answer null for 0 bytes, which would pass for a failure.
    void* pixels = std::calloc(bytes == 0 ? 1 : bytes, 1);
    if (pixels == nullptr) {
        return nullptr;
    }
    return new Surface(width, height, pitch, static_cast<std::uint16_t*>(pixels));
}

Surface::Surface(int width, int height, int pitch, std::uint16_t* pixels)
    : width_(width), height_(height), pitch_(pitch), pixels_(pixels) {}

Surface::~Surface() {
    std::free(pixels_);
}

}  // namespace display
}  // namespace platform
