/*
 * Gives text code one font type to measure and draw with, whichever of two kinds stands behind it.
 * The constructor fixes the kind, and the measuring and drawing calls branch on it to reach the
 * system font or the bitmap font. A kind that is neither measures as 0 and draws nothing.
 */
#include "GUIFont.h"

#include "GUIChecks.h"

using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZFontPtr;
using zdr::microedition::lcdui::ZGraphicsPtr;

namespace gamelib {

GUIFont::GUIFont(ZFontPtr systemFont, int textColour)
    : kind(KIND_SYSTEM), font(systemFont), colour(textColour)
{
}

GUIFont::GUIFont(ImageFontPtr bitmapFont) : kind(KIND_BITMAP), imageFont(bitmapFont), colour(-1) {}

int GUIFont::getHeight()
{
    if (kind == KIND_SYSTEM) {
        requireNonNull(font.get());
        return font->getHeight();
    }
    if (kind == KIND_BITMAP) {
        requireNonNull(imageFont.get());
        return imageFont->getHeight();
    }
    return 0;
}

int GUIFont::stringWidth(ZStringPtr s)
{
    if (kind == KIND_SYSTEM) {
        requireNonNull(font.get());
        return font->stringWidth(s);
    }
    if (kind == KIND_BITMAP) {
        requireNonNull(imageFont.get());
        return imageFont->stringWidth(s);
    }
    return 0;
}

void GUIFont::drawString(ZGraphicsPtr g, ZStringPtr s, int x, int y, int anchor)
{
    if (kind == KIND_BITMAP) {
        requireNonNull(imageFont.get());
        imageFont->drawString(g, s, x, y, anchor, 255);
        return;
    }
    if (kind != KIND_SYSTEM) return;
    requireNonNull(g.get());
    requireNonNull(font.get());
    // The graphics belongs to the caller, so its font is put back after drawing. The colour is
    // restored only when it was changed, that is when colour is not -1.
    int savedColour = g->getColor();
    if (colour != -1) g->setColor(colour);
    ZFontPtr savedFont = g->getFont();
    g->setFont(font);
    g->drawString(s, x, y, anchor);
    g->setFont(savedFont);
    if (colour != -1) g->setColor(savedColour);
}

}  // namespace gamelib
