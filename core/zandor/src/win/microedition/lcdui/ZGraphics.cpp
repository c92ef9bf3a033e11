/*
 * Draws shapes, images and text into a surface, limited by a clip that lives in two places: the
 * rectangle in the rasterizer and the clipOn flag here. When the flag is off nothing is drawn,
 * whatever the rectangle says, so the drawing methods test it before touching pixels. Shapes and
 * blended images go through the rasterizer; plain images and characters are written straight into
 * the surface rows and therefore cut themselves to the clip first. Text runs from drawString
 * through drawChar to the masks of the current font.
 */
#include "ZGraphics.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "PlatformDisplay.h"
#include "ZImage.h"
#include "ZString.h"

namespace zdr {
namespace microedition {
namespace lcdui {

using platform::display::Rasterizer;
using platform::display::Rect;
using platform::display::Surface;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZStringPtr;

namespace {

// Sums such as x + w are taken in 64 bits and brought back into int range;
// the clip lies inside the surface, so clamping changes nothing drawn.
int clampInt(std::int64_t value) {
    return static_cast<int>(std::max<std::int64_t>(INT_MIN, std::min<std::int64_t>(INT_MAX, value)));
}

Rect rectOf(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    return Rect{clampInt(left), clampInt(top), clampInt(right), clampInt(bottom)};
}

void throwNull() {
    throw new ZExceptionBase(ZExceptionBase::NullPointerException);
}

// Image anchors: right before horizontal centre, bottom before vertical centre.
void anchorImage(int anchor, int w, int h, std::int64_t& x, std::int64_t& y) {
    if (anchor & ZGraphics::RIGHT) {
        x -= w;
    } else if (anchor & ZGraphics::HCENTER) {
        // An odd size rounds down: a width of 5 moves the image 2 pixels left. With no anchor bits
        // set, x and y stay the top left corner.
        x -= w >> 1;
    }
    if (anchor & ZGraphics::BOTTOM) {
        y -= h;
    } else if (anchor & ZGraphics::VCENTER) {
        y -= h >> 1;
    }
}

}  // namespace

ZGraphics::ZGraphics(Surface* surface)
    : colour565(0), rgb(0), rasterizer(new Rasterizer(surface)), surface(surface), clipOn(true) {
    font = ZFont::getDefaultFont();
    setClip(0, 0, surface->width(), surface->height());
}

ZGraphics::~ZGraphics() {}

void ZGraphics::setColor(int value) {
    // The full value is kept for getColor, because the 16-bit colour used for drawing has lost the
    // low bits of each channel.
    rgb = value;
    colour565 = platform::display::toRgb565(static_cast<std::uint32_t>(value));
}

void ZGraphics::resetClip() {
    // An empty clip is expressed by the flag, while the rasterizer gets the whole surface.
    // clipRect cannot turn drawing on again; that takes a setClip that overlaps the surface.
    clipOn = false;
    rasterizer->setClipper(Rect{0, 0, surface->width(), surface->height()});
}

void ZGraphics::setClip(int x, int y, int w, int h) {
    std::int64_t right = static_cast<std::int64_t>(x) + w;
    std::int64_t bottom = static_cast<std::int64_t>(y) + h;
    // The rectangle must overlap the surface by at least one pixel. On a surface 240 wide, x = 230
    // with w = 20 is accepted although it ends at 250, while x = 240 switches drawing off.
    if (w > 0 && h > 0 && right > 0 && bottom > 0 && x < surface->width() && y < surface->height()) {
        rasterizer->setClipper(rectOf(x, y, right, bottom));
        clipOn = true;
    } else {
        resetClip();
    }
}

void ZGraphics::clipRect(int x, int y, int w, int h) {
    if (!clipOn) {
        return;
    }
    Rect wanted = rectOf(x, y, static_cast<std::int64_t>(x) + w, static_cast<std::int64_t>(y) + h);
    // The clip can only shrink here: columns 0 to 100 cut by x = 50, w = 100 leave 50 to 100.
    Rect result = platform::display::intersect(rasterizer->clip, wanted);
    if (result.isEmpty()) {
        resetClip();
    } else {
        rasterizer->setClipper(result);
    }
}

int ZGraphics::getClipX() const {
    return rasterizer->clip.left;
}

int ZGraphics::getClipY() const {
    return rasterizer->clip.top;
}

int ZGraphics::getClipWidth() const {
    // While drawing is off the rasterizer's rectangle spans the whole surface, so the flag has to
    // supply the 0.
    return clipOn ? rasterizer->clip.right - rasterizer->clip.left : 0;
}

int ZGraphics::getClipHeight() const {
    return clipOn ? rasterizer->clip.bottom - rasterizer->clip.top : 0;
}

void ZGraphics::setFont(ZFontPtr value) {
    font = value;
}

void ZGraphics::fillRect(int x, int y, int w, int h) {
    if (!clipOn || w < 0 || h < 0) {
        return;
    }
    // The far edges are exclusive, hence the extra 1: x = 10 with w = 5 fills the six columns 10
    // to 15, and w = 0 still fills one.
    Rect r = rectOf(x, y, static_cast<std::int64_t>(x) + w + 1, static_cast<std::int64_t>(y) + h + 1);
    rasterizer->fillRect(r.left, r.top, r.right, r.bottom, colour565);
}

void ZGraphics::drawRect(int x, int y, int w, int h) {
    if (!clipOn) {
        return;
    }
    Rect r = rectOf(x, y, static_cast<std::int64_t>(x) + w, static_cast<std::int64_t>(y) + h);
    rasterizer->drawRect(r.left, r.top, r.right, r.bottom, colour565);
}

void ZGraphics::drawLine(int x1, int y1, int x2, int y2) {
    if (!clipOn) {
        return;
    }
    // A line of no length is one pixel, tested against the clip here before setPixel; the right
    // and bottom edges lie outside.
    if (x1 == x2 && y1 == y2) {
        const Rect& clip = rasterizer->clip;
        if (x1 >= clip.left && x1 < clip.right && y1 >= clip.top && y1 < clip.bottom) {
            rasterizer->setPixel(x1, y1, colour565);
        }
        return;
    }
    rasterizer->drawLine(x1, y1, x2, y2, colour565);
}

void ZGraphics::drawImage(ZImagePtr image, int x, int y, int anchor, int transform) {
    // Null is refused before the clip is looked at, so it throws even while drawing is off;
    // drawImageAlpha and drawString return first in that case.
    if (!image) {
        throwNull();
    }
    const Surface* source = image->getSurface();
    int sourceW = source->width();
    int sourceH = source->height();
    // A quarter turn swaps the sides, and the anchor works on the turned size: a 30 x 20 source
    // covers 20 x 30.
    bool turned = transform == TRANS_ROT90 || transform == TRANS_ROT270;
    int w = turned ? sourceH : sourceW;
    int h = turned ? sourceW : sourceH;
    std::int64_t left = x, top = y;
    anchorImage(anchor, w, h, left, top);
    if (!clipOn) {
        return;
    }
    Rect area = platform::display::intersect(rasterizer->clip, rectOf(left, top, left + w, top + h));
    if (area.isEmpty()) {
        return;
    }
    // Source pixel of target (u, v) = origin + u * stepU + v * stepV, in pixels.
    long stride = source->pitch() / 2;
    // Each transform becomes a start index and two steps. A 3 x 2 source with stride 3 under
    // TRANS_ROT90 starts at index 3, the bottom left pixel, and steps -3 per column and 1 per row,
    // so the first target row reads indices 3 and 0.
    long origin = 0, stepU = 1, stepV = stride;
    switch (transform) {
        case TRANS_MIRROR_ROT180: origin = (sourceH - 1) * stride; stepV = -stride; break;
        case TRANS_MIRROR: origin = sourceW - 1; stepU = -1; break;
        case TRANS_ROT180: origin = (sourceH - 1) * stride + sourceW - 1; stepU = -1; stepV = -stride; break;
        case TRANS_ROT90: origin = (sourceH - 1) * stride; stepU = -stride; stepV = 1; break;
        case TRANS_ROT270: origin = sourceW - 1; stepU = stride; stepV = -1; break;
        default: break;
    }
    // Every early return lies above this line, which keeps lock and unlock paired.
    const std::uint16_t* pixels = source->lock();
    std::int32_t key = source->colorKey;
    int width = area.right - area.left;
    // Columns cut off on the left are skipped in the source too: an image at -5 with the clip at 0
    // starts at u = 5.
    long u0 = static_cast<long>(area.left - left);
    for (int ty = area.top; ty < area.bottom; ++ty) {
        long v = static_cast<long>(ty - top);
        const std::uint16_t* in = pixels + (origin + u0 * stepU + v * stepV);
        std::uint16_t* out = surface->row(ty) + area.left;
        // A step of 1 means the source row is read forwards, so whole rows can be copied; other
        // steps need the pixel loop below.
        if (stepU == 1 && key == platform::display::kNoColorKey) {
            std::copy(in, in + width, out);
        } else if (stepU == 1) {
            platform::display::copyKeyed(out, in, width, static_cast<std::uint16_t>(key));
        } else {
            for (int i = 0; i < width; ++i) {
                std::uint16_t pixel = in[i * stepU];
                if (pixel != key) {
                    out[i] = pixel;
                }
            }
        }
    }
    source->unlock();
}

void ZGraphics::drawImageOpaque(ZImagePtr image, int x, int y, int anchor, int transform) {
    if (!image) {
        throwNull();
    }
    Surface* source = image->getSurface();
    std::int32_t key = source->colorKey;
    // The key belongs to the image's surface, which other drawing shares, so it is taken away only
    // for this call and put back afterwards.
    source->colorKey = platform::display::kNoColorKey;
    drawImage(image, x, y, anchor, transform);
    source->colorKey = key;
}

void ZGraphics::drawImageAlpha(ZImagePtr image, int x, int y, int alpha, int anchor) {
    if (!clipOn) {
        return;
    }
    if (!image) {
        throwNull();
    }
    const Surface* source = image->getSurface();
    std::int64_t left = x, top = y;
    anchorImage(anchor, source->width(), source->height(), left, top);
    // Only the low byte counts, so 256 acts as 0. Blending is state of the rasterizer and is set
    // back to 255 after the blit.
    rasterizer->setBlending(alpha & 0xFF);
    rasterizer->blit(clampInt(left), clampInt(top), source);
    rasterizer->setBlending(255);
}

void ZGraphics::drawString(ZStringPtr str, int x, int y, int anchor) {
    if (!clipOn) {
        return;
    }
    if (!font || !str) {
        throwNull();
    }
    int w = font->stringWidth(str);
    std::int64_t left = x, top = y;
    // LEFT wins over the other horizontal bits and TOP over the other vertical ones; both leave
    // the position as given, as does an anchor of 0.
    if (anchor & LEFT) {
    } else if (anchor & RIGHT) {
        left -= w;
    } else if (anchor & HCENTER) {
        left -= w >> 1;
    }
    if (anchor & TOP) {
    } else if (anchor & BOTTOM) {
        top -= font->height;
    } else if (anchor & VCENTER) {
        top -= font->height >> 1;
    } else if (anchor & BASELINE) {
        // Puts the baseline on y: with an ascent of 12, y = 100 starts the rows at 88.
        top -= font->ascent;
    }
    const jchar* units = str->units();
    for (int i = 0; i < str->length(); ++i) {
        // The advance comes back even for characters outside the clip, so those after them keep
        // their places.
        left += drawChar(units[i], clampInt(left), clampInt(top));
    }
}

int ZGraphics::drawChar(jchar ch, int x, int y) {
    if (!font) {
        throwNull();
    }
    ZCharMaskPtr mask = font->getCharMask(ch);
    if (!mask) {
        return 0;
    }
    if (!clipOn) {
        return mask->width;
    }
    Rect box = rectOf(x, y, static_cast<std::int64_t>(x) + mask->width, static_cast<std::int64_t>(y) + font->height);
    Rect area = platform::display::intersect(rasterizer->clip, box);
    int rows = std::min(mask->height, font->height);
    // The area starts no higher than y, so the row index is never negative: y = -3 with the clip
    // at 0 begins with mask row 3.
    for (int ty = area.top; ty < area.bottom && ty - y < rows; ++ty) {
        const std::uint8_t* bits = mask->row(ty - y);
        std::uint16_t* out = surface->row(ty);
        for (int tx = area.left; tx < area.right; ++tx) {
            // Any non-zero mask value plots the full colour; there is no blending at the edges of
            // a character.
            if (bits[tx - x] != 0) {
                out[tx] = colour565;
            }
        }
    }
    return mask->width;
}

}  // namespace lcdui
}  // namespace microedition
}  // namespace zdr
