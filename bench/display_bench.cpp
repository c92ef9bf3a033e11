// Display kit speed: full-screen 480 x 640 blits (opaque, keyed, blended),
// image draws and frames of 200 system-font strings, each beside memcpy of
// the screen's bytes measured in interleaved pairs (memcpy, case, memcpy,
// case ...); the medians of the pairs and their ratio are printed.
// Run by hand: build/bench/display_bench
#include <algorithm>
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

// An odd count, so that the median of the pairs is one measured value: the fifth smallest of nine.
const int PAIRS = 9;

// Runs step for about 50 ms; answers its time per run in microseconds.
double microsPerRun(const std::function<void()>& step) {
    // The clock is read once per five runs, which keeps its own cost out of very short steps. At
    // least one batch runs, so the divisor is never zero; a step of 12 ms ends after one batch, at
    // 60 ms.
    long runs = 0;
    Clock::time_point start = Clock::now();
    double elapsed = 0;
    do {
        for (int i = 0; i < 5; ++i) step();
        runs += 5;
        elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    } while (elapsed < 50000);
    return elapsed / runs;
}

// Takes a copy, so sorting leaves the caller's list in its order. The list must not be empty; an
// even count would give the upper of the two middle values.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The case and the reference, warmed up, then in PAIRS interleaved pairs.
void compare(const char* name, const std::function<void()>& step, const std::function<void()>& reference) {
    // One untimed run of each, so that first-use costs such as touching new memory stay out of the
    // first pair.
    step();
    reference();
    std::vector<double> a, b, ratio;
    for (int i = 0; i < PAIRS; ++i) {
        double r = microsPerRun(reference);
        double s = microsPerRun(step);
        a.push_back(s);
        b.push_back(r);
        // The ratio is taken within each pair, where both sides ran under nearly the same machine
        // load. Its median therefore need not equal the quotient of the two medians printed beside
        // it.
        ratio.push_back(s / r);
    }
    std::printf("%-30s %9.1f us %9.1f us %8.2fx\n", name, median(a), median(b), median(ratio));
}

// With a key, the 8 x 8 blocks whose column and row numbers add up to a multiple of 4 get the key
// value, about a quarter of the surface. At 480 x 640 the gradient peaks at 479 * 31 + 639 * 7 =
// 19322, below 0xF81F (63519), so no other pixel takes the key by accident.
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
    // Must be the value fillPattern writes, or no pixel of the pattern would match the key.
    keyed->colorKey = 0xF81F;
    Rasterizer raster(target.get());
    size_t bytes = static_cast<size_t>(w) * h * 2;
    std::vector<std::uint8_t> from(bytes, 1), to(bytes, 0);

    auto copy = [&] {
        std::memcpy(to.data(), from.data(), bytes);
        // Feeds the last byte copied into the next source, so each copy depends on the one before
        // and the compiler cannot drop the memcpy as unused.
        from[0] ^= to[bytes - 1];
    };
    std::printf("full screen %dx%d, %zu bytes; medians of %d interleaved pairs\n", w, h, bytes, PAIRS);
    std::printf("%-30s %12s %12s %9s\n", "case", "case", "memcpy", "ratio");
    compare("opaque blit", [&] { raster.blit(0, 0, source.get()); }, copy);
    compare("keyed blit", [&] { raster.blit(0, 0, keyed.get()); }, copy);
    // Blending is set and put back inside the step because the rasterizer is shared. The source is
    // the keyed surface, so this case covers the key and the blend together.
    compare("alpha blit (128)", [&] {
        raster.setBlending(128);
        raster.blit(0, 0, keyed.get());
        raster.setBlending(255);
    }, copy);

    platform::display::setDeviceScreenSize(w, h);
    ZImagePtr screen = ZImage::createImage(w, h);
    ZGraphicsPtr g = screen->getGraphics();
    ZImagePtr image(new ZImage(Surface::create(w, h)));
    fillPattern(*image->getSurface(), true);
    compare("ZGraphics::drawImage t=0", [&] { g->drawImage(image, 0, 0, 0, 0); }, copy);
    compare("ZGraphics::drawImage t=5", [&] { g->drawImage(image, 0, 0, 0, 5); }, copy);

    zdr::lang::ZStringPtr text(L"Level 12: 3450 points, 7 of 7");
    for (int size : {ZFont::SIZE_SMALL, ZFont::SIZE_LARGE}) {
        // Chosen outside the timed step, so looking up the font does not count towards the
        // strings.
        g->setFont(ZFont::getFont(ZFont::FACE_SYSTEM, 0, size, 1));
        char name[64];
        std::snprintf(name, sizeof name, "200 strings, size %d", size);
        compare(name, [&] {
            for (int i = 0; i < 200; ++i) {
                // Each string gets another colour, and the positions wrap at the screen's size:
                // string 12 starts at x 444, string 13 at 481 % 480 = 1. Some strings thus run
                // over the right edge and clipping is part of the time.
                g->setColor(i * 0x010203);
                g->drawString(text, (i * 37) % w, (i * 13) % h, ZGraphics::TOP | ZGraphics::LEFT);
            }
        }, copy);
    }
    return 0;
}
