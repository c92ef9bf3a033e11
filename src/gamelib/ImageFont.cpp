/*
 * Loads a bitmap font from numbered page pictures and their metrics, then measures and draws
 * strings with it. Loading fills parallel per-page tables of pictures, offsets, widths and texts,
 * and then builds an index from character to page and glyph. Measuring and drawing both go through
 * that index and advance by the same widths and spacing, so a change to one must be matched in the
 * other. Loading has to come before either.
 */
#include "ImageFont.h"

#include "GameLib.h"
#include "ScreenCanvas.h"
#include "ZDataInputStream.h"
#include "ZGraphics.h"
#include "ZImage.h"

namespace gamelib {

using zdr::io::ZDataInputStream;
using zdr::io::ZDataInputStreamPtr;
using zdr::io::ZInputStreamPtr;
using zdr::lang::jchar;
using zdr::lang::ZbyteArray;
using zdr::lang::ZbyteArray2d;
using zdr::lang::ZbyteArrayPtr;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZintArray;
using zdr::lang::ZintArray2d;
using zdr::lang::ZintArrayPtr;
using zdr::lang::ZObjectArrayOf;
using zdr::lang::ZString;
using zdr::lang::ZStringArray;
using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZGraphics;
using zdr::microedition::lcdui::ZGraphicsPtr;
using zdr::microedition::lcdui::ZImage;
using zdr::microedition::lcdui::ZImagePtr;

ImageFont::ImageFont() : spacing(0), pageCount(0) {}

void ImageFont::load(ZStringPtr name, bool noSpacing)
{
    spacing = 0;
    pageCount = 0;
    pages = new ZObjectArrayOf<ZImage>(MAX_PAGES);
    offsets = new ZintArray2d(MAX_PAGES);
    widths = new ZbyteArray2d(MAX_PAGES);
    pageTexts = new ZStringArray(MAX_PAGES);
    // The old index must go along with the old pages, since its entries point into their tables.
    glyphBlocks.clear();
    pageFailures.assign(MAX_PAGES, 0);
    for (int n = 0; n < MAX_PAGES; n++) {
        ZStringPtr pageName = name + "_" + n;
        ZImagePtr picture = GameLib::openImage(pageName);
        pages->set(n, picture);
        if (picture.isNull()) {
            // A missing picture does not end the loop; higher page numbers are still tried.
            continue;
        }
        loadPage(pageName, n, noSpacing);
    }
    indexCharacters();
}

void ImageFont::loadPage(ZStringPtr pageName, int n, bool noSpacing)
{
    ZStringPtr text = new ZString();
    try {
        ZInputStreamPtr in = GameLib::openResource(pageName);
        ZDataInputStreamPtr data = new ZDataInputStream(in);
        int glyphCount = data->readByte();
        if (glyphCount < 0) {
            // a page holds 0..127 glyphs: a count byte above 127 is damage
            throw new ZExceptionBase(ZExceptionBase::NegativeArraySizeException);
        }
        if (!noSpacing) {
            int s = data->readByte();
            // A zero leaves the spacing of an earlier page in place; otherwise the last page with
            // a nonzero byte decides for the whole font.
            if (s != 0) {
                spacing = s;
            }
        }
        // One entry more than there are glyphs, because the loop writes offset i + 1. Widths 5, 7,
        // 4 give offsets 0, 5, 12, 16. The widths array has the same length, which is why
        // indexCharacters subtracts one.
        ZintArrayPtr pageOffsets = new ZintArray(glyphCount + 1);
        ZbyteArrayPtr pageWidths = new ZbyteArray(glyphCount + 1);
        // Stored before they are filled, so glyphs read before a failure keep their metrics.
        offsets->set(n, pageOffsets);
        widths->set(n, pageWidths);
        for (int i = 0; i < glyphCount; i++) {
            // A glyph's index is its character's position in this text, so each string read has to
            // hold exactly one character.
            text = text + data->readUTF();
            pageWidths->data[i] = zdr::lang::jbyte(data->readByte());
            pageOffsets->data[i + 1] = pageOffsets->data[i] + pageWidths->data[i];
        }
        data->close();
        pageCount += 1;
    } catch (ZExceptionBase* e) {
        if (!e->isA(ZExceptionBase::Exception)) {
            throw;
        }
        pageFailures[static_cast<size_t>(n)] = e->code;
        delete e;
    }
    // Reached after a dropped failure too; the text then holds the characters read up to that
    // point.
    pageTexts->set(n, text);
}

// Page 0 speaks for the whole font when drawString anchors a line, while each glyph is clipped to
// the height of its own page.
int ImageFont::getHeight()
{
    ZImagePtr page0 = pages.isNull() ? ZImagePtr() : pages->get(0);
    return page0->getHeight();
}

// A character belongs to the first page, by number up to pageCount, whose
// text holds it with a glyph of its own (its position below the page's
// glyph count); a page without picture, text or widths (a gap in the
// numbering) is passed over.
void ImageFont::indexCharacters()
{
    // Sized even when there are no texts, so that findChar does not take the index for unbuilt and
    // build it again on each call.
    glyphBlocks.assign(256, std::vector<std::int16_t>());
    if (pageTexts.isNull()) {
        return;
    }
    for (int j = 0; j < pageCount && j < MAX_PAGES; j++) {
        ZStringPtr text = pageTexts->get(j);
        if (text.isNull() || pages->get(j).isNull() || widths->get(j).isNull()) {
            continue;
        }
        int glyphs = widths->get(j)->length - 1;
        for (int i = 0; i < text->length() && i < glyphs; i++) {
            jchar c = text->charAt(i);
            std::vector<std::int16_t>& block = glyphBlocks[c >> 8];
            if (block.empty()) {
                block.assign(256, -1);
            }
            // An entry already taken is kept, so the lowest page, and within it the lowest
            // position, wins for a repeated character.
            if (block[c & 255] < 0) {
                // Page 2, glyph 5 is stored as 2 * 256 + 5 = 517; findChar gets 2 back from the
                // shift and 5 from the mask.
                block[c & 255] = std::int16_t(j << 8 | i);
            }
        }
    }
}

// On false, page and index are left unset, so callers may read them only after true. Once the
// index exists, pages changed by hand are not noticed.
bool ImageFont::findChar(jchar c, int& page, int& index)
{
    if (glyphBlocks.empty()) {
        indexCharacters();
    }
    const std::vector<std::int16_t>& block = glyphBlocks[c >> 8];
    if (block.empty() || block[c & 255] < 0) {
        return false;
    }
    page = block[c & 255] >> 8;
    index = block[c & 255] & 255;
    return true;
}

// A space is as wide as the first glyph of page 0, plus spacing; without widths it is the spacing
// alone.
int ImageFont::getBlankWidth()
{
    ZbyteArrayPtr first = widths.isNull() ? ZbyteArrayPtr() : widths->get(0);
    int w = (first && first->length > 0) ? first->data[0] : 0;
    return w + spacing;
}

// Spacing follows the last glyph too: widths 5 and 7 with spacing 1 give 14. Characters that no
// page holds add nothing, just as drawString skips them.
int ImageFont::stringWidth(ZStringPtr s)
{
    int total = 0;
    int n = s->length();
    for (int k = 0; k < n; k++) {
        jchar c = s->charAt(k);
        int page;
        int index;
        if (c == 32) {
            total += getBlankWidth();
        } else if (findChar(c, page, index)) {
            total += widths->get(page)->data[index] + spacing;
        }
    }
    return total;
}

void ImageFont::drawString(ZGraphicsPtr g, ZStringPtr s, int x, int y, int anchor, int alpha)
{
    if (anchor & ZGraphics::HCENTER) {
        x -= stringWidth(s) / 2;
    }
    if (anchor & ZGraphics::RIGHT) {
        x -= stringWidth(s);
    }
    int h = getHeight();
    // BASELINE is tested first and centres the line on y; BOTTOM counts only without it. With
    // neither, y is the top edge.
    if (anchor & ZGraphics::BASELINE) {
        y -= h / 2;
    } else if (anchor & ZGraphics::BOTTOM) {
        y -= h;
    }
    // Lines wholly above or below the screen are dropped before any glyph is looked up.
    if (y + h < 0 || y >= ScreenCanvas::height) {
        return;
    }
    // Kept because each glyph narrows the clip to its own cell; unless it is restored after each
    // one, the next glyph would be cut by the previous cell.
    int clipX = g->getClipX();
    int clipY = g->getClipY();
    int clipW = g->getClipWidth();
    int clipH = g->getClipHeight();
    int n = s->length();
    for (int k = 0; k < n; k++) {
        jchar c = s->charAt(k);
        int page;
        int index;
        if (c == 32) {
            x += getBlankWidth();
            continue;
        }
        if (!findChar(c, page, index)) {
            continue;
        }
        int w = widths->get(page)->data[index];
        ZImagePtr picture = pages->get(page);
        g->clipRect(x, y, w, picture->getHeight());
        // The whole page is drawn, shifted left so that the glyph's column lands on x: with x 100
        // and offset 12 the page starts at 88, and the clip hides its neighbours.
        int at = x - offsets->get(page)->data[index];
        if (alpha == 255) {
            g->drawImage(picture, at, y, ZGraphics::TOP | ZGraphics::LEFT, 0);
        } else {
            g->drawImageAlpha(picture, at, y, alpha, ZGraphics::TOP | ZGraphics::LEFT);
        }
        g->setClip(clipX, clipY, clipW, clipH);
        x += spacing + w;
    }
}

}  // namespace gamelib
