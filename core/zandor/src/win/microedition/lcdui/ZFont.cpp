/*
 * Turns font requests into shared fonts and characters into pixel masks, both made once and kept
 * in tables. getFont works out the pixel height, packs it with face and style into a key, and
 * makes a font only when the cache has none under that key; the constructor derives the same
 * height again for the kit font. Measuring and drawing meet in getCharMask, which renders a
 * character the first time it is asked for, so measuring a string also fills the glyph table for
 * drawing it.
 */
#include "ZFont.h"

#include "PlatformDisplay.h"
#include "PlatformFont.h"
#include "ZDisplayHost.h"
#include "ZStatics.h"
#include "ZString.h"

namespace zdr {
namespace microedition {
namespace lcdui {

using zdr::lang::ZExceptionBase;
using zdr::lang::ZStringPtr;
using zdr::util::ZHashtable;
using zdr::util::ZHashtablePtr;

ZHashtablePtr ZFont::cache;
static zdr::lang::ZStatics::Entry cacheEntry(ZFont::cache, zdr::lang::ZStatics::RELEASE_FONT_CACHE);

namespace {

// face | style | (pixelHeight << 16), shifted as an unsigned value so that
// a negative height keeps its bits.
int cacheKey(int face, int style, int pixelHeight) {
    // Style takes bits 0 to 2 and face bits 5 and 6, so the parts cannot overlap: face 32, style 1
    // and height -12 give 0xFFF40021.
    return face | style | static_cast<int>(static_cast<unsigned>(pixelHeight) << 16);
}

platform::font::FontRequest describe(int face, int style, int pixelHeight) {
    platform::font::FontRequest request;
    request.height = pixelHeight;
    request.weight = (style & ZFont::STYLE_BOLD) ? 700 : 400;
    request.italic = (style & ZFont::STYLE_ITALIC) != 0;
    request.underline = (style & ZFont::STYLE_UNDERLINED) != 0;
    if (face == ZFont::FACE_SYSTEM) {
        request.faceName = "Tahoma";
    } else if (face == ZFont::FACE_MONOSPACE || face == ZFont::FACE_PROPORTIONAL) {
        request.faceName = "Courier New";
        request.pitchAndFamily = platform::font::kFamilyModern;
    }
    return request;
}

}  // namespace

int ZFont::getPixelHeight(int size, int mode, int dpi) {
    if (mode != MODE_MIDP) {
        return size;
    }
    if (dpi == SCREEN_DPI) {
        dpi = platform::display::deviceDpi();
    }
    int value = 13;
    if (size == SIZE_SMALL) {
        // At 96 dpi the three sizes come to -12, -14 and -17, the division dropping the fraction.
        value = -(9 * dpi) / 72;
    } else if (size == SIZE_MEDIUM) {
        value = -(11 * dpi) / 72;
    } else if (size == SIZE_LARGE) {
        value = -(13 * dpi) / 72;
    }
    if (ZDisplayHost::get()->isScale2x()) {
        // -12 becomes -9, and as the result goes into the cache key, both versions can be cached
        // side by side.
        value = value * 8 / 10;
    }
    return value;
}

ZFontPtr ZFont::getFont(int face, int style, int size, int mode) {
    if (!cache) {
        cache = new ZHashtable(11, 75);
    }
    int key = cacheKey(face, style, getPixelHeight(size, mode));
    // Only the height counts here, not how it was asked for: a pixel request for -12 finds the
    // font that an unscaled small MIDP request made at 96 dpi.
    ZFont* cached = static_cast<ZFont*>(cache->get(key));
    if (cached != nullptr) {
        return ZFontPtr(cached);
    }
    ZFontPtr font(new ZFont(face, style, size, mode));
    cache->put(key, font);
    return font;
}

ZFontPtr ZFont::getDefaultFont() {
    return getFont(FACE_SYSTEM, STYLE_PLAIN, SIZE_SMALL, MODE_MIDP);
}

void ZFont::releaseCache() {
    cache.release();
}

ZFont::ZFont(int face, int style, int size, int mode)
    : face(face), style(style), height(0), ascent(0), descent(0) {
    int pixelHeight = getPixelHeight(size, mode);
    kitFont.reset(platform::font::Font::create(describe(face, style, pixelHeight)));
    // Without a kit font the measures stay 0 and glyphs stays null, which keeps getCharMask from
    // reaching renderGlyph.
    if (kitFont) {
        height = kitFont->height();
        ascent = kitFont->ascent();
        descent = kitFont->descent();
        glyphs = new ZHashtable(11, 75);
    }
}

ZFont::~ZFont() {}

ZCharMask* ZFont::renderGlyph(jchar ch) {
    platform::font::GlyphMask rendered = kitFont->render(ch);
    ZCharMaskPtr mask(new ZCharMask(ch, rendered.width, height));
    int rowsToCopy = rendered.height < height ? rendered.height : height;
    for (int r = 0; r < rowsToCopy; ++r) {
        for (int c = 0; c < mask->width; ++c) {
            mask->row(r)[c] = rendered.at(c, r);
        }
    }
    glyphs->put(ch, mask);
    // The raw pointer relies on the table still holding the mask after the local one is gone.
    return mask.get();
}

int ZFont::charWidth(jchar ch) {
    ZCharMaskPtr mask = getCharMask(ch);
    return mask ? mask->width : 0;
}

int ZFont::stringWidth(ZStringPtr str) {
    if (!str) {
        throw new ZExceptionBase(ZExceptionBase::NullPointerException);
    }
    const jchar* units = str->units();
    int width = 0;
    for (int i = 0; i < str->length(); ++i) {
        width += charWidth(units[i]);
    }
    return width;
}

ZCharMaskPtr ZFont::getCharMask(jchar ch) {
    if (!glyphs) {
        return ZCharMaskPtr();
    }
    ZCharMask* mask = static_cast<ZCharMask*>(glyphs->get(static_cast<int>(ch)));
    if (mask == nullptr) {
        mask = renderGlyph(ch);
    }
    return ZCharMaskPtr(mask);
}

}  // namespace lcdui
}  // namespace microedition
}  // namespace zdr
