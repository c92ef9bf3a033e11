// Display kit speed: full-screen 480 x 640 blits (opaque, keyed, blended)
// beside memcpy of the same bytes, and frames of 200 system-font strings.
// Run by hand: build/bench/display_bench
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "PlatformDisplay.h"
#include "ZFont.h"
#include "ZGraphics.h"
#include "ZImage.h"

using platform::display::Rasterizer;
using platform::display::Surface;
using namespace zdr::microedition::lcdui;

namespace {

using Clock = std::chrono::steady_clock;

// Runs step repeatedly for about half a second; answers runs per second.
double perSecond(const std::function<void()>& step) {
    step();
    long runs = 0;
    Clock::time_point start = Clock::now();
    double elapsed = 0;
    do {
        for (int i = 0; i < 10; ++i) step();
        runs += 10;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < 0.5);
    return runs / elapsed;
}

void fillPattern(Surface& s, bool withKey) {
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            s.row(y)[x] = (withKey && ((x / 8 + y / 8) % 4 == 0)) ? 0xF81F : static_cast<std::uint16_t>(x * 31 + y * 7);
}

}  // namespace

int main() {
    const int w = 480, h = 640;
    std::unique_ptr<Surface> target(Surface::create(w, h));
    std::unique_ptr<Surface> source(Surface::create(w, h));
    std::unique_ptr<Surface> keyed(Surface::create(w, h));
    fillPattern(*source, false);
    fillPattern(*keyed, true);
    keyed->colorKey = 0xF81F;
    Rasterizer raster(target.get());
    size_t bytes = static_cast<size_t>(w) * h * 2;
    std::vector<std::uint8_t> from(bytes, 1), to(bytes, 0);

    double copies = perSecond([&] {
        std::memcpy(to.data(), from.data(), bytes);
        from[0] ^= to[bytes - 1];
    });
    std::printf("full screen %dx%d, %zu bytes\n", w, h, bytes);
    std::printf("%-28s %10.0f /s\n", "memcpy", copies);
    struct Case {
        const char* name;
        std::function<void()> step;
    } cases[] = {
        {"opaque blit", [&] { raster.blit(0, 0, source.get()); }},
        {"keyed blit", [&] { raster.blit(0, 0, keyed.get()); }},
        {"alpha blit (128)", [&] {
             raster.setBlending(128);
             raster.blit(0, 0, keyed.get());
             raster.setBlending(255);
         }},
    };
    for (const Case& c : cases) {
        double rate = perSecond(c.step);
        std::printf("%-28s %10.0f /s   %5.2f x memcpy time\n", c.name, rate, copies / rate);
    }

    platform::display::setDeviceScreenSize(w, h);
    ZImagePtr screen = ZImage::createImage(w, h);
    ZGraphicsPtr g = screen->getGraphics();
    ZImagePtr image(new ZImage(Surface::create(w, h)));
    fillPattern(*image->getSurface(), true);
    for (int transform : {0, 5}) {
        double rate = perSecond([&] { g->drawImage(image, 0, 0, 0, transform); });
        std::printf("ZGraphics::drawImage t=%d      %10.0f /s   %5.2f x memcpy time\n", transform, rate, copies / rate);
    }

    zdr::lang::ZStringPtr text(L"Level 12: 3450 points, 7 of 7");
    for (int size : {ZFont::SIZE_SMALL, ZFont::SIZE_LARGE}) {
        g->setFont(ZFont::getFont(ZFont::FACE_SYSTEM, 0, size, 1));
        double frames = perSecond([&] {
            for (int i = 0; i < 200; ++i) {
                g->setColor(i * 0x010203);
                g->drawString(text, (i * 37) % w, (i * 13) % h, ZGraphics::TOP | ZGraphics::LEFT);
            }
        });
        std::printf("200 strings/frame, size %2d  %10.1f frames/s (%.2f ms/frame)\n", size, frames, 1000.0 / frames);
    }
    return 0;
}
