/*
 * Saves a block of RGB565 pixels as a BMP file through a temporary SDL surface.
 */
#include "PlatformWindow.h"

#include <SDL.h>

namespace platform {
namespace window {

bool writeBmp565(const std::string& path, const std::uint16_t* pixels, int width, int height, int pitch) {
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    // The surface borrows the caller's pixels, so freeing it below leaves them alone; pitch counts
    // bytes, not pixels.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint16_t*>(pixels), width, height,
                                                              16, pitch, SDL_PIXELFORMAT_RGB565);
    if (surface == nullptr) {
        return false;
    }
    bool written = SDL_SaveBMP(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return written;
}

}  // namespace window
}  // namespace platform
