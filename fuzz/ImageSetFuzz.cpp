// Image sets and their animations: the input is "set.bin" (regions, then
// animation records); the atlas "set.png" (32 x 24) lies in the folder's
// archive. Every region is drawn in each transform and copied out, and the
// first frames of the first animations are drawn with their rectangles.
#include "FuzzTargets.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "FuzzSupport.h"
#include "ImageManager.h"
#include "PlatformDisplay.h"
#include "PlatformImage.h"
#include "SevenZipTool.h"
#include "ZGraphics.h"
#include "ZImage.h"
#include "ZString.h"

namespace fuzz {
namespace imageset {

namespace {

using gamelib::ImageManager;
using gamelib::ImageManagerPtr;
using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZGraphics;
using zdr::microedition::lcdui::ZGraphicsPtr;
using zdr::microedition::lcdui::ZImage;
using zdr::microedition::lcdui::ZImagePtr;

const int kRegionsDrawn = 32;
const int kAnimationsDrawn = 8;
const int kFramesDrawn = 6;

// A w x h PNG of stripes, made with the display kit's own writer.
std::string stripesPng(const FuzzFolder& scratch, int w, int h)
{
    std::unique_ptr<platform::display::Surface> surface(platform::display::Surface::create(w, h));
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            surface->row(y)[x] = (x + y) % 3 == 0 ? 0xF81F : static_cast<std::uint16_t>(x * 2048 + y * 32);
        }
    }
    std::string path = scratch.dir + "/stripes.png";
    platform::image::savePng(*surface, path);
    std::string bytes = sevenzip::readFile(path);
    std::remove(path.c_str());
    return bytes;
}

FuzzFolder& folder()
{
    static FuzzFolder own("imageset");
    static bool packed = false;
    if (!packed) {
        own.member("set.png", stripesPng(own, 32, 24));
        own.packArchive();
        packed = true;
    }
    return own;
}

void drawSet(ImageManager& set)
{
    ZImagePtr canvasImage = ZImage::createImage(40, 30);
    ZGraphicsPtr g = canvasImage->getGraphics();
    const int transforms[] = {ImageManager::TRANS_NONE, ImageManager::TRANS_MIRROR, ImageManager::TRANS_ROT180,
                              ImageManager::TRANS_ROT90, ImageManager::TRANS_ROT270};
    for (int i = 0; i < std::min(set.getImageCount(), kRegionsDrawn); i++) {
        for (int transform : transforms) {
            survives([&] {
                set.drawImage(g, set.getImage(i), 20, 15, ZGraphics::HCENTER | ZGraphics::VCENTER, transform,
                              transform == 0, 128);
            });
        }
        survives([&] { set.createImage(i); });
    }
    for (int a = 0; a < std::min(set.getAnimationCount(), kAnimationsDrawn); a++) {
        survives([&] {
            int frame = 0;
            for (int k = 0; k < kFramesDrawn; k++) {
                frame = set.drawAnimation(g, a, 20, 15, frame, k % 2 == 0 ? 0 : 1, k % 3 == 0, 200);
            }
            set.drawAnimationOnce(g, a, 0, 0, 0);
            set.getAnimationWidth(a);
            set.getAnimationHeight(a);
            int x = 0, y = 0, w = 0, h = 0;
            set.getAnimation(a)->findRect(1, x, y, w, h);
            set.getAnimation(a)->getFramePieces(0);
        });
    }
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size)
{
    folder().enter();
    folder().file("set.bin", std::string(reinterpret_cast<const char*>(data), size));
    ImageManagerPtr set = new ImageManager();
    if (survives([&] { set->load(ZStringPtr(L"set")); })) {
        drawSet(*set);
    }
    return 0;
}

}  // namespace imageset
}  // namespace fuzz
