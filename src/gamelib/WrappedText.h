// The lines a text is cut into at its blanks to fit a width in one bitmap
// font; ScreenCanvas::drawStringInRect keeps the last one while the text,
// the width and the font stay the same, so that a text drawn every frame is
// wrapped once.
#pragma once

#include <vector>

#include "ZObject.h"
#include "ZString.h"
#include "ImageFont.h"

namespace gamelib {

class WrappedText : public zdr::lang::ZObject {
public:
    WrappedText(ImageFontPtr font, zdr::lang::ZStringPtr text, int width);

    const char* getClassName() override { return "WrappedText"; }

    // the same font object, the same width and a text of the same characters
    bool isFor(ImageFont* otherFont, zdr::lang::ZString* otherText, int otherWidth);

    ImageFontPtr font;
    zdr::lang::ZStringPtr text;
    int width;
    // the whole text is no wider than width: one line, lines holds the text
    bool fitsOnOneLine;
    std::vector<zdr::lang::ZStringPtr> lines;
};

using WrappedTextPtr = zdr::lang::ZPtr<WrappedText>;

}  // namespace gamelib
