// Draws a small scene through ZGraphics into a headless display's back
// buffer and writes it to a PNG under the build folder for a person to look at.
#include "ImageFilesSupport.h"
#include "PlatformDisplay.h"
#include "PlatformImage.h"
#include "ZFont.h"
#include "ZGraphics.h"
#include "ZImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace zdr::microedition::lcdui;
using zdr::lang::ZStringPtr;

namespace {

// createImage takes the start and the end of the bytes. They belong to a local vector and are gone
// once this returns.
ZImagePtr loadPicture(const std::string& path) {
    std::vector<std::uint8_t> bytes = imagefiles::readBytes(path);
    return ZImage::createImage(bytes.data(), bytes.data() + bytes.size(), 0);
}

// Paints from back to front, so the order matters: each step covers what lies below it. Positions
// derive from w and h so that the scene fits both test sizes.
void paintScene(ZGraphics& g, int w, int h, ZImagePtr ball, ZImagePtr strip) {
    for (int y = 0; y < h; ++y) {
        // Green grows with y over a fixed blue of 0x30. At h = 320, row 160 gives 160 * 255 / 320
        // = 127, so the colour is 0x7F30.
        g.setColor((y * 255 / h) << 8 | 0x30);
        g.drawLine(0, y, w, y);
    }
    g.setColor(0xFFFFFF);
    // The far edges are included, so the frame runs to column w - 5 and leaves 4 free pixels on
    // each side.
    g.drawRect(4, 4, w - 9, h - 9);
    g.setColor(0x202040);
    g.fillRect(10, 10, w - 21, 40);

    ZFontPtr title = ZFont::getFont(ZFont::FACE_SYSTEM, ZFont::STYLE_BOLD, ZFont::SIZE_LARGE, 1);
    g.setFont(title);
    g.setColor(0xFFE040);
    // The bar covers rows 10 to 50, so centring on 30 puts the title in its middle.
    g.drawString(ZStringPtr(L"Quiz of the world"), w / 2, 30, ZGraphics::HCENTER | ZGraphics::VCENTER);

    const int styles[] = {ZFont::STYLE_PLAIN, ZFont::STYLE_BOLD, ZFont::STYLE_ITALIC, ZFont::STYLE_UNDERLINED};
    const wchar_t* names[] = {L"plain text 123", L"bold text", L"italic text", L"underlined"};
    for (int i = 0; i < 4; ++i) {
        g.setFont(ZFont::getFont(ZFont::FACE_SYSTEM, styles[i], ZFont::SIZE_MEDIUM, 1));
        g.setColor(0xFFFFFF);
        g.drawString(ZStringPtr(names[i]), 12, 60 + i * (h / 16), ZGraphics::TOP | ZGraphics::LEFT);
    }
    g.setFont(ZFont::getFont(ZFont::FACE_MONOSPACE, 0, ZFont::SIZE_SMALL, 1));
    g.drawString(ZStringPtr(L"mono 0123"), w - 12, 60, ZGraphics::TOP | ZGraphics::RIGHT);

    int row = h / 2;
    const int transforms[] = {0, 2, 3, 5, 6};
    for (int i = 0; i < 5; ++i) {
        // Multiplying before dividing spreads the rounding: at w = 240 the strips start at 12, 55,
        // 98, 141 and 184.
        g.drawImage(strip, 12 + i * (w - 24) / 5, row, ZGraphics::TOP | ZGraphics::LEFT, transforms[i]);
    }
    g.setColor(0xFF2020);
    g.drawLine(10, h - 10, w - 10, row + 60);
    // At 240 x 320 this is columns 120 to 229 and rows 220 to 309, which holds the pixel (228,
    // 308) that the test reads.
    g.setClip(w / 2, row + 60, w / 2 - 10, h / 2 - 70);
    g.setColor(0x40FF40);
    g.fillRect(0, 0, w, h);  // only inside the clip
    // The clip must be opened again, since the first ball lies in the left half, outside it.
    g.setClip(0, 0, w, h);
    g.drawImage(ball, w / 4, h - 40, ZGraphics::HCENTER | ZGraphics::VCENTER, 0);
    g.drawImageAlpha(ball, w / 2 + w / 4, h - 40, 128, ZGraphics::HCENTER | ZGraphics::VCENTER);
}

}  // namespace

class GraphicsSceneTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(GraphicsSceneTest, HeadlessSceneToPng) {
    int w = GetParam().first, h = GetParam().second;
    // Set before any font or display is made, because font heights depend on the screen size and
    // the display is created without a size of its own.
    platform::display::setDeviceScreenSize(w, h);
    std::string dir = imagefiles::folder("scene_images");
    // The source pictures are made by the external convert program, so the test stops here if it
    // cannot run.
    ASSERT_TRUE(imagefiles::run({"convert", "-size", "48x48", "xc:none", "-fill", "orange", "-draw",
                                 "circle 24,24 24,4", "PNG32:" + dir + "/ball.png"}));
    ASSERT_TRUE(imagefiles::run({"convert", "-size", "30x18", "gradient:yellow-navy", "-fill", "red", "-draw",
                                 "rectangle 0,0 5,5", dir + "/strip.png"}));
    ZImagePtr ball = loadPicture(dir + "/ball.png");
    ZImagePtr strip = loadPicture(dir + "/strip.png");

    std::unique_ptr<platform::display::Display> display(platform::display::Display::create(nullptr, {}));
    ASSERT_TRUE(display);
    ZImagePtr canvas = ZImage::createImage(display->width(), display->height());
    paintScene(*canvas->getGraphics(), w, h, ball, strip);
    display->blit(0, 0, canvas->getSurface());
    EXPECT_TRUE(display->update());

    const platform::display::Surface& back = *display->backBuffer();
    EXPECT_EQ(0xFFFF, back.pixel(4, 4));                                   // the frame
    EXPECT_EQ(platform::display::toRgb565(0x40FF40), back.pixel(w - 12, h - 12));  // clipped fill
    EXPECT_EQ(platform::display::toRgb565(0x202040), back.pixel(12, 12));

    std::string out = std::string(QUORVIA_BINARY_DIR) + "/scene";
    // The result is not checked here. If the folder is missing, savePng below fails.
    imagefiles::run({"mkdir", "-p", out});
    std::string file = out + "/scene_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    ASSERT_TRUE(platform::image::savePng(back, file));
    std::unique_ptr<platform::display::Surface> again(platform::image::loadFile(file));
    ASSERT_TRUE(again);
    // Loading the file again shows that the saved picture keeps the bar's colour.
    EXPECT_EQ(back.pixel(12, 12), again->pixel(12, 12));
    // Removes the source pictures. The finished scene stays in the build folder.
    imagefiles::run({"rm", "-rf", dir});
    platform::display::setDeviceScreenSize(0, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GraphicsSceneTest,
                         ::testing::Values(std::make_pair(240, 320), std::make_pair(480, 640)));
