// The display kit's image loader: PNG (libpng) and JPEG (libjpeg) decoded
// into a new RGB565 surface of the display kit.
//
// Colours keep the top 5, 6 and 5 bits of red, green and blue. Transparency:
// a pixel whose alpha is below 128 (fully transparent pixels included)
// becomes the transparent colour 0xF81F; a pixel whose alpha is 128 or more
// is drawn as its opaque colour. Partial alpha is never blended.
//
// Every failure answers null: data that is neither PNG nor JPEG, damaged or
// truncated data, a side over kMaxSide or more than kMaxPixels pixels.
// The decoders' error handlers return here; nothing aborts or prints.
#pragma once

#include "PlatformDisplay.h"

#include <cstdint>
#include <string>

namespace platform {
namespace image {

constexpr std::uint16_t kTransparent = 0xF81F;
constexpr int kAlphaThreshold = 128;
// Files larger than this are not read.
constexpr long kMaxFileBytes = 64L * 1024 * 1024;

// Decodes the file at path; null on failure.
display::Surface* loadFile(const std::string& path);

// Decodes the bytes from first up to, not including, last; null on failure.
display::Surface* loadMemory(const std::uint8_t* first, const std::uint8_t* last);

// Writes the surface as an 8-bit RGB PNG (screenshots, test output); each
// channel widened by repeating its top bits. False on failure.
bool savePng(const display::Surface& surface, const std::string& path);

}  // namespace image
}  // namespace platform
