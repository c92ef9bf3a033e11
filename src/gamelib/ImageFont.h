// A bitmap font: up to 11 page pictures, each a row of glyphs, with a
// metrics resource per page listing the page's characters and widths.
#pragma once

#include <cstdint>
#include <vector>

#include "ZObject.h"
#include "ZString.h"
#include "ZStringArray.h"
#include "ZObjectArray.h"
#include "ZbyteArray2d.h"
#include "ZintArray2d.h"

namespace zdr {
namespace microedition {
namespace lcdui {
class ZGraphics;
class ZImage;
}  // namespace lcdui
}  // namespace microedition
}  // namespace zdr

namespace gamelib {

class ImageFont : public zdr::lang::ZObject {
public:
    static const int MAX_PAGES = 11;

    ImageFont();

    // Reads the pages name_0 .. name_10; noSpacing: the metrics have no
    // spacing byte.
    void load(zdr::lang::ZStringPtr name, bool noSpacing);
    // height of page 0's picture (NullPointerException without page 0)
    int getHeight();
    int stringWidth(zdr::lang::ZStringPtr s);
    // alpha 255 copies, 0..254 blends
    void drawString(zdr::lang::ZPtr<zdr::microedition::lcdui::ZGraphics> g, zdr::lang::ZStringPtr s, int x,
                    int y, int anchor, int alpha);

    // The page and glyph index of c; false when no page holds it. The
    // first look-up after the pages were set (by load or by hand) indexes
    // every character of the pages.
    bool findChar(zdr::lang::jchar c, int& page, int& index);
    int getBlankWidth();

    zdr::lang::ZPtr<zdr::lang::ZObjectArrayOf<zdr::microedition::lcdui::ZImage>> pages;
    zdr::lang::ZintArray2dPtr offsets;
    zdr::lang::ZbyteArray2dPtr widths;
    zdr::lang::ZStringArrayPtr pageTexts;
    int spacing;
    int pageCount;
    // Per page: the code of the exception that ended the reading of its
    // metrics, 0 when they were read or the page has no picture.
    std::vector<int> pageFailures;

private:
    void loadPage(zdr::lang::ZStringPtr name, int page, bool noSpacing);
    void indexCharacters();

    // page << 8 | glyph index of each character, -1 for none, in blocks of
    // 256 characters by the character's high byte; a block no character
    // falls in stays empty
    std::vector<std::vector<std::int16_t>> glyphBlocks;
};

using ImageFontPtr = zdr::lang::ZPtr<ImageFont>;

class ImageFontArray : public zdr::lang::ZObjectArrayOf<ImageFont> {
public:
    explicit ImageFontArray(int length) : zdr::lang::ZObjectArrayOf<ImageFont>(length) {}
};

using ImageFontArrayPtr = zdr::lang::ZPtr<ImageFontArray>;

}  // namespace gamelib
