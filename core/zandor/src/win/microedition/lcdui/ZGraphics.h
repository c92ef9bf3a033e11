// The drawing context after the MIDP Graphics class: draws into one RGB565
// surface through the display kit's rasterizer, keeps the current colour,
// clip rectangle and font, and draws images with anchors and transforms,
// system-font text, rectangles and lines. Coordinates are surface pixels.
#pragma once

#include <cstdint>
#include <memory>

#include "ZFont.h"
#include "ZObject.h"

namespace platform {
namespace display {
class Surface;
class Rasterizer;
}  // namespace display
}  // namespace platform

namespace zdr {
namespace microedition {
namespace lcdui {

class ZImage;
using ZImagePtr = zdr::lang::ZPtr<ZImage>;

class ZGraphics : public zdr::lang::ZObject {
public:
    // anchors
    static constexpr int HCENTER = 1;
    static constexpr int VCENTER = 2;
    static constexpr int LEFT = 4;
    static constexpr int RIGHT = 8;
    static constexpr int TOP = 16;
    static constexpr int BOTTOM = 32;
    static constexpr int BASELINE = 64;
    // transforms (MIDP numbering)
    static constexpr int TRANS_NONE = 0;
    static constexpr int TRANS_MIRROR_ROT180 = 1;
    static constexpr int TRANS_MIRROR = 2;
    static constexpr int TRANS_ROT180 = 3;
    static constexpr int TRANS_MIRROR_ROT270 = 4;
    static constexpr int TRANS_ROT90 = 5;
    static constexpr int TRANS_ROT270 = 6;
    static constexpr int TRANS_MIRROR_ROT90 = 7;

    // Draws into surface (not owned); clip = the whole surface, default font.
    explicit ZGraphics(platform::display::Surface* surface);
    ~ZGraphics() override;

    const char* getClassName() override { return "ZGraphics"; }

    // rgb 0xRRGGBB
    void setColor(int rgb);
    int getColor() const { return rgb; }

    void setClip(int x, int y, int w, int h);
    void clipRect(int x, int y, int w, int h);
    int getClipX() const;
    int getClipY() const;
    int getClipWidth() const;
    int getClipHeight() const;

    void setFont(ZFontPtr font);
    ZFontPtr getFont() const { return font; }

    // Columns x to x + w and rows y to y + h, both ends included.
    void fillRect(int x, int y, int w, int h);
    void drawRect(int x, int y, int w, int h);
    void drawLine(int x1, int y1, int x2, int y2);

    void drawImage(ZImagePtr image, int x, int y, int anchor, int transform = TRANS_NONE);
    // Every pixel copied, the colour key left out.
    void drawImageOpaque(ZImagePtr image, int x, int y, int anchor, int transform = TRANS_NONE);
    // Blended by alpha & 0xFF (252 and more opaque), colour key honoured.
    void drawImageAlpha(ZImagePtr image, int x, int y, int alpha, int anchor);

    void drawString(zdr::lang::ZStringPtr str, int x, int y, int anchor);
    // Answers the advance in pixels, also when nothing was drawn.
    int drawChar(jchar ch, int x, int y);

    platform::display::Surface* getSurface() const { return surface; }
    bool isClipOn() const { return clipOn; }

    std::uint16_t colour565;
    int rgb;

private:
    void resetClip();
    std::unique_ptr<platform::display::Rasterizer> rasterizer;
    platform::display::Surface* surface;
    ZFontPtr font;
    bool clipOn;
};

using ZGraphicsPtr = zdr::lang::ZPtr<ZGraphics>;

}  // namespace lcdui
}  // namespace microedition
}  // namespace zdr
