/*
 * Makes images from blank or decoded surfaces and owns the surface of each until the image is
 * destroyed. Decoded bytes pass through fromDecoded, which either adopts the surface as it is or
 * replaces it by a turned copy.
 */
#include "ZImage.h"

#include "PlatformDisplay.h"
#include "PlatformImage.h"

namespace zdr {
namespace microedition {
namespace lcdui {

using platform::display::Surface;
using zdr::lang::ZExceptionBase;

ZImage::ZImage(Surface* surface) : surface(surface) {
    surface->colorKey = TRANSPARENT_COLOR;
}

ZImage::~ZImage() {
    delete surface;
}

int ZImage::getWidth() const {
    return surface->width();
}

int ZImage::getHeight() const {
    return surface->height();
}

ZGraphicsPtr ZImage::getGraphics() {
    // The context holds only the raw surface pointer, so the image must outlive it.
    return ZGraphicsPtr(new ZGraphics(surface));
}

ZImagePtr ZImage::createImage(int width, int height) {
    // Sizes of zero or less never reach the kit and end in the same exception as a failed
    // creation.
    Surface* blank = width > 0 && height > 0 ? Surface::create(width, height) : nullptr;
    if (blank == nullptr) {
        throw new ZExceptionBase(ZExceptionBase::IllegalArgumentException);
    }
    ZImagePtr image(new ZImage(blank));
    platform::display::Rasterizer(blank).clear(0xFFFF);
    return image;
}

ZImagePtr ZImage::createImage(const std::uint8_t* first, const std::uint8_t* last, int transform) {
    return fromDecoded(platform::image::loadMemory(first, last), transform);
}

ZImagePtr ZImage::fromDecoded(Surface* decoded, int transform) {
    if (decoded == nullptr) {
        throw new ZExceptionBase(ZExceptionBase::IOException);
    }
    if (transform == ZGraphics::TRANS_NONE) {
        // Without a transform the decoded surface itself becomes the image's, with no copy.
        return ZImagePtr(new ZImage(decoded));
    }
    Surface* turned = transformSurface(decoded, transform);
    // Deleted before the result is checked, so the decoded surface is released whether or not the
    // turn succeeded.
    delete decoded;
    if (turned == nullptr) {
        throw new ZExceptionBase(ZExceptionBase::IOException);
    }
    return ZImagePtr(new ZImage(turned));
}

Surface* ZImage::transformSurface(const Surface* source, int transform) {
    int w = source->width();
    int h = source->height();
    bool turned = transform == ZGraphics::TRANS_ROT90 || transform == ZGraphics::TRANS_ROT270;
    Surface* target = turned ? Surface::create(h, w) : Surface::create(w, h);
    if (target == nullptr) {
        return nullptr;
    }
    for (int v = 0; v < target->height(); ++v) {
        std::uint16_t* out = target->row(v);
        // Works backwards, finding the source pixel for each target pixel, so no target pixel is
        // left unset. For a 3 x 2 source under TRANS_ROT90 the target is 2 x 3, and its top row
        // reads source column 0 at row 1, then row 0, the same mapping that ZGraphics::drawImage
        // uses.
        for (int u = 0; u < target->width(); ++u) {
            int sx = u, sy = v;
            switch (transform) {
                case ZGraphics::TRANS_MIRROR_ROT180: sy = h - 1 - v; break;
                case ZGraphics::TRANS_MIRROR: sx = w - 1 - u; break;
                case ZGraphics::TRANS_ROT180: sx = w - 1 - u; sy = h - 1 - v; break;
                case ZGraphics::TRANS_ROT90: sx = v; sy = h - 1 - u; break;
                case ZGraphics::TRANS_ROT270: sx = w - 1 - v; sy = u; break;
                default: break;
            }
            out[u] = source->row(sy)[sx];
        }
    }
    return target;
}

}  // namespace lcdui
}  // namespace microedition
}  // namespace zdr
