// The PNG and JPEG loader: any bytes give a picture or nothing. A picture
// is read whole, then made into an image of the toolkit with a transform
// and drawn on a small canvas.
#include "FuzzTargets.h"

#include "FuzzSupport.h"
#include "PlatformImage.h"
#include "ZGraphics.h"
#include "ZImage.h"

namespace fuzz {
namespace image {

using zdr::microedition::lcdui::ZGraphics;
using zdr::microedition::lcdui::ZGraphicsPtr;
using zdr::microedition::lcdui::ZImage;
using zdr::microedition::lcdui::ZImagePtr;

int fuzzOne(const std::uint8_t* data, std::size_t size)
{
    platform::display::Surface* surface = platform::image::loadMemory(data, data + size);
    if (surface == nullptr) {
        return 0;
    }
    // every pixel read, so that a short buffer shows
    volatile std::uint32_t sum = 0;
    for (int y = 0; y < surface->height(); ++y) {
        for (int x = 0; x < surface->width(); ++x) {
            sum = sum + surface->pixel(x, y);
        }
    }
    delete surface;

    int transform = static_cast<int>(size % 8);
    survives([&] {
        ZImagePtr picture = ZImage::createImage(data, data + size, transform);
        ZImagePtr canvas = ZImage::createImage(48, 40);
        ZGraphicsPtr g = canvas->getGraphics();
        g->drawImage(picture, 24, 20, ZGraphics::HCENTER | ZGraphics::VCENTER, transform);
        g->drawImageAlpha(picture, -3, 5, 100, ZGraphics::TOP | ZGraphics::LEFT);
    });
    return 0;
}

}  // namespace image
}  // namespace fuzz
