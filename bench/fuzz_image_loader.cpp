// libFuzzer target for the image loader: any bytes must give a surface or
// null, never a crash, a leak or an abort. Built with -DQUORVIA_FUZZ=ON and
// clang; tools/fuzz-image-loader.sh runs it briefly.
#include <cstddef>
#include <cstdint>

#include "PlatformImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::display::Surface* surface = platform::image::loadMemory(data, data + size);
    if (surface != nullptr) {
        // Touch every pixel so that a short buffer shows up.
        volatile std::uint32_t sum = 0;
        for (int y = 0; y < surface->height(); ++y)
            for (int x = 0; x < surface->width(); ++x) sum = sum + surface->pixel(x, y);
        delete surface;
    }
    return 0;
}
