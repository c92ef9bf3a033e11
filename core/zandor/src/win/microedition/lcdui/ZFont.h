// A system font after the MIDP Font class. Each character is rendered once
// into a ZCharMask that ZGraphics plots in the current colour. Fonts are
// shared through a process-wide cache keyed by face, style and pixel height.
#pragma once

#include <memory>

#include "ZCharMask.h"
#include "ZHashtable.h"
#include "ZObject.h"

namespace platform {
namespace font {
class Font;
}
}  // namespace platform

namespace zdr {
namespace microedition {
namespace lcdui {

class ZFont;
using ZFontPtr = zdr::lang::ZPtr<ZFont>;

class ZFont : public zdr::lang::ZObject {
public:
    static constexpr int FACE_SYSTEM = 0;
    static constexpr int FACE_MONOSPACE = 32;
    static constexpr int FACE_PROPORTIONAL = 64;
    static constexpr int STYLE_PLAIN = 0;
    static constexpr int STYLE_BOLD = 1;
    static constexpr int STYLE_ITALIC = 2;
    static constexpr int STYLE_UNDERLINED = 4;
    static constexpr int SIZE_SMALL = 8;
    static constexpr int SIZE_MEDIUM = 0;
    static constexpr int SIZE_LARGE = 16;
    // size modes: a height in pixels, or a MIDP size
    static constexpr int MODE_PIXELS = 0;
    static constexpr int MODE_MIDP = 1;
    // getPixelHeight without a device context: the screen's resolution
    static constexpr int SCREEN_DPI = -1;

    // The cached font, made on the first request.
    static ZFontPtr getFont(int face, int style, int size, int mode);
    // getFont(0, 0, 8, 1): the small plain system font.
    static ZFontPtr getDefaultFont();
    // Mode 0: size. Mode 1: -(9, 11 or 13 points at dpi) for sizes 8, 0 and
    // 16, 13 for any other size; times 8 / 10 in the host's scale2x mode.
    // A negative result asks for a character height, a positive one for a
    // cell height. dpi SCREEN_DPI: the device screen's.
    static int getPixelHeight(int size, int mode, int dpi = SCREEN_DPI);
    // Releases the cache (the host's end of the application).
    static void releaseCache();

    ZFont(int face, int style, int size, int mode);
    ~ZFont() override;

    const char* getClassName() override { return "ZFont"; }

    // The advance of ch in pixels; 0 when the font has no glyph table.
    int charWidth(jchar ch);
    // Sum of charWidth over the units; a null string throws NullPointerException.
    int stringWidth(zdr::lang::ZStringPtr str);
    // The cached mask, rendered on first use; null without a glyph table.
    ZCharMaskPtr getCharMask(jchar ch);

    int getHeight() const { return height; }
    int getBaselinePosition() const { return ascent; }
    int getFace() const { return face; }
    int getStyle() const { return style; }

    int face;
    int style;
    int height;
    int ascent;
    int descent;
    zdr::util::ZHashtablePtr glyphs;

    // The process-wide font cache: key to ZFont; made by the first getFont.
    static zdr::util::ZHashtablePtr cache;

private:
    ZCharMask* renderGlyph(jchar ch);
    std::unique_ptr<platform::font::Font> kitFont;
};

}  // namespace lcdui
}  // namespace microedition
}  // namespace zdr
