// Bitmap fonts of chosen glyph sizes and plain pictures, built in memory
// for the mark-up tests and the layout benchmark.
#pragma once

#include "ImageFont.h"
#include "ZGraphics.h"
#include "ZImage.h"
#include "ZString.h"
#include "ZStringArray.h"
#include "ZbyteArray2d.h"
#include "ZintArray2d.h"

namespace texttest {

using gamelib::ImageFont;
using gamelib::ImageFontPtr;
using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZGraphicsPtr;
using zdr::microedition::lcdui::ZImage;
using zdr::microedition::lcdui::ZImagePtr;

// The characters of the test fonts, blank first.
inline const wchar_t* testFontCharacters() { return L" abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,<>%_-!?"; }

// A w x h picture filled with one colour.
inline ZImagePtr filledImage(int w, int h, int rgb)
{
    ZImagePtr image = ZImage::createImage(w, h);
    ZGraphicsPtr g = image->getGraphics();
    g->setColor(rgb);
    g->fillRect(0, 0, w - 1, h - 1);
    return image;
}

// A one-page bitmap font: every glyph glyphWidth wide and height high,
// solid in rgb; the blank is blankWidth wide.
inline ImageFontPtr makeTestFont(int height, int glyphWidth, int blankWidth, int rgb = 0x0000FF)
{
    ZStringPtr chars(testFontCharacters());
    int n = chars->length();
    ImageFontPtr font = new ImageFont();
    font->pages = new zdr::lang::ZObjectArrayOf<ZImage>(ImageFont::MAX_PAGES);
    font->offsets = new zdr::lang::ZintArray2d(ImageFont::MAX_PAGES);
    font->widths = new zdr::lang::ZbyteArray2d(ImageFont::MAX_PAGES);
    font->pageTexts = new zdr::lang::ZStringArray(ImageFont::MAX_PAGES);
    zdr::lang::ZbyteArrayPtr widths = new zdr::lang::ZbyteArray(n + 1);
    zdr::lang::ZintArrayPtr offsets = new zdr::lang::ZintArray(n + 1);
    for (int i = 0; i <= n; i++) {
        widths->data[i] = static_cast<zdr::lang::jbyte>(i == 0 ? blankWidth : glyphWidth);
        offsets->data[i] = i * glyphWidth;
    }
    font->pages->set(0, filledImage(glyphWidth * (n + 1), height, rgb));
    font->offsets->set(0, offsets);
    font->widths->set(0, widths);
    font->pageTexts->set(0, chars);
    font->pageCount = 1;
    font->spacing = 0;
    return font;
}

}  // namespace texttest
