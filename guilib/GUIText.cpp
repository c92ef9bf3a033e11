#include "GUIText.h"

#include "ZExceptionBase.h"

using zdr::lang::ZExceptionBase;
using zdr::lang::ZObjectPtr;
using zdr::lang::ZString;
using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZGraphicsPtr;

namespace gamelib {

GUIText::GUIText()
    : languageStamp(-1),
      layoutWidth(-1),
      height(0),
      widest(0),
      spacing(0),
      defaultAlign(0),
      breakOnNewline(false),
      maxHeight(-1)
{
}

void GUIText::setText(ZStringPtr markup)
{
    source = markup;
    dropLayout();
}

void GUIText::setKey(ZStringPtr newKey)
{
    key = newKey;
    source = nullptr;
    resolveKey();
}

void GUIText::resolveKey() {}
void GUIText::validate() {}
void GUIText::setFont(GUIFontPtr newFont) { font = newFont; }
GUIFontPtr GUIText::getBaseFont() { return font; }
void GUIText::setResource(ZStringPtr, ZObjectPtr) {}
ZObjectPtr GUIText::getResource(ZStringPtr) { return ZObjectPtr(); }
void GUIText::parse() {}
int GUIText::layout(int) { return 0; }
int GUIText::getHeight(int) { return 0; }
int GUIText::getWidth(int) { return 0; }
int GUIText::getTopOffset(int y, int) { return y; }
void GUIText::draw(ZGraphicsPtr, int, int, int, int) {}
void GUIText::measureChunk(GUITextChunk*) {}
int GUIText::layoutParagraph(GUITextChunk*, int) { return 0; }
void GUIText::drawChunks(ZGraphicsPtr, GUITextChunk*, int, int) {}
int GUIText::parseContent(GUITextChunk*, ZString*, int, int) { return 0; }
void GUIText::addWord(GUITextChunk*, ZStringPtr) {}
int GUIText::parseTag(GUITextChunk*, ZString*, int, int) { return 0; }
void GUIText::parseAttributes(GUITextChunk*, ZString*, int, bool) {}

void GUIText::dropLayout()
{
    root = nullptr;
    layoutWidth = -1;
}

}  // namespace gamelib
