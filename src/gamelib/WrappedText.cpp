#include "WrappedText.h"

namespace gamelib {

using zdr::lang::jchar;
using zdr::lang::ZString;
using zdr::lang::ZStringPtr;

// Each line is cut before the last blank that lets it fit; a word wider
// than the width stands on a line of its own, and a last word wider than
// the width ends the text as it is.
WrappedText::WrappedText(ImageFontPtr lineFont, ZStringPtr wrapped, int lineWidth)
    : font(lineFont), text(wrapped), width(lineWidth), fitsOnOneLine(lineFont->stringWidth(wrapped) <= lineWidth)
{
    if (fitsOnOneLine) {
        lines.push_back(text);
        return;
    }
    ZStringPtr rest = text;
    while (font->stringWidth(rest) > width) {
        ZStringPtr line = rest;
        int cut = -1;
        while (font->stringWidth(line) > width) {
            int blank = line->lastIndexOf(jchar(' '));
            if (blank < 0) {
                break;
            }
            line = line->substring(0, blank);
            cut = blank;
        }
        if (cut < 0) {
            cut = rest->indexOf(jchar(' '));
            if (cut < 0) {
                break;
            }
            line = rest->substring(0, cut);
        }
        lines.push_back(line);
        rest = rest->substring(cut + 1);
    }
    lines.push_back(rest);
}

bool WrappedText::isFor(ImageFont* otherFont, ZString* otherText, int otherWidth)
{
    if (otherFont != font.get() || otherWidth != width || otherText == nullptr) {
        return false;
    }
    return otherText == text.get() || text->equals(static_cast<zdr::lang::ZObject*>(otherText));
}

}  // namespace gamelib
