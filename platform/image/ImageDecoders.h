// The two decoders behind the image loader (private to platform/image).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {
namespace image {

// 8-bit RGB (channels 3) or RGBA (channels 4) pixels, rows packed;
// data is malloc'ed and freed by the caller, also after a failure.
struct DecodedPixels {
    std::uint8_t* data = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int channels = 0;
};

using SizeCheck = bool (*)(std::uint32_t width, std::uint32_t height);

// Both answer false for any decoder error or a size that check refuses.
bool decodePng(const std::uint8_t* data, size_t size, DecodedPixels* out, SizeCheck check);
bool decodeJpeg(const std::uint8_t* data, size_t size, DecodedPixels* out, SizeCheck check);

}  // namespace image
}  // namespace platform
