// Bitmap fonts: the first byte's lowest bit says that the metrics have no
// spacing byte; the rest is the metrics of pages 0 and 1 ("font_0",
// "font_1": glyph count, spacing, then a UTF character and a width per
// glyph). Their pictures (60 x 10 and 30 x 12) lie in the folder's
// archive. The font then measures and draws its own characters and others.
#include "FuzzTargets.h"

#include <cstdio>
#include <memory>

#include "FuzzSupport.h"
#include "ImageFont.h"
#include "PlatformDisplay.h"
#include "PlatformImage.h"
#include "SevenZipTool.h"
#include "ZGraphics.h"
#include "ZImage.h"
#include "ZString.h"

namespace fuzz {
namespace font {

namespace {

using gamelib::ImageFont;
using gamelib::ImageFontPtr;
using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZGraphics;
using zdr::microedition::lcdui::ZGraphicsPtr;
using zdr::microedition::lcdui::ZImage;
using zdr::microedition::lcdui::ZImagePtr;

// A w x h PNG, opaque with a transparent column every fifth pixel.
std::string pagePng(const FuzzFolder& scratch, int w, int h)
{
    std::unique_ptr<platform::display::Surface> surface(platform::display::Surface::create(w, h));
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            surface->row(y)[x] = x % 5 == 4 ? 0xF81F : 0x07E0;
        }
    }
    std::string path = scratch.dir + "/page.png";
    platform::image::savePng(*surface, path);
    std::string bytes = sevenzip::readFile(path);
    std::remove(path.c_str());
    return bytes;
}

FuzzFolder& folder()
{
    static FuzzFolder own("font");
    static bool packed = false;
    if (!packed) {
        own.member("font_0.png", pagePng(own, 60, 10));
        own.member("font_1.png", pagePng(own, 30, 12));
        own.packArchive();
        packed = true;
    }
    return own;
}

void useFont(ImageFont& font)
{
    ZImagePtr canvas = ZImage::createImage(64, 24);
    ZGraphicsPtr g = canvas->getGraphics();
    ZStringPtr own = new zdr::lang::ZString();
    for (int n = 0; n < ImageFont::MAX_PAGES; n++) {
        if (!font.pageTexts->get(n).isNull()) {
            own = own + font.pageTexts->get(n);
        }
    }
    ZStringPtr texts[] = {own, ZStringPtr(L"Ab 9?"), ZStringPtr(L"")};
    for (const ZStringPtr& text : texts) {
        survives([&] {
            font.stringWidth(text);
            font.drawString(g, text, 2, 2, ZGraphics::TOP | ZGraphics::LEFT, 255);
            font.drawString(g, text, 60, 20, ZGraphics::BOTTOM | ZGraphics::RIGHT, 90);
        });
    }
    survives([&] {
        font.getHeight();
        font.getBlankWidth();
    });
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    bool noSpacing = (data[0] & 1) != 0;
    std::vector<std::string> metrics = pieces(data + 1, size - 1, 2);
    folder().enter();
    folder().file("font_0", metrics[0]);
    folder().file("font_1", metrics[1]);
    ImageFontPtr font = new ImageFont();
    if (survives([&] { font->load(ZStringPtr(L"font"), noSpacing); })) {
        useFont(*font);
    }
    return 0;
}

}  // namespace font
}  // namespace fuzz
