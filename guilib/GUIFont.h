// The font of mark-up text: a system font drawn in a colour, or a bitmap
// font of the game library.
#pragma once

#include "ZObject.h"
#include "ZString.h"
#include "ZFont.h"
#include "ZGraphics.h"
#include "ImageFont.h"

namespace gamelib {

class GUIFont : public zdr::lang::ZObject {
public:
    static constexpr int KIND_SYSTEM = 0;
    static constexpr int KIND_BITMAP = 1;

    // colour -1: the graphics' current colour
    GUIFont(zdr::microedition::lcdui::ZFontPtr font, int colour);
    explicit GUIFont(ImageFontPtr imageFont);

    const char* getClassName() override { return "GUIFont"; }

    int getHeight();
    int stringWidth(zdr::lang::ZStringPtr s);
    void drawString(zdr::microedition::lcdui::ZGraphicsPtr g, zdr::lang::ZStringPtr s, int x, int y, int anchor);

    // ---- fields, in declared order
    int kind;
    ImageFontPtr imageFont;
    zdr::microedition::lcdui::ZFontPtr font;
    int colour;
};

using GUIFontPtr = zdr::lang::ZPtr<GUIFont>;

}  // namespace gamelib
