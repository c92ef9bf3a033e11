// Mark-up text: the first byte chooses the width (16 to 271 pixels) and,
// by its lowest bit, whether a newline breaks the line; every further byte
// is one character of the mark-up. The text is parsed, laid out at that
// width and at a narrow one, and drawn into a small canvas, with named
// fonts, a picture, an animation and tokens among the engine's resources.
#include "FuzzTargets.h"

#include "FuzzSupport.h"
#include "GUIAnimation.h"
#include "GUIEngine.h"
#include "GUIText.h"
#include "ScreenCanvas.h"
#include "ZGraphics.h"
#include "ZImage.h"
#include "ZString.h"
#include "text_support.h"

namespace fuzz {
namespace markup {

namespace {

using gamelib::GUIAnimation;
using gamelib::GUIEngine;
using gamelib::GUIEnginePtr;
using gamelib::GUIText;
using gamelib::GUITextPtr;
using zdr::lang::jchar;
using zdr::lang::ZString;
using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZGraphicsPtr;
using zdr::microedition::lcdui::ZImage;
using zdr::microedition::lcdui::ZImagePtr;

// The engine's default font and named resources, as a screen would have.
void prepareEngine()
{
    gamelib::ScreenCanvas::width = 240;
    gamelib::ScreenCanvas::height = 320;
    GUIEnginePtr engine = GUIEngine::getInstance();
    engine->languageIndex = 0;
    engine->setDefaultImageFont(texttest::makeTestFont(12, 10, 4));
    engine->setResource(ZStringPtr(L"%BIG%"), texttest::makeTestFont(20, 14, 6, 0xFF0000));
    engine->setResource(ZStringPtr(L"%BOX%"), texttest::filledImage(9, 7, 0x00FF00));
    engine->setResource(ZStringPtr(L"%ANIM%"),
                        new GUIAnimation(texttest::makeImageSet({gamelib::GUIRect(0, 0, 6, 5),
                                                                 gamelib::GUIRect(2, 1, 4, 8)}),
                                         0, true));
    engine->setResource(ZStringPtr(L"%RECT%"), new GUIAnimation(0x0000FF, 0xFF0000));
    engine->setResource(ZStringPtr(L"%WORD%"), ZStringPtr(L"named <font face=%BIG%>word"));
    engine->setResource(ZStringPtr(L"%LOOP%"), ZStringPtr(L"again <token token=%LOOP%>"));
}

ZStringPtr characters(const std::uint8_t* data, std::size_t size)
{
    std::vector<jchar> units(data, data + size);
    return new ZString(units.data(), static_cast<int>(units.size()));
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    // another target may have shut the engine down
    if (GUIEngine::getInstance()->getResource(ZStringPtr(L"%BIG%")).isNull()) {
        prepareEngine();
    }
    int width = 16 + data[0];
    GUITextPtr text = new GUIText();
    text->breakOnNewline = (data[0] & 1) != 0;
    text->setText(characters(data + 1, size - 1));
    ZImagePtr canvas = ZImage::createImage(96, 64);
    ZGraphicsPtr g = canvas->getGraphics();
    survives([&] {
        text->validate();
        text->getHeight(width);
        text->getWidth(width);
        text->draw(g, 2, 3, width, 60);
        text->layout(7);
        text->draw(g, -5, -40, 7, 200);
        text->getTopOffset(0, 64);
    });
    return 0;
}

}  // namespace markup
}  // namespace fuzz
